/*
 * Draws whole loading schemes and the working outlines of a plane into a recording GL and checks
 * what appears, where and in which order. Boxes are told apart by the colour given to each, and
 * one helper condenses a recording into the boxes filled, the cross-hairs and the positions of the
 * vehicle floor and axes. The planes fixture builds on the scheme fixture and adds a packed set
 * list with a plane at its head. The switch show_overlaps governs both the overlap marks and the
 * plane outlines, so tests set it on the painter before drawing.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "model/item_impl.h"
#include "model/vehicle.h"
#include "pack2d/item2d.h"
#include "pack3d/plane.h"
#include "placement/box_impl.h"
#include "placement/geometry_lists.h"
#include "placement/packed_set.h"
#include "render/gl_draw.h"
#include "support/recording_gl.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;
using testsupport::ColorWord;
using testsupport::GlPrimitive;
using testsupport::RecordingGl;

constexpr ULong kVehBottom = 0xFFC8C8C8u;
// The x axis and the red overlap mark share one value, so colour alone cannot separate them. The
// number of vertices does: two for the axis line, six for a cross-hair.
constexpr ULong kCrdX = 0x00FF0000u;
constexpr ULong kRed = 0x00FF0000u;
constexpr ULong kGreen = 0x0000FF00u;
constexpr ULong kBlue = 0x000000FFu;

// Box i of a row gets this colour, so its faces tell which box was drawn.
ULong RowColor(int i) { return 0x00AA0010u + static_cast<ULong>(i); }

// The point is the lowest corner, so a cube of 100 at x = 300 has its centre at 350, the number
// the mark tests look for.
Ptr<IBoxPos3d> Cube(Long x, Long y, Long z, ULong size, ULong color)
{
    const Ptr<IItem3d> item(new Item3dImpl("box", size, size, size, 1, color, 1.0));
    return Ptr<IBoxPos3d>(new BoxPos3dImpl(item, 0, tPointNd<Long, 3>(x, y, z)));
}

// Five cubes of 100 along x from the origin.
BoxPosList Row()
{
    BoxPosList row;
    for (int i = 0; i < 5; ++i) row.push_back(Cube(100 * i, 0, 0, 100, RowColor(i)));
    return row;
}

// A cross-hair is one primitive of three lines, one along each axis, and so has six vertices.
bool IsCrossHair(const GlPrimitive& p) { return p.mode == GLPrimitive::Lines && p.vertices.size() == 6; }

// What one drawing showed, by primitive: the row boxes filled, the centres
// (x) and colours of the cross-hairs, and where the vehicle and its axes
// began.
struct Picture {
    std::vector<int> boxes;
    std::vector<double> marks;
    std::vector<ULong> mark_colors;
    // These are positions in the list of primitives, used to compare order. Since 0 is a valid
    // position, the flags below tell whether floor and axis were found; last_load stays 0 when
    // neither a box nor a cross-hair appears.
    std::size_t last_load = 0;
    std::size_t floor = 0;
    std::size_t axis = 0;
    bool has_floor = false;
    bool has_axis = false;
};

Picture Look(const RecordingGl& gl)
{
    Picture pic;
    const std::vector<GlPrimitive> all = gl.Primitives();
    for (std::size_t n = 0; n < all.size(); ++n) {
        const GlPrimitive& p = all[n];
        const ULong color = ColorWord(p.color);
        if (p.mode == GLPrimitive::Quads) {
            // The alpha byte is forced to full, so only opaque faces count as a drawn box. The
            // faces of one box share a primitive, which gives one entry per box.
            for (int i = 0; i < 5; ++i)
                if (color == (0xFF000000u | RowColor(i))) {
                    pic.boxes.push_back(i);
                    pic.last_load = n;
                }
        } else if (IsCrossHair(p)) {
            // The second line runs along y through the centre.
            pic.marks.push_back(p.vertices[2][0]);
            pic.mark_colors.push_back(color);
            pic.last_load = n;
        } else if (p.mode == GLPrimitive::Polygon && color == kVehBottom && !pic.has_floor) {
            pic.floor = n;
            pic.has_floor = true;
        } else if (p.mode == GLPrimitive::Lines && color == kCrdX && p.vertices.size() == 2 && !pic.has_axis) {
            pic.axis = n;
            pic.has_axis = true;
        }
    }
    return pic;
}

// Unlike a fixture that clears in its set-up, this one keeps calls made before the test body, so
// tests that expect an empty record clear it first.
class GLDrawSchemeTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(gl.Faults(), ""); }

    RecordingGl gl;
    GLInstall installed{gl};
    GLDraw painter;
    Ptr<IVehicle> vehicle{new Vehicle("v", 1000, 500, 400, 1, -1.0)};
};

TEST_F(GLDrawSchemeTest, CountDrawsBoxesAndNextMarksTheOnesAfter)
{
    struct Case {
        Long count;
        Long next;
        std::vector<int> boxes;
        std::vector<double> marks;
    };
    // A count of -1 draws everything, and one past the end does the same. Marks start at the first
    // box not drawn: count 3 and next 2 mark boxes 3 and 4, at 350 and 450. When nothing is left
    // after the count there are no marks.
    const Case cases[] = {
        {-1, 1, {0, 1, 2, 3, 4}, {}},
        {0, 1, {}, {50}},
        {3, 1, {0, 1, 2}, {350}},
        {3, 2, {0, 1, 2}, {350, 450}},
        {6, 1, {0, 1, 2, 3, 4}, {}},
        {3, 0, {0, 1, 2}, {}},
        {-1, 0, {0, 1, 2, 3, 4}, {}},
    };
    const BoxPosList row = Row();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.count << " next " << c.next);
        gl.calls.clear();
        painter.DrawScheme(vehicle, row, c.count, c.next);
        const Picture pic = Look(gl);
        EXPECT_EQ(pic.boxes, c.boxes);
        EXPECT_EQ(pic.marks, c.marks);
        ASSERT_TRUE(pic.has_floor && pic.has_axis);
        // The load is drawn first, then the vehicle, then the axes.
        EXPECT_LT(pic.last_load, pic.floor);
        EXPECT_LT(pic.floor, pic.axis);
        EXPECT_EQ(gl.Count("Cylinder"), 3u);
    }

    // A flat rectangle in the list is no box in space: skipped, but counted.
    BoxPosList mixed = Row();
    // With the flat entry at position 0, a count of 2 covers it and box 0 of the row. The next
    // position holds box 1, whose centre is 100 + 50 = 150. With count 0 the flat entry itself
    // would be marked, and nothing appears.
    mixed.push_front(Ptr<IBoxPos>(new BoxPos2dImpl(Ptr<IItem2d>(new Item2dImpl("flat", 100, 100, 1, 0, 1.0)), 0,
                                                   tPointNd<Long, 2>())));
    gl.calls.clear();
    painter.DrawScheme(vehicle, mixed, 2, 1);
    EXPECT_EQ(Look(gl).boxes, std::vector<int>{0});
    EXPECT_EQ(Look(gl).marks, std::vector<double>{150});
    gl.calls.clear();
    painter.DrawScheme(vehicle, mixed, 0, 1);
    EXPECT_TRUE(Look(gl).marks.empty());
}

TEST_F(GLDrawSchemeTest, WithoutBoxesTheVehicleAndItsAxesStillStand)
{
    // An empty list behaves alike whether all boxes or none are asked for.
    for (const Long count : {-1, 0}) {
        gl.calls.clear();
        painter.DrawScheme(vehicle, BoxPosList(), count, 1);
        const Picture pic = Look(gl);
        EXPECT_TRUE(pic.boxes.empty() && pic.marks.empty());
        EXPECT_TRUE(pic.has_floor && pic.has_axis);
        EXPECT_LT(pic.floor, pic.axis);
    }
    // Neither has anything to draw without a vehicle.
    gl.calls.clear();
    painter.DrawScheme(Ptr<IVehicle>(), BoxPosList(), -1, 1);
    painter.DrawVehicleOnly(Ptr<IVehicle>());
    EXPECT_TRUE(gl.calls.empty());

    painter.DrawVehicleOnly(vehicle);
    const Picture pic = Look(gl);
    EXPECT_TRUE(pic.has_floor && pic.has_axis);
    EXPECT_LT(pic.floor, pic.axis);
}

// With next set to 0 no box is marked as coming up, so each cross-hair found here comes from the
// overlap check.
TEST_F(GLDrawSchemeTest, OverlapsAreMarkedFromBothSidesAndBoxesOutsideInBlue)
{
    const ULong own = RowColor(0);
    const ULong other = RowColor(1);
    struct Case {
        const char* name;
        BoxPosList boxes;
        Long count;
        std::vector<ULong> marks;
    };
    // Every drawn box is tested against the whole list, so a full overlap of two drawn boxes gives
    // red and green twice, while a count of 1 gives them once. Sharing a face is no overlap. A
    // cube at 950 reaches 1050, past the length of 1000, and gets one blue mark; one ending
    // exactly at 1000, 500 and 400 gets none.
    const Case cases[] = {
        {"same place and size", {Cube(0, 0, 0, 100, own), Cube(0, 0, 0, 100, other)}, -1, {kRed, kGreen, kRed, kGreen}},
        // The other box need not be drawn yet.
        {"the other beyond the count", {Cube(0, 0, 0, 100, own), Cube(50, 50, 50, 100, other)}, 1, {kRed, kGreen}},
        {"face to face", {Cube(0, 0, 0, 100, own), Cube(100, 0, 0, 100, other)}, -1, {}},
        {"on top", {Cube(0, 0, 0, 100, own), Cube(0, 0, 100, 100, other)}, -1, {}},
        {"sticking out", {Cube(950, 0, 0, 100, own)}, -1, {kBlue}},
        {"touching the walls inside", {Cube(900, 400, 300, 100, own)}, -1, {}},
    };
    painter.show_overlaps = 1;
    // Style 5 and a colour of its own are set on purpose: the marks must still come out as
    // cross-hairs in red, green or blue, and the caller's settings must read the same afterwards.
    painter.ApplySettings("option.cursor_type=5 color.cursor=#00123456");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gl.calls.clear();
        painter.DrawScheme(vehicle, c.boxes, c.count, 0);
        EXPECT_EQ(Look(gl).mark_colors, c.marks);
        EXPECT_EQ(painter.Options().cursor_type, 5u);
        EXPECT_EQ(painter.Colors().cursor, 0x00123456u);
    }
    // The settings were applied to the working sets; the defaults must not have picked up any of
    // it, nor a mark's colour.
    EXPECT_EQ(painter.def_option->cursor_type, 1u);
    EXPECT_EQ(painter.def_color->cursor, 0x00000000u);

    // Without working sets the defaults are the sets in effect.
    painter.color = nullptr;
    painter.option = nullptr;
    gl.calls.clear();
    painter.DrawScheme(vehicle, cases[0].boxes, -1, 0);
    EXPECT_EQ(Look(gl).mark_colors.size(), 4u);
    EXPECT_EQ(painter.def_option->cursor_type, 1u);
    EXPECT_EQ(painter.def_color->cursor, 0x00000000u);

    // The same overlapping pair, but with the switch off it goes unmarked.
    painter.show_overlaps = 0;
    gl.calls.clear();
    painter.DrawScheme(vehicle, cases[0].boxes, -1, 0);
    EXPECT_TRUE(Look(gl).marks.empty());
}

// A plane on the floor of the vehicle with distinct point lists.
class GLDrawPlanesTest : public GLDrawSchemeTest {
protected:
    GLDrawPlanesTest()
    {
        // The local pointer ends with the constructor, and a second Ptr is made from its raw
        // address. This relies on Ptr keeping its count in the object, so that both share it; the
        // same holds for the entries of the set list below.
        const Ptr<tBoxImpl<3>> floor(new tBoxImpl<3>);
        floor->size_value = {1000, 500, 400};
        plane = new PlaneImpl(Ptr<IBox>(floor.get()), -1.0, Ptr<IPlane>());
        // As after a box was placed: the outline moved on, an attach line.
        plane->point_list1 = {{300, 0}, {300, 200}, {0, 200}, {0, 500}};
        plane->point_list3 = {{0, 0}, {100, 0}, {100, 500}};
        const Ptr<OneBoxPackedSet> single(new OneBoxPackedSet);
        single->SetElement(Cube(0, 0, 0, 100, RowColor(0)));
        // The plane must stay at index 0. Index 1 holds a packed set that is no plane, which the
        // test for ignored indices needs.
        sets = new PackedSetPtrList;
        sets->PushBack(Ptr<IPackedSet>(plane.get()));
        sets->PushBack(Ptr<IPackedSet>(single.get()));
    }

    // Lines by colour: their heights and how many segments.
    struct Lines {
        // A height is added only when it differs from the one before, so lines at a single level
        // leave exactly one entry.
        std::vector<double> heights;
        std::size_t segments = 0;
    };
    Lines Drawn(ULong color) const
    {
        Lines out;
        for (const GlPrimitive& p : gl.Primitives()) {
            if (p.mode != GLPrimitive::Lines || ColorWord(p.color) != color) continue;
            EXPECT_EQ(p.vertices.size(), 2u);
            EXPECT_EQ(p.width, 2.0);
            ++out.segments;
            for (const auto& v : p.vertices)
                if (out.heights.empty() || out.heights.back() != v[2]) out.heights.push_back(v[2]);
        }
        return out;
    }

    Ptr<PlaneImpl> plane;
    Ptr<PackedSetPtrList> sets;
};

TEST_F(GLDrawPlanesTest, FourListsStackedAboveTheLoadHeight)
{
    painter.show_overlaps = 1;
    // The base outline comes from the constructor, not from the lists assigned afterwards. Two
    // points mean one segment, which the last row of the table counts on.
    ASSERT_EQ(plane->GetBaseOutline()->size(), 2u);
    painter.DrawPlanes(vehicle, sets, 0);
    struct Expect {
        ULong color;
        double height;
        std::size_t segments;
    };
    // The lists are spaced by a tenth of the load height: 400 / 10 = 40, so 440, 480, 520 and 560.
    const Expect lines[] = {
        {0x000000FFu, 440, 3},  // the outline
        {0x00000088u, 480, 2},                // the attach line
        {0x0000FFFFu, 520, 1},                // the far boundary
        {0x00FF00FFu, 560, 1},                // the outline the plane was built with
    };
    for (const Expect& e : lines) {
        const Lines got = Drawn(e.color);
        EXPECT_EQ(got.heights, std::vector<double>{e.height}) << std::hex << e.color;
        EXPECT_EQ(got.segments, e.segments) << std::hex << e.color;
    }
    // Each segment is a primitive of its own: 3 + 2 + 1 + 1 = 7.
    EXPECT_EQ(gl.Count("Begin"), 7u);
    // In that order, bottom to top.
    std::vector<ULong> order;
    // Runs of one colour shrink to a single entry. A colour that came back later would be listed
    // again, so the lists must not be interleaved.
    for (const GlPrimitive& p : gl.Primitives())
        if (order.empty() || order.back() != ColorWord(p.color)) order.push_back(ColorWord(p.color));
    EXPECT_EQ(order, (std::vector<ULong>{0x000000FFu, 0x00000088u, 0x0000FFFFu, 0x00FF00FFu}));
}

TEST_F(GLDrawPlanesTest, NothingWithoutTheSwitchAPlaneOrAnIndexInTheList)
{
    gl.calls.clear();
    painter.DrawPlanes(vehicle, sets, 0);
    EXPECT_TRUE(gl.calls.empty());
    painter.show_overlaps = 1;
    // Index 1 is the single box and no plane, 2 is just past the end and -1 lies before the start.
    // All three are ignored without any GL call.
    for (const Long index : {1, 2, -1}) painter.DrawPlanes(vehicle, sets, index);
    painter.DrawPlanes(vehicle, Ptr<KESL::tIPtrList<IPackedSet>>(), 0);
    EXPECT_TRUE(gl.calls.empty());

    // A vehicle of load height 0 lays all four on the floor.
    gl.calls.clear();
    // The spacing follows the load height, so at height 0 it vanishes too and the four lists
    // coincide at z = 0. All seven segments are still drawn.
    painter.DrawPlanes(Ptr<IVehicle>(new Vehicle("flat", 1000, 500, 0, 1, -1.0)), sets, 0);
    for (const GlPrimitive& p : gl.Primitives())
        for (const auto& v : p.vertices) EXPECT_EQ(v[2], 0.0);
    EXPECT_EQ(gl.Count("Begin"), 7u);
}

TEST_F(GLDrawSchemeTest, APolylineIsOpen)
{
    // Three points give two segments, with no line from the last point back to the first. The
    // second argument is the height given to every vertex.
    painter.DrawPolyline(Polyline2d{{0, 0}, {100, 0}, {100, 50}}, 7, 0x00FF00FFu);
    const std::vector<GlPrimitive> lines = gl.Primitives();
    ASSERT_EQ(lines.size(), 2u);
    using V = std::array<double, 3>;
    EXPECT_EQ(lines[0].vertices, (std::vector<V>{{0, 0, 7}, {100, 0, 7}}));
    EXPECT_EQ(lines[1].vertices, (std::vector<V>{{100, 0, 7}, {100, 50, 7}}));
    EXPECT_EQ(ColorWord(lines[0].color), 0x00FF00FFu);
    EXPECT_EQ(gl.Last("LineWidth"), std::vector<double>{2.0});

    gl.calls.clear();
    // One point or none leaves no pair to join, so no primitive may be opened.
    painter.DrawPolyline(Polyline2d{{5, 5}}, 0, 0);
    painter.DrawPolyline(Polyline2d(), 0, 0);
    EXPECT_EQ(gl.Count("Begin"), 0u);
}

TEST_F(GLDrawSchemeTest, InitTextReplacesTheDrawer)
{
    painter.InitText(gl);
    ASSERT_TRUE(painter.text);
    // This has to be a copy: the recorder's own map changes when the second drawer replaces the
    // first, and the key is needed afterwards to check which lists were deleted.
    const std::map<ULong, ULong> first = gl.live_lists;
    painter.InitText(gl);
    ASSERT_TRUE(painter.text);
    // The first drawer's lists went with it.
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(gl.Last("DeleteLists"), (std::vector<double>{double(first.begin()->first), 256}));
    // Two ranges were made in all and one was deleted, so just the lists of the current drawer
    // remain.
    EXPECT_EQ(gl.live_lists.size(), 1u);
    EXPECT_EQ(gl.Count("GenLists"), 2u);
}

}  // namespace
