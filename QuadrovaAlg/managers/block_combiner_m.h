#pragma once
// The pair combiner: blocks of two items, one stood on the other with
// matching footprints; repeated passes stack blocks on blocks.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "geometry/crank.h"
#include "managers/block_combiner.h"
#include "managers/equivalence_index.h"

namespace KESL::Q6D {

class BlockCombinerM : public virtual BlockCombinerImpl, public virtual Crank3d {
public:
    BlockCombinerM() = default;

    KESL_CLASS_HEAD(BlockCombinerM, "BlockCombinerM")

    // Most pairing iterations of a list.
    virtual ULong GetMaxMultiIter() const { return max_multi_iter; }
    virtual void SetMaxMultiIter(ULong value) { max_multi_iter = value; }
    // How far two footprints may differ along each side.
    ULong GetMaxMultiWarp() const override { return max_multi_warp; }
    void SetMaxMultiWarp(ULong value) override { max_multi_warp = value; }

    // The new blocks of the item (below) with each item of [first, last)
    // (on top); count is the run's start size when this call opens it.
    Ptr<ItemList> CombineItem(const Ptr<IItem>& item, Position first, Position last, ULong count) override;
    // The new blocks of every item of the first list with the whole second.
    virtual Ptr<ItemList> CombineTwoLists(const Ptr<ItemList>& first, const Ptr<ItemList>& second);
    // Repeated passes: each pairs the last pass's blocks among themselves
    // and with everything seen before.
    Ptr<ItemList> CombineList(const Ptr<ItemList>& list) override;
    // The new blocks of every item with every item after it.
    virtual Ptr<ItemList> CombineOnePass(const Ptr<ItemList>& list);

    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

protected:
    // The sides, sorted, pass the largest, middle and smallest side limits.
    bool FitsSizeLimits(ULong a, ULong b, ULong c) const;
    // The item that forms face f (2 · axis + far side) of x: into a uniform
    // block one unit thick across the face, and into the outer part of a
    // two-part block's stacking ends.
    static IItem3d* PartAtFace(IItem3d* x, UShort face);
    // The item under the joint (the top of a, standing with codeA) and the
    // item over it (the bottom of b) are one item, alone or as a uniform
    // block's unit: such a pair is better made as a uniform block.
    static bool SameItemAcrossJoint(IItem3d* a, UShort codeA, IItem3d* b, UShort codeB);
    // Adds x to r: entries that are not blocks as they are, a block unless r
    // already held one that stands for it (Standing): an equivalent one it
    // replaces when it has fewer leaves, and one it serves better than it
    // replaces in place. Answers the blocks added. The index holds every
    // entry of r and is kept so: the added entries join it after the walk. The figure of
    // the enclosing procedure moves from progress to end as the entries of
    // x are merged, repeated on the way so that a cancel or a pause reaches
    // it, since a long merge is a long level of its own.
    ULong MergeBlocks(ItemList::Entries& r, EquivalenceIndex& index, const ItemList::Entries& x, double progress,
                      double end);
    // MergeBlocks, and x loses the blocks an entry of r outdoes (covers
    // without being covered, which only presses make): whatever such a
    // block builds with a partner, the entry builds at least as well, so it
    // is paired no further. Without presses, or under a count limit, x
    // stays as it was.
    ULong MergeAndPrune(ItemList::Entries& r, EquivalenceIndex& index, ItemList::Entries& x, double progress,
                        double end);

    // Mirror symmetry of an item across each of its axes.
    struct Symmetry {
        bool axis[3];
        // Across both axes other than the vertical one.
        bool Across(unsigned vertical) const { return axis[(vertical + 1) % 3] && axis[(vertical + 2) % 3]; }
    };
    // The item's symmetry under the query, worked out once in a run: an
    // item meets every partner of its pass, and a block's answer walks its
    // whole tree. Forgotten when a run opens, since the query may differ.
    Symmetry SymmetryOf(const IItem3d& item, const PackAlgPtr& cq);
    void ForgetSymmetries() { symmetries_.known.clear(); }

    ULong max_multi_iter = kULongMax;
    ULong max_multi_warp = 0;

private:
    // The entry of the index that stands for the block, and how. Covering
    // (FindCover) only where the store's bound alone ends the run: a limit
    // on the count ends a run by what it keeps, and its layouts stay those
    // of equivalence (Find, answered as kSame).
    EquivalenceIndex::Position Standing(const EquivalenceIndex& index, const IItem& block, const PackAlgPtr& cq,
                                        EquivalenceIndex::Position none, EquivalenceIndex::Cover& how,
                                        std::uint64_t* compared = nullptr) const;
    ULong Merge(ItemList::Entries& r, EquivalenceIndex& index, const ItemList::Entries& x, double progress, double end,
                std::vector<ItemList::Entries::const_iterator>* outdone);

    // What the pairing asks of each item of a range, gathered once per
    // range: a pass pairs every item with the same long range, and walking
    // the items themselves each time costs more than the pairing.
    struct Partner;
    static std::vector<Partner> Partners(Position first, Position last);
    Ptr<ItemList> CombineWith(const Ptr<IItem>& item, const Partner* first, const Partner* last, ULong count);

    // By creation serial; a copy of the combiner starts without any.
    struct Symmetries {
        std::unordered_map<std::uint64_t, Symmetry> known;
        Symmetries() = default;
        Symmetries(const Symmetries&) {}
        Symmetries& operator=(const Symmetries&) = delete;
    };
    Symmetries symmetries_;

protected:
    KESL_STORAGE_BEGIN(BlockCombinerM, BlockCombinerImpl)
    KESL_FIELD(max_multi_iter)
    KESL_FIELD(max_multi_warp)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
