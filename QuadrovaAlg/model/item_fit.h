#pragma once
// Whether one unit of an item can go into a vehicle at all: its size in one
// of the orientations its rules allow, and its mass against the tonnage.
#include "model/item_type.h"
#include "model/pack_alg_if.h"
#include "model/vehicle_if.h"

namespace KESL::Q6D {

// The shortest length along x that one unit takes in the vehicle over the
// orientations that fit its inner size; 0 when none fits.
ULong FittingLength(const IItemType& item, const IVehicle& vehicle, const PackAlgPtr& alg);
inline bool FitsVehicle(const IItemType& item, const IVehicle& vehicle, const PackAlgPtr& alg)
{
    return FittingLength(item, vehicle, alg) > 0;
}
// One unit weighs more than the vehicle may carry, where tonnage is in use.
bool TooHeavyFor(const IItemType& item, const IVehicle& vehicle, const PackAlgPtr& alg);

}  // namespace KESL::Q6D
