/*
 * Checks MakeIdealBoxes, which divides a vehicle into boxes and groups them into kinds. Unmerged
 * boxes must add up to the vehicle's exact volume, and a low limit must hold down the number of
 * kinds. Seeding with SRand first makes the random cuts repeatable.
 */
#include "tuning/ideal_boxes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace KESL;
using namespace KESL::Q6D;

double KindVolume(const IdealBoxes& boxes, ULong* count)
{
    double volume = 0.0;
    *count = 0;
    for (const auto& kind : boxes.kinds) {
        // The first factor is converted so that the product is a double: 18000 cubed is about
        // 5.8e12, too much for 32 bits.
        volume += static_cast<double>(kind.size[0]) * kind.size[1] * kind.size[2] * kind.count;
        *count += kind.count;
    }
    return volume;
}

TEST(IdealBoxes, GridFillsTheVehicleWithoutMerge)
{
    struct Case {
        ULong n, boxes, x, y, z;
    };
    const Case cases[] = {{1, 1, 1000, 1000, 1000},      {3, 2, 1000, 2000, 1000},
                          {15, 12, 2000, 3000, 2000},    {20, 18, 3000, 3000, 2000},
                          {100, 100, 10000, 8000, 10000}, {200, 216, 18000, 18000, 18000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        KESL::SRand(3);
        // A limit of at least the grid's boxes never merges.
        const IdealBoxes boxes = MakeIdealBoxes(c.n, std::max(c.n, c.boxes));
        EXPECT_EQ(boxes.vehicle, (std::array<ULong, 3>{c.x, c.y, c.z}));
        ULong count = 0;
        const double volume = KindVolume(boxes, &count);
        // Only zero-sided pieces, left out, can lower the count.
        EXPECT_LE(count, c.boxes);
        EXPECT_DOUBLE_EQ(volume, static_cast<double>(c.x) * c.y * c.z);
        // Strictly rising sizes mean that the kinds are sorted and no size occurs twice.
        for (std::size_t i = 1; i < boxes.kinds.size(); ++i) EXPECT_LT(boxes.kinds[i - 1].size, boxes.kinds[i].size);
    }
}

TEST(IdealBoxes, KindCountStaysWithinTheLimit)
{
    KESL::SRand(11);
    // With a limit of 1, all 216 boxes must end up in one kind.
    const IdealBoxes one = MakeIdealBoxes(200, 1);
    ASSERT_EQ(one.kinds.size(), 1u);
    EXPECT_EQ(one.kinds[0].count, 216u);
    for (ULong t = 2; t <= 20; t += 3) {
        SCOPED_TRACE(t);
        const IdealBoxes boxes = MakeIdealBoxes(150, t);
        EXPECT_LE(boxes.kinds.size(), t);
        ULong count = 0;
        // Merging may lose volume but must not exceed the vehicle.
        EXPECT_LE(KindVolume(boxes, &count),
                  static_cast<double>(boxes.vehicle[0]) * boxes.vehicle[1] * boxes.vehicle[2]);
    }
}

}  // namespace
