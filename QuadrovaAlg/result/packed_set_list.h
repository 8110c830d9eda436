#pragma once
// A stored list of packed sets with no packing of its own: what older
// documents kept a packed vehicle's planes in. Reading the element moves its
// sets into the element's pack manager.
#include <string>

#include "core/fields.h"
#include "core/logger.h"
#include "core/storage.h"
#include "placement/geometry_lists.h"

namespace KESL::Q6D {

class PackedSetList : public PackedSetPtrList, public virtual Logger, public virtual KESL::IStorage {
public:
    using Entries = PackedSetPtrList::Entries;

    PackedSetList() = default;

    KESL_CLASS_HEAD(PackedSetList, "PackedSetList")

    // The sets keep the order and the qualities they were stored with.
    void Qualify(tIQualificator<double>&) override {}
    void Sort(bool) override {}

    // Copies of the sets through one map into a list target, else into a new
    // list; a set standing twice is copied once.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    KESL_STORAGE_BEGIN(PackedSetList, KESL::IStorage)
    KESL_FIELD_LIST_AT(pset_list, Entries, static_cast<Entries&>(o))
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
