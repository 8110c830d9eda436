#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "pack2d/item2d.h"
#include "pack2d/polyline.h"

namespace {

using namespace KESL::Q6D;
using KESL::Long;
using KESL::UShort;

using Pts = std::vector<OutlinePoint>;

Polyline2d Line(std::initializer_list<OutlinePoint> pts) { return Polyline2d(pts); }
Pts Of(const Polyline2d& p) { return Pts(p.begin(), p.end()); }

Ptr<BoxPos2dFake> Rect(Long x, Long y, KESL::ULong l, KESL::ULong w)
{
    return Ptr<BoxPos2dFake>(new BoxPos2dFake(Ptr<IItem2d>(new Item2dImpl("r", l, w, 1, 0, 0.0)),
                                              tPointNd<Long, 2>(x, y)));
}

// An empty L x W area filled along x, and the same after an a x b rectangle
// at the origin.
constexpr Long L = 10, W = 5, A = 4, B = 2;
const Polyline2d kEmptyFront = Line({{0, 0}, {0, W}});
const Polyline2d kClosing = Line({{L, W}, {L, 0}});
const Polyline2d kFront = Line({{0, 0}, {A, 0}, {A, B}, {0, B}, {0, W}});

TEST(Polyline, MeasuresOfAnEmptyAndAFilledArea)
{
    EXPECT_DOUBLE_EQ(OutlineSquare(kEmptyFront, kClosing), double(L * W));
    EXPECT_TRUE(RectangleFits(*Rect(0, 0, L, W), kEmptyFront, kClosing));
    EXPECT_FALSE(RectangleFits(*Rect(0, 0, L + 1, W), kEmptyFront, kClosing));

    EXPECT_DOUBLE_EQ(OutlineSquare(kFront, kClosing), 42.0);
    EXPECT_EQ(OutlinePerimeter(kFront, 0), 9);
    EXPECT_EQ(AxisLength(kFront, 0, true), 4);
    EXPECT_EQ(DepthRange(kFront, 0, kClosing), std::make_pair(Long{6}, Long{10}));
    EXPECT_EQ(ReverseLength(kFront, 0), 0);
    const ImpasseStat s = ImpasseStatistics(kFront);
    const double got[] = {s.mean_w, s.disp_w, s.mean_d, s.disp_d, s.mean_f, s.disp_f};
    const double want[] = {2, 0, 4, 0, 2, 0};
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(got[i], want[i]) << i;

    // The closing line as one segment gives the same square.
    EXPECT_DOUBLE_EQ(OutlineSquareWithSegment(kFront, tPointNd<Long, 2>(L, W), tPointNd<Long, 2>(L, 0)), 42.0);
    // One that goes back against its direction counts the way back.
    EXPECT_EQ(ReverseLength(Line({{0, 0}, {0, 4}, {2, 4}, {2, 1}, {0, 1}, {0, 6}}), 0), 3);
}

TEST(Polyline, ShortOutlinesGiveNeutralAnswers)
{
    const Polyline2d none;
    const Polyline2d one = Line({{3, 3}});
    std::vector<OutlinePoint> v{{1, 1}};
    ClosedOutline(v, none, kClosing);
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(OutlineSquare(none, kClosing), 0.0);
    for (const Polyline2d* p : {&none, &one}) {
        EXPECT_EQ(OutlinePerimeter(*p, 0), 0);
        EXPECT_EQ(AxisLength(*p, 1, false), 0);
        EXPECT_EQ(DepthRange(*p, 0, kClosing), std::make_pair(Long{-1}, Long{-1}));
        EXPECT_EQ(DepthRange(kFront, 0, *p), std::make_pair(Long{-1}, Long{-1}));
        EXPECT_EQ(ReverseLength(*p, 0), 0);
        EXPECT_EQ(ImpasseStatistics(*p).mean_w, 0.0);
        EXPECT_FALSE(RectangleFits(*Rect(0, 0, 1, 1), *p, none));
        Polyline2d copy = *p;
        EXPECT_EQ(SimplifyOutline(copy), 0u);
        EXPECT_FALSE(AddRectAtCorner(copy, copy.begin(), Item2dImpl("r", 1, 1, 1, 0, 0.0), 0, 0));
        EXPECT_EQ(Of(copy), Of(*p));
    }
}

TEST(Polyline, SimplifyAndSplit)
{
    Polyline2d p = Line({{0, 0}, {0, 0}, {0, 5}, {0, 9}, {3, 9}});
    EXPECT_EQ(SimplifyOutline(p), 2u);
    EXPECT_EQ(Of(p), (Pts{{0, 0}, {0, 9}, {3, 9}}));
    Polyline2d two = Line({{0, 0}, {0, 0}});
    EXPECT_EQ(SimplifyOutline(two), 0u);
    // A spike on one line goes like a straight run, and what it leaves behind too.
    Polyline2d spike = Line({{0, 0}, {5, 0}, {2, 0}, {2, 3}});
    EXPECT_EQ(SimplifyOutline(spike), 1u);
    EXPECT_EQ(Of(spike), (Pts{{0, 0}, {2, 0}, {2, 3}}));

    Polyline2d s = Line({{0, 0}, {0, 10}});
    const auto at = SplitAtProjection(s, 0, tPointNd<Long, 2>(7, 4));
    EXPECT_EQ(Of(s), (Pts{{0, 0}, {0, 4}, {0, 4}, {0, 10}}));
    ASSERT_NE(at, s.end());
    EXPECT_EQ(std::distance(s.begin(), at), 1);
    EXPECT_EQ(SplitAtProjection(s, 0, tPointNd<Long, 2>(7, 10)), s.end());
    EXPECT_EQ(s.size(), 4u);
    s.label = "front";
    const Polyline2d copy = s;
    EXPECT_EQ(copy.label, "front");
}

TEST(Polyline, AddRectAtCorner)
{
    const Item2dImpl item("r", A, B, 1, 0, 0.0);
    Polyline2d p = kEmptyFront;
    EXPECT_TRUE(AddRectAtCorner(p, p.begin(), item, 0, 0));
    EXPECT_EQ(Of(p), Of(kFront));

    // Turned (orientation 1) at the last point, extending toward smaller y.
    Polyline2d q = kEmptyFront;
    EXPECT_TRUE(AddRectAtCorner(q, std::prev(q.end()), item, 2, 1));
    EXPECT_EQ(Of(q), (Pts{{0, 0}, {0, W - A}, {B, W - A}, {B, W}, {0, W}}));

    // At the inner corner (4,2) of the front: a direction against neither
    // edge meeting there is refused.
    Polyline2d f = kFront;
    const auto inner = std::next(f.begin(), 2);
    EXPECT_EQ(CornerCode(*std::prev(inner), *inner, *std::next(inner)), 3);
    EXPECT_FALSE(AddRectAtCorner(f, inner, item, 0, 0));
    EXPECT_EQ(Of(f), Of(kFront));
    EXPECT_TRUE(AddRectAtCorner(f, std::next(f.begin(), 3), Item2dImpl("s", 3, 3, 1, 0, 0.0), 0, 0));
    EXPECT_EQ(Of(f), (Pts{{0, 0}, {A, 0}, {A, B}, {3, B}, {3, W}, {0, W}}));
    EXPECT_FALSE(AddRectAtCorner(f, f.end(), item, 0, 0));
}

TEST(Polyline, SpliceRectangleByEachTouchingRule)
{
    struct Case {
        const char* name;
        Polyline2d line;
        Long x, y;
        KESL::ULong l, w;
        Pts want;
    } cases[] = {
        // A corner of the rectangle is a point of the outline.
        {"corner on the outline", Line({{0, 0}, {0, W}}), 0, 0, 4, 2, {{0, 0}, {4, 0}, {4, 2}, {0, 2}, {0, W}}},
        // A corner lies inside a segment.
        {"corner inside a segment", Line({{0, 0}, {0, W}}), 0, 1, 4, 2,
         {{0, 0}, {0, 1}, {4, 1}, {4, 3}, {0, 3}, {0, W}}},
        // An outline point lies inside an edge of the rectangle.
        {"outline point inside an edge", Line({{0, 0}, {0, 2}, {3, 2}}), -1, 2, 2, 2,
         {{0, 0}, {0, 2}, {1, 2}, {1, 4}, {-1, 4}, {-1, 2}, {3, 2}}},
    };
    for (Case& c : cases) {
        EXPECT_TRUE(SpliceRectangle(c.line, Ptr<IBoxPos2d>(Rect(c.x, c.y, c.l, c.w)))) << c.name;
        EXPECT_EQ(Of(c.line), c.want) << c.name;
    }
    Polyline2d away = kEmptyFront;
    EXPECT_FALSE(SpliceRectangle(away, Ptr<IBoxPos2d>(Rect(3, 3, 1, 1))));
    EXPECT_FALSE(SpliceRectangle(away, Ptr<IBoxPos2d>()));
    EXPECT_EQ(Of(away), Of(kEmptyFront));
}

// A split only imagined answers as the split list does, also for rectangles
// whose edges run through the split point, where the two answers of the
// unsplit line may differ.
TEST(Polyline, ImaginedSplitAgreesWithTheSplitList)
{
    const Polyline2d front = Line({{0, 0}, {4, 0}, {4, 2}, {0, 2}, {0, 10}});
    const Polyline2d closing = Line({{10, 10}, {10, 4}, {10, 0}});
    OutlineSplit at;
    ASSERT_TRUE(FindProjection(front, 0, tPointNd<Long, 2>(10, 4), at));
    EXPECT_EQ(std::distance(front.begin(), at.after), 3);
    EXPECT_EQ(at.point, (OutlinePoint{0, 4}));
    EXPECT_FALSE(FindProjection(front, 0, tPointNd<Long, 2>(10, 10), at));
    EXPECT_FALSE(FindProjection(front, 2, tPointNd<Long, 2>(10, 4), at));
    ASSERT_TRUE(FindProjection(front, 0, tPointNd<Long, 2>(10, 4), at));
    Polyline2d split = front;
    SplitAtProjection(split, 0, tPointNd<Long, 2>(10, 4));

    struct Case {
        OutlinePoint lo, hi;
    } cases[] = {{{0, 4}, {3, 6}}, {{0, 2}, {3, 4}}, {{-1, 4}, {2, 6}}, {{-1, 3}, {2, 4}},
                 {{0, 3}, {5, 5}}, {{4, 0}, {10, 4}}, {{-2, 4}, {0, 6}}, {{0, 4}, {10, 10}}};
    for (const Case& c : cases) {
        const auto rect = Rect(c.lo.x, c.lo.y, static_cast<KESL::ULong>(c.hi.x - c.lo.x),
                               static_cast<KESL::ULong>(c.hi.y - c.lo.y));
        EXPECT_EQ(RectangleFits(c.lo, c.hi, front, closing, &at), RectangleFits(*rect, split, closing))
            << c.lo.x << "," << c.lo.y;
        EXPECT_EQ(RectangleFits(c.lo, c.hi, front, closing), RectangleFits(*rect, front, closing))
            << c.lo.x << "," << c.lo.y;
    }
}

TEST(Polyline, FreeRegionTests)
{
    // Touching at an end or overlapping on one line is no crossing.
    struct Seg {
        OutlinePoint a, b, c, d;
        bool cross;
    } segs[] = {
        {{0, 0}, {0, 4}, {-1, 2}, {1, 2}, true},
        {{0, 0}, {0, 4}, {0, 2}, {1, 2}, false},
        {{0, 0}, {0, 4}, {-1, 4}, {1, 4}, false},
        {{0, 0}, {0, 4}, {0, 1}, {0, 6}, false},
        {{0, 0}, {4, 0}, {2, -1}, {2, 1}, true},
    };
    for (const Seg& s : segs) EXPECT_EQ(SegmentsCross(s.a, s.b, s.c, s.d), s.cross);

    // A corner exactly on the outline counts as inside when moved inward.
    EXPECT_TRUE(CornerInsideOutline({A, 0}, 0, kFront, kClosing));
    EXPECT_TRUE(CornerInsideOutline({L, W}, 3, kFront, kClosing));
    EXPECT_FALSE(CornerInsideOutline({A, 0}, 1, kFront, kClosing));
    // Beside the placed rectangle fits; reaching across the front into it does not.
    EXPECT_TRUE(RectangleFits(*Rect(A, 0, L - A, W), kFront, kClosing));
    EXPECT_TRUE(RectangleFits(*Rect(0, B, L, W - B), kFront, kClosing));
    EXPECT_FALSE(RectangleFits(*Rect(A - 1, 0, 2, 2), kFront, kClosing));
    EXPECT_FALSE(RectangleFits(*Rect(0, B - 1, 3, 2), kFront, kClosing));

    const auto r = Rect(1, 1, 4, 2);
    EXPECT_TRUE(IsInsideBox(*r, {2, 2}));
    EXPECT_FALSE(IsInsideBox(*r, {1, 2}));
    EXPECT_EQ(CornerIndexAt(*r, {5, 3}), 3);
    EXPECT_EQ(CornerIndexAt(*r, {5, 2}), 8);
    EXPECT_EQ(CornerIndexOnSegment(*r, {5, 0}, {5, 9}), 1);
    EXPECT_EQ(CornerIndexOnSegment(*r, {5, 1}, {5, 9}), 3);
    EXPECT_TRUE(IsInsideSegment({0, 2}, {0, 5}, {0, 0}));
    EXPECT_FALSE(IsInsideSegment({0, 5}, {0, 5}, {0, 0}));
    const tPointNd<Long, 2> shifted = ShiftPoint(tPointNd<Long, 2>(1, 2), 1, -5);
    EXPECT_EQ(shifted, (tPointNd<Long, 2>(1, -3)));
}

}  // namespace
