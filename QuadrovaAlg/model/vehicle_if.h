#pragma once
// The vehicle interface. A vehicle is its own frame: its box keeps the
// default direction 0 and the origin as position, so its space runs from 0 to
// Size(axis) on every axis.
#include <string>

#include "core/types.h"
#include "geometry/box.h"
#include "geometry/point.h"
#include "model/combine_constrainer.h"

namespace KESL::Q6D {

class IBoxPos3d;
class IItem;

// Derived from the object's class, never stored.
using VehicleKind = KESL::Char;
inline constexpr VehicleKind kKindContainer = 0;
inline constexpr VehicleKind kKindLorry = 1;
inline constexpr VehicleKind kKindFreightCar = 2;
inline constexpr VehicleKind kKindTrailer = 3;
inline constexpr VehicleKind kKindSemiTrailer = 4;
inline constexpr VehicleKind kKindUnknown = -100;

inline constexpr Byte kEndDoor = 1;
inline constexpr Byte kSideDoor = 2;

// Load-order direction: the axis in the low 15 bits; this bit loads from the
// far end of the axis back, taking the boxes by their far corners.
inline constexpr UShort kLoadReverse = 0x8000;

class IVehicle : public virtual IBox, public virtual ICombineConstrainer {
public:
    UShort Dim() const override { return 3; }
    Ptr<IVehicle> GetVehicle() const override;

    virtual ULong GetDbId() const = 0;
    virtual void SetDbId(const ULong& id) = 0;
    virtual VehicleKind GetKind() const;
    virtual void SetSize(const UShort& axis, const ULong& value) = 0;
    // An open vehicle lets every item in without a door.
    virtual bool IsOpen() const { return false; }
    virtual ULong GetLoadHeight() const { return Size(2); }
    virtual std::string GetName() const = 0;
    virtual void SetName(const std::string& name) = 0;
    // 0 none, kULongMax unlimited.
    virtual ULong GetQuantity() const = 0;
    virtual void SetQuantity(const ULong& n) = 0;
    virtual void DecQuantity(const ULong& n) = 0;
    // -1.0: no mass limit.
    virtual double GetTonnage() const = 0;
    virtual void SetTonnage(const double& t) = 0;
    // Of the empty vehicle: the centre of the floor.
    virtual tPointNd<double, 3> GetMassCenter() const;
    virtual double GetOwnMass() const { return 0.0; }
    virtual tPointNd<double, 3> GetFloorCenter() const;
    virtual Byte GetDoorType() const = 0;
    virtual ULong GetDoorWidth() const = 0;
    virtual ULong GetDoorHeight() const = 0;
    virtual ULong GetDoorPos() const = 0;
    // True when the vehicle keeps the value.
    virtual bool SetDoorWidth(const ULong& w) = 0;
    virtual bool SetDoorHeight(const ULong& h) = 0;
    virtual bool SetDoorPos(const ULong& p) = 0;
    // Each size taken into extended precision before multiplying.
    virtual long double GetCapacityVolume() const;
    virtual double GetCapacityMass() const { return GetTonnage(); }
    // Whether placed box a is loaded before b along the direction.
    virtual bool LoadsBefore(const Ptr<IBoxPos3d>& a, const Ptr<IBoxPos3d>& b, UShort dir) const = 0;
    // Whether the item goes through the door lengthwise: its middle size
    // within the larger door size and its smallest within the smaller one.
    virtual bool CanPassDoor(const Ptr<IItem>& item) const;
    virtual ULong GetAmount() const = 0;
    virtual void SetAmount(const ULong& n) = 0;
};

// The median of a box's three sizes (also when sizes repeat); for fewer axes
// the largest size.
ULong MiddleSize(const IBox& box);

// The door's span along the wall it lies in: along x for a side door (its
// centre GetDoorPos past the middle of the length), the whole width for an
// end door, 0 for any other kind. Halves round down; the sums wrap in 32
// bits.
Long DoorMinX(const IVehicle& vehicle);
Long DoorMaxX(const IVehicle& vehicle);

}  // namespace KESL::Q6D
