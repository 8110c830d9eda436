/*
 * Settles block questions that need only the element counts or the list of base items, so that the
 * block kinds need not repeat them. Counts come from the map a block keeps or from a fresh walk
 * with AddPartsToMap, and items come through CollectBaseItems. The free helpers gather the items
 * of several parts into one sorted list without duplicates.
 */
#include "placement/block_if.h"

#include <algorithm>

namespace KESL::Q6D {

// The result refers either to the block's own map or to scratch, so both must outlive its use.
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
    // Two maps, since neither side may keep its counts and both results are then read together.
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

void AppendBaseItems(const Ptr<IItem>& item, std::vector<Ptr<IItem>>& out, Ptr<ItemList>& scratch)
{
    const IBlock* block = item ? item->AsBlock() : nullptr;
    if (!block) {
        out.push_back(item);
    } else if (const ItemList* kept = block->KeptBaseItems()) {
        out.insert(out.end(), kept->begin(), kept->end());
    } else {
        if (!scratch) scratch = new ItemList;
        // CollectBaseItems appends, so items left from an earlier part must go first.
        scratch->clear();
        block->CollectBaseItems(scratch);
        out.insert(out.end(), scratch->begin(), scratch->end());
    }
}

void SortUniqueItems(std::vector<Ptr<IItem>>& items)
{
    items.erase(std::remove(items.begin(), items.end(), Ptr<IItem>()), items.end());
    // unique drops only neighbours, so equal pointers have to be brought together first.
    std::stable_sort(items.begin(), items.end(), ItemIdentityLess());
    items.erase(std::unique(items.begin(), items.end()), items.end());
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
