#pragma once
// The freight car: a vehicle loaded through a door in its side wall. The
// stored door values stay as given; the door operations fit them to the car.
#include "model/vehicle.h"

namespace KESL::Q6D {

class FreightCar : public virtual Vehicle {
public:
    FreightCar();
    FreightCar(const FreightCar&) = default;
    FreightCar& operator=(const FreightCar&) = default;

    KESL_CLASS_HEAD(FreightCar, "FreightCar")

    Byte GetDoorType() const override { return kSideDoor; }
    // Measured along x: 0 stands for the car's width; never above its length.
    ULong GetDoorWidth() const override;
    bool SetDoorWidth(const ULong& w) override;
    // 0, or above the car's height, stands for the car's height.
    ULong GetDoorHeight() const override;
    bool SetDoorHeight(const ULong& h) override;
    // Offset of the door's centre from the middle of the car, towards larger
    // x; cut so that the door ends at the end of the car at most.
    ULong GetDoorPos() const override;
    bool SetDoorPos(const ULong& p) override;
    // Both ends towards the door first, the door span last.
    bool LoadsBefore(const Ptr<IBoxPos3d>& a, const Ptr<IBoxPos3d>& b, UShort dir) const override;

    // Where the box lies along x: -1 before the door span, 0 in it, +1 after.
    int DoorSide(const Ptr<IBoxPos3d>& box) const;

    // The base data, then the door as the source reports it.
    void Assign(const Ptr<IVehicle>& source) { Assign(*source); }
    void Assign(const IVehicle& source);

    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

protected:
    ULong door_w = 0;
    ULong door_h = 0;
    ULong door_p = 0;

public:
    KESL_STORAGE_BEGIN(FreightCar, Vehicle)
    KESL_FIELD(door_w)
    KESL_FIELD(door_h)
    KESL_FIELD(door_p)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
