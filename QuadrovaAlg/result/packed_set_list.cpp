#include "result/packed_set_list.h"

namespace KESL::Q6D {

Root* PackedSetList::Clone(CopyMap* map, Root* target) const
{
    KESL::CloneTarget<PackedSetList> copy(*this, map, target);
    KESL::CloneList(GetListConst(), copy->GetList(), map);
    // An entry made while copying the sets stays.
    map->emplace(const_cast<Root*>(static_cast<const Root*>(this)), copy.get());
    return copy.get();
}

}  // namespace KESL::Q6D
