/*
 * Adds up the fleet's counts, quantities, volume and tonnage and passes calls on to single
 * vehicles. The count, quantity, volume and tonnage getters rest on three shared helpers, which
 * skip null entries; two of them also filter by open or closed. No result is stored, so a getter
 * walks the list again and sees the vehicles as they are at that moment. Language and axle limits
 * are reached through a dynamic_cast, which passes over vehicles without those interfaces.
 */
#include "model/vehicle_list.h"

#include <vector>

#include "model/axles.h"
#include "model/item_if.h"
#include "model/veh_info.h"

namespace KESL::Q6D {

namespace {

enum class Doors { any, closed, open };

bool Counts(const IVehicle& v, Doors doors)
{
    switch (doors) {
    case Doors::closed: return !v.IsOpen();
    case Doors::open: return v.IsOpen();
    default: return true;
    }
}

ULong QuantitySum(const VehicleList::Entries& list, Doors doors)
{
    ULong sum = 0;
    for (const Ptr<IVehicle>& v : list) {
        if (!v || !Counts(*v, doors)) continue;
        sum = AddCount(sum, v->GetQuantity());
        // kULongMax stands for unlimited, so a sum that has reached it is final.
        if (sum == kULongMax) return kULongMax;
    }
    return sum;
}

// Quantity plays no part: an entry of quantity 0 or of quantity 5 adds 1.
ULong EntryCount(const VehicleList::Entries& list, Doors doors)
{
    ULong n = 0;
    for (const Ptr<IVehicle>& v : list)
        if (v && Counts(*v, doors)) ++n;
    return n;
}

// value(v) × quantity over the vehicles; -1.0 as soon as either is unlimited.
template <class F>
double FleetSum(const VehicleList::Entries& list, F value)
{
    double sum = 0.0;
    for (const Ptr<IVehicle>& v : list) {
        if (!v) continue;
        const ULong q = v->GetQuantity();
        const double x = value(*v);
        // Tested before the sum, where -1.0 would be subtracted like a real value. Volumes of 2.0
        // × 3 and 5.0 × 2 give 16.0; an unlimited volume gives -1.0 even at quantity 0.
        if (q == kULongMax || x == -1.0) return -1.0;
        sum = static_cast<double>(static_cast<long double>(sum) +
                                  static_cast<long double>(x) * static_cast<long double>(q));
    }
    return sum;
}

}  // namespace

void IListVehicle::Constrain(const Ptr<IBlockCombiner>& combiner)
{
    if (!combiner) return;
    for (Iter it = Begin(); !it.AtEnd(); it.Next())
        if (const Ptr<IVehicle>& v = *it) v->Constrain(combiner);
}

void VehicleList::AppendList(const Ptr<IListVehicle>& other)
{
    if (!other) return;
    // Collected first, because inserting while walking would never reach the end when the other
    // list is this one. Null entries come along too.
    std::vector<Ptr<IVehicle>> entries;
    for (Iter it = other->Begin(); !it.AtEnd(); it.Next()) entries.push_back(*it);
    insert(end(), entries.begin(), entries.end());
}

ULong VehicleList::GetTotalQuantity() const { return QuantitySum(*this, Doors::any); }
ULong VehicleList::GetClosedCount() const { return EntryCount(*this, Doors::closed); }
ULong VehicleList::GetClosedQuantity() const { return QuantitySum(*this, Doors::closed); }
ULong VehicleList::GetOpenCount() const { return EntryCount(*this, Doors::open); }
ULong VehicleList::GetOpenQuantity() const { return QuantitySum(*this, Doors::open); }

double VehicleList::GetTotalVolume() const
{
    return FleetSum(*this, [](const IVehicle& v) { return v.Volume(); });
}

double VehicleList::GetTotalTonnage() const
{
    return FleetSum(*this, [](const IVehicle& v) { return v.GetTonnage(); });
}

// Closed vehicles of 1200 and 1500 beside an open one of 3000 give 1500.
ULong VehicleList::GetMaxLoadHeight() const
{
    ULong height = 0;
    for (const Ptr<IVehicle>& v : *this)
        if (v && !v->IsOpen() && v->GetLoadHeight() > height) height = v->GetLoadHeight();
    return height;
}

void VehicleList::SetLang(const std::string& key)
{
    // The cast gives null for a null entry as well, so no separate test is needed.
    for (const Ptr<IVehicle>& v : *this)
        if (auto* info = dynamic_cast<IVehInfo*>(v.get())) info->SetLang(key);
}

bool VehicleList::HasAxleLimits() const
{
    for (const Ptr<IVehicle>& v : *this)
        if (const auto* axles = dynamic_cast<const IVehAxles*>(v.get()); axles && axles->HasAxleLimits()) return true;
    return false;
}

Root* VehicleList::Clone(CopyMap* map, Root* target) const
{
    KESL::CloneTarget copy(*this, map, target);
    KESL::AppendCopies<IVehicle>(*this, *copy.get(), map);
    return copy.Record();
}

}  // namespace KESL::Q6D
