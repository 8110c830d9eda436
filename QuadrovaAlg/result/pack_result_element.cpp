#include "result/pack_result_element.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <iterator>
#include <vector>

#include "core/count.h"
#include "model/axles.h"
#include "model/item_elem.h"
#include "model/item_rules.h"
#include "placement/block_if.h"
#include "placement/box_pos_cmp.h"
#include "placement/box_pos_relation.h"
#include "placement/contact_load.h"
#include "result/axle_loads.h"
#include "result/placement_breaks.h"

namespace KESL::Q6D {

namespace {

// Calls f with every packed set of the manager that is there, in list order.
template <class F>
void ForEachSet(const Ptr<IPackManager>& manager, F f)
{
    if (!manager) return;
    for (tIter<Ptr<IPackedSet>> it = manager->Begin(); !it.AtEnd(); ++it)
        if (const Ptr<IPackedSet>& set = *it) f(*set);
}

// Sums count x the item's value over the element's item counts.
template <class F>
double SumOverCounts(const PackResultElement& e, F value)
{
    double sum = 0.0;
    for (const auto& [item, n] : CountItems(e))
        if (item) sum += static_cast<double>(n) * value(*item);
    return sum;
}

const IVehAxles* AxlesOf(const PackResultElement& e) { return dynamic_cast<const IVehAxles*>(e.vehicle_value.get()); }

}  // namespace

ItemCountMap CountItems(const PackResultElement& element, const tIter<Ptr<IPackedSet>>& from)
{
    ItemCountMap counts;
    const Ptr<IPackManager> manager = element.GetPackManager();
    if (!manager) return counts;
    for (tIter<Ptr<IPackedSet>> it = from.Iterator() ? from : manager->Begin(); !it.AtEnd(); ++it)
        if (const Ptr<IPackedSet>& set = *it) set->AddItemCounts(counts, 1);
    return counts;
}

std::string PackResultElement::GetName() const
{
    if (!vehicle_value) return std::string();
    const std::string name = vehicle_value->GetName();
    if (index_value == 0) return name;
    // The index as a 32-bit signed number, as the numbering has always shown it.
    const int n = static_cast<int>(static_cast<Long>(index_value));
    // "%s:%02d", the name never cut.
    char number[16];
    std::snprintf(number, sizeof number, "%02d", n);
    return name + ":" + number;
}

ULong PackResultElement::Size(const UShort& axis) const
{
    if (!vehicle_value) return 0;
    if (axis == 2 && vehicle_value->IsOpen()) return pset_value ? static_cast<ULong>(pset_value->GetMaxCoord(2)) : 0;
    return vehicle_value->Size(axis);
}

bool PackResultElement::IsEmpty(const PackResultElement* element)
{
    if (!element || !element->vehicle_value || !element->pset_value) return true;
    BoxPosList boxes;
    for (tIter<Ptr<IPackedSet>> it = element->pset_value->Begin(); !it.AtEnd(); ++it) {
        if (const Ptr<IPackedSet>& set = *it) set->CollectItems(boxes, 0);
        if (!boxes.empty()) return false;
    }
    return true;
}

ULong PackResultElement::GetItemCount() const
{
    ULong n = 0;
    ForEachSet(pset_value, [&](const IPackedSet& set) { n = AddCount(n, CountPackedSetItems(set)); });
    return n;
}

double PackResultElement::Volume() const
{
    return SumOverCounts(*this, [](const IItem& item) { return static_cast<double>(item.GetVolume()) * item.GetFill(); });
}

double PackResultElement::GetPackVolume() const
{
    return SumOverCounts(*this, [](const IItem& item) { return static_cast<double>(item.GetVolume()); });
}

double PackResultElement::GetLoadMass() const
{
    if (!pset_value) return 0.0;
    double m = 0.0;
    if (!position_map.empty()) {
        // After a rebinding the positions hold the task's own items.
        for (const auto& [key, box] : position_map)
            if (box)
                if (const Ptr<IItem> item = box->GetItem()) m += item->GetMass();
        return m;
    }
    ForEachSet(pset_value, [&](const IPackedSet& set) { m += GetPackedSetMass(set); });
    return m;
}

tPointNd<double, 3> PackResultElement::CentreWith(double mass, const tPointNd<double, 3>& moment) const
{
    tPointNd<double, 3> sum = moment;
    double m = mass;
    ForEachSet(pset_value, [&](const IPackedSet& set) {
        const double mi = GetPackedSetMass(set);
        sum += set.MassCenter() * mi;
        m += mi;
    });
    if (m != 0.0) sum /= m;
    return sum;
}

tPointNd<double, 3> PackResultElement::GetMassCenter() const
{
    if (!vehicle_value) return GetLoadCenter();
    const double own = vehicle_value->GetOwnMass();
    return CentreWith(own, vehicle_value->GetMassCenter() * own);
}

tPointNd<double, 3> PackResultElement::GetLoadCenter() const { return CentreWith(0.0, tPointNd<double, 3>()); }

AxleInput PackResultElement::GetAxleInput() const
{
    const double own = vehicle_value ? vehicle_value->GetOwnMass() : 0.0;
    return {GetLoadMass() + own, GetMassCenter()[0]};
}

void PackResultElement::ShiftAlongLength(const Long& dx)
{
    if (!pset_value) return;
    // The parts were packed confined to their ends of the vehicle.
    for (UShort a = 0; a < 3; ++a) pset_value->mod[a] = 1.0;
    const Ptr<IBox> whole = pset_value->FreeArea();
    // Every box first: a plane's outline is read from the planes below it.
    for (tIter<Ptr<IPackedSet>> it = pset_value->Begin(); !it.AtEnd(); ++it)
        if (const Ptr<IPackedSet>& set = *it) set->ShiftAlongLength(dx);
    for (tIter<Ptr<IPackedSet>> it = pset_value->Begin(); !it.AtEnd(); ++it)
        if (const Ptr<IPackedSet>& set = *it) set->Resettle(whole);
    AfterRead();
}

double PackResultElement::RestVolume() const
{
    if (!vehicle_value) return 0.0;
    const double capacity = vehicle_value->Volume();
    const double items = Volume();
    return items > capacity ? 0.0 : capacity - items;
}

double PackResultElement::RestTonnage() const
{
    if (!vehicle_value) return 0.0;
    const double t = vehicle_value->GetTonnage();
    return t == -1.0 ? -1.0 : t - GetLoadMass();
}

namespace {
// What the fills measure against: the vehicle's volume, or the space up to
// the load's top in an open vehicle.
double ReferenceVolume(const PackResultElement& e)
{
    if (!e.IsOpen()) return e.vehicle_value->Volume();
    return static_cast<double>(e.Size(0)) * static_cast<double>(e.Size(1)) * static_cast<double>(e.Size(2));
}
}  // namespace

double PackResultElement::GetVolumeFill() const
{
    if (!vehicle_value) return 0.0;
    const double r = ReferenceVolume(*this);
    return r > 0.0 ? Volume() / r : 0.0;
}

double PackResultElement::GetPackFill() const
{
    if (!vehicle_value) return 0.0;
    const double r = ReferenceVolume(*this);
    return r > 0.0 ? GetPackVolume() / r : 0.0;
}

double PackResultElement::GetMassFill() const
{
    if (!vehicle_value) return 0.0;
    const double t = vehicle_value->GetTonnage();
    return t == -1.0 || t == 0.0 ? 1.0 : GetLoadMass() / t;
}

double PackResultElement::GetAxleLoad1() const
{
    if (axle_load1 != -1.0) return axle_load1;
    const IVehAxles* axles = AxlesOf(*this);
    if (!axles) return -1.0;
    const AxleInput in = GetAxleInput();
    axle_load1 = AxleLoad1(*axles, &in.x, &in.mass);
    return axle_load1;
}

double PackResultElement::GetAxleLoad2() const
{
    if (axle_load2 != -1.0) return axle_load2;
    const IVehAxles* axles = AxlesOf(*this);
    if (!axles) return -1.0;
    const AxleInput in = GetAxleInput();
    axle_load2 = AxleLoad2(*axles, &in.x, &in.mass);
    return axle_load2;
}

Char PackResultElement::GetAxleStatus1() const
{
    const IVehAxles* axles = AxlesOf(*this);
    if (!axles) return -1;
    const AxleInput in = GetAxleInput();
    return AxleStatus1(*axles, &in.x, &in.mass);
}

Char PackResultElement::GetAxleStatus2() const
{
    const IVehAxles* axles = AxlesOf(*this);
    if (!axles) return -1;
    const AxleInput in = GetAxleInput();
    return AxleStatus2(*axles, &in.x, &in.mass);
}

Char PackResultElement::GetAxleStatus() const
{
    const IVehAxles* axles = AxlesOf(*this);
    if (!axles) return -1;
    const AxleInput in = GetAxleInput();
    const Char front = AxleStatus1(*axles, &in.x, &in.mass);
    const Char back = AxleStatus2(*axles, &in.x, &in.mass);
    if (front == -1 || back == -1) return -1;
    if (front == 0 || back == 0) return 0;
    if (front == 1 && back == 1) return 1;
    return 2;
}

// An element whose document named no manager, neither in pset_value nor in
// planes_value, stays without one (a bare list of sets has nowhere to go and
// goes with the field): it answers true, its measures give their values
// without a manager, and the result check rejects it later.
bool PackResultElement::AfterRead()
{
    DropStepLists();
    position_map.clear();
    axle_load1 = -1.0;
    axle_load2 = -1.0;
    if (planes_value) {
        auto* manager = dynamic_cast<IPackManager*>(planes_value.get());
        if (manager && !pset_value) {
            pset_value = manager;
        } else if (pset_value && !(planes_value == pset_value)) {
            // A manager named in both fields keeps its sets once.
            pset_value->AddPackedSets(planes_value);
        }
        planes_value = nullptr;
    }
    if (pset_value) {
        pset_value->SetVehicle(vehicle_value);
        pset_value->AfterRead();
    }
    return true;
}

Root* PackResultElement::Clone(CopyMap* map, Root* target) const
{
    KESL::CloneTarget<PackResultElement> copy(*this, map, target);
    if (copy.get() == this) return copy.Record();
    // Recorded first: the manager's vehicle may lead back to this element.
    copy.Record();
    copy->pset_value = KESL::CopyAs<IPackManager>(pset_value, map);
    copy->vehicle_value = KESL::CopyAs<IVehicle>(vehicle_value, map);
    copy->planes_value = nullptr;
    copy->quantity_value = quantity_value;
    copy->index_value = index_value;
    copy->addpack_value = addpack_value;
    copy->axle_trim = axle_trim;
    copy->AfterRead();
    return copy.Record();
}

// --- Loading steps -----------------------------------------------------------

namespace {

// The sets of the manager from the given one on, all for the empty position.
template <class F>
void ForEachSetFrom(const Ptr<IPackManager>& manager, const tIter<Ptr<IPackedSet>>& from, F f)
{
    if (!manager) return;
    for (tIter<Ptr<IPackedSet>> it = from.Iterator() ? from : manager->Begin(); !it.AtEnd(); ++it)
        if (const Ptr<IPackedSet>& set = *it) f(*set);
}

// The step levels whose boxes a packed set lists (kStepNone and above list
// nothing for blocks but every single box, so they are no level at all).
bool IsStepLevel(Long level) { return level >= 0 && level < static_cast<Long>(kStepNone); }

}  // namespace

PackResultElement::~PackResultElement() { DropStepLists(); }

void PackResultElement::DropStepLists() const
{
    // The manager's boxes outlive the element: none may keep pointing at
    // its map.
    for (auto& [style, list] : step_lists)
        for (const Ptr<IBoxPos>& box : list)
            if (box) box->SetShareMap(nullptr);
    step_lists.clear();
}

bool PackResultElement::BoxesCollide(const IBoxPos3d& a, const Ptr<IBoxPos3d>& b) { return BoxesOverlap(a, b); }

bool PackResultElement::CheckPlacement(const PackAlgPtr& alg) const
{
    // The findings' list is the check: one rule, one place.
    return FindPlacementBreaks(*this, alg).empty();
}

void PackResultElement::WeighBoxes(const PackAlgPtr& alg, std::vector<PressBreak>* press,
                                   std::vector<Ptr<IBoxPos3d>>* tipping) const
{
    if (press) press->clear();
    if (tipping) tipping->clear();
    if (!pset_value) return;
    BoxPosList placed;
    if (!tipping) {
        // A block's top face is limited exactly where a box inside it is, so
        // a load without limits is never taken apart for its presses alone.
        CollectBoxes(placed, static_cast<Long>(kStepParts));
        const auto isLimited = [&](const Ptr<IBoxPos>& p) {
            const auto* box = dynamic_cast<const IBoxPos3d*>(p.get());
            return box && box->GetItem() && box->TopFacePress(alg) != kNoPress;
        };
        if (std::none_of(placed.begin(), placed.end(), isLimited)) return;
        placed.clear();
    }
    CollectBoxes(placed, static_cast<Long>(kStepElements));

    std::vector<StackBox> boxes;
    std::vector<IBoxPos3d*> of;
    boxes.reserve(placed.size());
    of.reserve(placed.size());
    for (const Ptr<IBoxPos>& p : placed) {
        auto* box = dynamic_cast<IBoxPos3d*>(p.get());
        if (!box || !box->GetItem()) continue;
        boxes.push_back(StackBoxOf(*box));
        of.push_back(box);
    }
    // A box on the vehicle's floor stands whatever its load.
    const Long floor = vehicle_value ? IBox::MinCoord(*vehicle_value, 2) : 0;
    SpreadDownwardPushing(boxes, floor);

    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const StackBox& s = boxes[i];
        if (tipping && s.tips) tipping->push_back(Ptr<IBoxPos3d>(of[i]));
        if (!press) continue;
        const double perArea = of[i]->TopFacePress(alg);
        if (perArea == kNoPress) continue;
        const double top = (static_cast<double>(s.high[0]) - static_cast<double>(s.low[0])) *
                           (static_cast<double>(s.high[1]) - static_cast<double>(s.low[1]));
        const double limit = std::max(0.0, perArea) * top;
        const double carried = s.carried.force;
        // Shares of one mass summed in another order differ in the last bits.
        if (carried > limit + 1e-9 * std::max(1.0, limit) + 1e-6)
            press->push_back({Ptr<IBoxPos3d>(of[i]), carried, limit});
    }
}

std::vector<PackResultElement::PressBreak> PackResultElement::FindPressBreaks(const PackAlgPtr& alg) const
{
    std::vector<PressBreak> breaks;
    WeighBoxes(alg, &breaks, nullptr);
    return breaks;
}

std::vector<Ptr<IBoxPos3d>> PackResultElement::FindTippingBoxes() const
{
    std::vector<Ptr<IBoxPos3d>> tipping;
    WeighBoxes(PackAlgPtr(), nullptr, &tipping);
    return tipping;
}

ULong PackResultElement::CollectBoxes(BoxPosList& list, Long level) const
{
    if (!IsStepLevel(level)) return 0;
    ULong n = 0;
    ForEachSet(pset_value, [&](const IPackedSet& set) { n += set.CollectItems(list, static_cast<ULong>(level)); });
    return n;
}

void PackResultElement::SortSteps(BoxPosList& list, UShort direction) const
{
    // Every element of a result has a vehicle; a bare one keeps its boxes
    // as collected rather than guess an order.
    if (vehicle_value) BuildBoxPosRelation(vehicle_value.get(), list, direction, true);
}

const BoxPosList& PackResultElement::GetStep(const StepStyle& asked) const
{
    // The sets are the steps of level -1: one list for every direction.
    const StepStyle style = asked.level == -1 ? StepStyle(-1, 0) : asked;
    if (const auto it = step_lists.find(style); it != step_lists.end()) return it->second;
    BoxPosList& list = step_lists[style];
    if (style.level == -1) {
        CollectBoxes(list, 0);
        return list;
    }
    // Levels below -1 and above 5 stay empty (CollectBoxes refuses them).
    if (CollectBoxes(list, style.level) == 0) return list;
    SortSteps(list, style.direction);
    if (!position_map.empty()) {
        // Blocks that list their single items later give each the item
        // rebound at its place; the boxes only read the map.
        auto* map = const_cast<BoxShareMap*>(&position_map);
        for (const Ptr<IBoxPos>& box : list)
            if (box) box->SetShareMap(map);
    }
    return list;
}

Ptr<IBoxPos3d> PackResultElement::GetStepBox(ULong n, const StepStyle& style) const
{
    const BoxPosList& list = GetStep(style);
    if (n >= list.size()) return Ptr<IBoxPos3d>();
    return DynamicCast<IBoxPos3d>(*std::next(list.begin(), static_cast<std::ptrdiff_t>(n)));
}

Ptr<IPackedSet> PackResultElement::GetPlane(ULong n) const
{
    if (!pset_value) return Ptr<IPackedSet>();
    tIter<Ptr<IPackedSet>> it = pset_value->Begin();
    for (ULong i = 0; i < n && !it.AtEnd(); ++i) ++it;
    return it.AtEnd() ? Ptr<IPackedSet>() : *it;
}

Ptr<IItem> PackResultElement::ReboundItem(const IBoxPos& box) const
{
    if (!position_map.empty()) {
        const auto it = position_map.find(PointKey(box.CornerXYZ(0)));
        if (it != position_map.end() && it->second) return it->second->GetItem();
    }
    return box.GetItem();
}

ItemCountList PackResultElement::GetStepItems(const Ptr<IPackedSet>& set) const
{
    ItemCountList items;
    if (!set) return items;
    if (position_map.empty()) {
        set->AddItemCounts(items, 1);
        return items;
    }
    BoxPosList singles;
    set->CollectItems(singles, kStepElements);
    SortSteps(singles, 0);
    for (const Ptr<IBoxPos>& box : singles)
        if (box)
            if (const Ptr<IItem> item = ReboundItem(*box)) item->AddUnitsToList(items, 1);
    return items;
}

ItemCountList PackResultElement::GetStepItemList(ULong n, const StepStyle& style) const
{
    if (style.level == -1) return GetStepItems(GetPlane(n));
    ItemCountList items;
    const Ptr<IBoxPos3d> box = GetStepBox(n, style);
    if (!box) return items;
    if (position_map.empty()) {
        if (const Ptr<IItem> item = box->GetItem()) item->AddUnitsToList(items, 1);
        return items;
    }
    BoxPosList singles = box->ElementaryPositions();
    SortSteps(singles, 0);
    // Looked up here as well: a box asked for its single items before the
    // rebinding keeps answering the list it made then.
    for (const Ptr<IBoxPos>& single : singles)
        if (single)
            if (const Ptr<IItem> item = ReboundItem(*single)) item->AddUnitsToList(items, 1);
    return items;
}

// --- Packed units and rebinding ----------------------------------------------

void PackResultElement::RebindItems(const Ptr<ItemList>& items, ItemCountMap& packed)
{
    ULong universal = 0;
    for (const auto& [item, n] : CountItems(*this))
        if (dynamic_cast<const Item3dUniv*>(item.get())) universal = AddCount(universal, n);
    if (universal == 0) return;

    DropStepLists();
    position_map.clear();
    const BoxPosList& singles = GetSingleItemSteps();
    for (const Ptr<IBoxPos>& box : singles) {
        if (!box) continue;
        const auto* u = dynamic_cast<const Item3dUniv*>(box->GetItem().get());
        if (!u || !u->GetType() || !items) continue;
        for (const Ptr<IItem>& t : *items) {
            const auto* elem = dynamic_cast<const Item3dElem*>(t.get());
            if (!elem || elem->GetType().get() != u->GetType().get()) continue;
            const auto count = packed.find(t);
            if (count == packed.end() || count->second == 0) continue;
            --count->second;
            box->SetItem(t);
            break;
        }
    }
    for (const Ptr<IBoxPos>& box : singles)
        if (box) position_map[PointKey(box->CornerXYZ(0))] = box;
}

void PackResultElement::AddItemUnits(ItemCountMap& map, const ULong& factor,
                                     const tIter<Ptr<IPackedSet>>& from) const
{
    if (position_map.empty()) {
        // Blocks among the counts add nothing: their parts are counted.
        for (const auto& [item, n] : CountItems(*this, from))
            if (item && item->IsElementary()) item->AddUnitsToMap(map, ScaleCount(n, factor));
        return;
    }
    BoxPosList singles;
    ForEachSetFrom(pset_value, from, [&](const IPackedSet& set) { set.CollectItems(singles, kStepElements); });
    for (const Ptr<IBoxPos>& box : singles)
        if (box)
            if (const Ptr<IItem> item = ReboundItem(*box)) item->AddUnitsToMap(map, factor);
}

ItemCountMap PackResultElement::GetItemUnits(const tIter<Ptr<IPackedSet>>& from) const
{
    ItemCountMap units;
    AddItemUnits(units, 1, from);
    return units;
}

void PackResultElement::CollectPartList(ItemCountList& list, const tIter<Ptr<IPackedSet>>& from,
                                        const ULong& factor) const
{
    ForEachSetFrom(pset_value, from, [&](const IPackedSet& set) { AddPackedSetPartsToList(set, list, factor); });
}

ItemCountList PackResultElement::GetItemParts(const tIter<Ptr<IPackedSet>>& from) const
{
    ItemCountList parts;
    ForEachSetFrom(pset_value, from, [&](const IPackedSet& set) { set.AddItemCounts(parts, 1); });
    return parts;
}

}  // namespace KESL::Q6D
