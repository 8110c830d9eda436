#pragma once
// The engine's list of items: a task's items and the working lists of the
// packing passes. Entries share their items; changing an entry's quantity
// changes that item everywhere. Null entries are passed over by every
// operation.
#include <list>
#include <string>

#include "core/fields.h"
#include "core/ptrlist.h"
#include "core/quality.h"
#include "model/item_if.h"

namespace KESL::Q6D {

class ItemTypeList;

class ItemList : public std::list<Ptr<IItem>>,
                 public KESL::tStdPtrList<IItem, IItem>,
                 public virtual KESL::IStorage {
public:
    using Entries = std::list<Ptr<IItem>>;

    ItemList() = default;

    KESL_CLASS_HEAD(ItemList, "ItemList")

    Entries& GetList() override { return *this; }
    const Entries& GetListConst() const override { return *this; }

    // An item of quantity 0 is an empty entry too: RemoveEmpty and SkipEmpty
    // take it out.
    bool IsEmptyEntry(const Ptr<IItem>& item) const override { return item->GetQuantity() == 0; }
    // Every item's units with quantity × factor.
    virtual void AddUnitsToMap(ItemCountMap& map, const ULong& factor) const;
    virtual void AddUnitsToList(ItemCountList& list, const ULong& factor) const;

    // Copies of the entries appended to an item list target (kept entries
    // stay in front), else to a new list; one map for the whole copy, so
    // shared items and shared types stay shared.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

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

    // Conversions into a new list, this one left as it is (model/item_conv).
    // Elements over types that all stand in the type list (made when the
    // pointer is empty): elements over an item type are shared, every other
    // item becomes a new element with its name, colour, quantity and mass.
    Ptr<ItemList> ToItem3dElemList(Ptr<ItemTypeList>& types) const;
    // Independent self-typed copies of the entries.
    Ptr<ItemList> ToItem3dImplList() const;

    KESL_STORAGE_BEGIN(ItemList, KESL::IStorage)
    KESL_FIELD_LIST_AT(item_list, Entries, static_cast<Entries&>(o))
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
