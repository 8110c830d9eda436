/*
 * Sorts 3-D items into plane sets by key, and saves and restores the result. The list elements
 * gives the order and index finds a set by its key; both point to the same set objects. Collect
 * updates the two together, while the steps that drop, clone or restore sets rebuild the index
 * afterwards. A snapshot shares the sets as well, so restoring it writes into objects that other
 * lists may also hold.
 */
#include "pack3d/plane_set_list.h"

#include <tuple>
#include <utility>

#include "model/item_rules.h"

namespace KESL::Q6D {

// --- the snapshot ------------------------------------------------------------

ULong ListOfPlaneSet3d::DumpObject::RemoveEmpty()
{
    return static_cast<ULong>(remove_if([](const value_type& p) { return !p.first || p.first->Size() == 0; }));
}

void ListOfPlaneSet3d::DumpObject::RefreshCounts()
{
    for (value_type& p : *this) p.second.RefreshCounts();
}

// --- collecting --------------------------------------------------------------

bool ListOfPlaneSet3d::Collect(const Ptr<IItem>& item)
{
    const Ptr<IItem3d> item3d = DynamicCast<IItem3d>(item);
    if (!item3d) return false;
    for (UShort a = 0; a < item3d->GetDims(); ++a) {
        if (!CanStandOnAxis(*item3d, a, param_source)) continue;
        if (max_height != 0 && item3d->GetSize(a) > max_height) continue;
        const KeyOfPlaneSet3d key(item3d, a, param_source);
        // This finds the first key not less than the new one, so the two are equal when the new
        // one is not less either. On a miss the position serves as the insertion hint.
        const auto found = index.lower_bound(key);
        if (found != index.end() && !(key < found->first)) {
            found->second->AddItem(item3d, a, param_source);
            continue;
        }
        const Ptr<PlaneSet3d> set(new PlaneSet3d(key));
        // The set enters list and index only after it has taken the item, so a refusal leaves no
        // empty set behind.
        if (!set->AddItem(item3d, a, param_source)) continue;
        elements.push_back(set);
        index.emplace_hint(found, key, set);
    }
    return false;
}

ULong ListOfPlaneSet3d::CollectList(const Ptr<ItemList>& items)
{
    if (!items) return 0;
    forEach(items->begin(), items->end(), static_cast<ULong>(items->size()));
    return Size();
}

// --- list state --------------------------------------------------------------

void ListOfPlaneSet3d::Assign(const ListOfPlaneSet3d& other)
{
    if (this == &other) return;
    elements = other.elements;
    index = other.index;
}

void ListOfPlaneSet3d::Clear()
{
    // Released after both are empty, as the typed list does.
    Sets oldSets;
    oldSets.swap(elements);
    Index oldIndex;
    oldIndex.swap(index);
}

void ListOfPlaneSet3d::CleanSets()
{
    std::size_t entries = 0;
    for (const Ptr<PlaneSet3d>& set : elements)
        if (set) entries += set->GetListConst().size();
    // An item stands in up to three sets, often twice in one.
    PlaneSet3d::UsedUpItems known(entries / 2);
    for (const Ptr<PlaneSet3d>& set : elements)
        if (set) set->RemoveEmpty(&known);
}

ULong ListOfPlaneSet3d::RemoveEmpty()
{
    CleanSets();
    const ULong removed = tStdPtrList::RemoveEmpty();
    // Without this the index would still lead Collect to a dropped set, and the item would be lost
    // to the list.
    Reindex();
    return removed;
}

ListOfPlaneSet3d::Iter ListOfPlaneSet3d::SkipEmpty(const Iter& from)
{
    CleanSets();
    // The position moves past the empty sets before they are erased, because erasing from a
    // std::list invalidates just the iterators of the erased nodes.
    Iter at = from;
    while (!at.AtEnd() && IsEmptyAt(*at)) at.Next();
    tStdPtrList::RemoveEmpty();
    Reindex();
    return at;
}

Root* ListOfPlaneSet3d::Clone(CopyMap* map, Root* target) const
{
    KESL::CloneTarget<ListOfPlaneSet3d> copy(*this, map, target);
    KESL::AppendCopies(elements, copy->elements, map);
    copy->param_source = param_source;
    copy->max_height = max_height;
    // The index is built from the copies; a copied index would lead back to the original sets.
    copy->Reindex();
    return copy.Record();
}

void ListOfPlaneSet3d::Reindex()
{
    index.clear();
    for (const Ptr<PlaneSet3d>& set : elements) {
        if (!set) continue;
        KeyOfPlaneSet3d key;
        CopyKeyFields(key, *set);
        index.insert_or_assign(std::move(key), set);
    }
}

void ListOfPlaneSet3d::MakeDump(Ptr<DumpObject>& out) const
{
    out = new DumpObject;
    for (const Ptr<PlaneSet3d>& set : elements)
        if (set) out->emplace_back(std::piecewise_construct, std::forward_as_tuple(set), std::forward_as_tuple(*set));
}

void ListOfPlaneSet3d::RecordInto(DumpObject& out) const
{
    auto at = out.begin();
    for (const Ptr<PlaneSet3d>& set : elements) {
        if (!set) continue;
        if (at == out.end()) {
            out.emplace_back(std::piecewise_construct, std::forward_as_tuple(set), std::forward_as_tuple(*set));
            continue;
        }
        at->first = set;
        PlaneSet3d::SaveDump(*set, at->second);
        ++at;
    }
    // Three recorded pairs and two sets leave one pair to erase. With five sets, three pairs are
    // overwritten and two appended, and at stays end(), so nothing is erased.
    out.erase(at, out.end());
}

void ListOfPlaneSet3d::RestoreFrom(const Ptr<DumpObject>& dump)
{
    Clear();
    if (dump)
        for (const auto& [set, recorded] : *dump) {
            if (!set) continue;
            elements.push_back(set);
            PlaneSet3d::RestoreDump(*set, recorded);
        }
    // This comes last because the index takes its keys from the sets, and RestoreDump has just put
    // those back.
    Reindex();
}

}  // namespace KESL::Q6D
