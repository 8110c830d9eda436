/*
 * Checks the rules that decide which orientations an item may take, whether its two opposite ends
 * are interchangeable, and how points are packed into sortable integer keys. The orientation tests
 * run through the whole range of codes and compare the permitted set with one derived from the
 * axis mapping. An algorithm object can switch the direction restrictions or the press limits off;
 * with a null one both are in force.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "fakes.h"
#include "geometry/crank.h"
#include "model/item_rules.h"

namespace {

using namespace model_test;

// The item axis standing vertical in a code.
UShort Vertical(UShort code) { return Crank3d::ItemAxisAlong(code, kAxisZ); }

// Trying each code in turn catches wrongly permitted orientations as well as missing ones.
std::set<UShort> Allowed(const ItemType& t, const PackAlgPtr& alg)
{
    std::set<UShort> codes;
    for (UShort c = 0; c < kCrankCount; ++c)
        if (IsCrankAllowed(t, c, alg)) codes.insert(c);
    return codes;
}

// The parameter is a plain function pointer, so only lambdas without captures fit. A test that
// depends on a loop variable has to build its set by hand.
std::set<UShort> Codes(bool (*keep)(UShort))
{
    std::set<UShort> codes;
    for (UShort c = 0; c < kCrankCount; ++c)
        if (keep(c)) codes.insert(c);
    return codes;
}

TEST(ItemRulesTest, BottomFacesChooseTheVerticalAxis)
{
    const PackAlgPtr none;
    for (UShort v = 0; v < 3; ++v) {
        std::set<UShort> expected;
        for (UShort c = 0; c < kCrankCount; ++c)
            if (Vertical(c) == v) expected.insert(c);
        // Each of the three axes stands vertical in a third of the 24 orientations.
        ASSERT_EQ(expected.size(), 8u);
        // Either face of the pair alone, or both: the opposite face is tried too.
        for (UShort mask : {1u << (2 * v), 1u << (2 * v + 1), 3u << (2 * v)}) {
            ItemType t("t", 1200, 800, 1000, 1.0);
            t.bottom_value = mask;
            EXPECT_EQ(Allowed(t, none), expected) << "axis " << v << " mask " << mask;
        }
    }
    ItemType all;
    EXPECT_EQ(Allowed(all, none).size(), 24u);
    ItemType noBottom;
    noBottom.bottom_value = 0;
    EXPECT_TRUE(Allowed(noBottom, none).empty());
    // Bits above side 5 permit nothing.
    noBottom.bottom_value = 0xC0;
    EXPECT_TRUE(Allowed(noBottom, none).empty());
    // No orientation is never allowed.
    EXPECT_FALSE(IsCrankAllowed(all, kNoCrank, none));
}

TEST(ItemRulesTest, DirectionRestrictions)
{
    const PackAlgPtr none;
    // Entry a of dir names the direction that item axis a must lie along: 0, 1 or 2 for x, y or z,
    // and 3 for no restriction. A 4 can never be met, nor can the same direction for two axes.
    struct Case {
        const char* what;
        UShort dir[3];
        bool (*expected)(UShort);
    };
    const Case cases[] = {
        {"height along z", {3, 3, 2}, [](UShort c) { return Vertical(c) == 2; }},
        {"length along x, width along y", {0, 1, 3},
         [](UShort c) { return Crank3d::ItemAxisAlong(c, 0) == 0 && Crank3d::ItemAxisAlong(c, 1) == 1; }},
        {"length along y", {1, 3, 3}, [](UShort c) { return Crank3d::ItemAxisAlong(c, 1) == 0; }},
        {"unusable", {3, 4, 3}, [](UShort) { return false; }},
        {"two axes on z", {2, 3, 2}, [](UShort) { return false; }},
    };
    for (const Case& c : cases) {
        ItemType t;
        for (int a = 0; a < 3; ++a) t.dir_restrict_value[a] = c.dir[a];
        EXPECT_EQ(Allowed(t, none), Codes(c.expected)) << c.what;
        // With restrictions switched off only the bottom faces decide.
        EXPECT_EQ(Allowed(t, Alg(true, false)).size(), 24u) << c.what;
        // Bits 0 and 1 are the faces across axis 0, so only codes with that axis vertical remain.
        t.bottom_value = 0x03;
        EXPECT_EQ(Allowed(t, Alg(true, false)), Codes([](UShort k) { return Vertical(k) == 0; })) << c.what;
    }
    std::set<UShort> fourCodes = Codes([](UShort c) {
        return Crank3d::ItemAxisAlong(c, 0) == 0 && Crank3d::ItemAxisAlong(c, 1) == 1;
    });
    // Length on x and width on y leave the height only z. That is one of six axis arrangements,
    // and 24 / 6 = 4.
    EXPECT_EQ(fourCodes.size(), 4u);
}

TEST(ItemRulesTest, Placeable)
{
    struct Case {
        const char* what;
        UShort bottom;
        UShort dir[3];
        bool on, off;  // with restrictions in force, and switched off
    };
    const Case cases[] = {
        {"default", 255, {3, 3, 3}, true, true},
        {"no bottom", 0, {3, 3, 3}, false, false},
        {"unusable axis 0", 255, {4, 3, 3}, false, true},
        {"unusable axis 2", 255, {3, 3, 4}, false, true},
        {"two axes on z", 255, {2, 3, 2}, false, true},
        {"axes 0 and 1 on x", 255, {0, 0, 3}, false, true},
        {"all three distinct", 255, {1, 2, 0}, true, true},
        {"one restricted", 0x10, {3, 3, 2}, true, true},
    };
    for (const Case& c : cases) {
        ItemType t;
        t.bottom_value = c.bottom;
        for (int a = 0; a < 3; ++a) t.dir_restrict_value[a] = c.dir[a];
        EXPECT_EQ(MatchDirRestrict(t, nullptr), c.on) << c.what;
        // Switching the restrictions off rescues the impossible directions but not an item without
        // a bottom face.
        EXPECT_EQ(MatchDirRestrict(t, Alg(true, false)), c.off) << c.what;
        // Only the low six bits name faces, so the default 255 counts the same as 0x3F.
        EXPECT_EQ(HasAnyBottom(t, nullptr), c.bottom & 0x3F ? true : false) << c.what;
    }
    EXPECT_FALSE(MatchDirRestrict(Ptr<IItemType>(), nullptr));
}

TEST(ItemRulesTest, StandingOnAnAxis)
{
    ItemType upright;
    upright.dir_restrict_value[2] = 2;
    EXPECT_FALSE(CanStandOnAxis(upright, 0, nullptr));
    EXPECT_FALSE(CanStandOnAxis(upright, 1, nullptr));
    // The height is bound to z, which makes it the one axis the item can stand on.
    EXPECT_TRUE(CanStandOnAxis(upright, 2, nullptr));
    // With the restriction off, any axis with a bottom face will do.
    EXPECT_TRUE(CanStandOnAxis(upright, 0, Alg(true, false)));

    upright.bottom_value = 0x03;  // only faces across the length
    // Both rules must agree on one axis: the faces allow only the length to be vertical, the
    // restriction only the height.
    EXPECT_FALSE(CanStandOnAxis(upright, 2, nullptr));
    upright.bottom_value = 0x20;  // the top face alone will do
    EXPECT_TRUE(CanStandOnAxis(upright, 2, nullptr));

    ItemType lying;
    lying.dir_restrict_value[0] = 1;  // the length must lie along y
    EXPECT_FALSE(CanStandOnAxis(lying, 0, nullptr));
    // The length takes up y, but the width may still stand vertical with the height along x.
    EXPECT_TRUE(CanStandOnAxis(lying, 1, nullptr));
}

// An axis is symmetric when turning the item end for end along it changes nothing the rules look
// at: press limits, permitted bottom faces and centre of mass.
TEST(ItemRulesTest, Symmetry)
{
    const PackAlgPtr none;
    ItemType plain("p", 1200, 800, 1000, 1.0);
    for (UShort a = 0; a < 3; ++a) EXPECT_TRUE(IsAxisSymmetric(plain, a, none)) << a;
    // Equal limits on both faces of the pair keep the symmetry; only a difference breaks it.
    plain.press_value[0] = plain.press_value[1] = 20.0;
    EXPECT_TRUE(IsAxisSymmetric(plain, 0, none));

    ItemType pressed("p", 1200, 800, 1000, 1.0);
    // Side 4 belongs to axis 2 and its partner side 5 has no matching limit, so only that axis is
    // affected.
    pressed.press_value[4] = 100.0;
    EXPECT_FALSE(IsAxisSymmetric(pressed, 2, none));
    EXPECT_TRUE(IsAxisSymmetric(pressed, 0, none));
    // Press limits switched off: the faces look alike again.
    EXPECT_TRUE(IsAxisSymmetric(pressed, 2, Alg(false, true)));

    ItemType topOnly;
    topOnly.bottom_value = 0x2F;  // side 4 may not be the bottom
    EXPECT_FALSE(IsAxisSymmetric(topOnly, 2, none));
    EXPECT_TRUE(IsAxisSymmetric(topOnly, 1, none));

    // The centre of mass is shifted by 150 along axis 1 alone.
    OffCentreType heavy(tPointNd<double, 3>(0.0, 150.0, 0.0));
    EXPECT_TRUE(IsAxisSymmetric(heavy, 0, none));
    EXPECT_FALSE(IsAxisSymmetric(heavy, 1, none));
    EXPECT_TRUE(IsMassCentred(heavy, 0));
    EXPECT_FALSE(IsMassCentred(heavy, 1));
    EXPECT_TRUE(IsMassCentred(heavy, 2));
    OffCentreType negativeZero(tPointNd<double, 3>(-0.0, 0.0, 0.0));
    // Negative zero compares equal to zero, so it counts as centred; a bitwise comparison would
    // fail here.
    EXPECT_TRUE(IsMassCentred(negativeZero, 0));
}

TEST(ItemRulesTest, PointKey)
{
    // The key holds x above bit 40, y in the 20 bits from bit 20 and z in the lowest 20, combined
    // by OR. For (-2, 3, 4) the parts are 0xFFFFFE, 0x00003 and 0x00004. With y = -1 the sign bits
    // cover the x field, so the 7 in (7, -1, 0) no longer shows.
    struct Case {
        Long x, y, z;
        std::uint64_t key;
    };
    const Case cases[] = {
        {0, 0, 0, 0},
        {1, 2, 3, (1ull << 40) + 2 * (1ull << 20) + 3},
        {(1 << 24) - 1, (1 << 20) - 1, (1 << 20) - 1, 0xFFFFFFFFFFFFFFFFull},
        // A negative coordinate fills every bit above its own field.
        {0, 0, -1, 0xFFFFFFFFFFFFFFFFull},
        {-1, 0, 0, 0xFFFFFF0000000000ull},
        {0, -1, 5, 0xFFFFFFFFFFF00005ull},
        {7, -1, 0, 0xFFFFFFFFFFF00000ull},
        {-2, 3, 4, 0xFFFFFE0000300004ull},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PointKey(tPointNd<Long, 3>(c.x, c.y, c.z)), c.key) << c.x << "," << c.y << "," << c.z;
    // Within the ranges the keys order by x, then y, then z.
    EXPECT_LT(PointKey(tPointNd<Long, 3>(0, 5, 9)), PointKey(tPointNd<Long, 3>(1, 0, 0)));
    // One step in y is worth 1 << 20, more than the 1000 in z.
    EXPECT_LT(PointKey(tPointNd<Long, 3>(3, 0, 1000)), PointKey(tPointNd<Long, 3>(3, 1, 0)));
}

}  // namespace
