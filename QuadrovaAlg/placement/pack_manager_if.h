#pragma once
// The pack manager of one vehicle: it hands out the plane to fill, moves on
// to the next one, keeps the finished planes in order as its list of packed
// sets, knows the tonnage left, and limits the usable part of the vehicle by
// fractions per axis. After packing it is the plane list of the packed
// result element and is stored with it. The managers themselves live above
// the packing and implement this.
//
// The list's RemoveEmpty and SkipEmpty take out null entries and sets
// without boxes.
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
    // Advances after a step of the packing.
    virtual void NextPlane() = 0;
    // The usable box of the vehicle a new floor plane is built in; null when
    // closed or no height is left.
    virtual Ptr<IBox> FreeArea() = 0;
    virtual void Close() = 0;
    // The door zone of a packed set (the freight car's 0 to 3).
    virtual Long GetZone(const Ptr<IPackedSet>&) const { return 0; }
    virtual UShort GetStage() const { return 0; }
    // Rebuilds what is derived from the plane list after reading.
    virtual bool AfterRead() = 0;
    // Starts packing the source (a vehicle, or a result element to go on
    // from) within fill of its size along axis; axis 3 or more limits none.
    virtual bool Attach(const Ptr<IVehicle>& source, double fill, UShort axis) = 0;
    virtual void SetVehicle(const Ptr<IVehicle>& vehicle) = 0;
    // A new plane on top of the base; not added to the list.
    virtual Ptr<IPackArea3d> CreatePlane(const Ptr<IPackArea3d>& base) = 0;
    // -1.0 for an unlimited vehicle; else what its planes leave, never below 0.
    virtual double RemainingTonnage() const = 0;
    // Over the sets that hold boxes: the largest upper coordinate, never
    // below 0, and the smallest lower one, 0 without any.
    virtual Long GetMaxCoord(UShort axis) const;
    virtual Long GetMinCoord(UShort axis) const;
    // Along x.
    virtual Long GetLength() const;
    virtual ULong GetDoorArea() const { return 0; }
    virtual void SetDoorArea(const ULong&) {}
    virtual void AddPackedSet(const Ptr<IPackedSet>& set) = 0;
    // Each set of the other list through AddPackedSet, as the list stands
    // when called.
    virtual void AddPackedSets(const Ptr<KESL::tIPtrListConst<IPackedSet>>& other);
    virtual Long GetPackPrinciple() const = 0;
    virtual void SetPackPrinciple(Long principle) = 0;
    // "mod:[x:y:z]".
    virtual std::string Describe() const;
    IPackManager* Self() override { return this; }

    // Multiply the fill fractions per axis x, y, z; a negative one on x or y
    // takes the far end of that axis.
    double mod[3] = {1.0, 1.0, 1.0};
};

}  // namespace KESL::Q6D
