#include "model/freight_car.h"
#include "model/trailer.h"

namespace KESL::Q6D {

// The more specific class is tested first: a semi-trailer is also a trailer,
// every trailer has axles, and all of them are vehicles.
VehicleKind IVehicle::GetKind() const
{
    if (dynamic_cast<const FreightCar*>(this)) return kKindFreightCar;
    if (dynamic_cast<const VehSemiTrailer*>(this)) return kKindSemiTrailer;
    if (dynamic_cast<const VehTrailer*>(this)) return kKindTrailer;
    if (dynamic_cast<const IVehAxles*>(this)) return kKindLorry;
    if (dynamic_cast<const Vehicle*>(this)) return kKindContainer;
    return kKindUnknown;
}

}  // namespace KESL::Q6D
