/*
 * Lets a catalogue record answer as the vehicle it holds. The forwarding methods ask GetTarget
 * anew on each call, so a newly set vehicle takes effect at once; without a target, reads give
 * fixed neutral values and writes are dropped. Where a record holds another record, a call goes
 * one level deeper per record, so the chain has to stay finite and short. SetVehicle checks this,
 * and both SetVehicleRoot and Clone pass their vehicle through it.
 */
#include "model/veh_catalog.h"

namespace KESL::Q6D {

namespace {
// Chains of records holding records are followed this far at most.
constexpr int kMaxRefDepth = 1000;

// Converts to the common Root base, so that two pointers can be compared for being the same object
// whichever interface they came through.
const Root* RootOf(const IVehicle* v) { return static_cast<const Root*>(v); }
}  // namespace

// --- VehicleRef ---------------------------------------------------------------

UShort VehicleRef::Dim() const { return GetTarget() ? GetTarget()->Dim() : 3; }

ULong VehicleRef::Size(const UShort& axis) const { return GetTarget() ? GetTarget()->Size(axis) : 0; }

// A plain vehicle answers this with itself (IVehicle::GetVehicle). VehicleInfo overrides it to
// return the vehicle it holds directly, even if that is another record.
Ptr<IVehicle> VehicleRef::GetVehicle() const { return GetTarget() ? GetTarget()->GetVehicle() : Ptr<IVehicle>(); }

ULong VehicleRef::GetDbId() const { return GetTarget() ? GetTarget()->GetDbId() : 0; }

void VehicleRef::SetDbId(const ULong& id)
{
    if (IVehicle* t = GetTarget()) t->SetDbId(id);
}

// Has to be forwarded: IVehicle::GetKind tests the class of the object it runs on, and a record is
// none of the classes tested there, so it would come out as kKindUnknown.
VehicleKind VehicleRef::GetKind() const { return GetTarget() ? GetTarget()->GetKind() : kKindUnknown; }

void VehicleRef::SetSize(const UShort& axis, const ULong& value)
{
    if (IVehicle* t = GetTarget()) t->SetSize(axis, value);
}

std::string VehicleRef::GetName() const { return GetTarget() ? GetTarget()->GetName() : std::string(); }

void VehicleRef::SetName(const std::string& name)
{
    if (IVehicle* t = GetTarget()) t->SetName(name);
}

ULong VehicleRef::GetQuantity() const { return GetTarget() ? GetTarget()->GetQuantity() : 0; }

void VehicleRef::SetQuantity(const ULong& n)
{
    if (IVehicle* t = GetTarget()) t->SetQuantity(n);
}

void VehicleRef::DecQuantity(const ULong& n)
{
    if (IVehicle* t = GetTarget()) t->DecQuantity(n);
}

// The fallback is -1.0, the mark for no mass limit; 0 would read as a limit of zero.
double VehicleRef::GetTonnage() const { return GetTarget() ? GetTarget()->GetTonnage() : -1.0; }

void VehicleRef::SetTonnage(const double& tonnage)
{
    if (IVehicle* t = GetTarget()) t->SetTonnage(tonnage);
}

tPointNd<double, 3> VehicleRef::GetMassCenter() const
{
    return GetTarget() ? GetTarget()->GetMassCenter() : tPointNd<double, 3>();
}

tPointNd<double, 3> VehicleRef::GetFloorCenter() const
{
    return GetTarget() ? GetTarget()->GetFloorCenter() : tPointNd<double, 3>();
}

Byte VehicleRef::GetDoorType() const { return GetTarget() ? GetTarget()->GetDoorType() : kEndDoor; }

ULong VehicleRef::GetDoorWidth() const { return GetTarget() ? GetTarget()->GetDoorWidth() : 0; }

ULong VehicleRef::GetDoorHeight() const { return GetTarget() ? GetTarget()->GetDoorHeight() : 0; }

ULong VehicleRef::GetDoorPos() const { return GetTarget() ? GetTarget()->GetDoorPos() : 0; }

// False both without a target and when the target does not keep the value, as a plain Vehicle
// never does.
bool VehicleRef::SetDoorWidth(const ULong& w) { return GetTarget() && GetTarget()->SetDoorWidth(w); }

bool VehicleRef::SetDoorHeight(const ULong& h) { return GetTarget() && GetTarget()->SetDoorHeight(h); }

bool VehicleRef::SetDoorPos(const ULong& p) { return GetTarget() && GetTarget()->SetDoorPos(p); }

long double VehicleRef::GetCapacityVolume() const { return GetTarget() ? GetTarget()->GetCapacityVolume() : 0.0L; }

double VehicleRef::GetCapacityMass() const { return GetTarget() ? GetTarget()->GetCapacityMass() : -1.0; }

bool VehicleRef::LoadsBefore(const Ptr<IBoxPos3d>& a, const Ptr<IBoxPos3d>& b, UShort dir) const
{
    return GetTarget() && GetTarget()->LoadsBefore(a, b, dir);
}

ULong VehicleRef::GetAmount() const { return GetTarget() ? GetTarget()->GetAmount() : 0; }

void VehicleRef::SetAmount(const ULong& n)
{
    if (IVehicle* t = GetTarget()) t->SetAmount(n);
}

void VehicleRef::Constrain(const Ptr<IBlockCombiner>& combiner)
{
    if (IVehicle* t = GetTarget()) t->Constrain(combiner);
}

// --- VehicleCategory ----------------------------------------------------------

Root* VehicleCategory::Clone(CopyMap* map, Root* target) const
{
    VehicleCategory* copy = KESL::CloneSelf(*this, map, target);
    copy->AfterRead();
    return copy;
}

// --- VehicleInfo --------------------------------------------------------------

bool VehicleInfo::SetVehicle(const Ptr<IVehicle>& vehicle)
{
    // Walks from the new vehicle down its chain of records. If A holds B, then B.SetVehicle(A)
    // visits A, then B, finds itself and returns false with the old vehicle kept. A null vehicle
    // skips the loop and clears the record.
    const IVehicle* v = vehicle.get();
    for (int depth = 0; v; ++depth) {
        // The depth test also ends the walk on a loop that does not include this record. A plain
        // vehicle behind 999 records is accepted, behind 1000 it is refused.
        if (RootOf(v) == static_cast<const Root*>(this) || depth >= kMaxRefDepth) return false;
        const auto* ref = dynamic_cast<const VehicleRef*>(v);
        if (!ref) break;
        v = ref->GetTarget();
    }
    vehicle_value = vehicle;
    return true;
}

// The storage setter of the vehicle_value field. Null clears the vehicle; an object that is not a
// vehicle is refused and the present one stays.
bool VehicleInfo::SetVehicleRoot(const Ptr<Root>& value)
{
    if (!value) {
        vehicle_value = nullptr;
        return true;
    }
    auto* vehicle = dynamic_cast<IVehicle*>(value.get());
    return vehicle && SetVehicle(Ptr<IVehicle>(vehicle));
}

Root* VehicleInfo::Clone(CopyMap* map, Root* target) const
{
    // Overwriting the target may release the last other holder of this record.
    Ptr<const Root> keep;
    // Only a record already held by a Ptr may be held here: for one with count 0, such as a local
    // object, dropping this Ptr would bring the count back to 0 and release it.
    if (RefCount() > 0) keep = this;
    // The vehicle is cloned before the target is touched: the target may be
    // what this record holds. No map: every copy gets a vehicle of its own.
    const Ptr<IVehicle> own = KESL::CopyAs<IVehicle>(vehicle_value);
    VehicleInfo* copy = KESL::CloneSelf(*this, map, target);
    // CloneSelf has left the copy sharing this record's vehicle. Clearing it first means that a
    // refusal by SetVehicle leaves the copy with no vehicle instead of a shared one.
    copy->vehicle_value = nullptr;
    copy->SetVehicle(own);
    copy->AfterRead();
    return copy;
}

}  // namespace KESL::Q6D
