#include "model/freight_car.h"
#include "model/vehicle.h"

namespace KESL::Q6D {

// The more specific class is tested first: every one of them is a Vehicle.
VehicleKind IVehicle::GetKind() const
{
    if (dynamic_cast<const FreightCar*>(this)) return kKindFreightCar;
    if (dynamic_cast<const Vehicle*>(this)) return kKindContainer;
    return kKindUnknown;
}

}  // namespace KESL::Q6D
