#include <gtest/gtest.h>

#include <vector>

#include "placement/contact_load.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;

VerticalLoad LoadAt(double force, double x, double y) { return VerticalLoad{force, force * x, force * y}; }

// Where a share would be negative, the balancing spread lets the support
// pull; pushing, it takes none and the others carry the load, still in
// balance wherever the load stands over what is left.
TEST(ContactLoad, NoSupportPullsAndTheRestStillBalance)
{
    const ContactRect left{0, 0, 1000, 1000}, right{1000, 0, 2000, 1000};
    const std::vector<ContactRect> quarters = {{0, 0, 500, 500}, {500, 0, 1000, 500}, {0, 500, 500, 1000},
                                               {500, 500, 1000, 1000}};
    struct Case {
        const char* what;
        std::vector<ContactRect> contacts;
        VerticalLoad load;
        std::vector<double> balancing, pushing;  // the shares' forces
    };
    const Case cases[] = {
        // 160 kg at 1968.75 on two crates of 1000: by balance alone the near
        // crate takes 80 + 1.5 x 160 x 968.75 / 2000 and the far one pulls.
        {"a plank's load over the far crate's end", {left, right}, LoadAt(160, 1968.75, 500), {-36.25, 196.25},
         {0.0, 160.0}},
        {"a load between them, nothing pulls", {left, right}, LoadAt(160, 1200, 500), {56.0, 104.0}, {56.0, 104.0}},
        // Near a corner of four quarters the opposite one would pull; the
        // three left balance it about both axes.
        {"a load near a corner", quarters, LoadAt(100, 300, 300), {55.0, 25.0, 25.0, -5.0}, {60.0, 20.0, 20.0, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<VerticalLoad> shares;
        SpreadOnContacts(c.contacts, c.load, shares);
        ASSERT_EQ(shares.size(), c.balancing.size());
        for (std::size_t i = 0; i < shares.size(); ++i) EXPECT_NEAR(shares[i].force, c.balancing[i], 1e-9) << i;

        SpreadPushing(c.contacts, c.load, shares);
        ASSERT_EQ(shares.size(), c.pushing.size());
        VerticalLoad sum;
        for (std::size_t i = 0; i < shares.size(); ++i) {
            EXPECT_NEAR(shares[i].force, c.pushing[i], 1e-9) << i;
            EXPECT_GE(shares[i].force, 0.0) << i;
            sum += shares[i];
        }
        EXPECT_NEAR(sum.force, c.load.force, 1e-9);
        EXPECT_NEAR(sum.mx, c.load.mx, 1e-6);
        EXPECT_NEAR(sum.my, c.load.my, 1e-6);
    }
}

// The hull, not the bounding box, of the areas a load stands on: between
// two supports it stands, beyond them, or beside a diagonal pair, it does
// not; an edge or a corner spans nothing.
TEST(ContactLoad, ALoadStandsWithinTheHullOfItsContactAreas)
{
    const ContactRect crate{0, 0, 1000, 1000};
    const std::vector<ContactRect> diagonal = {{0, 0, 100, 100}, {900, 900, 1000, 1000}};
    struct Case {
        const char* what;
        std::vector<ContactRect> contacts;
        double x, y;
        bool within;
    };
    const Case cases[] = {
        {"over the crate", {crate}, 500, 500, true},
        {"on its edge", {crate}, 1000, 500, true},
        {"half a millimetre beyond, the centre's rounding", {crate}, 1000.5, 500, true},
        {"two millimetres beyond", {crate}, 1002, 500, false},
        {"over the gap of a beam", {{0, 0, 500, 1000}, {900, 0, 1000, 1000}}, 700, 500, true},
        {"beyond the far support", {{0, 0, 500, 1000}, {900, 0, 1000, 1000}}, 1100, 500, false},
        {"between a diagonal pair", diagonal, 500, 500, true},
        {"beside a diagonal pair, inside their bounds", diagonal, 900, 100, false},
        {"on an edge only", {{1000, 0, 1000, 1000}}, 1000, 500, false},
        {"on a corner only", {{1000, 1000, 1000, 1000}}, 1000, 1000, false},
        {"on nothing", {}, 500, 500, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LoadWithinContacts(c.contacts, LoadAt(50, c.x, c.y), kTipSlack), c.within);
    }
}

// A stack weighed for the check: the plank over two crates tips where its
// load passes the far one, which then carries all of it; a box on the floor
// stands whatever rests on it; a box on an edge only or over nothing tips.
TEST(ContactLoad, TheChecksWeighingMarksTheBoxesThatWouldTip)
{
    const auto box = [](Long x0, Long z0, Long x1, Long z1, double mass) {
        StackBox s;
        s.low[0] = x0, s.low[1] = 0, s.low[2] = z0;
        s.high[0] = x1, s.high[1] = 1000, s.high[2] = z1;
        s.own = LoadAt(mass, (x0 + x1) / 2.0, 500);
        return s;
    };
    struct Case {
        const char* what;
        std::vector<StackBox> boxes;
        std::vector<bool> tips;
        std::vector<double> carried;
    };
    const Case cases[] = {
        {"a plank's load over the far crate's end",
         {box(0, 0, 1000, 1000, 60), box(1000, 0, 2000, 1000, 60), box(0, 1000, 3000, 1100, 10),
          box(1500, 1100, 2500, 2100, 150)},
         {false, false, false, false},
         {0.0, 160.0, 150.0, 0.0}},
        {"a plank's load beyond the far crate",
         {box(0, 0, 1000, 1000, 60), box(1000, 0, 2000, 1000, 60), box(0, 1000, 3000, 1100, 10),
          box(2000, 1100, 3000, 2100, 150)},
         {false, false, true, false},
         {0.0, 160.0, 150.0, 0.0}},
        {"an overhang on a box on the floor", {box(0, 0, 1000, 1000, 60), box(600, 1000, 1600, 2000, 150)},
         {false, true}, {150.0, 0.0}},
        {"on an edge only", {box(0, 0, 1000, 1000, 60), box(1000, 1000, 2000, 2000, 150)}, {false, true}, {0.0, 0.0}},
        {"over nothing", {box(0, 0, 1000, 1000, 60), box(0, 1500, 1000, 2500, 150)}, {false, true}, {0.0, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<StackBox> boxes = c.boxes;
        SpreadDownwardPushing(boxes, 0);
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i].tips, c.tips[i]) << i;
            EXPECT_NEAR(boxes[i].carried.force, c.carried[i], 1e-9) << i;
        }
        // The plane's weighing marks nothing.
        boxes = c.boxes;
        SpreadDownward(boxes);
        for (const StackBox& b : boxes) EXPECT_FALSE(b.tips);
    }
}

}  // namespace
