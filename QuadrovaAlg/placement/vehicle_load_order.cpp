// The vehicles' loading order: which of two placed boxes goes in first. The
// vehicles declare it; it is defined here, beside the placed boxes it reads.
#include <cstdint>

#include "model/freight_car.h"
#include "model/vehicle.h"
#include "placement/box_pos.h"

namespace KESL::Q6D {

bool Vehicle::LoadsBefore(const Ptr<IBoxPos3d>& a, const Ptr<IBoxPos3d>& b, UShort dir) const
{
    const bool reversed = dir >= kLoadReverse;
    UShort axis = reversed ? static_cast<UShort>(dir - kLoadReverse) : dir;
    // A caller error; keeps the comparison inside the points.
    if (axis > 2) axis = 0;
    const UShort second = axis == 2 ? 0 : 2;
    const UShort third = static_cast<UShort>(3 - axis - second);

    // Reversed, the boxes are taken by their far corners.
    auto corner = [reversed](const IBoxPos3d& box) {
        if (!reversed) return box.GetPos();
        return tPointNd<Long, 3>(box.MaxCoord(0), box.MaxCoord(1), box.MaxCoord(2));
    };
    const tPointNd<Long, 3> pa = corner(*a);
    const tPointNd<Long, 3> pb = corner(*b);

    if (pa[axis] != pb[axis]) return reversed ? pa[axis] > pb[axis] : pa[axis] < pb[axis];
    if (pa[second] != pb[second]) return pa[second] < pb[second];
    if (pa[third] != pb[third]) return pa[third] < pb[third];
    return true;
}

int FreightCar::DoorSide(const Ptr<IBoxPos3d>& box) const
{
    // In 64 bits: half the length plus the position can pass the 32-bit range.
    const std::int64_t halfWidth = GetDoorWidth() / 2;
    const std::int64_t centre = std::int64_t{IBox::MinCoord(*this, 0)} + Size(0) / 2 + std::int64_t{GetDoorPos()};
    const std::int64_t low = centre - halfWidth;
    const std::int64_t high = centre + halfWidth;
    if (box->MaxCoord(0) <= low) return -1;
    if (box->MinCoord(0) < high) return 0;
    return 1;
}

bool FreightCar::LoadsBefore(const Ptr<IBoxPos3d>& a, const Ptr<IBoxPos3d>& b, UShort dir) const
{
    const int sa = DoorSide(a);
    const int sb = DoorSide(b);
    if (sa == 0 && sb != 0) return false;
    if (sb == 0 && sa != 0) return true;
    if (sa != sb) return sa < sb;
    if (sa == 0)
        dir = kLoadReverse | 1;
    else if (sa == 1 && dir == 0)
        dir = kLoadReverse | 0;
    return Vehicle::LoadsBefore(a, b, dir);
}

}  // namespace KESL::Q6D
