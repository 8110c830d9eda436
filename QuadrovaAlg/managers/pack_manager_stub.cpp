#include "managers/pack_manager_stub.h"

namespace KESL::Q6D {

Root* PackManagerStub::Clone(CopyMap* map, Root* target) const
{
    if (target && !dynamic_cast<PackManagerStub*>(target)) return target;
    // Without a target a copy of a stored result would lose its planes.
    KESL::CloneTarget<PackManagerStub> copy(*this, map, target);
    copy.Record();
    if (copy.get() != this) KESL::CloneList(GetListConst(), copy->GetList(), map);
    return copy.get();
}

}  // namespace KESL::Q6D
