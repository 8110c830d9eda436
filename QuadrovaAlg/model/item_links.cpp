#include "model/item_links.h"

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

}  // namespace KESL::Q6D
