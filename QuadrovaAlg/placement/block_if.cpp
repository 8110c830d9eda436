#include "placement/block_if.h"

namespace KESL::Q6D {

const ItemCountMap& IBlock::ElementCounts(ItemCountMap& scratch) const
{
    if (const ItemCountMap* cached = CachedElementCounts()) return *cached;
    scratch.clear();
    AddPartsToMap(scratch, 1);
    return scratch;
}

ULong IBlock::GetUnitCount() const
{
    ItemCountMap scratch;
    ULong total = 0;
    for (const auto& entry : ElementCounts(scratch)) total = AddCount(total, entry.second);
    return total;
}

ULong IBlock::GetPartCount() const { return CollectBaseItemList(*this)->Size(); }

ULong IBlock::GetMinMaxSide() const { return SmallestElementarySide(*CollectBaseItemList(*this)); }

bool IBlock::IsEquivalent(const Ptr<IItem>& other, const PackAlgPtr&) const { return other && SameElements(*other); }

bool IBlock::SameElements(const IItem& other) const
{
    ItemCountMap mine, theirs;
    const ItemCountMap& a = ElementCounts(mine);
    if (const IBlock* block = other.AsBlock()) return a == block->ElementCounts(theirs);
    theirs = IItem::GetElementCounts(other);
    return a == theirs;
}

bool IBlock3d::IsEquivalent(const Ptr<IItem>& other, const PackAlgPtr& cq) const
{
    return IBlock::IsEquivalent(other, cq) && IItem3d::IsEquivalent(other, cq);
}

Ptr<ItemList> CollectBaseItemList(const IBlock& block)
{
    Ptr<ItemList> list(new ItemList);
    block.CollectBaseItems(list);
    return list;
}

ULong SmallestElementarySide(const ItemList& list)
{
    ULong smallest = 0;
    for (const Ptr<IItem>& item : list) {
        if (!item || !item->IsElementary()) continue;
        const ULong s = IBox::MinSize(*item);
        if (smallest == 0 || s < smallest) smallest = s;
    }
    return smallest;
}

}  // namespace KESL::Q6D
