#pragma once
// The order in which the placed boxes of one vehicle are loaded: a box above
// another, directly or through other boxes, comes after it; the vehicle's own
// load order decides between boxes that are not stacked. The stacking
// relation is computed once for a list and closed transitively, so it costs
// n x n integers and up to n^3 steps: callers build it for short lists only.
//
// The comparison is not a strict weak ordering (the relation and the vehicle
// order can disagree around three boxes); sort with KESL::ListMergeSort.
#include <map>

#include "core/numeric.h"
#include "core/types.h"
#include "model/vehicle_if.h"
#include "placement/box_pos.h"

namespace KESL::Q6D {

// Placed boxes by identity: by creation serial, never by address.
struct BoxPosIdentityLess {
    bool operator()(const Ptr<IBoxPos>& a, const Ptr<IBoxPos>& b) const;
};

// a is anywhere above b (contact not needed) and their footprints overlap
// with a positive area: touching along an edge or at a corner does not count.
bool BoxLiesAbove(const IBoxPos& a, const IBoxPos& b);
// a stands on b: a's bottom is b's top, footprints overlapping as above.
bool BoxRestsOn(const IBoxPos& a, const IBoxPos& b);

// Whether a corner of a's face across the axis lies within b, with the two
// overlapping along the axis. Boxes touching only at faces never overlap.
// False for no b and for an axis above 2.
bool CornerOverlap(const IBoxPos3d& a, const Ptr<IBoxPos3d>& b, const UShort& axis);
// Whether the two boxes share volume: on some axis a corner of either one's
// cross-section lies within the other, so crossing boxes count too. Boxes
// touching face to face do not; two boxes of one place and size do. False
// for no b.
bool BoxesOverlap(const IBoxPos3d& a, const Ptr<IBoxPos3d>& b);

class BoxPosComparator {
public:
    // Copies the list and builds the relation over it; an empty list leaves
    // the vehicle's order alone in force.
    BoxPosComparator(Ptr<IVehicle> vehicle, UShort direction, const BoxPosList& positions);

    // False when the relation holds a cycle (only possible among boxes of no
    // height), or when the list is too long for a matrix: the geometric test
    // then answers for every pair.
    bool Build(const BoxPosList& positions);
    // From the relation where it knows both boxes, else geometrically.
    bool LiesAbove(const Ptr<IBoxPos>& a, const Ptr<IBoxPos>& b) const;
    // Whether a is loaded before b.
    bool Compare(const Ptr<IBoxPos>& a, const Ptr<IBoxPos>& b) const;
    bool operator()(const Ptr<IBoxPos>& a, const Ptr<IBoxPos>& b) const { return Compare(a, b); }

    const BoxPosList& Positions() const { return positions; }
    const tMatrix<KESL::Int>& Relation() const { return relation; }

private:
    Ptr<IVehicle> vehicle;
    UShort direction = 0;
    BoxPosList positions;
    tMatrix<KESL::Int> relation;
    std::map<Ptr<IBoxPos>, unsigned, BoxPosIdentityLess> index;
};

}  // namespace KESL::Q6D
