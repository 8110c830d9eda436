#include "managers/block_combiner_um.h"

namespace KESL::Q6D {

Ptr<ItemList> BlockCombinerUM::CombineItem(const Ptr<IItem>&, Position, Position, ULong)
{
    return Ptr<ItemList>(new ItemList);
}

Ptr<ItemList> BlockCombinerUM::CombineList(const Ptr<ItemList>&) { return Ptr<ItemList>(new ItemList); }

Root* BlockCombinerUM::Clone(CopyMap* map, Root* target) const
{
    return CloneCombiner(*this, map, target, [this](BlockCombinerUM& copy) {
        copy.max_iter = max_iter;
        copy.max_multi_iter = max_multi_iter;
        copy.max_multi_warp = max_multi_warp;
    });
}

}  // namespace KESL::Q6D
