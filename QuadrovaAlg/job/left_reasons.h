#pragma once
// Why a calculation left an item over, as far as the task and the result
// tell: no vehicle can take one unit by its size or its mass, no position
// along the vehicles keeps their axles within their limits with one more
// unit, the axles are why a load gave units up, or the room was used up.
#include <string>
#include <vector>

#include "core/types.h"
#include "model/item_type.h"
#include "model/pack_alg_if.h"
#include "model/vehicle_list.h"
#include "result/pack_result.h"

namespace KESL::Q6D {

enum LeftReasonKind : Byte {
    kLeftUnknown = 0,
    kLeftTooBig = 1,    // fits no vehicle in any allowed orientation
    kLeftTooHeavy = 2,  // heavier than every fitting vehicle's tonnage
    kLeftAxleLimit = 3, // every vehicle that could take it would overload an axle
    kLeftNoRoom = 4,
};

// An axle that one more unit would leave over its limit wherever it stood.
struct AxleOverload {
    std::string vehicle;
    Byte axle = 0;  // 1 front, 2 back
    double limit = 0.0;
    double load = 0.0;  // at the position that overloads least
};

struct LeftReason {
    Byte kind = kLeftUnknown;
    // For kLeftAxleLimit: the axles of the first such vehicle.
    std::vector<AxleOverload> axles;
};

// The axles the vehicle, loaded as `packed` holds it (null for empty), would
// have over their limits with one unit of mass `mass` added at the best x
// its length allows; empty when some position keeps both, or the vehicle
// has no axle limits.
std::vector<AxleOverload> AxleOverloads(const IVehicle& vehicle, const PackResultElement* packed, double mass,
                                        ULong unitLength);

// The axles the empty vehicle already has over their limits, with its own
// loads; empty when it holds them or has no axle limits. The axle rule does
// not load such a vehicle.
std::vector<AxleOverload> EmptyAxleOverloads(const IVehicle& vehicle);

// The algorithm (may be null) says whether axle limits are kept; `result`
// holds the packed vehicles (may be null). A unit the axle guard took off a
// load of a vehicle, and one a vehicle over an axle limit when empty kept
// out, is left for that vehicle's axles.
LeftReason WhyLeft(const IItemType& item, const VehicleList& vehicles, const PackResult* result,
                   const PackAlgPtr& alg);

}  // namespace KESL::Q6D
