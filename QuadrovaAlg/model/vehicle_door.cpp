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

}  // namespace KESL::Q6D
