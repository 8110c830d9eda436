#pragma once
// What the result tests share: packed sets of one box or of several, a
// manager holding given sets, and packed vehicles made of them.
#include <initializer_list>
#include <string>

#include "managers/manager_fakes.h"
#include "managers/pack_manager_stub.h"
#include "model/vehicle_kind.h"
#include "placement/packed_set.h"
#include "result/pack_result_element.h"

namespace restest {

using namespace mngtest;

// A set of one box of the given length along x (1000 x 1000 across) at x.
inline Ptr<OneBoxPackedSet> OneBox(Long x, ULong length, double mass, Long z = 0)
{
    const Ptr<OneBoxPackedSet> set(new OneBoxPackedSet);
    set->SetElement(Place(Box(length, 1000, 1000, mass), 0, P3(x, 0, z)));
    return set;
}

// A vehicle of a kind the documents know (0 container, 1 lorry, 2 freight
// car, 3 trailer, 4 semi-trailer).
inline Ptr<IVehicle> OfKind(VehicleKind kind, const std::string& name, ULong l, ULong w, ULong h, double tonnage = -1.0)
{
    const Ptr<IVehicle> v = MakeVehicle(kind, Ptr<IVehicle>(new Vehicle(name, l, w, h, 1, tonnage)));
    // A vehicle with information keeps its name under a language of its own.
    v->SetName(name);
    return v;
}

// A set of the given boxes, in that order.
inline Ptr<IPackedSet> SetOf(std::initializer_list<Ptr<BoxPos3dImpl>> boxes)
{
    const Ptr<ManyBoxSet> set(new ManyBoxSet);
    for (const Ptr<BoxPos3dImpl>& b : boxes) set->push_back(b);
    return Ptr<IPackedSet>(set.get());
}

// The item standing unturned at (x, y, z).
inline Ptr<BoxPos3dImpl> At(const Ptr<IItem3d>& item, Long x, Long y = 0, Long z = 0)
{
    return Place(item, 0, P3(x, y, z));
}

inline Ptr<PackManagerStub> Holding(std::initializer_list<Ptr<IPackedSet>> sets)
{
    const Ptr<PackManagerStub> manager(new PackManagerStub);
    for (const Ptr<IPackedSet>& s : sets) manager->AddPackedSet(s);
    return manager;
}

inline Ptr<PackResultElement> Packed(const Ptr<IVehicle>& vehicle, const Ptr<IPackManager>& manager)
{
    const Ptr<PackResultElement> e(new PackResultElement);
    e->vehicle_value = vehicle;
    e->pset_value = manager;
    e->quantity_value = 1;
    e->AfterRead();
    return e;
}

}  // namespace restest
