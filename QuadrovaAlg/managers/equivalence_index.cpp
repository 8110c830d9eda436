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
    ULong sides[3] = {shape->GetSize(0), shape->GetSize(1), shape->GetSize(2)};
    std::sort(sides, sides + 3);
    std::uint64_t h = 0;
    for (const ULong s : sides) h = Mix(h, s);
    // The counts as a block compares them: its own, or an item's parts.
    ItemCountMap scratch;
    const IBlock* block = item.AsBlock();
    if (!block) scratch = IItem::GetElementCounts(item);
    for (const auto& [part, count] : block ? block->ElementCounts(scratch) : scratch)
        h = Mix(Mix(h, part ? part->Serial() : 0), count);
    key = h;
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
    if (*p && Key(**p, key)) groups_[key].push_back(p);
}

EquivalenceIndex::Position EquivalenceIndex::Find(const IItem& block, const PackAlgPtr& cq, Position none,
                                                  std::uint64_t* compared) const
{
    std::uint64_t key;
    if (!Key(block, key)) return none;
    const auto group = groups_.find(key);
    if (group == groups_.end()) return none;
    for (const Position p : group->second) {
        if (compared) ++*compared;
        if (block.IsEquivalent(*p, cq)) return p;
    }
    return none;
}

}  // namespace KESL::Q6D
