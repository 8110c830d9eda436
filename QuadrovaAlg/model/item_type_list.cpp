/*
 * Clones a list of item types by appending entry copies to the target.
 */
#include "model/item_type_list.h"

namespace KESL::Q6D {

Root* ItemTypeList::Clone(CopyMap* map, Root* target) const
{
    KESL::CloneTarget copy(*this, map, target);
    KESL::AppendCopies<ItemType>(*this, *copy.get(), map);
    return copy.Record();
}

}  // namespace KESL::Q6D
