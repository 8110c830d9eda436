/*
 * Derives the extent of a whole packing from its sets and takes over the sets of other lists. The
 * coordinate queries pass over null and empty sets, so only sets holding boxes count.
 */
#include "placement/pack_manager_if.h"

#include <algorithm>
#include <vector>

#include "core/numtext.h"

namespace KESL::Q6D {

namespace {
// Calls f with every set of the list that holds boxes, in order.
template <class F>
void ForEachFilledSet(const KESL::tIPtrListConst<IPackedSet>& list, F f)
{
    for (tIter<Ptr<IPackedSet>> it = list.Begin(); !it.AtEnd(); ++it)
        if (const Ptr<IPackedSet>& set = *it; set && set->Size() > 0) f(*set);
}
}  // namespace

Long IPackManager::GetMaxCoord(UShort axis) const
{
    Long most = 0;
    ForEachFilledSet(*this, [&](const IPackedSet& set) { most = std::max(most, set.MaxCoord(axis)); });
    return most;
}

Long IPackManager::GetMinCoord(UShort axis) const
{
    // The flag lets the first filled set replace the starting 0: sets beginning at 300 and 500
    // give 300, not 0. Without a filled set the result is 0.
    bool any = false;
    Long least = 0;
    ForEachFilledSet(*this, [&](const IPackedSet& set) {
        const Long c = set.MinCoord(axis);
        least = any ? std::min(least, c) : c;
        any = true;
    });
    return least;
}

Long IPackManager::GetLength() const
{
    // Subtracted unsigned, so that a difference beyond the signed range wraps around.
    return static_cast<Long>(static_cast<ULong>(GetMaxCoord(0)) - static_cast<ULong>(GetMinCoord(0)));
}

void IPackManager::AddPackedSets(const Ptr<KESL::tIPtrListConst<IPackedSet>>& other)
{
    if (!other) return;
    // Taken first: a list added to itself would otherwise never end.
    std::vector<Ptr<IPackedSet>> sets;
    for (tIter<Ptr<IPackedSet>> it = other->Begin(); !it.AtEnd(); ++it) sets.push_back(*it);
    for (const Ptr<IPackedSet>& set : sets) AddPackedSet(set);
}

std::string IPackManager::Describe() const
{
    return "mod:[" + FormatReal(mod[0]) + ":" + FormatReal(mod[1]) + ":" + FormatReal(mod[2]) + "]";
}

}  // namespace KESL::Q6D
