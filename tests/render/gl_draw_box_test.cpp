/*
 * Draws placed boxes through the painter while a recording GL stands in for the real one, then
 * checks the primitives that came out. The recording is read by primitive kind, colour and line
 * width, since these tell faces, inner lines, outlines and length marks apart. Helpers turn the
 * primitives into segments, faces and winding signs, so most checks don't depend on drawing order.
 * The record belongs to the fixture and grows with every call, so a test that draws more than once
 * clears it in between. The later tests cover cursor styles, input that must draw nothing, centre
 * arithmetic and the handing over of labels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/item_impl.h"
#include "model/vehicle.h"
#include "placement/block_multi.h"
#include "render/gl_draw.h"
#include "support/recording_gl.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;
using testsupport::GlPrimitive;
using testsupport::RecordingGl;

using V = std::array<double, 3>;
using Segment = std::pair<V, V>;

// These must match the painter's default colours and differ from each other, because lines are
// sorted by colour. Black with full alpha is the outline and black with zero alpha the length
// mark, so the alpha byte matters here.
constexpr ULong kItmLine = 0xFFA0A0A0u;
constexpr ULong kBlkLine = 0xFF000000u;
constexpr ULong kDarrow = 0x00000000u;

Ptr<Item3dImpl> Item(const std::string& name, ULong l, ULong w, ULong h, ULong color)
{
    return Ptr<Item3dImpl>(new Item3dImpl(name, l, w, h, 1, color, 1.0));
}

// The point is the corner with the smallest coordinates: size 100 x 80 x 60 at (10, 20, 30) ends
// at (110, 100, 90).
Ptr<IBoxPos3d> Placed(const Ptr<IItem3d>& item, UShort code, Long x, Long y, Long z)
{
    return Ptr<IBoxPos3d>(new BoxPos3dImpl(item, code, tPointNd<Long, 3>(x, y, z)));
}

// Two 100 x 80 x 60 boxes side by side along x, from the origin.
Ptr<IBoxPos3d> PairAlongX(ULong color1, ULong color2)
{
    // The first box covers x 0 to 100 and the second 100 to 200, so they meet in the plane x =
    // 100. The two eights appear again in the name of the block, "(a<8-8>b)".
    const Ptr<IItem3d> block(new Block3dMulti(Item("a", 100, 80, 60, color1), 8, Item("b", 100, 80, 60, color2), 8));
    return Placed(block, 0, 0, 0, 0);
}

std::array<Long, 3> Coords(const tPointNd<Long, 3>& p) { return {p[0], p[1], p[2]}; }

using testsupport::ColorWord;

std::vector<GlPrimitive> Drawn(const std::vector<GlPrimitive>& all, GLPrimitive mode, ULong color, double width)
{
    // All three properties must match exactly, alpha included. A primitive with an unexpected
    // width or opacity is therefore left out of the result and shows up as a missing one in the
    // caller's count.
    std::vector<GlPrimitive> out;
    for (const GlPrimitive& p : all)
        if (p.mode == mode && ColorWord(p.color) == color && p.width == width) out.push_back(p);
    return out;
}

// Segments with their ends in a fixed order, to compare as sets.
std::set<Segment> Segments(const std::vector<GlPrimitive>& lines)
{
    // A set drops repeats: an edge drawn once by each of two neighbouring boxes counts as one
    // segment. Tests that care about the number of lines count the primitives instead.
    std::set<Segment> out;
    for (const GlPrimitive& p : lines) {
        EXPECT_EQ(p.vertices.size(), 2u);
        // std::minmax returns references here, which is fine because the vertices outlive the
        // statement and the insertion copies them. The checked access throws on a primitive with
        // too few vertices, as the expectation above only records the failure.
        out.insert(std::minmax(p.vertices.at(0), p.vertices.at(1)));
    }
    return out;
}

// The faces of the quads of the primitives, four vertices each.
std::vector<std::vector<V>> Faces(const std::vector<GlPrimitive>& quads)
{
    std::vector<std::vector<V>> out;
    for (const GlPrimitive& p : quads) {
        EXPECT_EQ(p.vertices.size() % 4, 0u);
        // One primitive may carry several faces, so it is cut into groups of four. An incomplete
        // group at the end is dropped after the failure has been noted.
        for (std::size_t i = 0; i + 4 <= p.vertices.size(); i += 4)
            out.emplace_back(p.vertices.begin() + long(i), p.vertices.begin() + long(i) + 4);
    }
    return out;
}

// The axis on which all the points lie in one plane; -1 for none.
int FlatAxis(const std::vector<V>& pts)
{
    // Coordinates are compared exactly, which suits the whole-number positions used here. The
    // lowest matching axis wins, so points on one line parallel to z give 0 if they share both x
    // and y. An empty list also gives 0.
    for (int a = 0; a < 3; ++a)
        if (std::all_of(pts.begin(), pts.end(), [&](const V& v) { return v[a] == pts[0][a]; })) return a;
    return -1;
}

// Which way the winding of a face turns: the sign of its normal on the axis.
double Winding(const std::vector<V>& f, int axis)
{
    // Takes two edges from the first vertex and returns one component of their cross product. For
    // (0,0), (1,0), (1,1) in a z plane the edges are (1,0) and (1,1), giving 1 * 1 - 0 * 1 = 1:
    // counter-clockwise seen from the positive end of the axis. The fourth vertex is not looked
    // at.
    V u{}, w{};
    for (int i = 0; i < 3; ++i) {
        u[i] = f[1][i] - f[0][i];
        w[i] = f[2][i] - f[0][i];
    }
    const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
    return u[a1] * w[a2] - u[a2] * w[a1];
}

// Records what the painter hands its text drawer.
struct LabelCall {
    std::array<float, 6> corners;
    ULong color;
    double brightness;
    std::string text;
};
class LabelLog : public IGLText {
public:
    // The log is borrowed, not owned. The painter takes ownership of the drawer, so the test keeps
    // the vector outside to read it afterwards, and it must exist for as long as labels are drawn.
    explicit LabelLog(std::vector<LabelCall>* log) : log_(log) {}
    void DrawLabel(float x1, float y1, float z1, float x2, float y2, float z2, const ULong& color,
                   double brightness, const std::string& text) override
    {
        log_->push_back({{x1, y1, z1, x2, y2, z2}, color, brightness, text});
    }

private:
    std::vector<LabelCall>* log_;
};

// A placed box handing out elements of its own choosing.
class ChosenElements : public BoxPos3dImpl {
public:
    ChosenElements(const Ptr<IItem3d>& item, BoxPosList parts)
        : BoxPos3dImpl(item, 0, tPointNd<Long, 3>()), parts_(std::move(parts))
    {
    }
    // Replaces the elements that would come from the item, so a test can offer the painter a list
    // that no ordinary item would yield.
    BoxPosList ElementaryPositions() const override { return parts_; }

private:
    BoxPosList parts_;
};

// Every routine closes what it opens and leaves the matrix stack as it was.
class GLDrawBoxTest : public ::testing::Test {
protected:
    // Drops whatever was recorded while the members were being set up, so counts start from the
    // test body.
    void SetUp() override { gl.calls.clear(); }
    void TearDown() override { EXPECT_EQ(gl.Faults(), ""); }

    // The order of these members matters: the recorder must exist before it is installed, and the
    // painter is made after that. Destruction runs the other way round, so the painter goes while
    // the recorder is still in place.
    RecordingGl gl;
    GLInstall installed{gl};
    GLDraw painter;
};

TEST_F(GLDrawBoxTest, ASingleBoxAtFullOpacity)
{
    const Ptr<IBoxPos3d> box = Placed(Item("one", 100, 80, 60, 0x123456u), 0, 10, 20, 30);
    painter.DrawBox(box, 1.0);
    const std::vector<GlPrimitive> all = gl.Primitives();

    const std::vector<GlPrimitive> quads = Drawn(all, GLPrimitive::Quads, 0xFF123456u, 2.0);
    ASSERT_EQ(quads.size(), 1u);
    const V lo{10, 20, 30}, hi{110, 100, 90};
    std::set<std::pair<int, bool>> sides;
    for (const std::vector<V>& f : Faces(quads)) {
        const int axis = FlatAxis(f);
        ASSERT_GE(axis, 0);
        // Faces lie 1 unit inside the box along their own axis: x is 11 or 109 for a box from 10
        // to 110. A face that is not at the lower position has to be at the upper one, or the next
        // check fails.
        const bool at_min = f[0][axis] == lo[axis] + 1;
        EXPECT_EQ(f[0][axis], at_min ? lo[axis] + 1 : hi[axis] - 1) << "axis " << axis;
        // Along the other two axes the face keeps the full extent; only its own axis is drawn in.
        for (int a = 0; a < 3; ++a) {
            if (a == axis) continue;
            const auto [mn, mx] =
                std::minmax_element(f.begin(), f.end(), [&](const V& p, const V& q) { return p[a] < q[a]; });
            EXPECT_EQ((*mn)[a], lo[a]);
            EXPECT_EQ((*mx)[a], hi[a]);
        }
        // Counter-clockwise seen from outside.
        EXPECT_EQ(Winding(f, axis) > 0, !at_min) << "axis " << axis << " at_min " << at_min;
        sides.insert({axis, at_min});
    }
    // Each entry is an axis and an end, so a face drawn twice adds nothing, and six entries mean
    // that no side is missing.
    EXPECT_EQ(sides.size(), 6u);

    EXPECT_TRUE(Drawn(all, GLPrimitive::Lines, kItmLine, 2.0).empty());

    const std::vector<GlPrimitive> loops = Drawn(all, GLPrimitive::LineLoop, kBlkLine, 2.0);
    ASSERT_EQ(loops.size(), 2u);
    // The top loop comes first, at the full height of 30 + 60 = 90. The bottom loop is raised by 1
    // to 31, and the upright lines below start from there too.
    const double loop_z[] = {90, 31};
    for (int i = 0; i < 2; ++i) {
        std::set<V> corners(loops[i].vertices.begin(), loops[i].vertices.end());
        EXPECT_EQ(corners, (std::set<V>{{10, 20, loop_z[i]}, {110, 20, loop_z[i]}, {10, 100, loop_z[i]},
                                        {110, 100, loop_z[i]}}));
    }
    EXPECT_EQ(Segments(Drawn(all, GLPrimitive::Lines, kBlkLine, 2.0)),
              (std::set<Segment>{{{10, 20, 31}, {10, 20, 90}},
                                 {{110, 20, 31}, {110, 20, 90}},
                                 {{10, 100, 31}, {10, 100, 90}},
                                 {{110, 100, 31}, {110, 100, 90}}}));

    // The length mark of an upright item: on top only.
    EXPECT_EQ(Segments(Drawn(all, GLPrimitive::Lines, kDarrow, 3.0)),
              (std::set<Segment>{{{35, 60, 89}, {85, 60, 89}}}));
    // One primitive with all the faces, one length mark, two loops and four upright lines;
    // anything extra would show here even if its colour matched none of the filters.
    EXPECT_EQ(all.size(), 1u + 1u + 2u + 4u);
}

TEST_F(GLDrawBoxTest, OpacityGivesTheFacesAlphaAndZeroOrNaNNoFaces)
{
    struct Case {
        double opacity;
        int alpha;  // -1: no faces and no length marks
    };
    // Alpha is the opacity times 255 with the fraction cut off: 0.5 gives 127.5 and so 127, 0.3
    // gives 76. Values above 1 are held at 255. NaN has to end up with zero and the negatives,
    // although it compares false with everything.
    const Case cases[] = {{0.3, 76},  {0.5, 127}, {1.0, 255}, {2.0, 255},
                          {0.0, -1},  {-0.5, -1}, {std::numeric_limits<double>::quiet_NaN(), -1}};
    const Ptr<IBoxPos3d> block = PairAlongX(0x102030u, 0x405060u);
    for (const Case& c : cases) {
        gl.calls.clear();
        painter.DrawBox(block, c.opacity);
        const std::vector<GlPrimitive> all = gl.Primitives();
        std::size_t quads = 0, marks = 0;
        for (const GlPrimitive& p : all) {
            if (p.mode == GLPrimitive::Quads) {
                ++quads;
                EXPECT_DOUBLE_EQ(p.color[3], c.alpha / 255.0) << c.opacity;
            }
            // Width 3 is used by the length marks alone, so it is enough to recognise them.
            if (p.width == 3.0) ++marks;
        }
        EXPECT_EQ(quads, c.alpha < 0 ? 0u : 2u) << c.opacity;
        EXPECT_EQ(marks, c.alpha < 0 ? 0u : 2u) << c.opacity;
        // Inner lines, two per meeting edge (one from each box), and the outline stay.
        EXPECT_EQ(Drawn(all, GLPrimitive::Lines, kItmLine, 2.0).size(), 6u) << c.opacity;
        EXPECT_EQ(Drawn(all, GLPrimitive::LineLoop, kBlkLine, 2.0).size(), 2u) << c.opacity;
        EXPECT_EQ(Drawn(all, GLPrimitive::Lines, kBlkLine, 2.0).size(), 4u) << c.opacity;
    }
}

TEST_F(GLDrawBoxTest, ABlockHidesTheFacesWhereItsBoxesMeet)
{
    const Ptr<IBoxPos3d> block = PairAlongX(0xAA0000u, 0x00BB00u);
    const BoxPosList parts = block->ElementaryPositions();
    ASSERT_EQ(parts.size(), 2u);
    // The test relies on the second element starting at x = 100; the numbers 99 and 101 below
    // follow from it.
    ASSERT_EQ(parts.back()->MinCoord(kAxisX), 100);

    painter.DrawBox(block, 1.0);
    const std::vector<GlPrimitive> all = gl.Primitives();
    const ULong colors[] = {0xFFAA0000u, 0xFF00BB00u};
    for (const ULong color : colors) {
        const std::vector<std::vector<V>> faces = Faces(Drawn(all, GLPrimitive::Quads, color, 2.0));
        EXPECT_EQ(faces.size(), 5u) << std::hex << color;
        // Inset by 1, the two touching faces would lie at 100 - 1 = 99 and 100 + 1 = 101. Each box
        // loses just that one, which leaves five.
        for (const std::vector<V>& f : faces)
            EXPECT_FALSE(FlatAxis(f) == kAxisX && (f[0][0] == 99 || f[0][0] == 101)) << std::hex << color;
    }

    // Across the top and each face perpendicular to y; not across the bottom.
    EXPECT_EQ(Segments(Drawn(all, GLPrimitive::Lines, kItmLine, 2.0)),
              (std::set<Segment>{{{100, 0, 60}, {100, 80, 60}},
                                 {{100, 0, 0}, {100, 0, 60}},
                                 {{100, 80, 0}, {100, 80, 60}}}));

    const std::vector<GlPrimitive> loops = Drawn(all, GLPrimitive::LineLoop, kBlkLine, 2.0);
    ASSERT_EQ(loops.size(), 2u);
    // The outline belongs to the block as a whole, 200 long, with no corner at the seam.
    EXPECT_EQ(std::set<V>(loops[0].vertices.begin(), loops[0].vertices.end()),
              (std::set<V>{{0, 0, 60}, {200, 0, 60}, {0, 80, 60}, {200, 80, 60}}));
}

TEST_F(GLDrawBoxTest, LengthMarksLieAlongTheItemOnFacesAcrossItsHeight)
{
    struct Case {
        UShort code;
        UShort axis;
        bool at_min;
        std::set<Segment> mark;
    };
    // 1000 long, 400 wide, 500 high; code 12 turns the length along y, code
    // 4 the height along y.
    const Case cases[] = {
        {0, kAxisZ, false, {{{250, 200, 499}, {750, 200, 499}}}},
        {0, kAxisZ, true, {}},
        {0, kAxisX, true, {}},
        {0, kAxisX, false, {}},
        {0, kAxisY, true, {}},
        {12, kAxisZ, false, {{{200, 250, 499}, {200, 750, 499}}}},
        {4, kAxisY, true, {{{250, 1, 200}, {750, 1, 200}}}},
        {4, kAxisY, false, {{{250, 499, 200}, {750, 499, 200}}}},
        {4, kAxisZ, false, {}},
        {4, kAxisX, true, {}},
    };
    const Ptr<IItem3d> item = Item("long", 1000, 400, 500, 0);
    for (const Case& c : cases) {
        gl.calls.clear();
        // The last argument shifts the mark into the box: +1 from the lower face, -1 from the
        // upper. With code 4 the height of 500 runs along y, which gives y = 1 and y = 499.
        painter.DrawBoxArrow(Placed(item, c.code, 0, 0, 0), c.axis, c.at_min, c.at_min ? 1 : -1);
        EXPECT_EQ(Segments(Drawn(gl.Primitives(), GLPrimitive::Lines, kDarrow, 3.0)), c.mark)
            << "code " << c.code << " axis " << c.axis << " at_min " << c.at_min;
        // A face without a mark must not even touch the line width or colour.
        if (c.mark.empty()) {
            EXPECT_TRUE(gl.calls.empty());
        }
    }

    // Through the whole box: both faces perpendicular to y, and none when
    // the option is off.
    gl.calls.clear();
    painter.DrawBox(Placed(item, 4, 0, 0, 0), 1.0);
    EXPECT_EQ(Segments(Drawn(gl.Primitives(), GLPrimitive::Lines, kDarrow, 3.0)),
              (std::set<Segment>{{{250, 1, 200}, {750, 1, 200}}, {{250, 499, 200}, {750, 499, 200}}}));
    painter.ApplySettings("option.show_box_arrow=0");
    gl.calls.clear();
    painter.DrawBox(Placed(item, 4, 0, 0, 0), 1.0);
    EXPECT_TRUE(Drawn(gl.Primitives(), GLPrimitive::Lines, kDarrow, 3.0).empty());
    // With the option off, width 3 must not be set at all, not merely go unused.
    for (const auto& w : gl.Named("LineWidth")) EXPECT_EQ(w.args[0], 2.0);
}

TEST_F(GLDrawBoxTest, CrossHairsRunHalfTheSmallestSizePastTheVehicle)
{
    // Smallest size 401: the margin is 200.
    const Ptr<IVehicle> vehicle(new Vehicle("v", 1000, 401, 500, 1, -1.0));
    const Ptr<IBoxPos3d> box = Placed(Item("one", 100, 80, 60, 0), 0, 10, 20, 30);
    auto hair = [](Long x, Long y, Long z) {
        return std::vector<V>{{-200, double(y), double(z)}, {1200, double(y), double(z)},
                              {double(x), -200, double(z)}, {double(x), 601, double(z)},
                              {double(x), double(y), -200}, {double(x), double(y), 700}};
    };
    struct Case {
        std::string settings;
        std::vector<std::vector<V>> hairs;
    };
    // Type 1 puts one cross-hair at the centre, (10 + 50, 20 + 40, 30 + 30). Type 2 puts one at
    // each corner, with x changing fastest and z slowest; the comparison below depends on that
    // order.
    const Case cases[] = {
        {"option.cursor_type=1", {hair(60, 60, 60)}},
        {"option.cursor_type=2",
         {hair(10, 20, 30), hair(110, 20, 30), hair(10, 100, 30), hair(110, 100, 30), hair(10, 20, 90),
          hair(110, 20, 90), hair(10, 100, 90), hair(110, 100, 90)}},
    };
    for (const Case& c : cases) {
        painter.ApplySettings(c.settings + " color.cursor=#00123456");
        gl.calls.clear();
        painter.DrawBoxMarker(vehicle, box);
        std::vector<std::vector<V>> drawn;
        for (const GlPrimitive& p : gl.Primitives()) {
            EXPECT_EQ(p.mode, GLPrimitive::Lines);
            EXPECT_EQ(p.width, 2.0);
            EXPECT_EQ(ColorWord(p.color), 0x00123456u);
            drawn.push_back(p.vertices);
        }
        EXPECT_EQ(drawn, c.hairs) << c.settings;
        // The colour is set once for the whole marker, even when eight cross-hairs follow.
        EXPECT_EQ(gl.Count("Color4d"), 1u);
        // Every end is projected, in the order drawn.
        std::vector<V> projected, ends;
        for (const testsupport::GlCall& p : gl.Named("Project")) projected.push_back({p.args[0], p.args[1], p.args[2]});
        for (const std::vector<V>& h : c.hairs) ends.insert(ends.end(), h.begin(), h.end());
        EXPECT_EQ(projected, ends) << c.settings;
    }
    // The record was cleared before the last case, so this counts type 2 alone: eight cross-hairs
    // with six ends each.
    EXPECT_EQ(gl.Count("Project"), 48u);
}

TEST_F(GLDrawBoxTest, MarkerStylesCrossTheFacesAndDrawTheBox)
{
    struct Case {
        ULong style;
        bool crosses;
        int alpha;  // -1: no faces
    };
    // Odd styles add crosses and even ones do not. The pairs differ in their faces: none for 3 and
    // 4, opaque for 5 and 6, alpha 76 for 7 and 8, the same value that opacity 0.3 gives.
    const Case cases[] = {{3, true, -1},  {4, false, -1}, {5, true, 255},
                          {6, false, 255}, {7, true, 76},  {8, false, 76}};
    const Ptr<IVehicle> vehicle(new Vehicle("v", 1000, 400, 500, 1, -1.0));
    const Ptr<IBoxPos3d> box = Placed(Item("one", 100, 80, 60, 0x123456u), 0, 10, 20, 30);
    for (const Case& c : cases) {
        painter.ApplySettings("option.cursor_type=" + std::to_string(c.style));
        gl.calls.clear();
        painter.DrawBoxMarker(vehicle, box);
        const std::vector<GlPrimitive> all = gl.Primitives();

        // Crosses come first: the diagonals of six faces 1 unit inside.
        std::size_t crosses = 0;
        // A cross is one primitive with two segments, hence four vertices. The other lines of the
        // box have two, so the loop stops at the first primitive that belongs to the box itself.
        while (crosses < all.size() && all[crosses].vertices.size() == 4 && all[crosses].mode == GLPrimitive::Lines) {
            const GlPrimitive& p = all[crosses];
            EXPECT_EQ(ColorWord(p.color), kBlkLine);
            EXPECT_EQ(p.width, 2.0);
            const int axis = FlatAxis(p.vertices);
            ASSERT_GE(axis, 0);
            EXPECT_TRUE(p.vertices[0][axis] == (axis == 0 ? 11 : axis == 1 ? 21 : 31) ||
                        p.vertices[0][axis] == (axis == 0 ? 109 : axis == 1 ? 99 : 89));
            // Both ends of each segment differ on both axes of the face, which makes it a diagonal
            // and not an edge.
            for (int d = 0; d < 3; ++d) {
                if (d == axis) continue;
                EXPECT_NE(p.vertices[0][d], p.vertices[1][d]);
                EXPECT_NE(p.vertices[2][d], p.vertices[3][d]);
            }
            ++crosses;
        }
        EXPECT_EQ(crosses, c.crosses ? 6u : 0u) << c.style;

        const auto quads =
            std::count_if(all.begin(), all.end(), [](const GlPrimitive& p) { return p.mode == GLPrimitive::Quads; });
        EXPECT_EQ(quads, c.alpha < 0 ? 0 : 1) << c.style;
        for (const GlPrimitive& p : all) {
            if (p.mode == GLPrimitive::Quads) {
                EXPECT_DOUBLE_EQ(p.color[3], c.alpha / 255.0) << c.style;
            }
        }
        EXPECT_EQ(Drawn(all, GLPrimitive::LineLoop, kBlkLine, 2.0).size(), 2u) << c.style;
    }
}

TEST_F(GLDrawBoxTest, WhatCannotBeDrawnMakesNoCall)
{
    const Ptr<IVehicle> vehicle(new Vehicle("v", 1000, 400, 500, 1, -1.0));
    const Ptr<IBoxPos3d> box = Placed(Item("one", 100, 80, 60, 0), 0, 10, 20, 30);
    const Ptr<IBoxPos3d> empty_place = Placed(Ptr<IItem3d>(), 0, 10, 20, 30);
    struct Case {
        ULong style;
        Ptr<IVehicle> vehicle;
        Ptr<IBoxPos3d> box;
    };
    // Styles 0 and 9 lie just outside the range that draws. The missing vehicle is tried with the
    // cross-hair styles, which take their length from its sizes. A place without an item counts as
    // no box.
    const Case cases[] = {{0, vehicle, box},       {9, vehicle, box},          {1, nullptr, box},
                          {2, nullptr, box},       {1, vehicle, nullptr},      {5, vehicle, nullptr},
                          {1, vehicle, empty_place}, {6, vehicle, empty_place}};
    for (const Case& c : cases) {
        painter.ApplySettings("option.cursor_type=" + std::to_string(c.style));
        gl.calls.clear();
        painter.DrawBoxMarker(c.vehicle, c.box);
        EXPECT_TRUE(gl.calls.empty()) << c.style;
    }
    gl.calls.clear();
    painter.DrawBox(nullptr, 1.0);
    painter.DrawBox(empty_place, 1.0);
    painter.DrawCrossHair(nullptr, tPointNd<Long, 3>());
    EXPECT_TRUE(gl.calls.empty());
}

TEST_F(GLDrawBoxTest, ElementsWithoutAnItemOrNotInSpaceAreSkipped)
{
    const Ptr<IItem3d> whole = Item("whole", 200, 80, 60, 0x111111u);
    // Only the last element can be drawn: the first has no item and the second is flat.
    const BoxPosList parts = {
        Ptr<IBoxPos>(new BoxPos3dImpl(Ptr<IItem3d>(), 0, tPointNd<Long, 3>())),
        Ptr<IBoxPos>(new BoxPos2dImpl(Ptr<IItem2d>(), 0, tPointNd<Long, 2>())),
        Ptr<IBoxPos>(new BoxPos3dImpl(Item("half", 100, 80, 60, 0x222222u), 0, tPointNd<Long, 3>())),
    };
    painter.DrawBox(Ptr<IBoxPos3d>(new ChosenElements(whole, parts)), 1.0);
    const std::vector<GlPrimitive> all = gl.Primitives();
    const auto quads =
        std::count_if(all.begin(), all.end(), [](const GlPrimitive& p) { return p.mode == GLPrimitive::Quads; });
    EXPECT_EQ(quads, 1);
    // The half ends at x = 100, inside the whole of 200, so its face there is hidden although no
    // drawable neighbour stands beyond it. The other five lie on the boundary of the whole.
    EXPECT_EQ(Faces(Drawn(all, GLPrimitive::Quads, 0xFF222222u, 2.0)).size(), 5u);
    EXPECT_EQ(Drawn(all, GLPrimitive::LineLoop, kBlkLine, 2.0).size(), 2u);
}

// The extents are halved, not the sum of both corners. For length 7 at -10 that is -10 + 3 = -7,
// whereas (-10 - 3) / 2 would give -6. An extent of 1 adds nothing.
TEST_F(GLDrawBoxTest, BoxCenterHalvesTheExtentsTowardZero)
{
    // Extents 5 x 5 x 4 upright, 5 x 4 x 5 with the height along y.
    const Ptr<IItem3d> item = Item("small", 5, 5, 4, 0);
    EXPECT_EQ(Coords(BoxCenter(*Placed(item, 0, 100, -7, 0))), (std::array<Long, 3>{102, -5, 2}));
    EXPECT_EQ(Coords(BoxCenter(*Placed(item, 4, 100, -7, 0))), (std::array<Long, 3>{102, -5, 2}));
    EXPECT_EQ(Coords(BoxCenter(*Placed(Item("flat", 7, 3, 1, 0), 0, -10, 0, 0))), (std::array<Long, 3>{-7, 1, 0}));
    // Only the named coordinate is replaced; the other two pass through unchanged.
    EXPECT_EQ(Coords(SetPointCoord(tPointNd<Long, 3>(1, 2, 3), kAxisY, -9)), (std::array<Long, 3>{1, -9, 3}));
}

TEST_F(GLDrawBoxTest, NamesGoToTheDrawerOnlyWhenAskedFor)
{
    std::vector<LabelCall> log;
    const Ptr<IBoxPos3d> block = PairAlongX(0x204060u, 0x406080u);

    painter.DrawBox(block, 1.0);  // show_box_title is 0 by default
    painter.ApplySettings("option.show_box_title=1 option.shadow_range=0.5");
    painter.DrawBox(block, 1.0);  // no drawer yet

    // Of the four drawings just the next one has both the option and a drawer, so a single entry
    // is expected in the log.
    painter.text = std::make_unique<LabelLog>(&log);
    painter.DrawBox(block, 1.0);
    painter.ApplySettings("option.show_box_title=0");
    painter.DrawBox(block, 1.0);

    ASSERT_EQ(log.size(), 1u);
    // The label gets the opposite corners of the whole block, and the block yields one label, not
    // one per element. The brightness checked below is the shadow_range set above.
    EXPECT_EQ(log[0].corners, (std::array<float, 6>{0, 0, 0, 200, 80, 60}));
    // The block's own name and colour.
    EXPECT_EQ(log[0].text, block->GetItem()->GetName());
    EXPECT_EQ(log[0].text, "(a<8-8>b)");
    EXPECT_EQ(log[0].color, block->GetItem()->GetColor());
    EXPECT_EQ(log[0].brightness, 0.5);
}

}  // namespace
