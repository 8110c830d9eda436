#pragma once
// One layer of boxes in a vehicle: a packed set that is also the area it was
// packed in, standing on the plane below (or on the vehicle's floor) and
// possibly continuing beside another plane. Its base level is its level, and
// its top is the top of its boxes rather than of its free space.
#include <string>

#include "core/storage.h"
#include "geometry/box.h"
#include "placement/pack_area_if.h"
#include "placement/packed_set.h"

namespace KESL::Q6D {

class IPlane : public virtual IPackedSet,
               public virtual IPackArea3d,
               public virtual KESL::IStorage,
               public virtual KESL::tIQualified<double> {
public:
    KESL_CLASS_HEAD(IPlane, "IPlane")

    virtual Polyline2d* GetBaseOutline() = 0;
    // Point list 3 when it holds two points or more, else point list 1.
    virtual Polyline2d* GetOutline() = 0;
    virtual Polyline2d* GetFarBoundary() = 0;
    virtual double OccupiedArea() const = 0;
    // The free square up to the far wall of the given box.
    virtual double GetSquareUpTo(const Ptr<IBox>& box) = 0;
    // Empty on the floor.
    virtual Ptr<IPlane> GetBottom() const = 0;
    virtual Ptr<IPlane> GetBorderPlane() const = 0;
    virtual ULong UsedHeight() const = 0;
    // Never below 0.
    virtual ULong FreeHeightAbove() const = 0;
    virtual Long GetLevel() const = 0;
    // The plane's level is the level its area stands on.
    Long BaseLevel() const override;
    // The top of the boxes, summed in 32 bits.
    Long TopLevel() const override;
    // What may still be laid on top, per area; -1.0 for no limit.
    virtual double GetRemainingPress(const PackAlgPtr& alg) const = 0;
    // The vehicle box: its own, else the bottom plane's, else the border
    // plane's.
    virtual Ptr<IBox> GetVehicle() const = 0;
    // Mean fill value of the items, counted through blocks.
    virtual double GetMeanFill() const = 0;
};

}  // namespace KESL::Q6D
