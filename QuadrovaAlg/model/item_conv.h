#pragma once
// Bringing an item list of mixed item classes into one uniform form.
#include "model/item_if.h"
#include "model/item_list.h"
#include "model/item_type_list.h"

namespace KESL::Q6D {

// The entry of the list that describes the item: an element's own type (by
// identity, appended when missing), else the first entry equal to the item's
// type view, else a new type copied from that view and appended. Null for a
// null item and for an element without a type.
Ptr<ItemType> FindOrAddItemType(ItemTypeList& types, const Ptr<IItem>& item);

}  // namespace KESL::Q6D
