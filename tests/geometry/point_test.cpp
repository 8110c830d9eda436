/*
 * Checks points of two and three coordinates: construction, arithmetic, shifts along an axis, and
 * cloning as reference-counted objects. Integer points truncate on division and wrap on overflow,
 * while shifts by a real number cut the number first and hold it within the integer range. Cloning
 * may fill a point that already exists, which then keeps its own owners.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/logger.h"
#include "geometry/point.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;

using P2 = tPointNd<Long, 2>;
using P3 = tPointNd<Long, 3>;
using R3 = tPointNd<double, 3>;

struct NullLogger : public Logger {};

TEST(PointTest, ConstructionAndAxisAccess)
{
    P3 zero;
    EXPECT_EQ(zero, P3(0, 0, 0));
    P3 p(1, -2, 3);
    EXPECT_EQ(p[kAxisX], 1);
    EXPECT_EQ(p[kAxisY], -2);
    EXPECT_EQ(p[kAxisZ], 3);
    p[kAxisY] = 7;
    EXPECT_EQ(p.data()[1], 7);
    EXPECT_EQ(P2(), P2(0, 0));

    // The largest integer coordinate has an exact double, so equality can be compared without a
    // tolerance.
    R3 r(P3(-4, 5, 2147483647));
    EXPECT_EQ(r, R3(-4.0, 5.0, 2147483647.0));
}

TEST(PointTest, Arithmetic)
{
    // Integer division cuts toward zero, so -7 / 2 is -3 and not -4.
    EXPECT_EQ(P2(-7, 7) / 2, P2(-3, 3));
    EXPECT_EQ(P3(7, -7, 8) / 2, P3(3, -3, 4));
    P3 halved(7, -7, 8);
    EXPECT_EQ(halved /= 2, P3(3, -3, 4));
    EXPECT_EQ(halved, P3(3, -3, 4));
    EXPECT_EQ(R3(1.0, 2.0, 3.0) / 2.0, R3(0.5, 1.0, 1.5));
    EXPECT_EQ(P3(1, 2, 3) + P3(10, -20, 30), P3(11, -18, 33));
    EXPECT_EQ(P2(1, 2) + P2(3, 4), P2(4, 6));
    EXPECT_EQ(R3(1.0, 2.0, 3.0) * 2.0, R3(2.0, 4.0, 6.0));
    EXPECT_EQ(0.5 * R3(1.0, 2.0, 3.0), R3(0.5, 1.0, 1.5));

    R3 r(1.0, 1.0, 1.0);
    (r -= R3(0.5, 2.0, 0.0)) *= 4.0;
    // The compound forms return the point itself, which allows the chain: (1 - 0.5) * 4 = 2, (1 -
    // 2) * 4 = -4, (1 - 0) * 4 = 4.
    EXPECT_EQ(r, R3(2.0, -4.0, 4.0));

    // The two-operand forms leave their operands alone.
    P3 a(1, 1, 1);
    P3 b = a + a;
    EXPECT_EQ(a, P3(1, 1, 1));
    EXPECT_EQ(b, P3(2, 2, 2));

    EXPECT_EQ(ShiftPoint(P3(1, 2, 3), kAxisY, -5), P3(1, -3, 3));
    EXPECT_EQ(ShiftPoint(P3(1, 2, 3), kAxisZ, 5), P3(1, 2, 8));
}

TEST(PointTest, IntegerCoordinatesWrapInsteadOfOverflowing)
{
    const Long max = std::numeric_limits<Long>::max();
    const Long min = std::numeric_limits<Long>::min();
    EXPECT_EQ(P3(max, 0, 0) + P3(1, 0, 0), P3(min, 0, 0));
    EXPECT_EQ(ShiftPoint(P3(0, min, 0), kAxisY, -1), P3(0, max, 0));
    // The negated minimum is one more than the maximum, so it wraps back to the minimum. A plain
    // built-in division would be undefined here and stops the program on some processors.
    EXPECT_EQ(P2(min, 4) / -1, P2(min, -4));
}

TEST(PointTest, RealShiftsTruncateTowardZero)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double delta;
        Long added;
    };
    // NaN adds nothing, and values outside the integer range are held at its ends. The shifted
    // coordinate starts at 0, so the result shows the added amount directly.
    const Case cases[] = {{-0.9, 0},  {2.7, 2},           {-2.7, -2},         {1039.23, 1039},
                          {nan, 0},   {1e12, 2147483647}, {-1e12, -2147483647 - 1}};
    for (const Case& c : cases) EXPECT_EQ(ShiftPointReal(P3(5, 0, 7), kAxisY, c.delta), P3(5, c.added, 7)) << c.delta;
    // An axis number past the last one leaves the point as it was.
    EXPECT_EQ(ShiftPointReal(P3(1, 2, 3), 3, 5.0), P3(1, 2, 3));

    // Each delta is cut on its own: 0.6 + 0.6 adds nothing.
    EXPECT_EQ(ShiftPoint2(P3(13600, 0, 2600), kAxisX, kAxisY, 600.0, 1039.23), P3(14200, 1039, 2600));
    EXPECT_EQ(ShiftPoint2(P3(5000, 0, 0), kAxisY, kAxisX, -500.25, 866.4), P3(5866, -500, 0));
    EXPECT_EQ(ShiftPoint2(P3(1, 1, 1), kAxisZ, kAxisZ, 0.6, 0.6), P3(1, 1, 1));
    // The same axis may be given twice: 1 + 1 - 3 = -1.
    EXPECT_EQ(ShiftPoint2(P3(1, 1, 1), kAxisZ, kAxisZ, 1.6, -3.9), P3(1, 1, -1));
}

TEST(PointTest, CloneIntoExistingPointKeepsItsCount)
{
    Ptr<ILogger> log(new NullLogger);
    Ptr<P3> src(new P3(1, 2, 3));
    src->SetLogger(log);
    Ptr<P3> dst(new P3);
    Ptr<P3> second(dst);

    CopyMap map;
    Root* copy = src->Clone(&map, dst.get());
    EXPECT_EQ(copy, static_cast<Root*>(dst.get()));
    EXPECT_EQ(*dst, P3(1, 2, 3));
    EXPECT_EQ(dst->GetLogger(), log);
    // Value and logger are taken from the source, the count is not: dst has two owners, dst and
    // second, while src has one.
    EXPECT_EQ(dst->RefCount(), 2);
    EXPECT_EQ(map.at(src.get()), copy);

    // A target of another instance gets a new point instead.
    Ptr<P2> flat(new P2(9, 9));
    // A two-coordinate point cannot take the copy, so it is left untouched and a new object is
    // returned. The addresses are compared as Root pointers because the two types differ.
    Ptr<P3> fresh = KESL::CopyAs<P3>(src, nullptr, flat.get());
    ASSERT_TRUE(fresh);
    EXPECT_NE(static_cast<Root*>(fresh.get()), static_cast<Root*>(flat.get()));
    EXPECT_EQ(*fresh, P3(1, 2, 3));
    EXPECT_EQ(*flat, P2(9, 9));
}

}  // namespace
