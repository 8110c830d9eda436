/*
 * Packs flat items greedily into an area, one piece per step. Pack ranks the items unless told
 * they are prepared, gives up early if even a small square probe finds no place, then repeats
 * PackStep from the position the last step returned. A step asks the area for candidates, scores
 * them, and commits the best after closing its gaps, which also takes one from the item's
 * quantity. The area and the items' quantities thus carry the progress from step to step, while
 * the algorithm object holds only settings and the two qualificators.
 */
#include "pack2d/pack_alg2d.h"

#include <cmath>
#include <optional>

#include "model/item_rules.h"
#include "pack2d/item2d.h"
#include "pack2d/pack_area2d.h"
#include "pack2d/polyline.h"
#include "pack2d/qualificators.h"

namespace KESL::Q6D {

namespace {

// Corners are numbered through both lines, the front line first, as MakeCandidate expects them.
ULong CornerCount(IPackArea2d& area)
{
    const Polyline2d* a = area.GetPointList1();
    const Polyline2d* b = area.GetPointList2();
    return static_cast<ULong>((a ? a->size() : 0) + (b ? b->size() : 0));
}

// An orientation keeps the item's restricted axes where they must lie: the
// axis put along x may lie along x, the other along y.
bool OrientationAllowed(const UShort alongX, const UShort alongY)
{
    // The value 3 passes for either axis. Restrictions 1 and 3 on the item's axes 0 and 1 fail
    // unturned, but pass with the axes swapped, so only odd orientations remain.
    return (alongX == 0 || alongX == 3) && (alongY == 1 || alongY == 3);
}

}  // namespace

bool StepEnds(const double& s, const ULong& examined, const ULong& n)
{
    if (std::isnan(s)) return false;
    if (s <= 0.0) return true;
    // With s = 0.25 and n = 40 the step may end after 10 items; with s = 1.0 it takes the whole
    // range.
    if (s <= 1.0) return static_cast<double>(examined) >= s * static_cast<double>(n);
    return static_cast<double>(examined) >= s;
}

PackAlg2d::PackAlg2d() : item2d_qualificator(new Item2dQualificator), bound_qualificator(new PackVol2dQualificator)
{
    AddGenomable("item2d_qualificator", true);
    AddGenomable("bound_qualificator", true);
}

// With both limits 0 the gap closing does nothing. The limits are not among the stored fields,
// though Clone copies them.
void PackAlg2d::SetGapLimits(const Long& chink, const Long& brk)
{
    chink_limit_ = chink;
    break_limit_ = brk;
}

void PackAlg2d::Prepare(Items& items)
{
    if (item2d_qualificator) items.Qualify(*item2d_qualificator);
    items.Sort(true);
}

void PackAlg2d::QualifyArea(IPackArea2d& area)
{
    if (bound_qualificator) area.AddQuality(static_cast<double>(bound_qualificator->Evaluate(area)));
}

bool PackAlg2d::GetParam(const Byte& code, Long*) const
{
    switch (code) {
    case kParamTonnage: return use_tonnage;
    case kParamItemPress: return use_item_press;
    case kParamDirRestrict: return use_dir_restrict;
    // An unknown code reads the same as a switch that is off.
    default: return false;
    }
}

void PackAlg2d::SetParam(const Byte& code, const bool& on, const Long&)
{
    switch (code) {
    case kParamTonnage: use_tonnage = on; break;
    case kParamItemPress: use_item_press = on; break;
    case kParamDirRestrict: use_dir_restrict = on; break;
    default: break;
    }
}

Root* PackAlg2d::Clone(CopyMap* map, Root* target) const
{
    KESL::CloneTarget<PackAlg2d> copy(*this, map, target);
    PackAlg2d* c = copy.Record();
    if (c == this) return c;
    c->stop_criteria = stop_criteria;
    c->chink_limit_ = chink_limit_;
    c->break_limit_ = break_limit_;
    c->use_tonnage = use_tonnage;
    c->use_item_press = use_item_press;
    c->use_dir_restrict = use_dir_restrict;
    c->item2d_qualificator = KESL::CopyAs<Qualificator>(item2d_qualificator, map);
    c->bound_qualificator = KESL::CopyAs<Qualificator>(bound_qualificator, map);
    return c;
}

// Afterwards Prepare sorts by whatever scores the items have, and PackStep gives every candidate
// 0.0, so the first one met wins.
void PackAlg2d::Clear()
{
    if (item2d_qualificator) item2d_qualificator->Clear();
    item2d_qualificator = nullptr;
    if (bound_qualificator) bound_qualificator->Clear();
    bound_qualificator = nullptr;
}

bool PackAlg2d::CanPackAny(const Items& items, IPackArea2d& area)
{
    ULong m = 0;
    bool any = false;
    for (Position it = items.Begin(); !it.AtEnd(); it.Next()) {
        const Ptr<IItem2d>& item = *it;
        if (!item) continue;
        const ULong side = IBox::MinSize(*item);
        if (!any || side < m) m = side;
        any = true;
    }
    // A side longer than the greatest distance between two outline points fits nowhere, which
    // spares the corner tests.
    if (m > area.GetMaxPointDistance()) return false;
    const Ptr<IItem2d> probe(new Item2dImpl("virtual", m, m, 1, kWhite, 0.0));
    // The flat areas answer without building a candidate at every corner.
    if (auto* flat = dynamic_cast<PackArea2dImpl*>(&area)) return flat->TakesSomewhere(probe, 0);
    // One orientation is enough, since the probe is a square.
    for (ULong c = 0; c < CornerCount(area); ++c)
        for (UShort d = 0; d < 4; ++d)
            if (area.MakeCandidate(c, probe, d, 0)) return true;
    return false;
}

PackAlg2d::Position PackAlg2d::PackStep(const Position& start, IPackArea2d& area, const PackAlgPtr& self)
{
    // The entries of the range, whatever their quantities.
    ULong n = 0;
    for (Position it = start; !it.AtEnd(); it.Next()) ++n;
    MessageF("PackAld2d_step", "2D: start for %d items.", static_cast<int>(n));

    Ptr<IPackArea2d> best;
    Position first;
    bool haveFirst = false;
    ULong examined = 0;
    if (area.GetSquare() > 0.0) {
        // The area stays as it is until the best candidate is committed.
        std::optional<PackArea2dImpl::OutlineHold> hold;
        // The hold lays the outline out once for all the corner tests of this step. It must end
        // before Commit changes the lines, hence the inner block.
        if (auto* flat = dynamic_cast<PackArea2dImpl*>(&area)) hold.emplace(*flat);
        // Where the support has a press limit, each place is weighed too.
        const double pressLimit = area.GetPressLimit(self);
        for (Position cur = start; !cur.AtEnd();) {
            const Ptr<IItem2d>& item = *cur;
            // A mass limit of -1.0 means none. With use_tonnage off a heavier item still goes on,
            // and placing it lowers the candidate's limit to 0.0.
            const bool skip = !item || item->GetQuantity() == 0 || !area.AcceptsElement(item, self) ||
                              (use_tonnage && area.GetMassLimit() != -1.0 && item->GetMass() > area.GetMassLimit());
            if (!skip) {
                const UShort r0 = item->GetDirRestrict(0, self);
                const UShort r1 = item->GetDirRestrict(1, self);
                const bool allowed[2] = {OrientationAllowed(r0, r1), OrientationAllowed(r1, r0)};
                // A mass-centred item looks the same turned half round.
                const UShort orientations = IsMassCentred(*item, 0) && IsMassCentred(*item, 1) ? 2 : 4;
                for (ULong corner = 0; corner < CornerCount(area); ++corner)
                    for (UShort d = 0; d < 4; ++d)
                        for (UShort o = 0; o < orientations; ++o) {
                            if (!allowed[o % 2]) continue;
                            Ptr<IPackArea2d> candidate = area.MakeCandidate(corner, item, d, o);
                            if (!candidate) continue;
                            if (pressLimit != -1.0) {
                                const Ptr<IBoxPos2d> placed = candidate->GetPlacedBox();
                                if (placed && !area.BearsPlacedBox(*placed, pressLimit)) continue;
                            }
                            if (!haveFirst) {
                                // Marks the first item that could be placed, not the one that
                                // wins. If A finds no place, B does and C scores best, the step
                                // returns B: Pack goes on from there and does not try A again.
                                first = cur;
                                haveFirst = true;
                            }
                            if (bound_qualificator)
                                candidate->AddQuality(static_cast<double>(bound_qualificator->Evaluate(*candidate)));
                            else
                                candidate->AddQuality(0.0);
                            // Strictly better only: of equal scores the first met stays.
                            if (!best || candidate->Quality() > best->Quality()) best = std::move(candidate);
                        }
            }
            cur.Next();
            ++examined;
            if (cur.AtEnd()) break;
            // Skipped items count as examined but never end the step. With s = 0.5, n = 10 and the
            // first five skipped, a sixth item that gives a candidate ends it, as 6 >= 5.
            if (!skip && best && StepEnds(stop_criteria, examined, n)) break;
        }
    }

    if (!best) {
        MessageF("", "2D: step finish, exit, no volume");
        return Position();
    }
    // Only the winner has its gaps closed, so the scores compare outlines with the gaps still
    // open. It has to come before Commit, which copies the closed outline into the area.
    best->CloseGaps(chink_limit_, break_limit_);
    area.Commit(*best);
    std::string name;
    if (const Ptr<IBoxPos2d> placed = best->GetPlacedBox())
        if (const Ptr<IItem> placedItem = placed->GetItem()) {
            // The box shares the item of the list, so Pack sees the lowered quantity in its next
            // round.
            placedItem->DecQuantity(1);
            name = placedItem->GetName();
        }
    MessageF("PackAld2d_skip_step_end", "2D: step finish, %s was packed, %d items was checked", name.c_str(),
             static_cast<int>(examined));
    return first;
}

int PackAlg2d::Pack(Items& items, IPackArea2d& area, bool prepared)
{
    KESL::CallHold hold(this);
    const PackAlgPtr self(this);
    ShareWith(&area);
    MessageF("", "ALG2D: start, items=%d", static_cast<int>(items.Size()));
    if (!prepared) Prepare(items);
    if (items.Size() == 0) return 0;
    if (!CanPackAny(items, area)) return 0;

    double done = 0.0;
    // The number of steps is not known beforehand, so each adds half of the previous share: 0.5,
    // 0.75, 0.875 and so on towards 1.0.
    double part = 0.5;
    int count = 0;
    MessageF("PackAld2d_step", "ALG22D: Start packing %d 2d-items to 2d-area.", static_cast<int>(items.Size()));
    Position pos = items.Begin();
    while (!pos.AtEnd()) {
        const Ptr<IItem2d>& item = *pos;
        const ULong quantity = item ? item->GetQuantity() : 0;
        MessageF("PackAld2d_step", "ALG22D-ITER: Pack item %s with %d quantity.",
                 item ? item->GetName().c_str() : "", static_cast<int>(quantity));
        // Covers null entries and items used up by earlier steps.
        if (quantity == 0) {
            pos.Next();
            continue;
        }
        ProcStart("A2D-STEP", part);
        pos = PackStep(pos, area, self);
        // An end position means that nothing was placed; it also ends the loop. Otherwise exactly
        // one piece was committed.
        if (!pos.AtEnd()) ++count;
        ProcFinish();
        MessageF("PackAld2d_step", "ALG22D: Step %d algoritm passed.", count);
        done += part;
        part *= 0.5;
        Progress(done);
    }
    Progress(1.0);
    MessageF("PackAld2d_end", "ALG2D: finish, %d items was packed.", count);
    return count;
}

}  // namespace KESL::Q6D
