#pragma once
// The scripted layer packing, a logger that cancels on cue, and the small
// items, vehicles and loaded elements the driver and its layers are tried on.
#include <cstddef>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "algorithm/quadrova_impl.h"
#include "core/cancel.h"
#include "engine/creator.h"
#include "managers/pack_manager_lorry.h"
#include "model/item_impl.h"
#include "model/item_list_counts.h"
#include "model/vehicle.h"
#include "model/vehicle_list.h"
#include "pack3d/plane.h"
#include "placement/box_impl.h"
#include "support/model_xml.h"
#include "support/recording_logger.h"
#include "support/vehicle_doubles.h"

namespace algtest {

using namespace KESL;
using namespace KESL::Q6D;
using P3 = tPointNd<Long, 3>;

// Stands in for the layer packing: each pass lays up to `load` units (or
// what the script gives for that pass), in list order, on one floor plane of
// the vehicle, and reports progress once the quantities are lowered.
class ScriptedLayers : public virtual IPackAlg3d {
public:
    Ptr<Root> CreateLOPS(const Ptr<ItemList>& items) override
    {
        ++lops_made;
        lops_items = items;
        return Ptr<Root>(new ItemList);
    }
    void RestoreLOPS(const Ptr<Root>&) override { ++restored; }
    int Pack(const Ptr<ItemList>& items, const Ptr<IPackManager>& manager, const Ptr<Root>&) override
    {
        const std::size_t pass = static_cast<std::size_t>(packs++);
        const ULong limit = pass < script.size() ? script[pass] : load;
        const Ptr<IBox> free = manager->FreeArea();
        if (!free) return 0;
        const Ptr<PlaneImpl> plane(new PlaneImpl(free, -1.0, Ptr<IPlane>()));
        ULong placed = 0;
        for (const Ptr<IItem>& item : *items) {
            auto* unit = dynamic_cast<IItem3d*>(item.get());
            if (!unit || !item->IsElementary()) continue;
            while (placed < limit && item->GetQuantity() > 0) {
                plane->push_back(Ptr<BoxPos3dImpl>(new BoxPos3dImpl(Ptr<IItem3d>(unit), 0, P3(Long(placed) * 10, 0, 0))));
                item->DecQuantity(1);
                ++placed;
            }
        }
        manager->AddPackedSet(Ptr<IPackedSet>(plane.get()));
        Progress(0.5);
        return static_cast<int>(placed);
    }
    void SetGapLimits(const Long& c, const Long& b) override
    {
        chink = c;
        brk = b;
    }
    void SetMaxHeight(const ULong& h) override { max_height = h; }
    Byte GetPackStyle() const override { return style; }
    void SetPackStyle(const Byte& s) override { style = s; }
    bool GetParam(const Byte& code, Long*) const override { return on.count(code) > 0; }
    void SetParam(const Byte&, const bool&, const Long&) override {}

    ULong load = 3;
    // Units of the pass of that number, from 0.
    std::vector<ULong> script;
    // The option codes that answer true.
    std::set<Byte> on;
    int lops_made = 0;
    int restored = 0;
    int packs = 0;
    Long chink = -1;
    Long brk = -1;
    ULong max_height = 0;
    Byte style = 0;
    Ptr<ItemList> lops_items;
};

// Throws the cancel at its k-th call of any kind (0: never).
struct CancellingLogger : public RecordingLogger {
    unsigned k = 0;
    unsigned seen = 0;
    void Tick()
    {
        if (++seen == k) throw CancelException();
    }
    void Message(const std::string& t, const char* key) override
    {
        RecordingLogger::Message(t, key);
        Tick();
    }
    void Warning(const std::string& t, const char* key) override
    {
        RecordingLogger::Warning(t, key);
        Tick();
    }
    void Progress(double p) override
    {
        RecordingLogger::Progress(p);
        Tick();
    }
    void ProcStart(const std::string& n, double p) override
    {
        RecordingLogger::ProcStart(n, p);
        parts.push_back(n + "=" + std::to_string(p));
        Tick();
    }
    bool ProcFinish() override
    {
        const bool r = RecordingLogger::ProcFinish();
        Tick();
        return r;
    }
    std::vector<std::string> parts;
};

inline Ptr<Item3dImpl> Unit(const std::string& name, ULong quantity, ULong side = 100)
{
    return Ptr<Item3dImpl>(new Item3dImpl(name, side, side, side, quantity, 0, 1.0));
}

inline Ptr<ItemList> ListOf(std::initializer_list<Ptr<Item3dImpl>> items)
{
    Ptr<ItemList> list(new ItemList);
    for (const Ptr<Item3dImpl>& i : items) list->push_back(Ptr<IItem>(i.get()));
    return list;
}

inline Ptr<Vehicle> Truck(const std::string& name, ULong quantity)
{
    return Ptr<Vehicle>(new Vehicle(name, 1000, 500, 500, quantity, -1.0));
}

inline Ptr<IListVehicle> Fleet(std::initializer_list<Ptr<Vehicle>> vehicles)
{
    Ptr<VehicleList> list(new VehicleList);
    for (const Ptr<Vehicle>& v : vehicles) list->push_back(Ptr<IVehicle>(v.get()));
    return Ptr<IListVehicle>(list.get());
}

// A flagged packed vehicle holding one plane of the units given.
inline Ptr<PackResultElement> Loaded(const Ptr<Vehicle>& vehicle, ULong quantity, const Ptr<Item3dImpl>& item, ULong units)
{
    const Ptr<PackManagerLorry> manager(new PackManagerLorry);
    manager->SetVehicle(Ptr<IVehicle>(vehicle.get()));
    const Ptr<PlaneImpl> plane(new PlaneImpl(Ptr<IBox>(vehicle.get()), -1.0, Ptr<IPlane>()));
    for (ULong i = 0; i < units; ++i)
        plane->push_back(Ptr<BoxPos3dImpl>(new BoxPos3dImpl(Ptr<IItem3d>(item.get()), 0, P3(Long(i) * 100, 0, 0))));
    manager->AddPackedSet(Ptr<IPackedSet>(plane.get()));
    const Ptr<PackResultElement> e(new PackResultElement);
    e->vehicle_value = Ptr<IVehicle>(vehicle.get());
    e->pset_value = manager;
    e->quantity_value = quantity;
    return e;
}

// Item -> units across the result, each element's sets times its quantity.
inline ULong UnitsInResult(const PackResult& result, const Ptr<IItem>& item)
{
    ULong n = 0;
    for (const Ptr<PackResultElement>& e : result.GetElements()) {
        const ItemCountMap counts = CountItems(*e, 0);
        const auto it = counts.find(item);
        if (it != counts.end()) n += it->second * e->GetQuantity();
    }
    return n;
}

inline std::vector<std::string> With(const std::vector<std::string>& calls, const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
}

// A fresh task of two item kinds for two containers packed by the real
// members of alg; the result as a document (under a still clock, so its work
// time is 0), which two packings compare box by box.
inline std::string PackedDocument(IQuadrova& alg)
{
    const RootFactory::Scoped models(&CreateModelObject);
    const FakeClock clock;
    const Ptr<PackResult> result(new PackResult);
    alg.PackTask(result, ListOf({Unit("A", 10, 500), Unit("B", 6, 250)}), Fleet({Truck("C", 2)}), Ptr<Root>());
    return testsupport::Written(*result);
}

// An algorithm over the stand-ins, a combiner that makes no block, and a
// recording logger; the model classes (or those of the creator given)
// creatable by name.
template <class Alg>
struct DriverOf {
    explicit DriverOf(Creator creator = &CreateModelObject) : models(std::move(creator))
    {
        core->block_combiner = Ptr<IBlockCombiner>(new vehtest::FakeCombiner);
        core->pack_alg3d = Ptr<IPackAlg3d>(layers.get());
        core->SetLogger(Ptr<ILogger>(log.get()));
    }
    Ptr<Root> Pack(const Ptr<ItemList>& items, const Ptr<IListVehicle>& vehicles, const Ptr<Root>& preproc = {})
    {
        return core->PackTask(result, items, vehicles, preproc);
    }

    const RootFactory::Scoped models;
    Ptr<Alg> core{new Alg};
    Ptr<ScriptedLayers> layers{new ScriptedLayers};
    Ptr<CancellingLogger> log{new CancellingLogger};
    Ptr<PackResult> result{new PackResult};
};

using Driver = DriverOf<QuadrovaImpl>;

}  // namespace algtest
