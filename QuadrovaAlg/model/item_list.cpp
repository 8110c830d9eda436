#include "model/item_list.h"

#include <iterator>
#include <vector>

namespace KESL::Q6D {

namespace {

// Stable bottom-up merge of a linked list: runs of 1, 2, 4, ... entries are
// merged pairwise from the front, and an entry of the later run moves ahead
// only when it is strictly before the current entry of the earlier one. Well
// defined for any comparison, NaN qualities included.
template <class T, class Before>
void MergeSort(std::list<T>& list, Before before)
{
    if (list.size() < 2) return;
    std::vector<std::list<T>> runs;
    runs.reserve(list.size());
    while (!list.empty()) {
        runs.emplace_back();
        runs.back().splice(runs.back().end(), list, list.begin());
    }
    while (runs.size() > 1) {
        std::vector<std::list<T>> merged;
        merged.reserve((runs.size() + 1) / 2);
        for (std::size_t i = 0; i < runs.size(); i += 2) {
            std::list<T>& left = runs[i];
            if (i + 1 < runs.size()) {
                std::list<T>& right = runs[i + 1];
                auto at = left.begin();
                while (!right.empty()) {
                    while (at != left.end() && !before(right.front(), *at)) ++at;
                    left.splice(at, right, right.begin());
                }
            }
            merged.push_back(std::move(left));
        }
        runs.swap(merged);
    }
    list.swap(runs.front());
}

}  // namespace

ULong ItemList::RemoveEmpty()
{
    ULong removed = 0;
    for (auto it = begin(); it != end();) {
        if (!*it || (*it)->GetQuantity() == 0) {
            it = erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

void ItemList::Qualify(KESL::tIQualificator<double>& criterion)
{
    for (const Ptr<IItem>& item : *this)
        if (item) item->AddQuality(static_cast<double>(criterion.Evaluate(*item)));
}

void ItemList::Sort(bool descending)
{
    MergeSort(GetList(), [descending](const Ptr<IItem>& a, const Ptr<IItem>& b) {
        if (!a) return false;
        if (!b) return true;
        return descending ? b->Quality() < a->Quality() : a->Quality() < b->Quality();
    });
}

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
    ItemList* copy = target ? dynamic_cast<ItemList*>(target) : nullptr;
    if (!copy) copy = new ItemList;
    CopyMap local;
    if (!map) map = &local;
    // Taken first: a list cloned into itself copies its entries once.
    const Entries source(*this);
    for (const Ptr<IItem>& item : source) copy->push_back(KESL::CopyAs<IItem>(item, map));
    (*map)[const_cast<Root*>(static_cast<const Root*>(this))] = copy;
    return copy;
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
