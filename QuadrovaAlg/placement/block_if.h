#pragma once
// Blocks: packable items made of other items. The packing treats a block as
// one box through the item interfaces; placed boxes, packed sets and the
// result writers reach its contents through these two interfaces.
//
// Step levels of PartPositions (the loading-step style): 0 one placed box per
// direct part, 1 the lowest blocks (placed blocks whose item is elementary),
// 2 every elementary item, 3..5 the lowest blocks cut into single layers
// across vehicle axis x, y or z (level - 3), 6 and above nothing.
#include <cstdint>
#include <vector>

#include "model/item_if.h"
#include "model/item_list.h"
#include "placement/box_pos.h"

namespace KESL::Q6D {

inline constexpr ULong kStepParts = 0;
inline constexpr ULong kStepLowestBlocks = 1;
inline constexpr ULong kStepElements = 2;
inline constexpr ULong kStepLayersX = 3;
inline constexpr ULong kStepNone = 6;

class IBlock3d;
class Block3dUni;
class Block3dMulti;

class IBlock : public virtual IItem {
public:
    Char GetKind() const override { return kBlockKind; }
    bool SetKind(const Char&) override { return false; }
    // A block's quantity follows from its items.
    void SetQuantity(const ULong&) override {}

    // A new list of the direct parts.
    virtual Ptr<ItemList> GetParts() const = 0;
    // Appends the elementary items to the list; answers how many.
    virtual ULong CollectBaseItems(const Ptr<ItemList>& list) const = 0;
    // What CollectBaseItems appends, where the block keeps it; else null.
    virtual const ItemList* KeptBaseItems() const { return nullptr; }
    // The key the equivalence index groups the block by, where the block
    // keeps it: it follows from the sizes and element counts alone.
    virtual bool KnownEquivalenceKey(std::uint64_t&) const { return false; }
    virtual void KeepEquivalenceKey(std::uint64_t) const {}
    // The block's shape under the query, where the block keeps it for the
    // combining run under way; else null.
    virtual const ShapeProfile* KeptShape(const PackAlgPtr&) const { return nullptr; }
    // A new list of the parts and, for parts that are blocks, their nested items.
    virtual Ptr<ItemList> NestedItems() const = 0;
    // How often that very object occurs in the block tree.
    virtual ULong CountOf(const Ptr<IItem>& item) const = 0;
    // The number of elementary pieces.
    virtual ULong BaseItemCount() const = 0;

    bool IsElementary() const override { return false; }
    const IBlock* AsBlock() const override { return this; }
    IBlock* AsBlock() override { return this; }
    // The block's own kinds, as IItem::AsBlock: null when it is not one.
    virtual const IBlock3d* AsBlock3d() const { return nullptr; }
    virtual IBlock3d* AsBlock3d() { return nullptr; }
    virtual const Block3dUni* AsUniform() const { return nullptr; }
    virtual const Block3dMulti* AsTwoPart() const { return nullptr; }
    // The total of the element counts.
    ULong GetUnitCount() const override;
    // The number of items CollectBaseItems yields.
    ULong GetPartCount() const override;
    // The smallest side over those of them that are elementary.
    ULong GetMinMaxSide() const override;
    // The same element counts, entry by entry; the query is not used.
    bool IsEquivalent(const Ptr<IItem>& other, const PackAlgPtr& cq) const override;
    // The element counts of IsEquivalent, whatever a subclass adds to it.
    bool SameElements(const IItem& other) const;
    // The element counts, from the cache where there is one (no copy is
    // made then), else computed into scratch.
    const ItemCountMap& ElementCounts(ItemCountMap& scratch) const;

protected:
    // The element counts a cached block keeps; null for one that keeps none.
    virtual const ItemCountMap* CachedElementCounts() const { return nullptr; }
};

class IBlock3d : public virtual IBlock, public virtual IItem3d {
public:
    // The block's equivalence and the shapes' must both hold.
    bool IsEquivalent(const Ptr<IItem>& other, const PackAlgPtr& cq) const override;
    const IBlock3d* AsBlock3d() const override { return this; }
    IBlock3d* AsBlock3d() override { return this; }
    // Appends the placed boxes of the contents of the block placed at pos,
    // at a step level; answers how many.
    virtual ULong PartPositions(BoxPosList& list, Ptr<IBoxPos3d> pos, ULong level) const = 0;
};

// Appends what a block's CollectBaseItems yields, or the item itself when
// it is no block; scratch is made when a block keeps no list to copy.
void AppendBaseItems(const Ptr<IItem>& item, std::vector<Ptr<IItem>>& out, Ptr<ItemList>& scratch);
// As a list's remove of nulls, sort by identity and unique leave it.
void SortUniqueItems(std::vector<Ptr<IItem>>& items);

// The item as a block, or null, asked of the item itself.
template <class P>
const IBlock* BlockOf(const Ptr<P>& item)
{
    return item ? item->AsBlock() : nullptr;
}
template <class P>
const IBlock3d* Block3dOf(const Ptr<P>& item)
{
    const IBlock* block = BlockOf(item);
    return block ? block->AsBlock3d() : nullptr;
}

// A new item list filled by the block's CollectBaseItems.
Ptr<ItemList> CollectBaseItemList(const IBlock& block);
// The smallest IBox::MinSize over the elementary items of the list; a running
// value of 0 counts as unset. 0 when there is no elementary item.
ULong SmallestElementarySide(const ItemList& list);

}  // namespace KESL::Q6D
