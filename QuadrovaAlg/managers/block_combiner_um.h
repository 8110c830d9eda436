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

    static std::string TypeId() { return "BlockCombinerUM"; }
    std::string ClassName() const override { return TypeId(); }

    // Most rounds of uniform and pair combining.
    virtual ULong GetMaxIter() const { return max_iter; }
    virtual void SetMaxIter(ULong value) { max_iter = value; }

    // The rounds are not built yet: these find no blocks.
    Ptr<ItemList> CombineItem(const Ptr<IItem>& item, Position first, Position last, ULong count) override;
    Ptr<ItemList> CombineList(const Ptr<ItemList>& list) override;

    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

protected:
    ULong max_iter = kULongMax;
};

}  // namespace KESL::Q6D
