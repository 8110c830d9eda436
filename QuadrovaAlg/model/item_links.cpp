#include "model/item_links.h"

#include <algorithm>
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

// The height below at, reached depth links below the start; kTooDeep as
// soon as the start's height passes the limit. path holds the objects
// walked through, a loop's return among them.
int HeightBelow(const IItemType* at, int depth, std::vector<const Root*>& path,
                std::unordered_map<const Root*, int>& heights)
{
    const int known = at->KnownLinkHeight();
    if (known >= 0) return depth + known > kMaxItemDepth ? kTooDeep : known;
    if (depth > kMaxItemDepth) return kTooDeep;
    const Root* root = static_cast<const Root*>(at);
    if (const auto seen = heights.find(root); seen != heights.end())
        return depth + seen->second > kMaxItemDepth ? kTooDeep : seen->second;
    if (std::find(path.begin(), path.end(), root) != path.end()) return kTooDeep;
    std::vector<const IItemType*> links;
    at->AddLinks(links);
    path.push_back(root);
    int height = 0;
    for (const IItemType* link : links) {
        if (!link) continue;
        const int below = HeightBelow(link, depth + 1, path, heights);
        if (below >= kTooDeep) {
            height = kTooDeep;
            break;
        }
        height = std::max(height, below + 1);
    }
    path.pop_back();
    if (height < kTooDeep) heights.emplace(root, height);
    return height;
}

}  // namespace

int LinkHeight(const IItemType* from)
{
    if (!from) return 0;
    std::vector<const Root*> path;
    std::unordered_map<const Root*, int> heights;
    const int height = HeightBelow(from, 0, path, heights);
    return height > kMaxItemDepth ? kTooDeep : height;
}

}  // namespace KESL::Q6D
