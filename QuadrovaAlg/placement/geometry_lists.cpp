/*
 * Clones the two typed lists through one shared template and prunes lists of packed sets. The
 * pruning first moves the caller's position to an entry that stays, then erases null and empty
 * entries across the whole list.
 */
#include "placement/geometry_lists.h"

#include <utility>

namespace KESL::Q6D {

namespace {
bool IsEmptySet(const Ptr<IPackedSet>& set) { return !set || set->Size() == 0; }

template <class L>
L* CloneInto(const L& self, CopyMap* map, Root* target)
{
    KESL::CloneTarget copy(self, map, target);
    copy.Record();
    KESL::CloneList(self.GetListConst(), copy->GetList(), map);
    return copy.get();
}
}  // namespace

Root* BoxPos3dList::Clone(CopyMap* map, Root* target) const { return CloneInto(*this, map, target); }

Root* PackedSetPtrList::Clone(CopyMap* map, Root* target) const { return CloneInto(*this, map, target); }

tIter<Ptr<IPackedSet>> RemoveEmptySetsFrom(KESL::tIPtrList<IPackedSet>& list, const tIter<Ptr<IPackedSet>>& from)
{
    tIter<Ptr<IPackedSet>> kept = from;
    while (!kept.AtEnd() && IsEmptySet(*kept)) kept.Next();
    // The kept position stands at a set that stays (or at the end), so
    // erasing the others leaves it valid.
    tIter<Ptr<IPackedSet>> it = list.Begin();
    while (!it.AtEnd()) {
        if (IsEmptySet(*it)) {
            // The size tells whether Erase removed the entry. If it did not, the loop steps on, as
            // retrying the same entry would never end.
            const ULong before = list.Size();
            tIter<Ptr<IPackedSet>> next = list.Erase(it);
            if (list.Size() < before) {
                it = std::move(next);
                continue;
            }
        }
        it.Next();
    }
    return kept;
}

}  // namespace KESL::Q6D
