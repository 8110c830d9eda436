/*
 * Feeds hand-made placements to the bench's checker and compares the volume it credits and the
 * number of boxes it fails. SmallProblem and Box supply one box type that fits easily, so a case
 * can break a single rule. A box that breaks a rule adds nothing to the volume.
 */
#include "br_checks.h"

#include <gtest/gtest.h>

namespace {

using brbench::Placement;

// A 10 x 10 x 10 container and one type 2 x 3 x 4 that may stand on any
// dimension, given twice.
brbench::Problem SmallProblem()
{
    brbench::Problem p;
    p.container[0] = p.container[1] = p.container[2] = 10;
    brbench::BoxType t;
    t.size[0] = 2;
    t.size[1] = 3;
    t.size[2] = 4;
    t.vertical[0] = t.vertical[1] = t.vertical[2] = true;
    t.quantity = 2;
    p.types.push_back(t);
    return p;
}

// The type as given, its lower corner at (x, y, z).
Placement Box(long x, long y, long z)
{
    Placement b;
    b.type = 0;
    const long size[3] = {2, 3, 4};
    const long low[3] = {x, y, z};
    for (int a = 0; a < 3; ++a) {
        b.low[a] = low[a];
        b.high[a] = low[a] + size[a];
        b.along[a] = a;
    }
    b.upright = 2;
    return b;
}

TEST(BrChecks, FillCountsOnlyBoxesThatBreakNoRule)
{
    const double box = 24.0;
    Placement forbidden = Box(0, 5, 0);
    // An overlap fails both boxes, the other faults just one. At x = 9 a box 2 long ends at 11,
    // past the wall at 10; type 3 does not exist, as the problem has a single type.
    struct Case {
        const char* what;
        std::vector<Placement> placements;
        double volume;
        long failed;
    } cases[] = {
        {"two apart", {Box(0, 0, 0), Box(5, 0, 0)}, 2 * box, 0},
        {"an overlapping pair", {Box(0, 0, 0), Box(1, 1, 1)}, 0.0, 2},
        {"one sticking out", {Box(0, 0, 0), Box(9, 0, 0)}, box, 1},
        {"one beyond the quantity", {Box(0, 0, 0), Box(3, 0, 0), Box(6, 0, 0)}, 2 * box, 1},
        {"one of no type", {Box(0, 0, 0), [] { Placement b = Box(5, 0, 0); b.type = 3; return b; }()}, box, 1},
    };
    for (const Case& c : cases) {
        const brbench::CheckResult r = brbench::Check(SmallProblem(), c.placements);
        EXPECT_DOUBLE_EQ(r.volume, c.volume) << c.what;
        EXPECT_EQ(r.failed, c.failed) << c.what;
        EXPECT_EQ(r.violations.empty(), c.failed == 0) << c.what;
    }

    // Both boxes stand on dimension 2, so forbidding it fails the pair although they neither
    // overlap nor stick out.
    brbench::Problem upright = SmallProblem();
    upright.types[0].vertical[2] = false;
    const brbench::CheckResult r = brbench::Check(upright, {Box(0, 0, 0), forbidden});
    EXPECT_DOUBLE_EQ(r.volume, 0.0);
    EXPECT_EQ(r.failed, 2);
}

}  // namespace
