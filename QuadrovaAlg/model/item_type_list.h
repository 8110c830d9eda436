#pragma once
// The item types of a task, each shared with the items that refer to it.
// Self-typed items may stand here too: they are their own type.
#include <list>
#include <string>

#include "core/fields.h"
#include "core/ptrlist.h"
#include "model/item_type.h"

namespace KESL::Q6D {

class ItemTypeList : public std::list<Ptr<ItemType>>,
                     public KESL::tStdPtrList<ItemType, ItemType>,
                     public virtual KESL::IStorage {
public:
    using Entries = std::list<Ptr<ItemType>>;

    ItemTypeList() = default;

    KESL_CLASS_HEAD(ItemTypeList, "ItemTypeList")

    Entries& GetList() override { return *this; }
    const Entries& GetListConst() const override { return *this; }

    // Copies of the entries appended to an item type list target (its own
    // entries stay in front), else to a new list; one map for the whole copy,
    // so a type standing twice is copied once.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    KESL_STORAGE_BEGIN(ItemTypeList, KESL::IStorage)
    KESL_FIELD_LIST_AT(item_list, Entries, static_cast<Entries&>(o))
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
