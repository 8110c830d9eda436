#pragma once
// The first entry of a list that a block is equivalent to, found without
// comparing the block with every entry. Equivalence of a 3-D block implies
// equal element counts and the same three sides in some order, so the
// entries are grouped by a key over both; a search compares the block only
// with the entries of its group, in list order, and so answers what a walk
// over the whole list would. The shapes compared are read once per entry and
// query (blocks do not change, nor a run's query options while it combines).
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "model/item_list.h"
#include "model/pack_alg_if.h"

namespace KESL::Q6D {

class EquivalenceIndex {
public:
    using Entries = ItemList::Entries;
    using Position = Entries::iterator;

    // The group of an item; false for an item no 3-D block can be
    // equivalent to (one that is not three-dimensional).
    static bool Key(const IItem& item, std::uint64_t& key);

    // Every entry of the list, in its order, in place of what was held.
    void Assign(Entries& list);
    // The entry at p, which lies after every entry added so far. An entry
    // may be replaced in its list by one equivalent to it: it keeps the
    // position, and with it the group.
    void Add(Position p);
    void Clear() { groups_.clear(); }

    // The first added entry, in list order, that block (a 3-D block) is
    // equivalent to under the query; none when there is no such entry.
    // compared, when given, grows by the entries compared.
    Position Find(const IItem& block, const PackAlgPtr& cq, Position none, std::uint64_t* compared = nullptr) const;

    // How the entry a covering search found stands to the block.
    enum class Cover {
        kNone,
        kSame,     // each serves wherever the other does
        kEntry,    // the entry serves wherever the block does: the block adds nothing
        kBlock,    // the block serves wherever the entry does, and more
    };
    // The first entry, in list order, of the block's elements whose shape
    // covers the block's (ShapeProfile::Covers); else the first whose shape
    // the block's covers; else none. Where no side has a press, covering is
    // equivalence and this answers as Find with kSame.
    Position FindCover(const IItem& block, const PackAlgPtr& cq, Position none, Cover& how,
                       std::uint64_t* compared = nullptr) const;

private:
    template <class Visit>
    Position Search(const IItem& block, const PackAlgPtr& cq, Position none, std::uint64_t* compared,
                    Visit visit) const;

    struct Entry {
        Position at;
        // The shape of the item the entry held, under the query, when last
        // compared (an entry replaced since is read again).
        const IItem* of = nullptr;
        const IPackAlg* under = nullptr;
        ShapeProfile shape;
    };
    // Entries found again; the shapes are read as they are first compared.
    mutable std::unordered_map<std::uint64_t, std::vector<Entry>> groups_;
};

}  // namespace KESL::Q6D
