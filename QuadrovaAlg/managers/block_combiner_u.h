#pragma once
// The uniform combiner: grids of nx × ny × nz units of one item, laid along
// the item's own length, width and height.
#include <string>

#include "managers/block_combiner.h"
#include "managers/equivalence_index.h"

namespace KESL::Q6D {

class BlockCombinerU : public virtual BlockCombinerImpl {
public:
    BlockCombinerU() = default;

    KESL_CLASS_HEAD(BlockCombinerU, "BlockCombinerU")

    // Every grid the item's quantity and the limits allow, nx, then ny, then
    // nz ascending; the range and the count are not used.
    Ptr<ItemList> CombineItem(const Ptr<IItem>& item, Position first, Position last, ULong count) override;
    // The grids of every entry of the list, in list order.
    Ptr<ItemList> CombineList(const Ptr<ItemList>& list) override;

    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

protected:
    // The middle one of the three sides is within the middle-side limit.
    bool FitsMiddleSide(ULong a, ULong b, ULong c) const;
    // Through the index of a whole list: the first entry, in list order,
    // that can stand for the block; last when there is none.
    static Position FindEquivalent(const Ptr<IItem>& block, const EquivalenceIndex& index,
                                   EquivalenceIndex::Position last, const PackAlgPtr& cq);

    KESL_STORAGE_BEGIN(BlockCombinerU, BlockCombinerImpl)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
