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
//
// Combining builds many blocks for each one it keeps and asks the rest only
// their sizes, counts and shape: the lists below the element counts (the
// base items, the counts in part order) are made on first use.
#include <atomic>
#include <cstdint>

#include "model/item_links.h"
#include "model/item_list.h"
#include "placement/block_if.h"

namespace KESL::Q6D {

// While a scope is open on a thread, the cached blocks keep what they answer
// its query for each side's press and bottom permission, each axis's
// direction restriction and the shape made of them. Combining builds blocks
// on blocks and asks every new one about all its sides, and each answer
// walks the whole tree below it otherwise. The query's options must
// not change while the scope is open; an inner scope leaves the outer one.
class ShapeMemoScope {
public:
    explicit ShapeMemoScope(const IPackAlg* alg) : opened_(Current().stamp == 0)
    {
        if (!opened_) return;
        // Stamps are never reused, on any thread: a block read under a
        // later scope, or on another thread, sees none of them as its own.
        static std::atomic<std::uint64_t> last{0};
        Current().alg = alg;
        Current().stamp = ++last;
    }
    ~ShapeMemoScope()
    {
        if (opened_) Current() = Open();
    }
    ShapeMemoScope(const ShapeMemoScope&) = delete;
    ShapeMemoScope& operator=(const ShapeMemoScope&) = delete;

    // The open scope's stamp when it is for alg, else 0.
    static std::uint64_t StampFor(const IPackAlg* alg)
    {
        const Open& open = Current();
        return open.alg == alg ? open.stamp : 0;
    }

private:
    struct Open {
        const IPackAlg* alg = nullptr;
        std::uint64_t stamp = 0;
    };
    static Open& Current()
    {
        static thread_local Open open;
        return open;
    }
    bool opened_;
};

template <class T>
class tBlock3dCache : public virtual T {
public:
    tBlock3dCache() = default;
    // A cache belongs to its block; copies are made by Clone.
    tBlock3dCache(const tBlock3dCache&) = delete;
    tBlock3dCache& operator=(const tBlock3dCache&) = delete;

    // T's own check first; when it refuses, the cache stays as it was.
    bool AfterRead() override { return T::AfterRead() && Fill(); }
    // The links' height, kept from the last fill.
    int KnownLinkHeight() const override { return filled_ ? link_height_ : -1; }

protected:
    // AfterRead of a block just built from its parts: nothing leads to it
    // yet, so T's check asks only how deep the parts reach (T::AfterBuild).
    bool AfterBuild() { return T::AfterBuild() && Fill(); }

public:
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
        if (!list_known_) {
            T::AddPartsToList(list_, 1);
            list_known_ = true;
        }
        for (const auto& [item, count] : list_) ItemCountList::Add(list, item, ScaleCount(count, factor));
    }
    double GetPressPerArea(const UShort& side, const PackAlgPtr& cq) const override
    {
        return Kept(side, cq, kPressKnown, press_, [&] { return T::GetPressPerArea(side, cq); });
    }
    bool IsBottomAllowed(const UShort& side, const PackAlgPtr& cq) const override
    {
        return Kept(side, cq, kBottomKnown, bottom_, [&] { return T::IsBottomAllowed(side, cq); });
    }
    const ShapeProfile* KeptShape(const PackAlgPtr& cq) const override
    {
        if (!Memo(0, cq)) return nullptr;
        if (!shape_known_) {
            shape_ = ShapeProfile(*this, cq);
            shape_known_ = true;
        }
        return &shape_;
    }
    // Asked of every new block, and answered from its parts' answers.
    UShort GetDirRestrict(const UShort& axis, const PackAlgPtr& cq) const override
    {
        return Kept(axis, cq, kDirKnown, dir_, [&] { return T::GetDirRestrict(axis, cq); });
    }
    ULong GetUnitCount() const override { return filled_ ? unit_count_ : T::GetUnitCount(); }
    ULong GetPartCount() const override { return filled_ ? Base().part_count : T::GetPartCount(); }
    ULong GetMinMaxSide() const override { return filled_ ? Base().min_side : T::GetMinMaxSide(); }
    // What T would append: the packing collects them for every candidate
    // block, and a tree walk per call adds up.
    ULong CollectBaseItems(const Ptr<ItemList>& list) const override
    {
        if (!filled_ || !list) return T::CollectBaseItems(list);
        const ItemList& items = *Base().items;
        list->insert(list->end(), items.begin(), items.end());
        return static_cast<ULong>(items.size());
    }

    const ItemList* KeptBaseItems() const override { return filled_ ? Base().items.get() : nullptr; }

    // The equivalence index's key, kept once it is first computed.
    bool KnownEquivalenceKey(std::uint64_t& key) const override
    {
        if (!filled_ || !key_known_) return false;
        key = key_;
        return true;
    }
    void KeepEquivalenceKey(std::uint64_t key) const override
    {
        if (!filled_) return;
        key_ = key;
        key_known_ = true;
    }

    // Drops the block's items and everything cached about them.
    void Clear() override
    {
        T::Clear();
        filled_ = false;
        shape_stamp_ = 0;
        counts_.clear();
        ForgetDerived();
    }

protected:
    const ItemCountMap* CachedElementCounts() const override { return filled_ ? &counts_ : nullptr; }

private:
    static constexpr unsigned char kPressKnown = 1, kBottomKnown = 2, kDirKnown = 4;

    bool Fill()
    {
        for (UShort a = 0; a < 3; ++a) size_[a] = T::GetSize(a);
        mass_ = T::GetMass();
        counts_.clear();
        T::AddPartsToMap(counts_, 1);
        ForgetDerived();
        // The counts below are derived from the cached element counts.
        filled_ = true;
        unit_count_ = IBlock::GetUnitCount();
        shape_stamp_ = 0;
        link_height_ = -1;
        link_height_ = LinkHeight(this);
        return true;
    }

    struct BaseItems {
        Ptr<ItemList> items;
        ULong part_count = 0;
        ULong min_side = 0;
    };

    // The elementary items, each once, and what follows from them; made on
    // first use from the parts as they stand (they do not change).
    const BaseItems& Base() const
    {
        if (!base_.items) {
            base_.items = new ItemList;
            T::CollectBaseItems(base_.items);
            base_.part_count = base_.items->Size();
            base_.min_side = SmallestElementarySide(*base_.items);
        }
        return base_;
    }

    void ForgetDerived()
    {
        list_.clear();
        list_known_ = false;
        base_ = BaseItems();
        key_known_ = false;
    }

    // Whether the side's answer under cq is kept: a filled block, inside a
    // scope for cq. A new scope forgets the answers of the last.
    bool Memo(const UShort& side, const PackAlgPtr& cq) const
    {
        if (!filled_ || side > 5) return false;
        const std::uint64_t stamp = ShapeMemoScope::StampFor(cq.get());
        if (stamp == 0) return false;
        if (shape_stamp_ != stamp) {
            shape_stamp_ = stamp;
            for (unsigned char& k : known_) k = 0;
            shape_known_ = false;
        }
        return true;
    }

    // The side's answer, kept in store where Memo allows.
    template <class V, class F>
    V Kept(const UShort& side, const PackAlgPtr& cq, unsigned char bit, V (&store)[6], F answer) const
    {
        if (!Memo(side, cq)) return answer();
        if (!(known_[side] & bit)) {
            store[side] = answer();
            known_[side] |= bit;
        }
        return store[side];
    }

    double mass_ = 0.0;
    ULong size_[3] = {0, 0, 0};
    ItemCountMap counts_;
    mutable ItemCountList list_;
    mutable bool list_known_ = false;
    mutable BaseItems base_;
    mutable std::uint64_t key_ = 0;
    mutable bool key_known_ = false;
    ULong unit_count_ = 0;
    bool filled_ = false;
    int link_height_ = -1;
    // The sides' answers under the scope of shape_stamp_ (0: none).
    mutable std::uint64_t shape_stamp_ = 0;
    mutable double press_[6] = {0, 0, 0, 0, 0, 0};
    mutable bool bottom_[6] = {false, false, false, false, false, false};
    mutable UShort dir_[6] = {0, 0, 0, 0, 0, 0};
    mutable ShapeProfile shape_;
    mutable bool shape_known_ = false;
    mutable unsigned char known_[6] = {0, 0, 0, 0, 0, 0};
};

}  // namespace KESL::Q6D
