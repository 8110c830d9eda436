#include "model/item_type_list.h"

namespace KESL::Q6D {

Root* ItemTypeList::Clone(CopyMap* map, Root* target) const
{
    ItemTypeList* copy = target ? dynamic_cast<ItemTypeList*>(target) : nullptr;
    if (!copy) copy = new ItemTypeList;
    CopyMap local;
    if (!map) map = &local;
    // Taken first: a list cloned into itself copies its entries once.
    const Entries source(*this);
    for (const Ptr<ItemType>& type : source) copy->push_back(KESL::CopyAs<ItemType>(type, map));
    (*map)[const_cast<Root*>(static_cast<const Root*>(this))] = copy;
    return copy;
}

}  // namespace KESL::Q6D
