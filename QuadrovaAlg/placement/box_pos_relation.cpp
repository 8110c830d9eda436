#include "placement/box_pos_relation.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

#include "core/mergesort.h"
#include "placement/box_pos_cmp.h"

namespace KESL::Q6D {

void BuildBoxPosRelation(IVehicle* vehicle, BoxPosList& positions, unsigned short direction, bool relation)
{
    // The comparator holds the vehicle; an extra reference for the call keeps
    // a vehicle nobody else holds from being destroyed when it lets go.
    if (vehicle) vehicle->AddRef();
    {
        const BoxPosComparator cmp(Ptr<IVehicle>(vehicle), direction,
                                   relation && positions.size() <= kBoxPosRelationLimit ? positions : BoxPosList());
        ListMergeSort(positions, [&cmp](const Ptr<IBoxPos>& a, const Ptr<IBoxPos>& b) { return cmp.Compare(a, b); });
    }
    if (vehicle) vehicle->DecRef();

    // The merge cannot promise that a box never precedes its support (the
    // comparison is not an ordering, and long lists have no relation at
    // all); this pass does, changing nothing where the order already holds.
    PutSupportsFirst(positions);
}

void PutSupportsFirst(BoxPosList& positions)
{
    const std::size_t n = positions.size();
    if (n < 2) return;
    std::vector<BoxPosList::iterator> at;
    at.reserve(n);
    for (auto it = positions.begin(); it != positions.end(); ++it) at.push_back(it);
    auto inSpace = [&](std::size_t i) { return *at[i] && (*at[i])->Dim() == 3; };
    // Two boxes of no height on one level rest on each other both ways: every
    // cycle of resting is made of such pairs, so leaving them out leaves none.
    auto flat = [&](std::size_t i) { return (*at[i])->MinCoord(2) == (*at[i])->MaxCoord(2); };

    // Boxes by the level of their bottom, so that what stands on a top is
    // looked for among the boxes starting at that level only.
    std::vector<std::pair<Long, std::size_t>> bottoms;
    for (std::size_t i = 0; i < n; ++i)
        if (inSpace(i)) bottoms.emplace_back((*at[i])->MinCoord(2), i);
    std::sort(bottoms.begin(), bottoms.end());

    std::vector<std::vector<std::size_t>> above(n);
    std::vector<std::size_t> supports(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        if (!inSpace(i)) continue;
        const IBoxPos& lower = **at[i];
        const Long top = lower.MaxCoord(2);
        auto it = std::lower_bound(bottoms.begin(), bottoms.end(), std::make_pair(top, std::size_t(0)));
        for (; it != bottoms.end() && it->first == top; ++it) {
            const std::size_t j = it->second;
            if (j == i || (flat(i) && flat(j))) continue;
            if (BoxRestsOn(**at[j], lower)) {
                above[i].push_back(j);
                ++supports[j];
            }
        }
    }

    // Of the boxes whose supports are all placed, the one earliest in the
    // present order goes next.
    std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<std::size_t>> ready;
    for (std::size_t i = 0; i < n; ++i)
        if (supports[i] == 0) ready.push(i);
    std::vector<bool> placed(n, false);
    std::size_t earliest = 0;
    BoxPosList ordered;
    for (std::size_t left = n; left > 0; --left) {
        std::size_t i;
        if (!ready.empty()) {
            i = ready.top();
            ready.pop();
        } else {
            // Unreachable but for coordinates wrapping around 32 bits: a
            // cycle is left waiting; break it at the earliest box left.
            while (placed[earliest]) ++earliest;
            i = earliest;
        }
        placed[i] = true;
        ordered.splice(ordered.end(), positions, at[i]);
        for (const std::size_t j : above[i])
            if (--supports[j] == 0 && !placed[j]) ready.push(j);
    }
    positions.swap(ordered);
}

}  // namespace KESL::Q6D
