#pragma once
// The cached layer of a block: the values the packing asks of every candidate
// again and again (sizes, mass, element counts and the counts derived from
// them) are computed once when the block is built, read or cloned, and
// answered from members afterwards. Everything else stays T's.
//
// Nothing cached depends on quantities or colours, so a filled cache stays
// valid while the items are packed; it is refilled only by AfterRead. Until
// the first successful fill (a default block nobody read into) the layer
// answers as T does.
#include "model/item_list.h"
#include "placement/block_if.h"

namespace KESL::Q6D {

template <class T>
class tBlock3dCache : public virtual T {
public:
    tBlock3dCache() : base_items_(new ItemList) {}
    // A cache belongs to its block; copies are made by Clone.
    tBlock3dCache(const tBlock3dCache&) = delete;
    tBlock3dCache& operator=(const tBlock3dCache&) = delete;

    // T's own check first; when it refuses, the cache stays as it was.
    bool AfterRead() override
    {
        if (!T::AfterRead()) return false;
        for (UShort a = 0; a < 3; ++a) size_[a] = T::GetSize(a);
        mass_ = T::GetMass();
        counts_.clear();
        T::AddPartsToMap(counts_, 1);
        list_.clear();
        T::AddPartsToList(list_, 1);
        // The counts below are derived from the cached element counts.
        filled_ = true;
        unit_count_ = IBlock::GetUnitCount();
        base_items_->Clear();
        T::CollectBaseItems(base_items_);
        part_count_ = base_items_->Size();
        min_side_ = SmallestElementarySide(*base_items_);
        return true;
    }

    double GetMass() const override { return filled_ ? mass_ : T::GetMass(); }
    ULong GetSize(const UShort& axis) const override
    {
        if (!filled_) return T::GetSize(axis);
        return axis < 3 ? size_[axis] : 0;
    }
    void AddPartsToMap(ItemCountMap& map, const ULong& factor) const override
    {
        if (!filled_) return T::AddPartsToMap(map, factor);
        for (const auto& [item, count] : counts_) map[item] = AddCount(map[item], ScaleCount(count, factor));
    }
    void AddPartsToList(ItemCountList& list, const ULong& factor) const override
    {
        if (!filled_) return T::AddPartsToList(list, factor);
        for (const auto& [item, count] : list_) ItemCountList::Add(list, item, ScaleCount(count, factor));
    }
    ULong GetUnitCount() const override { return filled_ ? unit_count_ : T::GetUnitCount(); }
    ULong GetPartCount() const override { return filled_ ? part_count_ : T::GetPartCount(); }
    ULong GetMinMaxSide() const override { return filled_ ? min_side_ : T::GetMinMaxSide(); }
    // What T would append: the packing collects them for every candidate
    // block, and a tree walk per call adds up.
    ULong CollectBaseItems(const Ptr<ItemList>& list) const override
    {
        if (!filled_ || !list) return T::CollectBaseItems(list);
        list->insert(list->end(), base_items_->begin(), base_items_->end());
        return static_cast<ULong>(base_items_->size());
    }

    // Drops the block's items and everything cached about them.
    void Clear() override
    {
        T::Clear();
        filled_ = false;
        counts_.clear();
        list_.clear();
        base_items_->Clear();
    }

    // The elementary items as the last fill found them (each once).
    Ptr<ItemList> CachedBaseItems() const { return base_items_; }

protected:
    const ItemCountMap* CachedElementCounts() const override { return filled_ ? &counts_ : nullptr; }

private:
    double mass_ = 0.0;
    ULong size_[3] = {0, 0, 0};
    ItemCountMap counts_;
    ItemCountList list_;
    ULong unit_count_ = 0;
    ULong part_count_ = 0;
    ULong min_side_ = 0;
    Ptr<ItemList> base_items_;
    bool filled_ = false;
};

}  // namespace KESL::Q6D
