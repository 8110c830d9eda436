#include "model/item_links.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

namespace KESL::Q6D {

bool LeadsTo(const IItemType* from, const Root* target)
{
    if (!from) return false;
    // The deepest a node was reached at: a node is walked again only when
    // reached deeper, so shared parts cost little, and the path lengths
    // around a loop grow until they pass the limit.
    std::unordered_map<const Root*, int> deepest;
    std::vector<std::pair<const IItemType*, int>> todo{{from, 0}};
    std::vector<const IItemType*> links;
    while (!todo.empty()) {
        const auto [at, depth] = todo.back();
        todo.pop_back();
        const Root* root = static_cast<const Root*>(at);
        if (root == target || depth > kMaxItemDepth) return true;
        const auto [seen, added] = deepest.emplace(root, depth);
        if (!added) {
            if (seen->second >= depth) continue;
            seen->second = depth;
        }
        links.clear();
        at->AddLinks(links);
        for (const IItemType* link : links)
            if (link) todo.emplace_back(link, depth + 1);
    }
    return false;
}

namespace {

constexpr int kTooDeep = kMaxItemDepth + 1;

// The walk's lists, kept between calls: the heights are asked for every
// block built.
struct HeightWalk {
    // The links of the objects on the path, each object's after its own.
    std::vector<const IItemType*> links;
    // The objects walked through, a loop's return among them.
    std::vector<const Root*> path;
    std::unordered_map<const Root*, int> heights;

    // The height below at, reached depth links below the start; kTooDeep as
    // soon as the start's height passes the limit.
    int Below(const IItemType* at, int depth)
    {
        const int known = at->KnownLinkHeight();
        if (known >= 0) return depth + known > kMaxItemDepth ? kTooDeep : known;
        if (depth > kMaxItemDepth) return kTooDeep;
        const Root* root = static_cast<const Root*>(at);
        if (const auto seen = heights.find(root); seen != heights.end())
            return depth + seen->second > kMaxItemDepth ? kTooDeep : seen->second;
        if (std::find(path.begin(), path.end(), root) != path.end()) return kTooDeep;
        const std::size_t first = links.size();
        at->AddLinks(links);
        const std::size_t last = links.size();
        path.push_back(root);
        int height = 0;
        for (std::size_t i = first; i < last; ++i) {
            if (!links[i]) continue;
            const int below = Below(links[i], depth + 1);
            if (below >= kTooDeep) {
                height = kTooDeep;
                break;
            }
            height = std::max(height, below + 1);
        }
        path.pop_back();
        links.resize(first);
        if (height < kTooDeep) heights.emplace(root, height);
        return height;
    }
};

}  // namespace

int LinkHeight(const IItemType* from)
{
    if (!from) return 0;
    const int known = from->KnownLinkHeight();
    if (known >= 0) return std::min(known, kTooDeep);
    static thread_local HeightWalk walk;
    walk.links.clear();
    walk.path.clear();
    walk.heights.clear();
    const int height = walk.Below(from, 0);
    return height > kMaxItemDepth ? kTooDeep : height;
}

}  // namespace KESL::Q6D
