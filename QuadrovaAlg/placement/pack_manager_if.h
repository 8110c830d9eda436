#pragma once
// The pack manager of one vehicle as the packing in layers sees it: it hands
// out the plane to fill, moves on to the next one and keeps the finished
// planes in order, as a list of packed sets. The managers themselves live
// above the packing and implement this.
#include <string>

#include "core/ptrlist.h"
#include "geometry/box.h"
#include "model/vehicle_if.h"
#include "placement/pack_area_if.h"
#include "placement/packed_set.h"

namespace KESL::Q6D {

class IPackManager : public virtual KESL::tIPtrList<IPackedSet> {
public:
    std::string ClassName() const override = 0;
    virtual Ptr<IVehicle> GetVehicle() const = 0;
    // The plane to fill now; null when there is none.
    virtual Ptr<IPackArea3d> CurrentArea() = 0;
    // Finishes the current plane (one without boxes is dropped) and makes
    // the next one current, or none.
    virtual void NextPlane() = 0;
    // The box of the vehicle a new floor plane is built in; null when closed
    // or no height is left.
    virtual Ptr<IBox> FreeArea() = 0;
    // -1.0 for an unlimited vehicle; else what its planes leave, never below 0.
    virtual double RemainingTonnage() const = 0;
    IPackManager* Self() override { return this; }
};

}  // namespace KESL::Q6D
