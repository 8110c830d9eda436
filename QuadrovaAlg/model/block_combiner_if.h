#pragma once
// The block combiner: turns an item list into blocks of its items, within
// limits on the blocks' sides, masses and units and on the run's work. The
// vehicles widen the size and mass limits so that blocks still fit them.
#include "core/root.h"
#include "core/translator.h"
#include "core/types.h"
#include "model/item_list.h"
#include "model/pack_alg_if.h"

namespace KESL::Q6D {

class IBlockCombiner : public virtual KESL::tITranslator<Ptr<ItemList>, Ptr<ItemList>> {
public:
    using Position = ItemList::Entries::const_iterator;

    // Positive: most result entries of a run; negative: most per input entry; 0 = none.
    virtual Long GetMaxQuantity() const = 0;
    virtual void SetMaxQuantity(Long value) = 0;
    // Most candidate blocks built in a run; 0 = none.
    virtual ULong GetMaxEnumeration() const = 0;
    virtual void SetMaxEnumeration(ULong value) = 0;
    // Longest side a block may have; 0 = not set.
    virtual ULong GetMaxSize() const = 0;
    virtual void SetMaxSize(ULong value) = 0;
    // Middle side a block may have; 0 = not set.
    virtual ULong GetMaxMiddleSize() const = 0;
    virtual void SetMaxMiddleSize(ULong value) = 0;
    // Lower bound on block sides; 0 = not set.
    virtual ULong GetMinSize() const = 0;
    virtual void SetMinSize(ULong value) = 0;
    // Heaviest block; 0.0 = not set.
    virtual double GetMaxMass() const = 0;
    virtual void SetMaxMass(double value) = 0;
    // Lower bound on block mass; 0.0 = not set.
    virtual double GetMinMass() const = 0;
    virtual void SetMinMass(double value) = 0;
    // Clears the size, mass and unit limits; the run limits stay.
    virtual void ResetLimits() = 0;
    // The footprint tolerance of the pair combiner; others have none.
    virtual ULong GetMaxMultiWarp() const { return 0; }
    virtual void SetMaxMultiWarp(ULong) {}
    // Most units of one item in a block; 0 = none, 1 = no blocks at all.
    virtual ULong GetMaxUnits() const { return 0; }
    virtual void SetMaxUnits(ULong) {}
    // The algorithm whose switches the item rules follow; not held.
    virtual void SetConstraintQuery(IQuadrova* query) = 0;
    // The blocks of one item, with the items of [first, last) where the
    // combiner pairs items; count is the size of that range.
    virtual Ptr<ItemList> CombineItem(const Ptr<IItem>& item, Position first, Position last, ULong count) = 0;
    // The blocks found in a list, as a new list.
    virtual Ptr<ItemList> CombineList(const Ptr<ItemList>& list) = 0;

    Ptr<ItemList> Translate(const Ptr<ItemList>& list) override { return CombineList(list); }
};

}  // namespace KESL::Q6D
