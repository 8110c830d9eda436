/*
 * Holds the interface's default answers, worked out from the sizes alone, and the middle size that
 * CanPassDoor compares with the larger door size.
 */
#include "model/vehicle_if.h"

namespace KESL::Q6D {

// The box interface only declares its vehicle: vehicles are a later layer.
Ptr<IVehicle> IBox::GetVehicle() const { return Ptr<IVehicle>(); }

// The result is a counted pointer to this very object, not a copy, so changes made through it
// reach this vehicle.
Ptr<IVehicle> IVehicle::GetVehicle() const { return Ptr<IVehicle>(const_cast<IVehicle*>(this)); }

tPointNd<double, 3> IVehicle::GetMassCenter() const
{
    return tPointNd<double, 3>(Size(0) * 0.5, Size(1) * 0.5, 0.0);
}

tPointNd<double, 3> IVehicle::GetFloorCenter() const
{
    return tPointNd<double, 3>(Size(0) * 0.5, Size(1) * 0.5, 0.0);
}

long double IVehicle::GetCapacityVolume() const
{
    return static_cast<long double>(Size(0)) * static_cast<long double>(Size(1)) * static_cast<long double>(Size(2));
}

ULong MiddleSize(const IBox& box)
{
    const UShort dim = box.Dim();
    if (dim == 0) return 0;
    UShort largest = 0;
    UShort smallest = 0;
    for (UShort a = 1; a < dim; ++a) {
        // Strict comparisons keep the first axis on ties: 5, 5, 3 gives largest 0 and smallest 2,
        // leaving axis 1 with 5. For 5, 5, 5 both stay 0 and axis 1 again gives 5.
        if (box.Size(a) > box.Size(largest)) largest = a;
        if (box.Size(a) < box.Size(smallest)) smallest = a;
    }
    for (UShort a = 0; a < dim; ++a)
        if (a != largest && a != smallest) return box.Size(a);
    // Reached when no axis is left over, as with one axis or two different sizes.
    return box.Size(largest);
}

}  // namespace KESL::Q6D
