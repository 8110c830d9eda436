#include "placement/block_if.h"

#include <unordered_set>
#include <utility>
#include <vector>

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

bool IBlock::IsEquivalent(const Ptr<IItem>& other, const PackAlgPtr&) const
{
    if (!other) return false;
    ItemCountMap mine, theirs;
    const ItemCountMap& a = ElementCounts(mine);
    const auto* block = dynamic_cast<const IBlock*>(other.get());
    if (block) {
        const ItemCountMap& b = block->ElementCounts(theirs);
        return a == b;
    }
    theirs = IItem::GetElementCounts(*other);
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

bool BlockTreeHolds(const IItem* item, const Root* target)
{
    if (!item) return false;
    // Every node once, so shared parts cost nothing more and a cycle that
    // does not pass through target ends as well.
    std::unordered_set<const Root*> seen;
    // The parts are held by their blocks, which stay as they are meanwhile.
    std::vector<std::pair<const IItem*, int>> todo{{item, 0}};
    while (!todo.empty()) {
        const auto [at, depth] = todo.back();
        todo.pop_back();
        const Root* root = static_cast<const Root*>(at);
        if (root == target || depth > kMaxBlockDepth) return true;
        if (!seen.insert(root).second) continue;
        const auto* block = dynamic_cast<const IBlock*>(at);
        if (!block) continue;
        const Ptr<ItemList> parts = block->GetParts();
        if (!parts) continue;
        for (const Ptr<IItem>& part : *parts)
            if (part) todo.emplace_back(part.get(), depth + 1);
    }
    return false;
}

}  // namespace KESL::Q6D
