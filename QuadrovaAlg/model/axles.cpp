#include "model/axles.h"

#include <cstdint>

namespace KESL::Q6D {

bool IVehAxles::HasAxleLimits() const
{
    const Ptr<IVehicle> vehicle = GetVehicle();
    if (!vehicle) return false;
    // In 64 bits: positions and the length come from documents unchecked.
    const std::int64_t front = std::int64_t{IBox::MinCoord(*vehicle, 0)} + GetFrontAxlePos();
    const std::int64_t back = std::int64_t{IBox::MinCoord(*vehicle, 0)} + vehicle->Size(0) - GetBackAxlePos();
    if (back < front) return false;
    return GetFrontAxleTon() != -1.0 || GetBackAxleTon() != -1.0;
}

template class tVehicleWithAxles<VehContainer>;

}  // namespace KESL::Q6D
