#include "managers/equivalence_index.h"

#include <algorithm>

#include "placement/block_if.h"

namespace KESL::Q6D {

namespace {

// One step of a 64-bit mix (the finaliser of splitmix64 over the sum).
std::uint64_t Mix(std::uint64_t h, std::uint64_t v)
{
    std::uint64_t z = h + 0x9E3779B97F4A7C15ull + v;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

bool EquivalenceIndex::Key(const IItem& item, std::uint64_t& key)
{
    const IItem3d* shape = item.As3d();
    if (!shape) return false;
    const IBlock* block = item.AsBlock();
    if (block && block->KnownEquivalenceKey(key)) return true;
    ULong sides[3] = {shape->GetSize(0), shape->GetSize(1), shape->GetSize(2)};
    std::sort(sides, sides + 3);
    std::uint64_t h = 0;
    for (const ULong s : sides) h = Mix(h, s);
    // The counts as a block compares them: its own, or an item's parts.
    ItemCountMap scratch;
    if (!block) scratch = IItem::GetElementCounts(item);
    for (const auto& [part, count] : block ? block->ElementCounts(scratch) : scratch)
        h = Mix(Mix(h, part ? part->Serial() : 0), count);
    key = h;
    if (block) block->KeepEquivalenceKey(key);
    return true;
}

void EquivalenceIndex::Assign(Entries& list)
{
    groups_.clear();
    for (auto p = list.begin(); p != list.end(); ++p) Add(p);
}

void EquivalenceIndex::Add(Position p)
{
    std::uint64_t key;
    if (!*p || !Key(**p, key)) return;
    Entry entry;
    entry.at = p;
    groups_[key].push_back(entry);
}

// Walks the block's group in list order; visit(shape, entry's shape, entry)
// answers true to stop there. A block that is not a 3-D block is compared
// by IsEquivalent alone.
template <class Visit>
EquivalenceIndex::Position EquivalenceIndex::Search(const IItem& block, const PackAlgPtr& cq, Position none,
                                                    std::uint64_t* compared, Visit visit) const
{
    std::uint64_t key;
    if (!Key(block, key)) return none;
    const auto group = groups_.find(key);
    if (group == groups_.end()) return none;
    const IBlock* asBlock = block.AsBlock();
    if (!asBlock || !asBlock->AsBlock3d()) {
        for (const Entry& e : group->second) {
            if (compared) ++*compared;
            if (block.IsEquivalent(*e.at, cq)) return e.at;
        }
        return none;
    }
    // A 3-D block's equivalence: the same elements and the same shape.
    const ShapeProfile* kept = asBlock->KeptShape(cq);
    const ShapeProfile own = kept ? ShapeProfile() : ShapeProfile(*block.As3d(), cq);
    const ShapeProfile& shape = kept ? *kept : own;
    for (Entry& e : group->second) {
        if (compared) ++*compared;
        const IItem* item = e.at->get();
        if (e.of != item || e.under != cq.get()) {
            // Every entry of a group is three-dimensional (Key).
            e.shape = ShapeProfile(*item->As3d(), cq);
            e.of = item;
            e.under = cq.get();
        }
        if (visit(shape, e)) return e.at;
    }
    return none;
}

EquivalenceIndex::Position EquivalenceIndex::Find(const IItem& block, const PackAlgPtr& cq, Position none,
                                                  std::uint64_t* compared) const
{
    const IBlock* asBlock = block.AsBlock();
    return Search(block, cq, none, compared, [asBlock](const ShapeProfile& shape, const Entry& e) {
        return shape.SameAs(e.shape) && asBlock->SameElements(**e.at);
    });
}

EquivalenceIndex::Position EquivalenceIndex::FindCover(const IItem& block, const PackAlgPtr& cq, Position none,
                                                       Cover& how, std::uint64_t* compared) const
{
    const IBlock* asBlock = block.AsBlock();
    Position weaker = none;
    how = Cover::kNone;
    const Position at = Search(block, cq, none, compared, [&](const ShapeProfile& shape, const Entry& e) {
        // Without a press either way covering is SameAs, both ways at once.
        const bool pressed = shape.limited || e.shape.limited;
        const bool entryCovers = e.shape.Covers(shape);
        const bool blockCovers = !entryCovers && pressed && weaker == none && shape.Covers(e.shape);
        if ((!entryCovers && !blockCovers) || !asBlock->SameElements(**e.at)) return false;
        if (blockCovers) {
            weaker = e.at;
            return false;
        }
        how = !pressed || shape.Covers(e.shape) ? Cover::kSame : Cover::kEntry;
        return true;
    });
    if (at != none) {
        // Not a 3-D block: equivalence alone.
        if (how == Cover::kNone) how = Cover::kSame;
        return at;
    }
    if (weaker != none) how = Cover::kBlock;
    return weaker;
}

}  // namespace KESL::Q6D
