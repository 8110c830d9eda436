#include "model/item_if.h"
#include "model/vehicle_if.h"

namespace KESL::Q6D {

bool IVehicle::CanPassDoor(const Ptr<IItem>& item) const
{
    if (!item) return true;
    const IBox& box = *item;
    if (box.Dim() != 3) return true;
    const ULong w = GetDoorWidth();
    const ULong h = GetDoorHeight();
    // An open vehicle, or one without a door size, lets everything in.
    if (IsOpen() || w == 0 || h == 0) return true;
    const ULong larger = w > h ? w : h;
    const ULong smaller = w > h ? h : w;
    if (larger < MiddleSize(box)) return false;
    if (smaller < IBox::MinSize(box)) return false;
    return true;
}

namespace {
// One end of the span, summed in unsigned 32 bits so that it wraps.
ULong DoorBound(const IVehicle& v, bool upper)
{
    switch (v.GetDoorType()) {
    case kSideDoor: {
        const ULong centre = static_cast<ULong>(IBox::MinCoord(v, 0)) + v.Size(0) / 2 + v.GetDoorPos();
        const ULong half = v.GetDoorWidth() / 2;
        return upper ? centre + half : centre - half;
    }
    case kEndDoor:
        return static_cast<ULong>(upper ? IBox::MaxCoord(v, 1) : IBox::MinCoord(v, 1));
    default:
        return 0;
    }
}
}  // namespace

Long DoorMinX(const IVehicle& vehicle) { return static_cast<Long>(DoorBound(vehicle, false)); }

Long DoorMaxX(const IVehicle& vehicle) { return static_cast<Long>(DoorBound(vehicle, true)); }

}  // namespace KESL::Q6D
