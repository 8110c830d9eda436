#pragma once
// The result of a packing: its packed vehicles in order, the limits their
// vehicles set on the block combiner, and the time the packing took.
#include <list>
#include <string>

#include "core/fields.h"
#include "core/logger.h"
#include "core/storage.h"
#include "model/combine_constrainer.h"
#include "result/pack_result_element.h"

namespace KESL::Q6D {

// The units per elementary item in the element's packed sets from the
// first-th on (0: all of them), a block counted as its items.
ItemCountMap CountItems(const PackResultElement& element, ULong first);
// The units of the counts together.
ULong SumItemCounts(const ItemCountMap& counts);
// Each item's volume (or mass) times its count, added in map order from 0;
// an item that is not in space adds no volume.
double SumItemVolumes(const ItemCountMap& counts);
double SumItemMasses(const ItemCountMap& counts);

class PackResult : public virtual ICombineConstrainer, public virtual Logger, public virtual KESL::IStorage {
public:
    using Elements = std::list<Ptr<PackResultElement>>;
    using Position = Elements::iterator;

    PackResult() = default;

    KESL_CLASS_HEAD(PackResult, "PackResult")

    Elements& GetElements() { return elements_; }
    const Elements& GetElements() const { return elements_; }
    ULong Size() const { return static_cast<ULong>(elements_.size()); }
    Position Insert(Position before, const Ptr<PackResultElement>& element) { return elements_.insert(before, element); }
    // The position after the removed element.
    Position Remove(Position pos) { return elements_.erase(pos); }
    void Append(const Ptr<PackResultElement>& element) { elements_.push_back(element); }

    // The 0-based entry holding this very element; Size() for an empty Ptr
    // or an element of no entry.
    ULong IndexOf(const Ptr<PackResultElement>& element) const;
    // Numbers the elements of each vehicle 1, 2, ... in list order.
    void NumberElements();
    // At least one element, and every element open.
    bool AllElementsOpen() const;
    // The greatest load height among the closed vehicles of the elements;
    // 0 without any.
    ULong GetMaxLoadHeight() const;

    // Every element's vehicle widens the combiner's limits in turn.
    virtual void PropagateToVehicles(const Ptr<IBlockCombiner>& combiner);
    void Constrain(const Ptr<IBlockCombiner>& combiner) override { PropagateToVehicles(combiner); }

    // Sums over the closed elements, each figure times the element's
    // quantity; -1.0 means unlimited and answers at once.
    ULong GetItemCount() const;
    double GetItemVolume() const;
    double GetPackVolume() const;
    double GetPackedMass() const;
    // Unlimited when an element itself stands for unlimited vehicles, or
    // (tonnage) its vehicle has no mass limit.
    double GetVehicleVolume() const;
    double GetVehicleTonnage() const;
    // The free volume and the free carrying capacity: unlimited when a
    // vehicle is available without limit, or (tonnage) has no mass limit.
    // An overloaded element lowers the tonnage, down below 0.
    virtual double Volume() const;
    double GetTotalTonnage() const;
    virtual Long GetRunningMeters() const;

    // The same over the open elements; here the vehicle's own quantity
    // decides whether the vehicle figures are unlimited.
    double GetOpenItemVolume() const;
    double GetOpenPackedMass() const;
    double GetOpenVehicleVolume() const;
    double GetOpenVehicleTonnage() const;

    // Quantity-weighted mean fills of the closed elements, or of all of
    // them when all are open; 0.0 when nothing weighs.
    double GetMeanVolumeFill() const;
    double GetMeanPackFill() const;
    double GetMeanMassFill() const;

    // The items of the closed elements' placed boxes, a block as its parts,
    // each counted element quantity x factor.
    void CollectParts(ItemCountMap& map, const ULong& factor) const;
    ItemCountMap GetPartCounts() const;
    void CollectPartList(ItemCountList& list, const ULong& factor) const;
    ItemCountList GetPartList() const;
    // The packed units of the closed, or of the open, elements.
    void CollectUnits(ItemCountMap& map, const ULong& factor) const;
    void CollectOpenUnits(ItemCountMap& map, const ULong& factor) const;
    ItemCountMap GetUnitCounts() const;

    // Every present element passes its placement check; all are checked.
    bool CheckElements(const PackAlgPtr& alg) const;

    // Seconds the packing took.
    double GetWorkTime() const { return work_time_; }
    // The seconds from start (the clock when the packing began) to now.
    void SetWorkTime(ULong start);

    // A plain result has nothing to recount.
    bool AfterRead() override { return true; }

    // Into a result target, else into a new result; the elements go through
    // one map, so an element standing twice is copied once.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    void Clear() override { elements_.clear(); }

private:
    Elements elements_;
    // No time spent until a calculation sets it or a document holds it.
    double work_time_ = 0.0;

public:
    // An entry of another class than an element reads as an empty entry.
    KESL_STORAGE_BEGIN(PackResult, KESL::IStorage)
    KESL_FIELD_LIST_AT(elements, Elements, o.elements_)
    KESL_FIELD_AT(work_time, double, o.work_time_)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
