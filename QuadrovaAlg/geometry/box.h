#pragma once
// The axis-aligned box that items, vehicles and blocks answer.
#include "core/root.h"
#include "core/types.h"
#include "geometry/point.h"

namespace KESL::Q6D {

class IVehicle;
class IBoxPos3d;

class IBox : public virtual Root {
public:
    virtual UShort Dim() const = 0;
    // Extent along an axis below Dim().
    virtual ULong Size(const UShort& axis) const = 0;
    virtual UShort GetDir() const { return 0; }
    // The corner with the smallest coordinates.
    virtual tPointNd<Long, 3> GetPos() const { return tPointNd<Long, 3>(); }
    virtual Ptr<IVehicle> GetVehicle() const;
    // In floating point, so that large boxes cannot overflow.
    virtual double Area() const;
    virtual double Volume() const;
    // Both faces count as inside; a 2-D box does not look at z.
    virtual bool Contains(const tPointNd<Long, 3>& p) const;
    // The placed box's position and far corner both inside; a box touching a
    // face from inside counts. False for no box.
    virtual bool ContainsBox(const Ptr<IBoxPos3d>& b) const;

    // Corner masks: bit 0 x, bit 1 y, bit 2 z; a set bit takes the far side.
    static ULong MinSize(const IBox& box);
    static tPointNd<Long, 3> Corner(const IBox& box, const Byte& mask);
    static Long MinCoord(const IBox& box, const UShort& axis);
    static Long MaxCoord(const IBox& box, const UShort& axis);
    // Longest side less shortest side.
    static ULong LinDelta(const IBox& box);
    // Largest face area less smallest, faces in 32-bit products; 0.0 for a
    // box of fewer than three axes.
    static double SqrDelta(const IBox& box);
};

}  // namespace KESL::Q6D
