#pragma once
// The engine's list of items: a task's items and the working lists of the
// packing passes. Entries share their items; changing an entry's quantity
// changes that item everywhere. Null entries are passed over by every
// operation.
#include <list>
#include <string>

#include "core/quality.h"
#include "model/item_if.h"
#include "persistence/fields.h"

namespace KESL::Q6D {

class ItemList : public std::list<Ptr<IItem>>, public virtual KESL::IStorage {
public:
    using Entries = std::list<Ptr<IItem>>;

    ItemList() = default;

    std::string ClassName() const override { return "ItemList"; }

    virtual Entries& GetList() { return *this; }
    virtual const Entries& GetList() const { return *this; }

    // Removes entries without an item or with quantity 0; the rest keep their
    // order. Returns how many were removed.
    virtual ULong RemoveEmpty();
    // Adds the criterion's value of each item to its quality.
    virtual void Qualify(KESL::tIQualificator<double>& criterion);
    // Stable merge by quality, ascending or descending; null entries go last.
    virtual void Sort(bool descending);
    // Every item's units with quantity × factor.
    virtual void AddUnitsToMap(ItemCountMap& map, const ULong& factor) const;
    virtual void AddUnitsToList(ItemCountList& list, const ULong& factor) const;

    // Copies of the entries appended to an item list target (kept entries
    // stay in front), else to a new list; one map for the whole copy, so
    // shared items and shared types stay shared.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;
    // The clean-up hook: releases every entry.
    void Clear() override { clear(); }

    // Quantity bookkeeping of the packing passes.
    // Shares the other list's items after this list's own.
    void AppendFrom(const Ptr<ItemList>& other);
    // (item, current quantity) per entry, in list order; out is emptied first.
    void GetCounts(ItemCountList& out) const;
    ItemCountList CountList() const;
    // The pairs' items in order, each with its pair's count as quantity.
    void SetFromCounts(const ItemCountList& counts);
    void DecQuantities(const ItemCountMap& map, const ULong& factor);
    void AddQuantities(const ItemCountMap& map, const ULong& factor);
    // Each entry's quantity becomes what its saved count exceeds it by (0
    // without a pair); items of the counts no longer listed come back with
    // their whole count.
    void ComplementFromCounts(const ItemCountList& counts);
    // The first item whose type view equals the type.
    Ptr<IItem> FindByType(const Ptr<IItemType>& type) const;

    KESL_STORAGE_BEGIN(ItemList, KESL::IStorage)
    KESL_FIELD_LIST_AT(item_list, Entries, static_cast<Entries&>(o))
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
