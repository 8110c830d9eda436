#pragma once
// The uni-multi combiner: uniform and pair blocks in turn, over one set of
// limits, one constraint query and one run shared by both parts.
#include <string>

#include "managers/block_combiner_m.h"
#include "managers/block_combiner_u.h"

namespace KESL::Q6D {

class BlockCombinerUM : public virtual BlockCombinerImpl,
                        public virtual BlockCombinerU,
                        public virtual BlockCombinerM {
public:
    BlockCombinerUM() = default;

    KESL_CLASS_HEAD(BlockCombinerUM, "BlockCombinerUM")

    // Most rounds of uniform and pair combining.
    virtual ULong GetMaxIter() const { return max_iter; }
    virtual void SetMaxIter(ULong value) { max_iter = value; }

    // Not a uni-multi operation: an empty list, and an error unless no
    // block can be formed anyway.
    Ptr<ItemList> CombineItem(const Ptr<IItem>& item, Position first, Position last, ULong count) override;
    // Rounds of uniform blocks, pairs of them, pairs of the working list,
    // and the working list crossed with the uniform blocks; the cross blocks
    // are the next round's working list.
    Ptr<ItemList> CombineList(const Ptr<ItemList>& list) override;

    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

protected:
    ULong max_iter = kULongMax;

    // The pair part's fields follow, then the shared limits.
    KESL_STORAGE_BEGIN(BlockCombinerUM, BlockCombinerM)
    KESL_FIELD(max_iter)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
