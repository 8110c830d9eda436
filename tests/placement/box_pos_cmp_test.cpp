/*
 * Checks how boxes are put in loading order and how their geometry is compared. Free functions
 * judge one pair by its coordinates; a BoxPosComparator first builds a relation over a list of
 * boxes, answers pairs from it, and leaves what the relation does not settle to a vehicle and a
 * direction. The last two tests set ordering aside and look for shared volume between boxes in
 * space, null and out-of-range arguments included.
 */
#include <gtest/gtest.h>

#include <string>

#include "geo_fakes.h"
#include "model/vehicle.h"
#include "placement/box_pos_cmp.h"

namespace {

using namespace geo_test;

// An unturned box with its near corner at (x, y, z).
Ptr<IBoxPos> At(Long x, Long y, Long z, ULong dx = 100, ULong dy = 100, ULong dz = 100)
{
    return Ptr<IBoxPos>(Place(Box(dx, dy, dz), 0, P3(x, y, z)));
}

Ptr<IBoxPos3d> At3(Long x, Long y, Long z, ULong dx, ULong dy, ULong dz)
{
    return DynamicCast<IBoxPos3d>(At(x, y, z, dx, dy, dz));
}

Ptr<IVehicle> Lorry() { return Ptr<IVehicle>(new Vehicle("lorry", 10000, 2400, 2600, 1, -1.0)); }

TEST(BoxPosComparatorTest, GeometricRelationNeedsOverlapWithArea)
{
    // lower fills 0..100 on each axis. An upper box needs shared area in x-y and a bottom no lower
    // than 100 to lie above; with the bottom at exactly 100 it also rests. At (99, 99, 100) the
    // footprints share 99..100 both ways, while at x = 100 they share only a line.
    const Ptr<IBoxPos> lower = At(0, 0, 0);
    struct Case {
        const char* name;
        Ptr<IBoxPos> upper;
        bool above, rests;
    } cases[] = {
        {"standing", At(50, 50, 100), true, true},
        {"hovering", At(50, 50, 150), true, false},
        {"intersecting", At(50, 50, 50), false, false},
        {"same level", At(50, 0, 0), false, false},
        {"edge along x", At(100, 0, 100), false, false},
        {"edge along y", At(0, 100, 100), false, false},
        {"corner", At(100, 100, 100), false, false},
        {"one unit overlap", At(99, 99, 100), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BoxLiesAbove(*c.upper, *lower), c.above);
        EXPECT_EQ(BoxRestsOn(*c.upper, *lower), c.rests);
        EXPECT_FALSE(BoxLiesAbove(*lower, *c.upper));
        EXPECT_FALSE(BoxRestsOn(*lower, *c.upper));
    }
}

// c on b on a, where c's footprint misses a's.
struct Stack {
    // Along x, a covers 0..100, b 60..160 and c 120..220: each box overlaps the next by 40, and c
    // misses a by 20. So c is above a only by way of b.
    Ptr<IBoxPos> a = At(0, 0, 0);
    Ptr<IBoxPos> b = At(60, 0, 100);
    Ptr<IBoxPos> c = At(120, 0, 200);
};

TEST(BoxPosComparatorTest, RelationIsClosedThroughAChain)
{
    const Stack s;
    ASSERT_FALSE(BoxLiesAbove(*s.c, *s.a));
    // Taken by the far end first, the vehicle alone would load c before a.
    const BoxPosComparator cmp(Lorry(), kLoadReverse | 0, BoxPosList{s.c, s.b, s.a});
    EXPECT_EQ(cmp.Relation().Rows(), 3u);
    EXPECT_TRUE(cmp.LiesAbove(s.c, s.a));
    EXPECT_FALSE(cmp.LiesAbove(s.a, s.c));
    EXPECT_TRUE(cmp.Compare(s.a, s.c));
    EXPECT_FALSE(cmp.Compare(s.c, s.a));
    EXPECT_TRUE(cmp.Compare(s.b, s.c));
    EXPECT_FALSE(cmp.Compare(s.b, s.a));

    // A copy answers from the same relation.
    const BoxPosComparator copy = cmp;
    EXPECT_TRUE(copy.Compare(s.a, s.c));

    // A box the relation was not built over is related geometrically only.
    const Ptr<IBoxPos> likeC = At(120, 0, 200);
    // likeC has c's coordinates but is another object, and the relation knows boxes by identity,
    // so the chain through b is not found. Over b it shares x 120..160, which puts it after b
    // although reverse loading takes the larger x first.
    EXPECT_FALSE(cmp.LiesAbove(likeC, s.a));
    EXPECT_TRUE(cmp.LiesAbove(likeC, s.b));
    EXPECT_TRUE(cmp.Compare(s.b, likeC));
}

TEST(BoxPosComparatorTest, UnrelatedBoxesAndEmptyListFollowTheVehicle)
{
    const Stack s;
    const Ptr<IVehicle> lorry = Lorry();
    // An empty list gives a relation without rows, and Compare then skips even the geometric test
    // that a filled comparator applies to unknown boxes. Reverse loading takes the larger x first:
    // c at 120 before a at 0, and b at 60 before the a it stands on.
    const BoxPosComparator none(lorry, kLoadReverse | 0, BoxPosList());
    EXPECT_EQ(none.Relation().Rows(), 0u);
    EXPECT_TRUE(none.Compare(s.c, s.a));
    EXPECT_FALSE(none.Compare(s.a, s.c));
    // Even a box standing on another: the vehicle's order alone.
    EXPECT_TRUE(none.Compare(s.b, s.a));

    // Side by side, touching along an edge: unrelated.
    const Ptr<IBoxPos> left = At(0, 0, 0), right = At(100, 0, 100);
    const BoxPosComparator pair(lorry, 0, BoxPosList{right, left});
    EXPECT_FALSE(pair.LiesAbove(right, left));
    EXPECT_TRUE(pair.Compare(left, right));
    const BoxPosComparator reversed(lorry, kLoadReverse | 0, BoxPosList{right, left});
    EXPECT_TRUE(reversed.Compare(right, left));
}

TEST(BoxPosComparatorTest, CyclesAndBoxesItCannotHandToTheVehicle)
{
    const Ptr<IVehicle> lorry = Lorry();
    // Boxes of no height overlapping on one level lie above each other.
    const Ptr<IBoxPos> f1 = At(0, 0, 0, 100, 100, 0), f2 = At(50, 0, 0, 100, 100, 0);
    BoxPosComparator cmp(lorry, 0, BoxPosList{f1});
    EXPECT_TRUE(cmp.Build(BoxPosList{f1}));
    // f1 and f2 share x 50..100 at z = 0, and neither top is higher than the other's bottom, so
    // the relation runs both ways and Build reports the cycle with false. The same comparator can
    // be built again afterwards.
    EXPECT_FALSE(cmp.Build(BoxPosList{f1, f2}));
    EXPECT_TRUE(cmp.Build(BoxPosList{At(0, 0, 0), At(0, 0, 100), At(0, 0, 300)}));

    // A flat rectangle is no box in space, and there may be no vehicle.
    const Ptr<IBoxPos> flat(new BoxPos2dImpl(Ptr<IItem2d>(new Flat(10, 10)), 0, P2()));
    const Ptr<IBoxPos> box = At(0, 0, 0);
    const BoxPosComparator mixed(lorry, 0, BoxPosList());
    // False both ways means that neither goes first, so a sort treats the two as equal.
    EXPECT_FALSE(mixed.Compare(flat, box));
    EXPECT_FALSE(mixed.Compare(box, flat));
    const BoxPosComparator noVehicle(Ptr<IVehicle>(), 0, BoxPosList{box, At(0, 0, 100)});
    EXPECT_FALSE(noVehicle.Compare(box, At(500, 0, 0)));
    EXPECT_FALSE(noVehicle.Compare(Ptr<IBoxPos>(), box));
}

TEST(CornerOverlapTest, CrossingTouchingAndContainedBoxes)
{
    // A plus sign in x-y with the same heights.
    const Ptr<IBoxPos3d> alongX = At3(0, 40, 0, 100, 20, 10);
    // Seen along x, alongX shows y 40..60 and z 0..10, which lies within alongY's 0..100 and
    // 0..10. Seen along y, its x 0..100 sticks out on both sides of 40..60. Hence the answer
    // depends on the axis and on which box comes first.
    const Ptr<IBoxPos3d> alongY = At3(40, 0, 0, 20, 100, 10);
    const Ptr<IBoxPos3d> cube = At3(0, 0, 0, 100, 100, 100);
    const Ptr<IBoxPos3d> faceX = At3(100, 0, 0, 100, 100, 100);
    const Ptr<IBoxPos3d> faceZ = At3(0, 0, 100, 100, 100, 100);
    const Ptr<IBoxPos3d> inner = At3(10, 10, 10, 10, 10, 10);
    struct Case {
        const char* name;
        Ptr<IBoxPos3d> a, b;
        bool onAxis[3];
    } cases[] = {
        {"cross x,y", alongX, alongY, {true, false, false}},
        {"cross y,x", alongY, alongX, {false, true, false}},
        {"face along x", cube, faceX, {false, false, false}},
        {"face along x back", faceX, cube, {false, false, false}},
        {"face along z", cube, faceZ, {false, false, false}},
        {"face along z back", faceZ, cube, {false, false, false}},
        {"inside", inner, cube, {true, true, true}},
        {"around", cube, inner, {false, false, false}},
        {"same box", cube, At3(0, 0, 0, 100, 100, 100), {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (UShort axis = 0; axis < 3; ++axis) EXPECT_EQ(CornerOverlap(*c.a, c.b, axis), c.onAxis[axis]) << axis;
    }
    EXPECT_FALSE(CornerOverlap(*cube, Ptr<IBoxPos3d>(), 0));
    // Axes run from 0 to 2; 3 gives false although inner passes on all three against cube.
    EXPECT_FALSE(CornerOverlap(*inner, cube, 3));
}

}  // namespace

namespace {

using namespace KESL;
using namespace KESL::Q6D;

TEST(BoxesOverlapTest, SharedVolumeFromEitherSide)
{
    // Unlike CornerOverlap, the answer must not depend on which box comes first, so crossing and
    // contained pairs are tried both ways round. The crossing bars share x 40..60, y 40..60 and z
    // 0..10.
    const Ptr<IBoxPos3d> cube = At3(0, 0, 0, 100, 100, 100);
    struct Case {
        const char* name;
        Ptr<IBoxPos3d> a, b;
        bool overlap;
    } cases[] = {
        // No corner of either lies in the other's footprint: found along x.
        {"crossing", At3(0, 40, 0, 100, 20, 10), At3(40, 0, 0, 20, 100, 10), true},
        {"crossing turned", At3(40, 0, 0, 20, 100, 10), At3(0, 40, 0, 100, 20, 10), true},
        {"face along x", cube, At3(100, 0, 0, 100, 100, 100), false},
        {"face along y", At3(0, 100, 0, 100, 100, 100), cube, false},
        {"face along z", cube, At3(0, 0, 100, 100, 100, 100), false},
        {"identical", cube, At3(0, 0, 0, 100, 100, 100), true},
        {"contained", At3(10, 10, 10, 10, 10, 10), cube, true},
        {"containing", cube, At3(10, 10, 10, 10, 10, 10), true},
        {"corner in", At3(50, 50, 50, 100, 100, 100), cube, true},
        {"apart", cube, At3(300, 0, 0, 10, 10, 10), false},
    };
    for (const Case& c : cases) EXPECT_EQ(BoxesOverlap(*c.a, c.b), c.overlap) << c.name;
    EXPECT_FALSE(BoxesOverlap(*cube, Ptr<IBoxPos3d>()));
}

}  // namespace
