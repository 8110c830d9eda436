#pragma once
// What the pack manager tests share: vehicles, free boxes, planes filled by
// hand, stored results to go on from, and the engine XML round trip.
#include <initializer_list>
#include <sstream>
#include <string>

#include "engine/creator.h"
#include "io/xml.h"
#include "managers/pack_manager_lorry.h"
#include "model/vehicle.h"
#include "pack3d/plane.h"
#include "placement/box_impl.h"
#include "placement/geo_fakes.h"
#include "result/pack_result_element.h"
#include "support/model_xml.h"
#include "support/recording_logger.h"

namespace mngtest {

using namespace geo_test;

// A vehicle whose box starts away from the origin, so that positions show
// what they are measured from; open when told.
class PlacedVehicle : public Vehicle {
public:
    PlacedVehicle(ULong l, ULong w, ULong h, double tonnage, const P3& at, bool open)
        : Vehicle("truck", l, w, h, 1, tonnage), at_(at), open_(open)
    {
    }
    P3 GetPos() const override { return at_; }
    bool IsOpen() const override { return open_; }

private:
    P3 at_;
    bool open_;
};

inline Ptr<Vehicle> Truck(ULong l, ULong w, ULong h, double tonnage = -1.0, const P3& at = P3(), bool open = false)
{
    return Ptr<Vehicle>(new PlacedVehicle(l, w, h, tonnage, at, open));
}

inline Ptr<tBoxImpl<3>> FreeBox(ULong l, ULong w, ULong h, const P3& at = P3())
{
    Ptr<tBoxImpl<3>> box(new tBoxImpl<3>);
    box->pos_value = at;
    box->size_value = {l, w, h};
    return box;
}

inline Ptr<PlaneImpl> FloorPlane(const Ptr<IBox>& box, const Ptr<IPlane>& border = Ptr<IPlane>())
{
    return Ptr<PlaneImpl>(new PlaneImpl(box, -1.0, border));
}

inline Ptr<PlaneImpl> PlaneOn(const Ptr<IPlane>& bottom, const Ptr<IPlane>& border = Ptr<IPlane>())
{
    return Ptr<PlaneImpl>(new PlaneImpl(bottom, -1.0, border));
}

// A box laid on the plane at its level, as a packing step would leave it.
inline void Lay(PlaneImpl& plane, ULong l, ULong w, ULong h, double mass = 1.0, Long x = 0, Long y = 0)
{
    plane.push_back(Place(Box(l, w, h, mass), 0, P3(x, y, plane.GetLevel())));
}

inline PlaneImpl& AsPlaneImpl(const Ptr<IPackArea3d>& area) { return dynamic_cast<PlaneImpl&>(*area); }

inline Ptr<IPackedSet> Set(const Ptr<PlaneImpl>& plane) { return Ptr<IPackedSet>(plane.get()); }

// A packed vehicle whose manager holds the sets.
inline Ptr<PackResultElement> Stored(const Ptr<IVehicle>& vehicle, std::initializer_list<Ptr<IPackedSet>> sets)
{
    const Ptr<PackManagerLorry> manager(new PackManagerLorry);
    for (const Ptr<IPackedSet>& s : sets) manager->AddPackedSet(s);
    const Ptr<PackResultElement> element(new PackResultElement);
    element->vehicle_value = vehicle;
    element->pset_value = manager;
    element->quantity_value = 1;
    return element;
}

using testsupport::ReadInto;
using testsupport::Written;

}  // namespace mngtest
