/*
 * Compares ListMergeSort with std::stable_sort on lists of 0 to 70 entries, then pins two finer
 * promises: nodes are relinked rather than their values copied, and the order of merges is fixed,
 * so even a comparison that is no ordering gives a known result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <utility>
#include <vector>

#include "core/mergesort.h"
#include "core/types.h"

namespace {

using Entry = std::pair<int, int>;  // key, original place

TEST(ListMergeSortTest, SortsStablyAtEverySize)
{
    KESL::SRand(7);
    for (int n = 0; n <= 70; ++n) {
        std::vector<Entry> v;
        // Five keys make many ties, and the original place in the second half exposes equal
        // entries that changed their order.
        for (int i = 0; i < n; ++i) v.emplace_back(KESL::Rand() % 5, i);
        std::list<Entry> l(v.begin(), v.end());
        const auto byKey = [](const Entry& a, const Entry& b) { return a.first < b.first; };
        KESL::ListMergeSort(l, byKey);
        std::stable_sort(v.begin(), v.end(), byKey);
        EXPECT_EQ(std::vector<Entry>(l.begin(), l.end()), v) << n;
    }
}

TEST(ListMergeSortTest, MovesNodesAndFollowsTheMergePattern)
{
    std::list<int> l{3, 1, 2};
    const int* three = &l.front();
    KESL::ListMergeSort(l, [](int a, int b) { return a < b; });
    EXPECT_EQ(l, (std::list<int>{1, 2, 3}));
    EXPECT_EQ(&l.back(), three);

    // 1 before 2, 2 before 3, 3 before 1: no ordering at all. The list
    // 3, 2, 1 gives the run 2, 3 merged with 1, which goes ahead of 2.
    const auto cycle = [](int a, int b) { return (a == 1 && b == 2) || (a == 2 && b == 3) || (a == 3 && b == 1); };
    std::list<int> c{3, 2, 1};
    KESL::ListMergeSort(c, cycle);
    EXPECT_EQ(c, (std::list<int>{1, 2, 3}));
}

}  // namespace
