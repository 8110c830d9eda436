#include "model/vehicle_kind.h"

namespace KESL::Q6D {

// The more specific class is tested first: a semi-trailer is also a trailer,
// every trailer has axles, and all of them are vehicles.
VehicleKind IVehicle::GetKind() const
{
    if (dynamic_cast<const FreightCar*>(this)) return kKindFreightCar;
    if (dynamic_cast<const VehSemiTrailer*>(this)) return kKindSemiTrailer;
    if (dynamic_cast<const VehTrailer*>(this)) return kKindTrailer;
    if (dynamic_cast<const IVehAxles*>(this)) return kKindLorry;
    if (dynamic_cast<const Vehicle*>(this)) return kKindContainer;
    return kKindUnknown;
}

namespace {

template <class V>
IVehicle* Make(const Ptr<IVehicle>& source)
{
    return source ? new V(source) : new V();
}

}  // namespace

Ptr<IVehicle> MakeVehicle(const VehicleKind& kind, const Ptr<IVehicle>& source)
{
    Ptr<IVehicle> v;
    switch (kind) {
    case kKindContainer: v = Make<VehContainer>(source); break;
    case kKindLorry: v = Make<VehLorry>(source); break;
    case kKindFreightCar: v = Make<VehFreightCar>(source); break;
    case kKindTrailer: v = Make<VehTrailer>(source); break;
    case kKindSemiTrailer: v = Make<VehSemiTrailer>(source); break;
    default: return Ptr<IVehicle>();
    }
    if (!source) {
        // Only a freight car keeps the door values; the others have end doors.
        v->SetName("vehicle");
        v->SetSize(0, 10000);
        v->SetSize(1, 2000);
        v->SetSize(2, 2000);
        v->SetDoorWidth(2000);
        v->SetDoorHeight(1800);
        v->SetDoorPos(0);
        v->SetQuantity(1);
        v->SetTonnage(-1.0);
    }
    return v;
}

}  // namespace KESL::Q6D
