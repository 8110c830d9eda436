/*
 * Collects what is wrong with a loaded vehicle as a list of findings, in a fixed order of checks.
 * A vehicle that cannot be judged gives one unchecked finding and nothing else. Otherwise each
 * block is tested alone and its extent noted, then the extents are sorted to find overlapping
 * pairs, and last the element itself is asked for press, tipping and axle figures. These later
 * checks add to the same list, so one box can appear in several findings. The result-wide form
 * runs this for each element and stamps the element on its findings.
 */
#include "result/placement_breaks.h"

#include <algorithm>

#include "model/axles.h"
#include "model/item_rules.h"
#include "result/axle_loads.h"
#include "result/pack_result.h"

namespace KESL::Q6D {

// Without an algorithm the vehicle's own limits decide. With one, its axle parameter must answer
// true and the second byte of the principle must be zero: 0x0003 keeps the limits in force, 0x0203
// gives 2 there and switches them off.
bool AxleLimitsInForce(const IVehicle& vehicle, const PackAlgPtr& alg)
{
    const auto* axles = dynamic_cast<const IVehAxles*>(&vehicle);
    if (!axles || !axles->HasAxleLimits()) return false;
    if (!alg) return true;
    if (!alg->GetParam(kParamAxles, nullptr)) return false;
    Long principle = 0;
    alg->GetParam(kParamPrinciple, &principle);
    return ((static_cast<ULong>(principle) >> 8) & 0xFFu) == 0;
}

namespace {

void AddBoxBreak(PlacementBreaks& breaks, PlacementBreak::Kind kind, IBoxPos3d* box, IBoxPos3d* other = nullptr)
{
    PlacementBreak b;
    b.kind = kind;
    b.box = Ptr<IBoxPos3d>(box);
    b.other = Ptr<IBoxPos3d>(other);
    breaks.push_back(b);
}

// Each axle the load puts over a limit the empty vehicle keeps: a vehicle
// over it before anything is loaded is no fault of the plan.
void AddAxleBreaks(PlacementBreaks& breaks, const PackResultElement& element, const PackAlgPtr& alg)
{
    const Ptr<IVehicle> vehicle = element.GetVehicle();
    if (!vehicle || !AxleLimitsInForce(*vehicle, alg)) return;
    // The reference cast would throw on a vehicle without axle data, so the AxleLimitsInForce test
    // has to come first.
    const auto& axles = dynamic_cast<const IVehAxles&>(*vehicle);
    double emptyMass = vehicle->GetOwnMass();
    double emptyX = vehicle->GetMassCenter()[0];
    const struct {
        UShort axle;
        Char empty;
        Char loaded;
        double load;
        double limit;
    } sides[] = {
        {1, AxleStatus1(axles, &emptyX, &emptyMass), element.GetAxleStatus1(), element.GetAxleLoad1(),
         axles.GetFrontAxleTon()},
        {2, AxleStatus2(axles, &emptyX, &emptyMass), element.GetAxleStatus2(), element.GetAxleLoad2(),
         axles.GetBackAxleTon()},
    };
    for (const auto& side : sides) {
        // Status 0 means overloaded. Empty 2 and loaded 0 is reported; empty 0 and loaded 0 is
        // skipped, as is a loaded status of -1, 1 or 2.
        if (side.empty == 0 || side.loaded != 0) continue;
        PlacementBreak b;
        b.kind = PlacementBreak::kAxle;
        b.axle = side.axle;
        b.load = side.load;
        b.limit = side.limit;
        breaks.push_back(b);
    }
}

}  // namespace

PlacementBreaks FindPlacementBreaks(const PackResultElement& element, const PackAlgPtr& alg)
{
    PlacementBreaks breaks;
    const Ptr<IVehicle> vehicle = element.GetVehicle();
    if (!element.GetPackManager() || !vehicle) {
        // A default finding is of kind kUnchecked, so the list is not empty and the vehicle does
        // not pass.
        breaks.push_back(PlacementBreak());
        return breaks;
    }
    BoxPosList placed;
    element.CollectBoxes(placed, 0);

    struct Extent {
        Long low[3];
        Long high[3];
        // A plain pointer to a box listed in placed, which stays in scope until the function
        // returns.
        IBoxPos3d* box;
    };
    std::vector<Extent> boxes;
    boxes.reserve(placed.size());
    for (const Ptr<IBoxPos>& p : placed) {
        auto* box = dynamic_cast<IBoxPos3d*>(p.get());
        const Ptr<IItem> item = box ? box->GetItem() : Ptr<IItem>();
        const auto* item3d = dynamic_cast<const IItem3d*>(item.get());
        if (!item3d || !MatchDirRestrict(*item3d, alg)) {
            // Replaces the findings gathered from earlier blocks, so that kUnchecked stands alone.
            // The box stays null when the block is no box in space.
            breaks.assign(1, PlacementBreak());
            if (box) breaks.front().box = Ptr<IBoxPos3d>(box);
            return breaks;
        }
        if (!IsCrankAllowed(*item3d, box->GetCrank(), alg)) AddBoxBreak(breaks, PlacementBreak::kOrientation, box);
        if (!vehicle->ContainsBox(Ptr<IBoxPos3d>(box))) AddBoxBreak(breaks, PlacementBreak::kOutside, box);
        Extent e{{}, {}, box};
        for (UShort axis = 0; axis < 3; ++axis) {
            e.low[axis] = box->MinCoord(axis);
            e.high[axis] = box->MaxCoord(axis);
        }
        boxes.push_back(e);
    }

    // Colliding boxes meet on every axis, ends included. So after sorting by
    // the low end along x each box is tested only against those that start
    // before it ends along x and meet it across; the pairs are those of
    // testing every pair.
    std::stable_sort(boxes.begin(), boxes.end(), [](const Extent& a, const Extent& b) { return a.low[0] < b.low[0]; });
    const auto meet = [](const Extent& a, const Extent& b, UShort axis) {
        return a.low[axis] <= b.high[axis] && b.low[axis] <= a.high[axis];
    };
    std::size_t overlaps = 0;
    // Since low x only rises with j, the first box starting beyond the high x of box i ends its
    // search: with i spanning 0 to 100, a start at 100 is still tested and one at 150 stops the
    // loop. BoxesCollide has the last word on pairs that merely meet.
    for (std::size_t i = 0; i < boxes.size() && overlaps < kMostOverlaps; ++i)
        for (std::size_t j = i + 1; j < boxes.size() && boxes[j].low[0] <= boxes[i].high[0]; ++j)
            if (meet(boxes[i], boxes[j], 1) && meet(boxes[i], boxes[j], 2) &&
                PackResultElement::BoxesCollide(*boxes[i].box, Ptr<IBoxPos3d>(boxes[j].box))) {
                AddBoxBreak(breaks, PlacementBreak::kOverlap, boxes[i].box, boxes[j].box);
                // This leaves the inner loop only; the outer condition on overlaps ends the
                // search.
                if (++overlaps == kMostOverlaps) break;
            }

    std::vector<PackResultElement::PressBreak> press;
    std::vector<Ptr<IBoxPos3d>> tipping;
    element.WeighBoxes(alg, &press, &tipping);
    for (const PackResultElement::PressBreak& p : press) {
        PlacementBreak b;
        b.kind = PlacementBreak::kPress;
        b.box = p.box;
        b.load = p.load;
        b.limit = p.limit;
        breaks.push_back(b);
    }
    for (const Ptr<IBoxPos3d>& box : tipping) AddBoxBreak(breaks, PlacementBreak::kTipping, box.get());
    AddAxleBreaks(breaks, element, alg);
    return breaks;
}

PlacementBreaks FindPlacementBreaks(const PackResult& result, const PackAlgPtr& alg)
{
    PlacementBreaks all;
    for (const Ptr<PackResultElement>& element : result.GetElements()) {
        if (!element) continue;
        // The cap on overlaps applies to each element separately, since each call counts afresh.
        for (PlacementBreak& b : FindPlacementBreaks(*element, alg)) {
            b.element = element;
            all.push_back(std::move(b));
        }
    }
    return all;
}

}  // namespace KESL::Q6D
