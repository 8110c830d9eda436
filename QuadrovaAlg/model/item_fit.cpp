/*
 * Tests a single unit against a vehicle in two independent ways, by size over the allowed
 * orientations and by mass; a unit can pass one and fail the other.
 */
#include "model/item_fit.h"

#include "geometry/crank.h"
#include "model/item_rules.h"

namespace KESL::Q6D {

ULong FittingLength(const IItemType& item, const IVehicle& vehicle, const PackAlgPtr& alg)
{
    ULong best = 0;
    for (UShort code = 0; code < kCrankCount; ++code) {
        if (!IsCrankAllowed(item, code, alg)) continue;
        bool fits = true;
        for (UShort axis = 0; axis < 3 && fits; ++axis)
            fits = item.GetSize(Crank3d::ItemAxisAlong(code, axis)) <= vehicle.Size(axis);
        const ULong length = item.GetSize(Crank3d::ItemAxisAlong(code, 0));
        // A unit without length takes no room, yet it fits.
        if (fits && (best == 0 || length < best)) best = length == 0 ? 1 : length;
    }
    return best;
}

bool TooHeavyFor(const IItemType& item, const IVehicle& vehicle, const PackAlgPtr& alg)
{
    // Without an alg the tonnage applies.
    if (alg && !alg->GetParam(kParamTonnage, nullptr)) return false;
    const double tonnage = vehicle.GetTonnage();
    // A tonnage of exactly -1.0 means no limit, and a unit weighing just the tonnage still passes.
    return tonnage != -1.0 && item.GetMass() > tonnage;
}

}  // namespace KESL::Q6D
