#include "managers/block_combiner_m.h"

namespace KESL::Q6D {

Ptr<ItemList> BlockCombinerM::CombineItem(const Ptr<IItem>&, Position, Position, ULong)
{
    return Ptr<ItemList>(new ItemList);
}

Ptr<ItemList> BlockCombinerM::CombineList(const Ptr<ItemList>&) { return Ptr<ItemList>(new ItemList); }

Root* BlockCombinerM::Clone(CopyMap* map, Root* target) const
{
    return CloneCombiner(*this, map, target, [this](BlockCombinerM& copy) {
        copy.max_multi_iter = max_multi_iter;
        copy.max_multi_warp = max_multi_warp;
    });
}

}  // namespace KESL::Q6D
