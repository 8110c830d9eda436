#pragma once
// The pair combiner: blocks of two items, one stood on the other with
// matching footprints; repeated passes stack blocks on blocks.
#include <string>

#include "geometry/crank.h"
#include "managers/block_combiner.h"

namespace KESL::Q6D {

class BlockCombinerM : public virtual BlockCombinerImpl, public virtual Crank3d {
public:
    BlockCombinerM() = default;

    static std::string TypeId() { return "BlockCombinerM"; }
    std::string ClassName() const override { return TypeId(); }

    // Most pairing iterations of a list.
    virtual ULong GetMaxMultiIter() const { return max_multi_iter; }
    virtual void SetMaxMultiIter(ULong value) { max_multi_iter = value; }
    // How far two footprints may differ along each side.
    ULong GetMaxMultiWarp() const override { return max_multi_warp; }
    void SetMaxMultiWarp(ULong value) override { max_multi_warp = value; }

    // Pairing is not built yet: these find no blocks.
    Ptr<ItemList> CombineItem(const Ptr<IItem>& item, Position first, Position last, ULong count) override;
    Ptr<ItemList> CombineList(const Ptr<ItemList>& list) override;

    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

protected:
    ULong max_multi_iter = kULongMax;
    ULong max_multi_warp = 0;
};

}  // namespace KESL::Q6D
