#pragma once
// The core packing driver: it joins a task's items into blocks, has the
// layer packing build its plane sets once, packs what is left on top of the
// vehicles of an existing result, and then fills the vehicles of the list
// one after another, repeating each packed load as often as the vehicle's
// quantity and the items allow. Every operation is virtual and called
// through the object, so a layer that overrides one (the one-vehicle pass,
// the manager binding, the parameter codes) takes part everywhere.
#include <string>

#include "core/fields.h"
#include "genetic/genomable.h"
#include "model/block_combiner_if.h"
#include "model/item_list.h"
#include "model/pack_alg_if.h"
#include "model/vehicle_list.h"
#include "pack3d/pack_alg3d.h"
#include "placement/pack_manager_if.h"
#include "result/pack_result.h"

namespace KESL::Q6D {

// The parts of a task's progress bar: combining, collecting the plane sets,
// add-packing into the vehicles of the result, packing new vehicles; they
// add up to 1 and follow the settings of the combiner and the layer packing.
struct StageShares {
    double combine = 0.0;
    double sets = 0.0;
    double adding = 0.0;
    double packing = 0.0;
};
StageShares StageSharesFor(const IBlockCombiner& combiner, const IPackAlg3d& layers, bool adding);

class QuadrovaImpl : public virtual IQuadrova,
                     public virtual KESL::GEN::GenomableList,
                     public virtual KESL::IStorage {
public:
    // What one task keeps between the passes over it: the combined items
    // (the given ones, then the blocks made of them; their quantities are
    // what is left to pack) and the plane-set snapshot of the layer packing.
    class PreprocImpl : public virtual Root {
    public:
        Ptr<ItemList> items;
        Ptr<Root> lops;
    };

    // With the uni-multi combiner and the layer packing.
    QuadrovaImpl();

    KESL_CLASS_HEAD(QuadrovaImpl, "QuadrovaImpl")

    // Codes 4 and 5 here, the rest to the layer packing; nothing at all
    // without it.
    bool GetParam(const Byte& code, Long* value) const override;
    void SetParam(const Byte& code, const bool& on, const Long& value) override;

    // Without a result (or without the combiner or the layer packing)
    // nothing is packed and null comes back. Without a vehicle list the task
    // packs as with an empty list: add-packing into the result still runs.
    Ptr<Root> PackTask(const Ptr<PackResult>& result, const Ptr<ItemList>& items, const Ptr<IListVehicle>& vehicles,
                       const Ptr<Root>& preproc) override;
    // Gives the layer packing back the record's full plane-set list.
    virtual void RestorePreproc(const Ptr<Root>& preproc);
    // One load of the vehicle; never null, empty when nothing was placed.
    // Unwound by an exception, it puts the item quantities back as it found
    // them.
    virtual Ptr<PackResultElement> PackVehicle(const Ptr<ItemList>& items, const Ptr<IVehicle>& vehicle,
                                               const Ptr<Root>& preproc);
    // A new list: the items, then the blocks the combiner made of them.
    virtual Ptr<ItemList> CombineBlocks(const Ptr<ItemList>& items, ICombineConstrainer* resultConstrainer,
                                        ICombineConstrainer* vehiclesConstrainer);
    // Null when the manager does not take the vehicle.
    virtual Ptr<IPackManager> CreateManager(const Ptr<IVehicle>& vehicle);
    // Binds the manager to the whole vehicle, loaded along x.
    virtual bool PrepareManager(const Ptr<IVehicle>& vehicle, const Ptr<IPackManager>& manager);
    // How many more times the element's sets from the first-th on can be
    // loaded: no more than the vehicle's quantity and the items left allow.
    virtual ULong CountDuplicates(Ptr<PackResultElement> element, const Ptr<IVehicle>& vehicle, ULong first);
    // Books those repetitions: the items and the vehicle lowered, the
    // element's quantity raised. The number booked.
    virtual ULong Duplicate(Ptr<PackResultElement> element, const Ptr<IVehicle>& vehicle, ULong first);
    // True when at least one vehicle was packed.
    virtual bool PackVehicles(const Ptr<PackResult>& result, const Ptr<IListVehicle>& vehicles,
                              const Ptr<ItemList>& items, const Ptr<Root>& preproc);
    // Packs on top of the flagged elements of the result; true when
    // something was added.
    virtual bool AddPack(const Ptr<PackResult>& result, const Ptr<ItemList>& items, const Ptr<Root>& preproc);
    // The manager class for the door kind under the pack principle; empty
    // for a kind no manager serves.
    virtual std::string ManagerName(const Byte& kind);

    // No presets at this level.
    ULong GetSpeed() const override { return 0; }
    bool SetSpeed(const Byte&) override { return false; }
    void SetDefaults() override {}

    // Into a QuadrovaImpl target, else a new one; the combiner and the
    // layer packing through the map, so shared parts stay shared.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;
    // Detaches and drops the combiner and the layer packing.
    void Clear() override;

    // The pack principle word: the kind high, the layer packing's style low.
    Long GetPackPrinciple() const;

    Ptr<IBlockCombiner> block_combiner;
    Ptr<IPackAlg3d> pack_alg3d;
    Byte alg_kind = 0;
    ULong door_area = 1000;

    // The combiner and the layer packing are written as objects of their
    // own; each reference refuses an object of another interface.
    KESL_STORAGE_BEGIN(QuadrovaImpl, KESL::IStorage)
    KESL_FIELD_REF(block_combiner)
    KESL_FIELD_REF(pack_alg3d)
    KESL_FIELD(alg_kind)
    KESL_FIELD(door_area)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
