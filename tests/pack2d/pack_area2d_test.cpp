/*
 * Checks the area between a front line and a closing line: its measures, its saved states and the
 * closing of narrow gaps. The lists are filled directly and Recalc follows, since measures such as
 * the largest point distance are kept beside the points. TestArea can refuse the strips with which
 * gaps are filled, which shows what CloseGaps does when a strip is not accepted.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "pack2d/item2d.h"
#include "pack2d/pack_area2d.h"

namespace {

using namespace KESL::Q6D;
using KESL::Long;
using KESL::ULong;

using Pts = std::vector<OutlinePoint>;

// An area that refuses strips when asked.
class TestArea : public PackArea2dImpl {
public:
    explicit TestArea(double massLimit = -1.0, bool takesStrips = true)
        : PackArea2dImpl(massLimit), takes_strips(takesStrips)
    {
    }
    bool IsSupported(const Ptr<IBoxPos2d>&) const override { return takes_strips; }

    bool takes_strips;
};

// The closing line may be left out where a test looks at the front alone.
Ptr<TestArea> Area(Pts front, Pts closing = {}, bool takesStrips = true)
{
    Ptr<TestArea> a(new TestArea(-1.0, takesStrips));
    a->point_list1.assign(front.begin(), front.end());
    a->point_list2.assign(closing.begin(), closing.end());
    a->Recalc();
    return a;
}

// Copies the points into a vector, so a line can be compared with a list written in braces.
Pts Of(const Polyline2d& p) { return Pts(p.begin(), p.end()); }

TEST(PackArea2d, NewAndRectangularAreas)
{
    const Ptr<TestArea> fresh(new TestArea(12.5));
    EXPECT_EQ(fresh->GetSquare(), 0.0);
    EXPECT_TRUE(fresh->GetPointList1()->empty());
    EXPECT_EQ(fresh->GetMaxPointDistance(), 0u);
    EXPECT_EQ(fresh->GetMassLimit(), 12.5);
    EXPECT_EQ(TestArea().GetMassLimit(), -1.0);

    const auto plane = Area({{0, 0}, {0, 5}}, {{10, 5}, {10, 0}});
    EXPECT_EQ(plane->GetSquare(), 50.0);
    // The diagonal, sqrt(125) or about 11.2, is given as 11.
    EXPECT_EQ(plane->GetMaxPointDistance(), 11u);
    // A rectangle of exactly the size of the area fits; touching the borders is allowed. A null
    // position is refused.
    EXPECT_TRUE(plane->CanPlace(Ptr<IBoxPos2d>(new BoxPos2dFake(
        Ptr<IItem2d>(new Item2dImpl("r", 10, 5, 1, 0, 0.0)), tPointNd<Long, 2>(0, 0)))));
    EXPECT_FALSE(plane->CanPlace(Ptr<IBoxPos2d>()));
    // Fewer than two points in either list: 0, whatever the other holds.
    EXPECT_EQ(Area({{0, 0}}, {{10, 5}, {10, 0}, {0, 9}})->GetMaxPointDistance(), 0u);
    EXPECT_EQ(Area({{0, 0}, {7, 7}}, {{3, 3}})->GetMaxPointDistance(), 0u);
    // Coordinates whose squares pass 64 bits. The diagonal (5.66e9) passes the
    // count range and saturates there, where a plain cast wrapped it below the
    // 4e9 of the sides.
    EXPECT_EQ(Area({{-2000000000, 0}, {2000000000, 0}}, {{0, 0}, {0, 1}})->GetMaxPointDistance(),
              ULong{4000000000u});
    EXPECT_EQ(Area({{-2000000000, -2000000000}, {-2000000000, 2000000000}}, {{2000000000, 2000000000}, {0, 0}})
                  ->GetMaxPointDistance(),
              std::numeric_limits<ULong>::max());
}

TEST(PackArea2d, StateObjects)
{
    const auto area = Area({{0, 0}, {0, 5}}, {{10, 5}, {10, 0}});
    area->direction = 1;
    area->max_chink = 2;
    Ptr<IPackArea2d> state;
    // With an empty pointer CopyTo makes the state object itself.
    area->CopyTo(state);
    ASSERT_TRUE(state);
    EXPECT_FALSE(area->IsEqual(state));  // never qualified
    area->AddQuality(0.5);
    // Emptied again, so the second state is built anew, now with the quality in it.
    state = Ptr<IPackArea2d>();
    area->CopyTo(state);
    EXPECT_TRUE(area->IsEqual(state));
    EXPECT_FALSE(area->IsEqual(Ptr<IPackArea2d>()));

    // max_break and the distance are no part of the state.
    area->max_break = 9;
    area->max_point_distance = 1;
    EXPECT_TRUE(area->IsEqual(state));

    area->point_list1.push_back({30, 0});
    // The longest distance is now from (0,5) to (30,0), sqrt(925) or about 30.4, held as 30.
    // Assign puts the old points back but leaves this 30.
    area->Recalc();
    area->direction = 0;
    area->mass_limit = 3.0;
    area->max_chink = 7;
    EXPECT_FALSE(area->IsEqual(state));
    area->Assign(state);
    EXPECT_EQ(Of(area->point_list1), (Pts{{0, 0}, {0, 5}}));
    EXPECT_EQ(area->direction, 1);
    EXPECT_EQ(area->mass_limit, -1.0);
    EXPECT_EQ(area->max_chink, 2u);
    EXPECT_EQ(area->max_break, 9u);
    // Not recomputed: still that of the outline before.
    EXPECT_EQ(area->GetMaxPointDistance(), 30u);

    // Each assignment folds the state's quality in by the running mean.
    const auto q = Area({{0, 0}, {0, 1}});
    q->AddQuality(1.0);
    Ptr<IPackArea2d> low;
    const auto other = Area({{0, 0}, {0, 1}});
    other->AddQuality(0.0);
    other->CopyTo(low);
    q->Assign(low);
    EXPECT_DOUBLE_EQ(q->GetQuality(), 0.5);
    q->Assign(low);
    EXPECT_DOUBLE_EQ(q->GetQuality(), 1.0 / 3.0);
    // A missing state changes nothing.
    q->Assign(Ptr<IPackArea2d>());
    EXPECT_EQ(Of(q->point_list1), (Pts{{0, 0}, {0, 1}}));

    // A clone takes the maxima, not the quality.
    area->max_point_distance = 11;
    const Ptr<Root> copy(area->Clone());
    const auto* c = dynamic_cast<PackArea2dImpl*>(copy.get());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->max_chink, 2u);
    EXPECT_EQ(c->max_break, 9u);
    EXPECT_EQ(c->max_point_distance, 11u);
    EXPECT_FALSE(c->HasQuality());
}

TEST(PackArea2d, CloseGaps)
{
    // The limits are inclusive: a chink 3 wide, from y = 2 to y = 5, closes at 3 and stays at 2.
    // The maxima record the widths that were closed, not the limits.
    struct Case {
        const char* name;
        Pts front;
        Long chink, brk;
        bool result;
        Pts want;
        ULong maxChink, maxBreak;
    } cases[] = {
        {"chink, walls on one line",
         {{8, 8}, {4, 8}, {4, 5}, {8, 5}, {8, 2}, {4, 2}, {4, 0}, {8, 0}},
         3, 0, true, {{8, 8}, {4, 8}, {4, 0}, {8, 0}}, 3, 0},
        {"chink one unit too wide",
         {{8, 8}, {4, 8}, {4, 5}, {8, 5}, {8, 2}, {4, 2}, {4, 0}, {8, 0}},
         2, 0, false, {{8, 8}, {4, 8}, {4, 5}, {8, 5}, {8, 2}, {4, 2}, {4, 0}, {8, 0}}, 0, 0},
        {"chink, walls ending at 3 and 4",
         {{8, 8}, {3, 8}, {3, 5}, {8, 5}, {8, 2}, {4, 2}, {4, 0}, {8, 0}},
         3, 0, true, {{8, 8}, {3, 8}, {3, 5}, {4, 5}, {4, 0}, {8, 0}}, 3, 0},
        {"break", {{0, 8}, {0, 6}, {4, 6}, {4, 5}, {8, 5}, {8, 8}}, 0, 1, true, {{0, 8}, {0, 5}, {8, 5}, {8, 8}}, 0, 1},
        {"short front", {{0, 0}, {0, 5}, {3, 5}}, 9, 9, false, {{0, 0}, {0, 5}, {3, 5}}, 0, 0},
    };
    for (const Case& c : cases) {
        const auto area = Area(c.front, {{20, 20}, {20, 0}});
        EXPECT_EQ(area->CloseGaps(c.chink, c.brk), c.result) << c.name;
        EXPECT_EQ(Of(area->point_list1), c.want) << c.name;
        EXPECT_EQ(area->GetMaxX(), c.maxChink) << c.name;
        EXPECT_EQ(area->GetMaxY(), c.maxBreak) << c.name;
        EXPECT_EQ(area->GetMaxPointDistance(), MaxPointDistance(area->point_list1, area->point_list2)) << c.name;
    }

    // Both limits 0: nothing at all, not even the distance.
    const auto idle = Area({{8, 8}, {4, 8}, {4, 5}, {8, 5}, {8, 2}, {4, 2}, {4, 0}, {8, 0}}, {{20, 20}, {20, 0}});
    // A wrong distance is planted on purpose; it would be replaced if the call went as far as
    // recomputing it.
    idle->max_point_distance = 1;
    EXPECT_FALSE(idle->CloseGaps(0, 0));
    EXPECT_EQ(idle->point_list1.size(), 8u);
    EXPECT_EQ(idle->max_point_distance, 1u);
}

TEST(PackArea2d, RefusedStripEndsTheCall)
{
    // A closable break first, then a closable chink further on.
    const Pts front{{12, 12}, {5, 12}, {5, 11}, {3, 11}, {3, 5}, {8, 5}, {8, 2}, {3, 2}, {3, 0}, {8, 0}};
    const auto area = Area(front, {{0, 0}, {0, 12}}, false);
    // True is returned although no strip was taken, so the result alone does not tell that the
    // line changed.
    EXPECT_TRUE(area->CloseGaps(5, 1));
    EXPECT_EQ(Of(area->point_list1), front);
    EXPECT_EQ(area->GetMaxX(), 0u);
    EXPECT_EQ(area->GetMaxY(), 0u);

    const auto taking = Area(front, {{0, 0}, {0, 12}}, true);
    // With strips accepted one call closes both gaps: the break from y = 11 to y = 12 and the
    // chink from y = 2 to y = 5.
    EXPECT_TRUE(taking->CloseGaps(5, 1));
    EXPECT_EQ(Of(taking->point_list1), (Pts{{12, 12}, {3, 12}, {3, 0}, {8, 0}}));
    EXPECT_EQ(taking->GetMaxX(), 3u);
    EXPECT_EQ(taking->GetMaxY(), 1u);
}

}  // namespace
