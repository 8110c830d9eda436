#pragma once
// Loading order of the placed boxes of one vehicle: each box after the boxes
// it stands on, the vehicle's load order for the rest.
#include <cstddef>

#include "model/vehicle_if.h"
#include "placement/box_pos.h"

namespace KESL::Q6D {

// The longest list for which the stacking relation is built; longer lists
// are merged by the vehicle's order alone before supports are put first.
inline constexpr std::size_t kBoxPosRelationLimit = 49;

// Sorts positions in place (the list's nodes move; none is added or
// dropped). The vehicle must not be null; one that nobody holds yet is left
// alive. The direction goes to IVehicle::LoadsBefore unchanged.
void BuildBoxPosRelation(IVehicle* vehicle, BoxPosList& positions, unsigned short direction, bool relation);

// Reorders positions so that no box comes before a box it rests on (its
// bottom on the other's top, footprints overlapping with positive area),
// keeping the present order wherever that allows: a list that already obeys
// stays as it is. Boxes of no height overlapping on one level rest on each
// other both ways; they keep their present order among themselves. Only
// placed boxes in space take part; anything else keeps its rank.
void PutSupportsFirst(BoxPosList& positions);

}  // namespace KESL::Q6D
