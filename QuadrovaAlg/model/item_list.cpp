#include "model/item_list.h"

#include <iterator>
#include <vector>

namespace KESL::Q6D {

void ItemList::AddUnitsToMap(ItemCountMap& map, const ULong& factor) const
{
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
    const Entries entries(*other);
    insert(end(), entries.begin(), entries.end());
}

void ItemList::GetCounts(ItemCountList& out) const
{
    out.clear();
    for (const Ptr<IItem>& item : *this)
        if (item) out.emplace_back(item, item->GetQuantity());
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
        if (it != map.end()) item->SetQuantity(AddCount(item->GetQuantity(), ScaleCount(it->second, factor)));
    }
}

void ItemList::ComplementFromCounts(const ItemCountList& counts)
{
    for (const Ptr<IItem>& item : *this) {
        if (!item) continue;
        ULong q = 0;
        for (const auto& [counted, count] : counts)
            if (counted == item) {
                const ULong have = item->GetQuantity();
                q = count > have ? count - have : 0;
                break;
            }
        item->SetQuantity(q);
    }
    for (const auto& [counted, count] : counts) {
        if (!counted) continue;
        bool listed = false;
        for (const Ptr<IItem>& item : *this)
            if (item == counted) {
                listed = true;
                break;
            }
        if (listed) continue;
        counted->SetQuantity(count);
        push_back(counted);
    }
}

Ptr<IItem> ItemList::FindByType(const Ptr<IItemType>& type) const
{
    for (const Ptr<IItem>& item : *this)
        if (item && item->IsEqual(type)) return item;
    return Ptr<IItem>();
}

}  // namespace KESL::Q6D
