#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/random.h"

namespace {

std::vector<int> Draws(int n)
{
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(KESL::Rand());
    return v;
}

TEST(Random, PerThreadSequencesFromSeedOne)
{
    KESL::SRand(1);
    const std::vector<int> first = Draws(1000);
    for (int v : first) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, KESL::kRandMax);
    }
    // The C standard's sample generator from seed 1.
    EXPECT_EQ(std::vector<int>(first.begin(), first.begin() + 3), (std::vector<int>{16838, 5758, 10113}));

    // Another thread starts at seed 1 and does not disturb this one.
    KESL::SRand(7);
    const std::vector<int> here = Draws(5);
    std::vector<int> there;
    std::thread t([&] { there = Draws(3); });
    t.join();
    EXPECT_EQ(there, std::vector<int>(first.begin(), first.begin() + 3));
    KESL::SRand(7);
    EXPECT_EQ(Draws(5), here);
}

}  // namespace
