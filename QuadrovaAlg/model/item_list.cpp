/*
 * Keeps item quantities in step while units are taken out and put back. Quantities live in the
 * items and not in the list, so what one list sets shows in every list holding the same item. A
 * state saved with GetCounts can later be restored with SetFromCounts or turned into the
 * difference with ComplementFromCounts.
 */
#include "model/item_list.h"

#include <iterator>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace KESL::Q6D {

void ItemList::AddUnitsToMap(ItemCountMap& map, const ULong& factor) const
{
    // A block of quantity 2 made of 3 units of A adds 6 to A at factor 1.
    for (const Ptr<IItem>& item : *this)
        if (item) item->AddUnitsToMap(map, ScaleCount(item->GetQuantity(), factor));
}

void ItemList::AddUnitsToList(ItemCountList& list, const ULong& factor) const
{
    for (const Ptr<IItem>& item : *this)
        if (item) item->AddUnitsToList(list, ScaleCount(item->GetQuantity(), factor));
}

Root* ItemList::Clone(CopyMap* map, Root* target) const
{
    KESL::CloneTarget copy(*this, map, target);
    KESL::AppendCopies<IItem>(*this, *copy.get(), map);
    return copy.Record();
}

void ItemList::AppendFrom(const Ptr<ItemList>& other)
{
    if (!other) return;
    // insert must not read from the list it grows; the copy lets a list be appended to itself.
    const Entries entries(*other);
    insert(end(), entries.begin(), entries.end());
}

void ItemList::GetCounts(ItemCountList& out) const
{
    // The snapshots of the packing record their counts again and again:
    // the pairs already there are written over, not made anew.
    auto at = out.begin();
    for (const Ptr<IItem>& item : *this) {
        if (!item) continue;
        if (at == out.end()) {
            // at stays at the end while pairs are added, which needs a container whose end
            // iterator survives emplace_back, as that of std::list does.
            out.emplace_back(item, item->GetQuantity());
            continue;
        }
        at->first = item;
        at->second = item->GetQuantity();
        ++at;
    }
    out.erase(at, out.end());
}

ItemCountList ItemList::CountList() const
{
    ItemCountList counts;
    GetCounts(counts);
    return counts;
}

void ItemList::SetFromCounts(const ItemCountList& counts)
{
    // The pairs may belong to this list's own entries' holders: copy first.
    const ItemCountList pairs(counts);
    clear();
    for (const auto& [item, count] : pairs) {
        if (!item) continue;
        push_back(item);
        // The count goes to the shared item, so for an item paired twice the last count holds for
        // both entries.
        item->SetQuantity(count);
    }
}

void ItemList::DecQuantities(const ItemCountMap& map, const ULong& factor)
{
    for (const Ptr<IItem>& item : *this) {
        if (!item) continue;
        auto it = map.find(item);
        if (it != map.end()) item->DecQuantity(ScaleCount(it->second, factor));
    }
}

void ItemList::AddQuantities(const ItemCountMap& map, const ULong& factor)
{
    for (const Ptr<IItem>& item : *this) {
        if (!item) continue;
        auto it = map.find(item);
        // No exact undo of DecQuantities: 10 lowered by 12 stops at 0, and adding 12 back gives
        // 12.
        if (it != map.end()) item->SetQuantity(AddCount(item->GetQuantity(), ScaleCount(it->second, factor)));
    }
}

void ItemList::ComplementFromCounts(const ItemCountList& counts)
{
    // Looked up by object, as Ptr compares them: a list of blocks and its
    // counts may be long. Only looked up, never walked, so addresses do not
    // reach any order.
    const auto root = [](const IItem* item) { return static_cast<const Root*>(item); };
    std::unordered_map<const Root*, ULong> counted;
    counted.reserve(counts.size());
    for (const auto& [item, count] : counts)
        if (item) counted.emplace(root(item.get()), count);
    std::unordered_set<const Root*> listed;
    listed.reserve(size() + counts.size());
    for (const Ptr<IItem>& item : *this) {
        if (!item) continue;
        listed.insert(root(item.get()));
        ULong q = 0;
        if (const auto c = counted.find(root(item.get())); c != counted.end()) {
            const ULong have = item->GetQuantity();
            // Saved 10 and now 4 gives 6; saved 4 and now 10 gives 0, so the subtraction cannot
            // wrap.
            q = c->second > have ? c->second - have : 0;
        }
        item->SetQuantity(q);
    }
    for (const auto& [item, count] : counts) {
        // insert both tests and marks, so an unlisted item paired twice comes back once, with its
        // first count.
        if (!item || !listed.insert(root(item.get())).second) continue;
        item->SetQuantity(count);
        push_back(item);
    }
}

Ptr<IItem> ItemList::FindByType(const Ptr<IItemType>& type) const
{
    for (const Ptr<IItem>& item : *this)
        if (item && item->IsEqual(type)) return item;
    return Ptr<IItem>();
}

}  // namespace KESL::Q6D
