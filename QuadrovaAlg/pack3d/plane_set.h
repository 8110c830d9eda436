#pragma once
// A plane set: one candidate layer, a key and the items that stand under it,
// one element per item and standing axis, in the order they came. The flat
// packing takes it as its list of items; since elements hold no quantities,
// trying a set on a plane is undone by a snapshot (Dump) that records the
// element list and the quantities of the items behind it.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/fields.h"
#include "core/ptrlist.h"
#include "core/quality.h"
#include "geometry/item_count.h"
#include "model/item_list.h"
#include "pack3d/plane_set_element.h"
#include "pack3d/plane_set_key.h"

namespace KESL::Q6D {

class PlaneSet3d final : public virtual KeyOfPlaneSet3d,
                         public virtual KESL::tStdPtrList<PlaneSet3dElement, IItem2d>,
                         public virtual KESL::tIQualified<double> {
public:
    using Elements = std::list<Ptr<PlaneSet3dElement>>;
    // An element list frozen as it stood: the set and its dumps share it
    // until the set's list changes.
    using Frozen = std::vector<Ptr<PlaneSet3dElement>>;

    // The snapshot of one set: its key, its element list (the same element
    // objects) and the quantities of its distinct items.
    class Dump : public KeyOfPlaneSet3d {
    public:
        Dump();
        explicit Dump(const PlaneSet3d& set);
        // A copy records the same items in an item list of its own, so that
        // saving into one copy never changes what the other refreshes.
        Dump(const Dump& other);
        Dump& operator=(const Dump& other);

        // Records the current quantities of the recorded items again.
        void RefreshCounts();
        // Drops the recorded elements that are null or used up; how many.
        ULong RemoveEmpty();
        // Forgets the elements, the items and their quantities.
        void Clear() override;

        std::size_t size() const { return elements_ ? elements_->size() : 0; }
        bool empty() const { return size() == 0; }
        const Ptr<ItemList>& Items() const { return item_list; }
        const ItemCountList& Counts() const { return counts; }

    private:
        friend class PlaneSet3d;
        // Never changed once shared: a dump that drops elements makes its own.
        std::shared_ptr<const Frozen> elements_;
        Ptr<ItemList> item_list;
        ItemCountList counts;
        // The item list holds the base items of the element list as saved,
        // so a restore hands them to the set with the elements.
        bool items_of_elements_ = false;
    };

    explicit PlaneSet3d(const KeyOfPlaneSet3d& key);

    KESL_CLASS_HEAD(PlaneSet3d, "PlaneSet3d")

    // Handing the list out for change forgets what was collected from it.
    Elements& GetList() override
    {
        Changed();
        return elements;
    }
    const Elements& GetListConst() const override { return elements; }
    // An element whose item is used up has nothing left to place.
    bool IsEmptyEntry(const Ptr<IItem2d>& e) const override { return e->GetQuantity() == 0; }

    // Whether items are used up, each item asked once: the sets of a list
    // share most of their items, and asking a block walks its parts. The
    // answers hold while no quantity changes.
    class UsedUpItems {
    public:
        // Room for about `items` distinct items.
        explicit UsedUpItems(std::size_t items);
        bool UsedUp(const IItem3d& item);

    private:
        // An item's address with bit 0 set when it is used up; 0 for a free
        // slot. One word a slot keeps the table in cache.
        std::vector<std::uintptr_t> slots_;
        std::size_t filled_ = 0;
        int shift_ = 0;
    };

    // Appends the element of the item standing on `axis` when the item
    // matches the key there, may stand so, and is not already the last or
    // the one before it in an equivalent stand; true when appended.
    bool AddItem(const Ptr<IItem3d>& item, const UShort& axis, const PackAlgPtr& params);
    // Appends the distinct base items of the elements (a block's base items
    // for a block) in creation order; answers how many.
    ULong CollectItems(const Ptr<ItemList>& list) const;
    // The same items, kept until the element list changes: every trial of
    // the set on a plane records them.
    const std::vector<Ptr<IItem>>& BaseItems() const;
    // Each collected item's elementary parts, times factor.
    void AddPartsToMap(ItemCountMap& map, const ULong& factor) const;
    // The fill of the base items weighted by their part counts; 0.0 for none.
    double MeanFill() const;

    static void SaveDump(const PlaneSet3d& set, Dump& dump);
    // Key, element list and the recorded quantities back into the set.
    static void RestoreDump(PlaneSet3d& set, const Dump& dump);

    // Key, quality and copies of the elements through the map, so elements
    // that share an item share its copy.
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    void Clear() override;
    bool AfterRead() override;
    // As the typed list does; the distinct base items stay collected, since
    // no order of the elements changes them.
    void Sort(bool descending) override;
    void StableSort(bool descending) override;
    // As the typed list does; a list with nothing used up is left untouched.
    ULong RemoveEmpty() override { return RemoveEmpty(nullptr); }
    // The same, asking the items through `known` when given.
    ULong RemoveEmpty(UsedUpItems* known);

private:
    // Every change of the element list passes here (GetList, AddItem, a
    // restore, a read): the collected items are made again when next asked,
    // and a snapshot taken before no longer matches the list.
    void Changed()
    {
        collected_valid_ = false;
        frozen_.reset();
    }

    // The list as it stands, frozen once until it changes: every trial of
    // the set on a plane and every better plane of a step save it.
    const std::shared_ptr<const Frozen>& FrozenList() const;
    // The dump's element list is this list as it stands. A list changed in
    // place through a reference handed out before is not told from an
    // unchanged one: the list is not for changing.
    bool HeldBy(const Dump& dump) const { return frozen_ && dump.elements_ == frozen_; }

    Elements elements;
    // The elements' distinct base items as last collected; the elements'
    // items alone decide them, and a block's parts never change.
    mutable std::vector<Ptr<IItem>> collected_;
    mutable bool collected_valid_ = false;
    mutable std::shared_ptr<const Frozen> frozen_;

public:
    KESL_STORAGE_BEGIN(PlaneSet3d, KeyOfPlaneSet3d)
    KESL_FIELD_LIST(elements)
    KESL_STORAGE_END()
};

// The three key fields alone: assigning a whole key would take its loggers too.
void CopyKeyFields(KeyOfPlaneSet3d& to, const KeyOfPlaneSet3d& from);

}  // namespace KESL::Q6D
