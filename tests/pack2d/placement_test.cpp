/*
 * Checks how a rectangle is put at a corner of an area and how the outline changes with it.
 * FindPlace places on the area itself, while MakeCandidate works on a copy, which Commit then
 * takes over into the area. The two long loops compare the quick answers of MakeCandidate with a
 * BoxedPackVol2dImpl built for the same corner, item, direction and orientation. The rest covers
 * mass limits, saved states, attached 3D boxes and the point distance that is computed only when
 * asked for.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "pack2d/boxed_area2d.h"
#include "pack2d/item2d.h"
#include "model/item_impl.h"
#include "placement/box_pos.h"

namespace {

using namespace KESL::Q6D;
using KESL::Long;
using KESL::ULong;
using KESL::UShort;

using Pts = std::vector<OutlinePoint>;
using P2 = tPointNd<Long, 2>;

Pts Of(const Polyline2d& p) { return Pts(p.begin(), p.end()); }

// 10 x 5 filled along +x.
Ptr<PackArea2dImpl> Plane(double massLimit = -1.0)
{
    Ptr<PackArea2dImpl> a(new PackArea2dImpl(massLimit));
    a->point_list1.assign({{0, 0}, {0, 5}});
    a->point_list2.assign({{10, 5}, {10, 0}});
    // The points were assigned directly, so the values derived from them are refreshed before the
    // area is used.
    a->Recalc();
    return a;
}

Ptr<IItem2d> Item(ULong l, ULong w, double mass = 0.0)
{
    return Ptr<IItem2d>(new Item2dImpl("i", l, w, 1, 0, mass));
}

TEST(Placement, CornersDirectionsAndOrientations)
{
    // Corners are numbered through the front line first and then the closing line, here 0 and 1,
    // then 2 and 3. Direction 2 lays the rectangle downward from its corner: from (0,5) a width of
    // 2 gives y = 5 - 2 = 3.
    struct Case {
        const char* name;
        ULong corner;
        UShort direction, orientation;
        bool placed;
        P2 pos;
        ULong alongX, alongY;
    } cases[] = {
        {"corner 0", 0, 0, 0, true, P2(0, 0), 4, 2},
        {"corner 1 downward", 1, 2, 0, true, P2(0, 3), 4, 2},
        {"corner 1 upward leaves the outline", 1, 0, 0, false, P2(), 0, 0},
        {"turned", 0, 0, 1, true, P2(0, 0), 2, 4},
        {"first closing-line point", 2, 0, 0, false, P2(), 0, 0},
        {"past the lists", 4, 0, 0, false, P2(), 0, 0},
        {"far past the lists", 1000, 0, 0, false, P2(), 0, 0},
    };
    for (const Case& c : cases) {
        // A new area for each case, because a successful FindPlace changes it.
        const auto area = Plane();
        const Ptr<IBoxPos2d> box = area->FindPlace(c.corner, Item(4, 2), c.direction, c.orientation);
        ASSERT_EQ(bool(box), c.placed) << c.name;
        if (!box) {
            EXPECT_EQ(Of(area->point_list1), (Pts{{0, 0}, {0, 5}})) << c.name;
            continue;
        }
        EXPECT_EQ(box->GetPos(), c.pos) << c.name;
        EXPECT_EQ(ULong(box->MaxCoord(0) - box->MinCoord(0)), c.alongX) << c.name;
        EXPECT_EQ(ULong(box->MaxCoord(1) - box->MinCoord(1)), c.alongY) << c.name;
        // 50 less the 4 x 2 rectangle, whichever way it is turned.
        EXPECT_EQ(area->GetSquare(), 42.0) << c.name;
    }

    // After one placement the inner corner (4,2) has corner code 3: the
    // direction 0 differs in both bits, though the rectangle would fit.
    const auto area = Plane();
    ASSERT_TRUE(area->FindPlace(0, Item(4, 2), 0, 0));
    EXPECT_EQ(Of(area->point_list1), (Pts{{0, 0}, {4, 0}, {4, 2}, {0, 2}, {0, 5}}));
    EXPECT_FALSE(area->FindPlace(2, Item(1, 1), 0, 0));
    EXPECT_TRUE(area->FindPlace(2, Item(1, 1), 3, 0) == nullptr);  // would overlap the first
    // Corner 1 is now (4,0), the foot of the first rectangle, and the second stands beside it.
    EXPECT_TRUE(area->FindPlace(1, Item(1, 1), 0, 0));
    // Larger than the free square: refused before anything else.
    EXPECT_FALSE(Plane()->FindPlace(0, Item(11, 5), 0, 0));
}

TEST(Placement, ClosingLineCorner)
{
    // After a 4 x 2 rectangle, with a closing line that steps at y = 3.
    auto make = [] {
        // The front has five points after the placement, numbered 0 to 4, so the three closing
        // points assigned below are corners 5, 6 and 7.
        const auto area = Plane();
        EXPECT_TRUE(area->FindPlace(0, Item(4, 2), 0, 0));
        area->point_list2.assign({{10, 5}, {10, 3}, {10, 0}});
        return area;
    };
    // Corner 6 is (10,3), projected across the packing axis onto the front
    // edge (0,2)-(0,5): a rectangle from there down that overlaps the first
    // is refused, and the two equal points stay.
    const Pts projected{{0, 0}, {4, 0}, {4, 2}, {0, 2}, {0, 3}, {0, 3}, {0, 5}};
    const auto area = make();
    // The constructor works on its own copy of the area. A missing box is the sign of the refusal,
    // and the copy still shows how far the line had been changed.
    const Ptr<BoxedPackVol2dImpl> refused(new BoxedPackVol2dImpl(*area, 6, Item(3, 3), 2, 0, -1.0));
    EXPECT_FALSE(refused->GetPlacedBox());
    EXPECT_EQ(Of(refused->point_list1), projected);
    EXPECT_EQ(refused->GetMaxPointDistance(), MaxPointDistance(refused->point_list1, refused->point_list2));
    // Unlike a refusal at a front corner, this one leaves the projected points in the area's own
    // line. They are two equal points on a straight edge, so the outline encloses the same region.
    EXPECT_FALSE(area->FindPlace(6, Item(3, 3), 2, 0));
    EXPECT_EQ(Of(area->point_list1), projected);
    // The next successful placement simplifies them away.
    ASSERT_TRUE(area->FindPlace(1, Item(3, 2), 0, 0));
    EXPECT_EQ(Of(area->point_list1), (Pts{{0, 0}, {7, 0}, {7, 2}, {0, 2}, {0, 5}}));

    // One that fits under the step fills it along the wall.
    const auto fits = make();
    // From (0,3) downward with a width of 1 the rectangle covers y = 2 to 3 and rests on the first
    // one, hence the position (0,2).
    const Ptr<IBoxPos2d> box = fits->FindPlace(6, Item(3, 1), 2, 0);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->GetPos(), P2(0, 2));
    EXPECT_EQ(Of(fits->point_list1), (Pts{{0, 0}, {4, 0}, {4, 2}, {3, 2}, {3, 3}, {0, 3}, {0, 5}}));
    // A level that lies on no front edge across the packing axis is refused.
    EXPECT_FALSE(make()->FindPlace(7, Item(1, 1), 0, 0));
}

TEST(Placement, MassLimitAndCandidates)
{
    // A heavier item than the limit still gets its place here, and the rest stops at 0 instead of
    // 100 - 130 = -30. The limit of -1 means none and stays.
    struct Case {
        double limit, mass, left;
    } cases[] = {{100, 30, 70}, {100, 130, 0}, {-1.0, 30, -1.0}};
    for (const Case& c : cases) {
        const auto area = Plane(c.limit);
        const Ptr<IPackArea2d> cand = area->MakeCandidate(0, Item(4, 2, c.mass), 0, 0);
        ASSERT_TRUE(cand);
        EXPECT_EQ(cand->GetMassLimit(), c.left);
        // The area that was asked keeps its limit and its two points; the changes are in the
        // candidate alone.
        EXPECT_EQ(area->GetMassLimit(), c.limit);
        EXPECT_EQ(area->point_list1.size(), 2u);
        EXPECT_EQ(cand->GetMaxX(), 0u);
        EXPECT_FALSE(cand->HasQuality());
    }
    const auto area = Plane(100);
    // At corner 1 direction 0 leads out of the outline, and 6 lies past the four points. Both
    // refusals leave line and mass limit untouched.
    EXPECT_FALSE(area->MakeCandidate(1, Item(4, 2, 30), 0, 0));
    EXPECT_FALSE(area->MakeCandidate(6, Item(4, 2, 30), 0, 0));
    EXPECT_EQ(Of(area->point_list1), (Pts{{0, 0}, {0, 5}}));
    EXPECT_EQ(area->GetMassLimit(), 100.0);
}

// The tests run on the area itself must answer as a candidate copy does:
// every corner (past the lists too), direction and orientation, on fronts
// with steps and closing lines with several points, along both axes.
TEST(Placement, TestsOnTheAreaAgreeWithACandidateCopy)
{
    // The last shape is filled along y, with its front at the bottom and its closing line at y =
    // 6.
    struct Shape {
        Pts front, closing;
        UShort direction;
    } shapes[] = {
        {{{0, 0}, {0, 5}}, {{10, 5}, {10, 0}}, 0},
        {{{0, 0}, {4, 0}, {4, 2}, {0, 2}, {0, 5}}, {{10, 5}, {10, 3}, {10, 0}}, 0},
        {{{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}, {0, 5}}, {{10, 5}, {10, 4}, {10, 1}, {10, 0}}, 0},
        {{{0, 0}, {3, 0}, {3, 3}, {6, 3}, {6, 1}, {9, 1}, {9, 0}, {10, 0}}, {{10, 6}, {7, 6}, {4, 6}, {0, 6}}, 1},
    };
    // 10 x 6 is larger than the free square of every shape, the largest being 50, so the case
    // where an item fits nowhere is covered too.
    const Ptr<IItem2d> items[] = {Item(4, 2), Item(1, 1), Item(3, 3), Item(2, 5), Item(10, 6)};
    for (const Shape& shape : shapes)
        for (const Ptr<IItem2d>& item : items)
            for (UShort o = 0; o < 2; ++o) {
                bool any = false;
                // One more than there are points, so the first index past both lists is tried as
                // well.
                const ULong corners = shape.front.size() + shape.closing.size() + 1;
                for (ULong c = 0; c < corners; ++c)
                    for (UShort d = 0; d < 4; ++d) {
                        // Built anew for each combination, so that nothing left by one test can
                        // help or hinder the next.
                        const auto area = Plane();
                        area->point_list1.assign(shape.front.begin(), shape.front.end());
                        area->point_list2.assign(shape.closing.begin(), shape.closing.end());
                        area->direction = shape.direction;
                        area->Recalc();
                        // The reference answer: the constructor makes the copy and tries the
                        // placement on it, and a box is there only if it succeeded.
                        const Ptr<BoxedPackVol2dImpl> copy(new BoxedPackVol2dImpl(*area, c, item, d, o, -1.0));
                        const Ptr<IPackArea2d> cand = area->MakeCandidate(c, item, d, o);
                        const auto where = ::testing::Message() << "shape " << &shape - shapes << " item "
                                                                << item->GetSize(0) << "x" << item->GetSize(1)
                                                                << " corner " << c << " d " << d << " o " << o;
                        ASSERT_EQ(bool(cand), bool(copy->GetPlacedBox())) << where;
                        any = any || cand;
                        if (!cand) continue;
                        EXPECT_EQ(cand->GetPlacedBox()->GetPos(), copy->GetPlacedBox()->GetPos()) << where;
                        EXPECT_EQ(Of(*cand->GetPointList1()), Of(copy->point_list1)) << where;
                        // The test run on the area itself must leave its front as it was, also
                        // when it succeeds.
                        EXPECT_EQ(Of(area->point_list1), shape.front) << where;
                    }
                const auto area = Plane();
                area->point_list1.assign(shape.front.begin(), shape.front.end());
                area->point_list2.assign(shape.closing.begin(), shape.closing.end());
                area->direction = shape.direction;
                // TakesSomewhere must find a place exactly when one of the corners and directions
                // tried above gave a candidate.
                EXPECT_EQ(area->TakesSomewhere(item, o), any) << "shape " << &shape - shapes << " o " << o;
            }
}

// A step's held layout must answer as the lines do, with the items and
// both turns of each changing from one test to the next.
TEST(Placement, HeldOutlineAnswersAsTheLines)
{
    struct Shape {
        Pts front, closing;
        UShort direction;
    } shapes[] = {
        {{{0, 0}, {0, 5}}, {{10, 5}, {10, 0}}, 0},
        {{{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}, {0, 5}}, {{10, 5}, {10, 4}, {10, 1}, {10, 0}}, 0},
        {{{0, 0}, {3, 0}, {3, 3}, {6, 3}, {6, 1}, {9, 1}, {9, 0}, {10, 0}}, {{10, 6}, {7, 6}, {4, 6}, {0, 6}}, 1},
        // No closing line: nothing fits.
        {{{0, 0}, {0, 5}}, {}, 0},
    };
    // 60 x 1 is longer than any of the shapes, in either turn.
    const Ptr<IItem2d> items[] = {Item(4, 2), Item(1, 1), Item(3, 1), Item(2, 5), Item(10, 6), Item(60, 1)};
    for (const Shape& shape : shapes) {
        // One area serves all the tests of a shape, in contrast to the test above, because what is
        // kept from one call to the next is the point here.
        const auto held = Plane();
        held->point_list1.assign(shape.front.begin(), shape.front.end());
        held->point_list2.assign(shape.closing.begin(), shape.closing.end());
        held->direction = shape.direction;
        held->Recalc();
        // The hold lasts as long as this object. It is declared after the area and so ends before
        // the area is let go.
        const PackArea2dImpl::OutlineHold hold(*held);
        const ULong corners = shape.front.size() + shape.closing.size() + 1;
        for (ULong c = 0; c < corners; ++c)
            for (UShort d = 0; d < 4; ++d)
                for (const Ptr<IItem2d>& item : items)
                    for (UShort o : {0, 1, 3, 2}) {
                        const Ptr<BoxedPackVol2dImpl> copy(new BoxedPackVol2dImpl(*held, c, item, d, o, -1.0));
                        const Ptr<IPackArea2d> cand = held->MakeCandidate(c, item, d, o);
                        const auto where = ::testing::Message() << "shape " << &shape - shapes << " item "
                                                                << item->GetSize(0) << "x" << item->GetSize(1)
                                                                << " corner " << c << " d " << d << " o " << o;
                        ASSERT_EQ(bool(cand), bool(copy->GetPlacedBox())) << where;
                        if (cand) {
                            EXPECT_EQ(cand->GetPlacedBox()->GetPos(), copy->GetPlacedBox()->GetPos()) << where;
                        }
                    }
        // After all the requests the front still has its first points.
        EXPECT_EQ(Of(held->point_list1), shape.front);
    }
}

// Lines changed under a hold, or after it, are what the tests read.
TEST(Placement, ChangedLinesLeaveTheHeldLayout)
{
    const auto area = Plane();
    const Ptr<IItem2d> item = Item(4, 2);
    {
        const PackArea2dImpl::OutlineHold hold(*area);
        // This first request is answered from the lines as they were when the hold began.
        ASSERT_TRUE(area->MakeCandidate(0, item, 0, 0));
        // The closing line moves in to x = 3, so a length of 4 no longer fits while 2 x 3 does. An
        // answer from the earlier layout would still accept the first.
        area->point_list2.assign({{3, 5}, {3, 2}, {3, 0}});
        EXPECT_FALSE(area->MakeCandidate(0, item, 0, 0));
        EXPECT_TRUE(area->MakeCandidate(0, Item(2, 3), 0, 0));
    }
    // This line has as many points as the one at the start, so a comparison of the point counts
    // alone would not notice the change.
    area->point_list2.assign({{3, 5}, {3, 0}});
    EXPECT_FALSE(area->MakeCandidate(0, item, 0, 0));
    area->point_list2.assign({{10, 5}, {10, 0}});
    EXPECT_TRUE(area->MakeCandidate(0, item, 0, 0));
}

TEST(Placement, CommitAndAttach)
{
    // Commit keeps the larger of the two chink widths: 8 against 5 stays 8, and 8 against 12
    // becomes 12.
    for (auto [own, other, want] : {std::tuple<ULong, ULong, ULong>{8, 5, 8}, {8, 12, 12}}) {
        const auto area = Plane();
        area->max_chink = own;
        const Ptr<IPackArea2d> cand = area->MakeCandidate(0, Item(4, 2), 0, 0);
        // Set by hand, since no gap was closed in this candidate.
        dynamic_cast<PackArea2dImpl&>(*cand).max_chink = other;
        area->Commit(*cand);
        EXPECT_EQ(area->max_chink, want);
        // The outline and its distance come from the candidate, whereas the area is left without a
        // quality.
        EXPECT_EQ(Of(area->point_list1), Of(*cand->GetPointList1()));
        EXPECT_FALSE(area->HasQuality());
        EXPECT_EQ(area->GetMaxPointDistance(), cand->GetMaxPointDistance());
    }

    // A candidate that takes over a plain area gets no box.
    const auto area = Plane();
    const Ptr<IPackArea2d> cand = area->MakeCandidate(0, Item(4, 2), 0, 0);
    ASSERT_TRUE(cand->GetPlacedBox());
    // The box describes a placement in the old outline, so it must go when the outline is replaced
    // by one that has none.
    cand->Commit(*Plane());
    EXPECT_FALSE(cand->GetPlacedBox());

    // A box touching the front line is spliced in; one that does not is refused.
    const Ptr<Item3dImpl> box(new Item3dImpl("b", 4, 2, 1, 1, 0, 0.0));
    const auto plane = Plane();
    // Only the footprint counts, 4 along x and 2 along y, and the line changes as it does for a
    // flat rectangle of that size.
    EXPECT_TRUE(plane->AttachBox(Ptr<IBoxPos3d>(new BoxPos3dImpl(box, 0, tPointNd<Long, 3>(0, 0, 0)))));
    EXPECT_EQ(Of(plane->point_list1), (Pts{{0, 0}, {4, 0}, {4, 2}, {0, 2}, {0, 5}}));
    // This box covers x = 6 to 10 and y = 1 to 3. It reaches the closing line but not the front,
    // and the front keeps its five points.
    EXPECT_FALSE(plane->AttachBox(Ptr<IBoxPos3d>(new BoxPos3dImpl(box, 0, tPointNd<Long, 3>(6, 1, 0)))));
    EXPECT_EQ(plane->point_list1.size(), 5u);
}

TEST(Placement, CandidateStates)
{
    const auto area = Plane();
    const Ptr<IPackArea2d> cand = area->MakeCandidate(0, Item(4, 2), 0, 0);
    // A reference to the object that the pointer owns, so the candidate must stay alive for the
    // whole test.
    auto& c = dynamic_cast<BoxedPackVol2dImpl&>(*cand);
    Ptr<IPackArea2d> state;
    c.CopyTo(state);
    // A candidate without a quality does not equal its own state, just like a plain area.
    EXPECT_FALSE(c.IsEqual(state));
    c.AddQuality(1.0);
    state = Ptr<IPackArea2d>();
    c.CopyTo(state);
    EXPECT_TRUE(c.IsEqual(state));
    // The state shares the box with the candidate, so the box can come back as the same object
    // later.
    EXPECT_TRUE(state->GetPlacedBox() == c.GetPlacedBox());
    const Ptr<IBoxPos2d> box = c.GetPlacedBox();
    c.ReleasePlacedBox();
    // The box belongs to the state: with it gone the two differ, though line and quality are the
    // same.
    EXPECT_FALSE(c.IsEqual(state));

    // Assign takes the very box back and brings the distance up to date.
    c.point_list1.assign({{0, 0}, {0, 1}});
    c.Assign(state);
    EXPECT_TRUE(c.GetPlacedBox() == box);
    EXPECT_EQ(c.GetMaxPointDistance(), MaxPointDistance(c.point_list1, c.point_list2));
    // A plain area's state is no candidate's: nothing changes.
    Ptr<IPackArea2d> plain;
    area->CopyTo(plain);
    c.Assign(plain);
    EXPECT_TRUE(c.GetPlacedBox() == box);

    // Two candidates sharing a box, cloned through one map, share one copy.
    const Ptr<BoxedPackVol2dImpl> twin(new BoxedPackVol2dImpl);
    twin->placed_box = box;
    // The map remembers which copy belongs to which original. Both clones need the same map, or
    // the shared box would be copied twice.
    CopyMap map;
    const Ptr<Root> a(c.Clone(&map));
    const Ptr<Root> b(twin->Clone(&map));
    const auto* ca = dynamic_cast<BoxedPackVol2dImpl*>(a.get());
    const auto* cb = dynamic_cast<BoxedPackVol2dImpl*>(b.get());
    ASSERT_TRUE(ca && cb && ca->placed_box);
    EXPECT_TRUE(ca->placed_box == cb->placed_box);
    EXPECT_FALSE(ca->placed_box == box);
}

TEST(Placement, LazyDistanceAgreesWithTheEagerRule)
{
    const auto area = Plane();
    // Computes the distance from the present points, without the value kept in the area.
    auto fresh = [](IPackArea2d& a) { return MaxPointDistance(*a.GetPointList1(), *a.GetPointList2()); };
    ASSERT_TRUE(area->FindPlace(0, Item(4, 2), 0, 0));
    EXPECT_EQ(area->GetMaxPointDistance(), fresh(*area));
    // Corner 3 is (0,2), on top of the first rectangle, and the 3 x 3 square reaches from there to
    // the upper border at y = 5.
    ASSERT_TRUE(area->FindPlace(3, Item(3, 3), 0, 0));
    EXPECT_EQ(area->GetMaxPointDistance(), fresh(*area));
    const Ptr<IPackArea2d> cand = area->MakeCandidate(1, Item(2, 2), 0, 0);
    ASSERT_TRUE(cand);
    // Closing gaps may change the line again before the distance has been read, so a value worked
    // out earlier would not do.
    cand->CloseGaps(3, 3);
    EXPECT_EQ(cand->GetMaxPointDistance(), fresh(*cand));
    const Ptr<Root> copy(dynamic_cast<PackArea2dImpl&>(*cand).Clone());
    EXPECT_EQ(dynamic_cast<PackArea2dImpl&>(*copy).GetMaxPointDistance(), fresh(*cand));
    area->Commit(*cand);
    EXPECT_EQ(area->GetMaxPointDistance(), fresh(*area));
    // A plain area's Assign keeps the value of the outline before it.
    Ptr<IPackArea2d> state;
    Plane()->CopyTo(state);
    // The distance has not been read since this call. If it is still pending, Assign has to settle
    // it from the old points before it replaces them; afterwards they are gone.
    area->Recalc();
    const ULong before = fresh(*area);
    area->Assign(state);
    EXPECT_EQ(area->GetMaxPointDistance(), before);
}

}  // namespace
