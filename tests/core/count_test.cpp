/*
 * Checks the saturating sum and product of ULong counts in which the largest value, 4294967295,
 * stands for "unlimited". Each table row holds a pair with its expected results and runs through
 * AddCount and ScaleCount in both argument orders.
 */
#include <gtest/gtest.h>

#include "core/count.h"

namespace {

using namespace KESL;

constexpr ULong kUnlimited = 4294967295u;

struct CountCase {
    ULong a, b, sum, product;
};

TEST(CountTest, SumsAndProductsAroundUnlimited)
{
    // The largest finite result is kUnlimited - 1: 0x80000000 + 0x80000000 would wrap to 0 in 32
    // bits and must stop at 4294967294 instead.
    const CountCase cases[] = {
        {0, 0, 0, 0},
        {2, 3, 5, 6},
        {kUnlimited, 1, kUnlimited, kUnlimited},
        {1, kUnlimited, kUnlimited, kUnlimited},
        {kUnlimited, kUnlimited, kUnlimited, kUnlimited},
        {kUnlimited, 0, kUnlimited, 0},
        // Finite results never wrap and never turn into "unlimited".
        {kUnlimited - 1, 1, kUnlimited - 1, kUnlimited - 1},
        {kUnlimited - 2, 1, kUnlimited - 1, kUnlimited - 2},
        {kUnlimited - 1, kUnlimited - 1, kUnlimited - 1, kUnlimited - 1},
        {0x80000000u, 0x80000000u, kUnlimited - 1, kUnlimited - 1},
        {0x10000u, 0x10000u, 0x20000u, kUnlimited - 1},
        // A finite product equal to the sentinel is still finite.
        {0xFFFFu, 0x10001u, 0x20000u, kUnlimited - 1},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " and " << c.b);
        EXPECT_EQ(AddCount(c.a, c.b), c.sum);
        EXPECT_EQ(AddCount(c.b, c.a), c.sum);
        EXPECT_EQ(ScaleCount(c.a, c.b), c.product);
        EXPECT_EQ(ScaleCount(c.b, c.a), c.product);
    }
}

}  // namespace
