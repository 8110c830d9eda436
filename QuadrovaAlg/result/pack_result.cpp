/*
 * Adds up what the elements of a packing result hold: items, volumes, masses, free capacity, mean
 * fills, parts and units. Private templates walk the element list, skip empty entries and pick the
 * open or the closed family; the getters hand them a figure and, for vehicle figures, a condition
 * that turns the answer into -1.0. Totals are asked of the elements anew on a call, not stored in
 * the result. The collecting methods add to the caller's map or list, while their Get counterparts
 * start from an empty one with factor 1.
 */
#include "result/pack_result.h"

#include <algorithm>
#include <map>

#include "core/count.h"
#include "core/method.h"
#include "placement/packed_set.h"

namespace KESL::Q6D {

ItemCountMap CountItems(const PackResultElement& element, ULong first)
{
    ItemCountMap counts;
    if (!element.pset_value) return counts;
    ULong index = 0;
    for (tIter<Ptr<IPackedSet>> it = element.pset_value->Begin(); !it.AtEnd(); ++it, ++index) {
        // The index counts positions in the manager, empty entries included: with first = 2 and
        // the sets A, empty, B, only B is counted. A first beyond the end gives an empty map.
        if (index < first) continue;
        if (const Ptr<IPackedSet>& set = *it) set->AddItemCounts(counts, 1);
    }
    return counts;
}

ULong SumItemCounts(const ItemCountMap& counts)
{
    ULong sum = 0;
    for (const auto& entry : counts) sum = AddCount(sum, entry.second);
    return sum;
}

double SumItemVolumes(const ItemCountMap& counts)
{
    double sum = 0.0;
    for (const auto& [item, n] : counts) {
        const auto* box = dynamic_cast<const IItem3d*>(item.get());
        // The cast also gives null for an empty key, so such an entry is skipped here too.
        if (!box) continue;
        // Each side becomes a double before multiplying: 2000 x 2000 x 2000 is 8,000,000,000, more
        // than 32 bits can hold.
        const double volume = static_cast<double>(box->GetSize(0)) * static_cast<double>(box->GetSize(1)) *
                              static_cast<double>(box->GetSize(2));
        sum += static_cast<double>(n) * volume;
    }
    return sum;
}

double SumItemMasses(const ItemCountMap& counts)
{
    double sum = 0.0;
    for (const auto& [item, n] : counts) {
        if (item) sum += static_cast<double>(n) * item->GetMass();
    }
    return sum;
}

namespace {

// Both a marker read from vehicles (no mass limit) and the answer of the sums, so it is compared
// exactly and must not enter an addition.
constexpr double kUnlimited = -1.0;

double Times(double figure, ULong quantity) { return figure * static_cast<double>(quantity); }

// Calls f with every present element whose openness is the one asked for.
template <class F>
void ForEachOf(const PackResult::Elements& elements, bool open, F f)
{
    for (const Ptr<PackResultElement>& element : elements)
        if (element && element->IsOpen() == open) f(*element);
}

// The sum of figure x quantity over one family; -1.0 as soon as an element
// meets the unlimited condition. Both read only elements with a vehicle.
template <class Figure, class Unlimited>
double SumOverVehicles(const PackResult::Elements& elements, bool open, Figure figure, Unlimited unlimited)
{
    double total = 0.0;
    for (const Ptr<PackResultElement>& element : elements) {
        if (!element || element->IsOpen() != open) continue;
        const Ptr<IVehicle> vehicle = element->GetVehicle();
        if (!vehicle) continue;
        // Tested before the figure is added; the partial total is dropped, since one unlimited
        // element makes the whole sum unlimited. An element without a vehicle was skipped above
        // and cannot trigger this.
        if (unlimited(*element, *vehicle)) return kUnlimited;
        total += Times(figure(*element, *vehicle), element->GetQuantity());
    }
    return total;
}

// The same over the elements themselves, with nothing unlimited.
template <class Figure>
double SumOverElements(const PackResult::Elements& elements, bool open, Figure figure)
{
    double total = 0.0;
    ForEachOf(elements, open, [&](const PackResultElement& e) { total += Times(figure(e), e.GetQuantity()); });
    return total;
}

// Weights each fill by its element's quantity: 0.8 with quantity 3 and 0.5 with quantity 1 give
// (2.4 + 0.5) / 4 = 0.725.
template <class Fill>
double MeanFill(const PackResult& result, Fill fill)
{
    // Settled once before the loop: in a mixed result the open elements are left out, and they
    // count only when there is no closed one.
    const bool allOpen = result.AllElementsOpen();
    double sum = 0.0;
    ULong n = 0;
    for (const Ptr<PackResultElement>& element : result.GetElements()) {
        if (!element || (!allOpen && element->IsOpen())) continue;
        const double f = fill(*element);
        // A negative fill is left out of both the sum and the weight, so it does not pull the mean
        // down.
        if (f < 0.0) continue;
        sum += Times(f, element->GetQuantity());
        n += element->GetQuantity();
    }
    return n > 0 ? sum / static_cast<double>(n) : 0.0;
}

// The largest ULong stands for a quantity without limit, not for a real number of vehicles.
bool Unbounded(ULong quantity) { return quantity == kULongMax; }

}  // namespace

ULong PackResult::IndexOf(const Ptr<PackResultElement>& element) const
{
    if (!element) return Size();
    ULong index = 0;
    for (const Ptr<PackResultElement>& entry : elements_) {
        if (entry == element) return index;
        ++index;
    }
    // Not found: the index has run through the whole list and equals Size(), so callers must
    // compare before using it as a position. For an element standing twice, the first position is
    // returned.
    return index;
}

void PackResult::NumberElements()
{
    // Elements without a vehicle share the empty key.
    std::map<const Root*, ULong, RootSerialLess> counters;
    for (const Ptr<PackResultElement>& element : elements_) {
        if (!element) continue;
        const Ptr<IVehicle> vehicle = element->GetVehicle();
        // A new key starts at 0 and is raised before use, so vehicles A, B, A get the numbers 1,
        // 1, 2. The number 0 is thus left for elements not yet numbered, whose names show no
        // index.
        ULong& counter = counters[vehicle ? static_cast<const Root*>(vehicle.get()) : nullptr];
        element->index_value = ++counter;
    }
}

bool PackResult::AllElementsOpen() const
{
    // Keeps a list that is empty, or holds only empty entries, from passing as all open.
    bool any = false;
    for (const Ptr<PackResultElement>& element : elements_) {
        if (!element) continue;
        if (!element->IsOpen()) return false;
        any = true;
    }
    return any;
}

ULong PackResult::GetMaxLoadHeight() const
{
    ULong height = 0;
    for (const Ptr<PackResultElement>& element : elements_) {
        if (!element) continue;
        const Ptr<IVehicle> vehicle = element->GetVehicle();
        if (vehicle && !vehicle->IsOpen()) height = std::max(height, vehicle->GetLoadHeight());
    }
    return height;
}

// Constrain forwards to this virtual method, so an override changes what both calls do.
void PackResult::PropagateToVehicles(const Ptr<IBlockCombiner>& combiner)
{
    // The element passes the combiner on to the vehicle it loads.
    for (const Ptr<PackResultElement>& element : elements_)
        if (element) element->Constrain(combiner);
}

ULong PackResult::GetItemCount() const
{
    ULong n = 0;
    ForEachOf(elements_, false, [&](const PackResultElement& e) {
        n = AddCount(n, ScaleCount(e.GetItemCount(), e.GetQuantity()));
    });
    return n;
}

// The element's Volume() scales each item's volume by its fill, while GetPackVolume() takes it
// whole: an item of 100 with fill 0.8 adds 80 here and 100 there.
double PackResult::GetItemVolume() const
{
    return SumOverElements(elements_, false, [](const PackResultElement& e) { return e.Volume(); });
}

double PackResult::GetPackVolume() const
{
    return SumOverElements(elements_, false, [](const PackResultElement& e) { return e.GetPackVolume(); });
}

// The load alone, without the vehicles' own mass. An element with rebound items weighs those
// items.
double PackResult::GetPackedMass() const
{
    return SumOverElements(elements_, false, [](const PackResultElement& e) { return e.GetLoadMass(); });
}

double PackResult::GetVehicleVolume() const
{
    return SumOverVehicles(
        elements_, false, [](const PackResultElement&, const IVehicle& v) { return v.Volume(); },
        [](const PackResultElement& e, const IVehicle&) { return Unbounded(e.GetQuantity()); });
}

double PackResult::GetVehicleTonnage() const
{
    return SumOverVehicles(
        elements_, false, [](const PackResultElement&, const IVehicle& v) { return v.GetTonnage(); },
        [](const PackResultElement& e, const IVehicle& v) {
            return Unbounded(e.GetQuantity()) || v.GetTonnage() == kUnlimited;
        });
}

// Free space, unlike the element's Volume(), which is the volume of its items. The rest is cut at
// 0 per element, so an element with capacity 100 and load 120 adds 0 and takes nothing from the
// others.
double PackResult::Volume() const
{
    return SumOverVehicles(
        elements_, false, [](const PackResultElement& e, const IVehicle&) { return e.RestVolume(); },
        [](const PackResultElement&, const IVehicle& v) { return Unbounded(v.GetQuantity()); });
}

// The rest is not cut at 0 here: elements with 500 and -200 left, quantity 1 each, give 300.
double PackResult::GetTotalTonnage() const
{
    return SumOverVehicles(
        elements_, false, [](const PackResultElement& e, const IVehicle&) { return e.RestTonnage(); },
        [](const PackResultElement&, const IVehicle& v) {
            return Unbounded(v.GetQuantity()) || v.GetCapacityMass() == kUnlimited;
        });
}

Long PackResult::GetRunningMeters() const
{
    // 32-bit wrap-around, computed unsigned.
    ULong metres = 0;
    ForEachOf(elements_, false, [&](const PackResultElement& e) {
        if (e.GetVehicle()) metres += static_cast<ULong>(e.GetLoadLength()) * e.GetQuantity();
    });
    // A sum above the signed range comes out negative: 3,000,000,000 reads as -1,294,967,296.
    return static_cast<Long>(metres);
}

double PackResult::GetOpenItemVolume() const
{
    return SumOverElements(elements_, true, [](const PackResultElement& e) { return e.Volume(); });
}

double PackResult::GetOpenPackedMass() const
{
    return SumOverElements(elements_, true, [](const PackResultElement& e) { return e.GetLoadMass(); });
}

// Takes the vehicle's own volume, not the space up to the load's top that the fills of open
// elements are measured against.
double PackResult::GetOpenVehicleVolume() const
{
    return SumOverVehicles(
        elements_, true, [](const PackResultElement&, const IVehicle& v) { return v.Volume(); },
        [](const PackResultElement&, const IVehicle& v) { return Unbounded(v.GetQuantity()); });
}

double PackResult::GetOpenVehicleTonnage() const
{
    return SumOverVehicles(
        elements_, true, [](const PackResultElement&, const IVehicle& v) { return v.GetTonnage(); },
        [](const PackResultElement&, const IVehicle& v) {
            return Unbounded(v.GetQuantity()) || v.GetTonnage() == kUnlimited;
        });
}

// An element without a vehicle reports a fill of 0.0, which still weighs: together with one at
// 0.9, quantity 1 each, the mean is 0.45.
double PackResult::GetMeanVolumeFill() const
{
    return MeanFill(*this, [](const PackResultElement& e) { return e.GetVolumeFill(); });
}

double PackResult::GetMeanPackFill() const
{
    return MeanFill(*this, [](const PackResultElement& e) { return e.GetPackFill(); });
}

// A vehicle with no mass limit, or with tonnage 0, reports a fill of 1.0 and so raises the mean.
double PackResult::GetMeanMassFill() const
{
    return MeanFill(*this, [](const PackResultElement& e) { return e.GetMassFill(); });
}

void PackResult::CollectParts(ItemCountMap& map, const ULong& factor) const
{
    ForEachOf(elements_, false, [&](const PackResultElement& e) {
        const Ptr<IPackManager> manager = e.GetPackManager();
        // Leaves only the lambda: the walk goes on with the next element.
        if (!manager) return;
        // An element of quantity 4 collected with factor 2 counts each of its parts 8 times.
        const ULong n = ScaleCount(e.GetQuantity(), factor);
        for (tIter<Ptr<IPackedSet>> it = manager->Begin(); !it.AtEnd(); ++it)
            if (const Ptr<IPackedSet>& set = *it) AddPackedSetPartsToMap(*set, map, n);
    });
}

ItemCountMap PackResult::GetPartCounts() const
{
    ItemCountMap map;
    CollectParts(map, 1);
    return map;
}

void PackResult::CollectPartList(ItemCountList& list, const ULong& factor) const
{
    ForEachOf(elements_, false, [&](const PackResultElement& e) {
        // The default iterator holds no position, which the element takes as starting at its first
        // set.
        e.CollectPartList(list, tIter<Ptr<IPackedSet>>(), ScaleCount(e.GetQuantity(), factor));
    });
}

ItemCountList PackResult::GetPartList() const
{
    ItemCountList list;
    CollectPartList(list, 1);
    return list;
}

// Adds to what the map already holds, so several results can be gathered in one map. Where an
// element has rebound items, the units of those items are counted.
void PackResult::CollectUnits(ItemCountMap& map, const ULong& factor) const
{
    ForEachOf(elements_, false,
              [&](const PackResultElement& e) { e.AddItemUnits(map, ScaleCount(factor, e.GetQuantity())); });
}

void PackResult::CollectOpenUnits(ItemCountMap& map, const ULong& factor) const
{
    ForEachOf(elements_, true,
              [&](const PackResultElement& e) { e.AddItemUnits(map, ScaleCount(factor, e.GetQuantity())); });
}

ItemCountMap PackResult::GetUnitCounts() const
{
    ItemCountMap map;
    CollectUnits(map, 1);
    return map;
}

bool PackResult::CheckElements(const PackAlgPtr& alg) const
{
    // Only ever turned to false, so a later element that passes cannot hide an earlier one that
    // failed. A result without elements is legal.
    bool legal = true;
    for (const Ptr<PackResultElement>& element : elements_)
        if (element && !element->CheckPlacement(alg)) legal = false;
    return legal;
}

// The start must be a ClockSeconds() reading. With start 100 and a clock now at 98, the unsigned
// difference 4,294,967,294 becomes -2 when read as signed.
void PackResult::SetWorkTime(ULong start)
{
    // A clock set back in between gives a negative time, not a huge one.
    work_time_ = static_cast<double>(static_cast<Long>(ClockSeconds() - start));
}

Root* PackResult::Clone(CopyMap* map, Root* target) const
{
    KESL::CloneTarget<PackResult> copy(*this, map, target);
    PackResult* c = copy.get();
    // With this result as its own target, the list would be source and destination at once, so
    // copying is skipped.
    if (c != this) {
        KESL::CloneList(elements_, c->elements_, map);
        c->work_time_ = work_time_;
    }
    // An entry made earlier in the same copy operation stays.
    map->emplace(const_cast<Root*>(static_cast<const Root*>(this)), static_cast<Root*>(c));
    return c;
}

}  // namespace KESL::Q6D
