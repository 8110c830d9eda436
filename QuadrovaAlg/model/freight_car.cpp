#include "model/freight_car.h"

#include <cstdint>

namespace KESL::Q6D {

FreightCar::FreightCar()
{
    SetDoorWidth(0);
    SetDoorHeight(0);
    SetDoorPos(0);
}

ULong FreightCar::GetDoorWidth() const
{
    const ULong length = Size(0);
    // Also a car wider than long gets a door no wider than the car is long,
    // so that the position rule never subtracts past zero.
    const ULong w = door_w == 0 ? Size(1) : door_w;
    return w > length ? length : w;
}

bool FreightCar::SetDoorWidth(const ULong& w)
{
    door_w = w;
    return true;
}

ULong FreightCar::GetDoorHeight() const
{
    const ULong height = Size(2);
    return door_h == 0 || door_h > height ? height : door_h;
}

bool FreightCar::SetDoorHeight(const ULong& h)
{
    door_h = h;
    return true;
}

ULong FreightCar::GetDoorPos() const
{
    const ULong length = Size(0);
    const ULong w = GetDoorWidth();
    if (w > length) return 0;  // only an override of the width could get here
    if (std::uint64_t{door_p} + w / 2 > length / 2) return (length - w) / 2;
    return door_p;
}

bool FreightCar::SetDoorPos(const ULong& p)
{
    door_p = p;
    return true;
}

void FreightCar::Assign(const IVehicle& source)
{
    Vehicle::Assign(source);
    SetDoorWidth(source.GetDoorWidth());
    SetDoorHeight(source.GetDoorHeight());
    SetDoorPos(source.GetDoorPos());
}

Root* FreightCar::Clone(CopyMap* map, Root* target) const
{
    KESL::CloneTarget copy(*this, map, target, *this);
    copy->FreightCar::Assign(static_cast<const IVehicle&>(*this));
    copy->AfterRead();
    return copy.Record();
}

}  // namespace KESL::Q6D
