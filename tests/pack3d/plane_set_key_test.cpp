/*
 * Checks the key by which plane sets are told apart: height, press limit and the floor-only mark.
 * One part builds keys from items and axes; the other checks that operator< is an order std::map
 * can rely on, also for presses that are not numbers. Items whose keys compare equal end up in one
 * set, so a mistake in the order would split or merge sets.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "model/fakes.h"
#include "pack3d/plane_set_key.h"
#include "placement/geo_fakes.h"

namespace {

using namespace geo_test;
using model_test::Alg;

KeyOfPlaneSet3d Key(ULong height, double press, ULong only4bottom)
{
    KeyOfPlaneSet3d k;
    k.height_value = height;
    k.press_value = press;
    k.only4bottom_value = only4bottom;
    return k;
}

// Equality as std::map sees it: neither key sorts before the other.
bool Same(const KeyOfPlaneSet3d& a, const KeyOfPlaneSet3d& b) { return !(a < b) && !(b < a); }

// A 400 × 500 × 600 box whose faces 2a and 2a + 1 bear lo and hi per area.
Ptr<Item3dImpl> Pressed(UShort a, double lo, double hi)
{
    // The faces of the other two axes keep the box's default, no limit.
    const Ptr<Item3dImpl> item = Box(400, 500, 600);
    SetPressPerArea(*item, static_cast<UShort>(2 * a), lo);
    SetPressPerArea(*item, static_cast<UShort>(2 * a + 1), hi);
    return item;
}

TEST(PlaneSetKeyTest, KeyOfAnItemStandingOnAnAxis)
{
    struct Case {
        const char* what;
        Ptr<IItem3d> item;
        UShort axis;
        PackAlgPtr params;
        ULong height;
        double press;
        ULong only4bottom;
    };
    // The larger of the two limits across the axis counts, 3.0 out of 3.0 and 1.5, but a single
    // unlimited face makes the key unlimited. Without an item the press is 0.0, not kNoPress.
    const Case cases[] = {
        {"both faces limited: the larger", Pressed(1, 3.0, 1.5), 1, nullptr, 500, 3.0, 0},
        {"the larger on the high face", Pressed(2, 1.5, 3.0), 2, nullptr, 600, 3.0, 0},
        {"low face unlimited", Pressed(0, kNoPress, 2.0), 0, nullptr, 400, kNoPress, 0},
        {"high face unlimited", Pressed(0, 2.0, kNoPress), 0, nullptr, 400, kNoPress, 0},
        {"faces of another axis do not count", Pressed(1, 3.0, 1.5), 0, nullptr, 400, kNoPress, 0},
        {"presses switched off", Pressed(1, 3.0, 1.5), 1, Alg(false, true), 500, kNoPress, 0},
        {"presses in force", Pressed(1, 3.0, 1.5), 1, Alg(true, false), 500, 3.0, 0},
        {"bottom only", Ptr<IItem3d>(new BottomOnly(10, 20, 30, 7)), 2, nullptr, 30, kNoPress, 1},
        {"no item", nullptr, 1, nullptr, 0, 0.0, 0},
    };
    for (const Case& c : cases) {
        const KeyOfPlaneSet3d k(c.item, c.axis, c.params);
        EXPECT_EQ(k.height_value, c.height) << c.what;
        EXPECT_EQ(k.press_value, c.press) << c.what;
        EXPECT_EQ(k.only4bottom_value, c.only4bottom) << c.what;
    }
}

TEST(PlaneSetKeyTest, EvenCubeGivesOneKeyOnEveryAxis)
{
    const Ptr<Item3dImpl> cube = Box(300, 300, 300);
    // All six faces get the same limit, because a single different face would change the key of
    // its axis.
    for (UShort s = 0; s < 6; ++s) SetPressPerArea(*cube, s, 0.25);
    const KeyOfPlaneSet3d k0(cube, 0, nullptr), k1(cube, 1, nullptr), k2(cube, 2, nullptr);
    EXPECT_TRUE(Same(k0, Key(300, 0.25, 0)));
    EXPECT_TRUE(Same(k0, k1));
    EXPECT_TRUE(Same(k1, k2));
    std::map<KeyOfPlaneSet3d, int> sets;
    for (const KeyOfPlaneSet3d& k : {k0, k1, k2}) ++sets[k];
    EXPECT_EQ(sets.size(), 1u);
}

TEST(PlaneSetKeyTest, Order)
{
    // nextafter gives the very next double above 1.0, so the order has to compare presses exactly,
    // without a tolerance.
    const double limited = 1e-9, oneBitMore = std::nextafter(1.0, 2.0);
    struct Case {
        KeyOfPlaneSet3d first, second;
    };
    // first sorts strictly before second.
    const Case cases[] = {
        {Key(400, 1.0, 0), Key(400, 1.0, 1)},
        {Key(400, 5.0, 0), Key(500, kNoPress, 0)},
        {Key(400, kNoPress, 1), Key(400, limited, 0)},
        {Key(400, kNoPress, 0), Key(400, 0.0, 0)},
        {Key(400, 1.0, 1), Key(400, oneBitMore, 0)},
        {Key(4294967294u, 9.0, 1), Key(4294967295u, kNoPress, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.first < c.second) << c.first.height_value << "/" << c.first.press_value;
        EXPECT_FALSE(c.second < c.first) << c.first.height_value << "/" << c.first.press_value;
    }
    EXPECT_TRUE(Same(Key(400, 0.0, 0), Key(400, -0.0, 0)));
}

TEST(PlaneSetKeyTest, OrderIsStrictWeakWhateverThePress)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    std::vector<KeyOfPlaneSet3d> keys;
    // Two heights, seven presses and two marks give 28 keys.
    for (ULong h : {400u, 500u})
        for (double p : {kNoPress, 0.0, 1.0, std::nextafter(1.0, 2.0), inf, nan, -nan})
            for (ULong b : {0u, 1u}) keys.push_back(Key(h, p, b));
    for (const KeyOfPlaneSet3d& a : keys) {
        EXPECT_FALSE(a < a);
        for (const KeyOfPlaneSet3d& b : keys)
            for (const KeyOfPlaneSet3d& c : keys) {
                // "If p then q" is written as !p || q. This line checks that the order is
                // transitive, the next one that equivalence is.
                EXPECT_TRUE(!(a < b && b < c) || a < c);
                EXPECT_TRUE(!(Same(a, b) && Same(b, c)) || Same(a, c));
            }
    }
    // No number presses after every number, and they are one set.
    EXPECT_TRUE(Key(400, inf, 1) < Key(400, nan, 0));
    EXPECT_TRUE(Same(Key(400, nan, 0), Key(400, -nan, 0)));
    std::map<KeyOfPlaneSet3d, int> sets;
    for (const KeyOfPlaneSet3d& k : keys) ++sets[k];
    // Both signs of NaN fall together, so seven presses leave six: 2 x 6 x 2 = 24 sets.
    EXPECT_EQ(sets.size(), 2u * 6u * 2u);
}

TEST(PlaneSetKeyTest, CopiesAndStoredFields)
{
    const KeyOfPlaneSet3d k = Key(700, 0.5, 1);
    // A key made without arguments must be all zeros, with press 0.0 rather than no limit.
    KeyOfPlaneSet3d copy(k), assigned;
    EXPECT_TRUE(Same(assigned, Key(0, 0.0, 0)));
    assigned = k;
    for (const KeyOfPlaneSet3d* c : {&copy, &assigned}) {
        EXPECT_EQ(c->height_value, 700u);
        EXPECT_EQ(c->press_value, 0.5);
        EXPECT_EQ(c->only4bottom_value, 1u);
    }

    EXPECT_EQ(k.ClassName(), "KeyOfPlaneSet3d");
    EXPECT_EQ(Chain(k), (std::vector<std::string>{"height_value:7", "press_value:8", "only4bottom_value:7"}));
    KeyOfPlaneSet3d read;
    // The fields are set by walking the chain, so their order has to match the names checked
    // above.
    Ptr<StorageData> f = read.GetStorageData();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->SetULongValue(120));
    EXPECT_TRUE(f->Next()->SetRealValue(2.5));
    EXPECT_TRUE(f->Next()->Next()->SetULongValue(1));
    EXPECT_TRUE(Same(read, Key(120, 2.5, 1)));
}

}  // namespace
