#pragma once
// The typed lists the geometry keeps its placed boxes and packed sets in.
//
//   BoxPos3dList      placed boxes of one class (a plane's boxes, in
//                     placement order), handed out as IBoxPos3d; a box of
//                     another class is kept as a null entry.
//   PackedSetPtrList  packed sets of any class; an empty set counts as an
//                     empty entry, so RemoveEmpty and SkipEmpty drop it.
//
// RemoveEmptySetsFrom is the pruning of any packed-set list with that rule.
#include <list>
#include <string>

#include "core/ptrlist.h"
#include "placement/box_pos.h"
#include "placement/packed_set.h"

namespace KESL::Q6D {

class BoxPos3dList : public std::list<Ptr<BoxPos3dImpl>>, public KESL::tStdPtrList<BoxPos3dImpl, IBoxPos3d> {
public:
    using Entries = std::list<Ptr<BoxPos3dImpl>>;

    Entries& GetList() override { return *this; }
    const Entries& GetListConst() const override { return *this; }

    // Copies of the boxes through one map (a local one without it).
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;
};

// Moves a copy of from past null entries and empty sets (never past the
// end), removes every null entry and empty set of the list, and returns the
// copy.
tIter<Ptr<IPackedSet>> RemoveEmptySetsFrom(KESL::tIPtrList<IPackedSet>& list, const tIter<Ptr<IPackedSet>>& from);

class PackedSetPtrList : public std::list<Ptr<IPackedSet>>, public KESL::tStdPtrList<IPackedSet, IPackedSet> {
public:
    using Entries = std::list<Ptr<IPackedSet>>;

    Entries& GetList() override { return *this; }
    const Entries& GetListConst() const override { return *this; }

    bool IsEmptyEntry(const Ptr<IPackedSet>& set) const override { return set->Size() == 0; }
    Iter SkipEmpty(const Iter& from) override { return RemoveEmptySetsFrom(*this, from); }

    // Copies of the sets through one map (a local one without it).
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;
};

}  // namespace KESL::Q6D
