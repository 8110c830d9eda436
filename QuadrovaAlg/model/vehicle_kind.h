#pragma once
// The five vehicle kinds and the factory that makes a vehicle of a kind, new
// or as a copy of any other vehicle.
#include "model/axles.h"
#include "model/freight_car.h"
#include "model/trailer.h"
#include "model/veh_info.h"

namespace KESL::Q6D {

// A new vehicle of the kind (0..4): a copy of the source when it holds one,
// else the default vehicle of that kind. Null for any other kind.
Ptr<IVehicle> MakeVehicle(const VehicleKind& kind, const Ptr<IVehicle>& source);

}  // namespace KESL::Q6D
