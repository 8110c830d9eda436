#pragma once
// The placed-box interfaces as far as the vehicles' load order needs them:
// the box's extent along each vehicle axis and its near corner.
#include "core/root.h"
#include "core/types.h"
#include "geometry/point.h"

namespace KESL::Q6D {

class IBoxPos : public virtual Root {
public:
    // Lowest and highest coordinate the box occupies along a vehicle axis.
    virtual Long MinCoord(const UShort& axis) const = 0;
    virtual Long MaxCoord(const UShort& axis) const = 0;
};

class IBoxPos3d : public virtual IBoxPos {
public:
    // The corner with the smallest coordinates.
    virtual tPointNd<Long, 3> GetPos() const = 0;
};

}  // namespace KESL::Q6D
