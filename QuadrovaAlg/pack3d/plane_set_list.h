#pragma once
// The plane sets of one task: every item, on every axis it may stand on, is
// offered to the set of its key there; a key met for the first time starts
// a new set at the end. The packing ranks the sets, snapshots the whole list
// (DumpObject) and rebuilds working lists from the snapshot per vehicle.
#include <list>
#include <map>
#include <string>
#include <utility>

#include "core/collector.h"
#include "core/fields.h"
#include "core/ptrlist.h"
#include "model/item_list.h"
#include "model/pack_alg_if.h"
#include "pack3d/plane_set.h"

namespace KESL::Q6D {

class ListOfPlaneSet3d : public virtual KESL::IStorage,
                         public virtual KESL::tStdPtrList<PlaneSet3d>,
                         public virtual KESL::tICollector<Ptr<IItem>> {
public:
    using Sets = std::list<Ptr<PlaneSet3d>>;
    using Index = std::map<KeyOfPlaneSet3d, Ptr<PlaneSet3d>>;

    // The snapshot: each set with the Dump of its key, elements and item
    // quantities, in list order. The sets themselves are shared.
    class DumpObject : public std::list<std::pair<Ptr<PlaneSet3d>, PlaneSet3d::Dump>>, public virtual Root {
    public:
        // Drops the pairs whose set is null or has no element; how many.
        ULong RemoveEmpty();
        void Clear() override { clear(); }
        // Records the current quantities of every set's items again; the
        // sets and their recorded elements stay.
        void RefreshCounts();
    };

    ListOfPlaneSet3d() = default;

    KESL_CLASS_HEAD(ListOfPlaneSet3d, "ListOfPlaneSet3d")
    bool AfterRead() override
    {
        Reindex();
        return true;
    }

    Sets& GetList() override { return elements; }
    const Sets& GetListConst() const override { return elements; }
    bool IsEmptyEntry(const Ptr<PlaneSet3d>& set) const override { return set->Size() == 0; }

    // Offers a 3-D item on each axis it may stand on (and that is not higher
    // than max_height) to the set of its key there. Anything else is passed
    // over. Answers false: no caller reads it.
    bool Collect(const Ptr<IItem>& item) override;
    ULong Reserved() override { return 0; }
    // Every item of the list as one numbered step; answers the number of
    // sets, also when a step failed and the walk stopped.
    ULong CollectList(const Ptr<ItemList>& items);

    // The other list's sets (the same objects) and index.
    void Assign(const ListOfPlaneSet3d& other);
    void Clear() override;
    // First drops each set's used-up elements, then the sets left empty.
    ULong RemoveEmpty() override;
    Iter SkipEmpty(const Iter& from) override;
    // Copies of the sets through the map appended to the target; the same
    // parameter source and height limit.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    // The set of each key; for equal keys the later set in the list.
    void Reindex();
    const Index& GetIndex() const { return index; }

    void MakeDump(Ptr<DumpObject>& out) const;
    // The same into a snapshot that nothing else holds, reusing its pairs:
    // a step records the list for every better plane it finds.
    void RecordInto(DumpObject& out) const;
    // The snapshot's sets in its order, each put back to its recorded key,
    // elements and item quantities.
    void RestoreFrom(const Ptr<DumpObject>& dump);

    // Asked by every item query of the collection; null asks nothing.
    PackAlgPtr param_source;
    // 0 = no limit.
    ULong max_height = 0;

private:
    // Each set drops its used-up elements.
    void CleanSets();

    Sets elements;
    Index index;

public:
    KESL_STORAGE_BEGIN(ListOfPlaneSet3d, KESL::IStorage)
    KESL_FIELD_LIST(elements)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
