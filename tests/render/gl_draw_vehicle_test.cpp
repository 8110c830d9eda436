/*
 * Compares what the painter draws for vehicles, wheels and axes with geometry worked out by hand.
 * The painter issues its calls to a recording layer, and the helpers turn the record into
 * primitives, projected points, and cylinders or disks with their colour and place, which are then
 * matched in drawing order. The expected values are built from the same pieces the painter works
 * in: walls, door leaves, wheel pairs and arrows. Tests that draw more than once clear the
 * recorded calls in between, and where round parts are read back the recorded matrices have to be
 * cleared along with them. After each fixture test the recorder is asked for unbalanced or illegal
 * calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "model/freight_car.h"
#include "model/trailer.h"
#include "model/veh_catalog.h"
#include "model/vehicle.h"
#include "render/gl_draw.h"
#include "support/recording_gl.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;
using testsupport::ColorWord;
using testsupport::GlPrimitive;
using testsupport::RecordingGl;

using V = std::array<double, 3>;

// A primitive without its colour and width, to compare whole drawings.
struct Shape {
    GLPrimitive mode;
    std::vector<V> vertices;
    bool operator==(const Shape&) const = default;
};

// Lets a failed comparison print the mode and the vertices in readable form.
std::ostream& operator<<(std::ostream& os, const Shape& s)
{
    os << "mode " << int(s.mode) << ":";
    for (const V& v : s.vertices) os << " (" << v[0] << ", " << v[1] << ", " << v[2] << ")";
    return os;
}

std::vector<Shape> Shapes(const std::vector<GlPrimitive>& all)
{
    std::vector<Shape> out;
    for (const GlPrimitive& p : all) out.push_back({p.mode, p.vertices});
    return out;
}

// A wall face in both windings, then its top edge.
std::vector<Shape> Wall(const std::vector<V>& face, const V& edge_from, const V& edge_to)
{
    // The second winding is the same list read from its end, so it starts at the face's last
    // corner. Shapes are compared exactly, and the same polygon begun at another corner would
    // fail.
    const std::vector<V> back(face.rbegin(), face.rend());
    return {{GLPrimitive::Polygon, face}, {GLPrimitive::Polygon, back}, {GLPrimitive::Lines, {edge_from, edge_to}}};
}

// A leaf in both windings, then its outline.
std::vector<Shape> Leaf(const std::vector<V>& corners)
{
    const std::vector<V> back(corners.rbegin(), corners.rend());
    return {{GLPrimitive::Quads, corners}, {GLPrimitive::Quads, back}, {GLPrimitive::LineLoop, corners}};
}

std::vector<Shape> Join(const std::vector<std::vector<Shape>>& parts)
{
    std::vector<Shape> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Returns the object coordinates handed to Project, in call order. They are the points that grow
// the painter's bounding box, so a test can tell which parts count towards the picture's size.
std::vector<V> Projected(const RecordingGl& gl)
{
    std::vector<V> out;
    for (const testsupport::GlCall& c : gl.Named("Project")) out.push_back({c.args[0], c.args[1], c.args[2]});
    return out;
}

// Splits a word laid out as alpha, red, green, blue from the top byte down, and scales all but
// alpha. 0xFF665544 at 0.8 has red 102 / 255 * 0.8 = 0.32 and alpha 1.
std::vector<double> Rgba(ULong word, double brightness)
{
    return {double((word >> 16) & 255) / 255 * brightness, double((word >> 8) & 255) / 255 * brightness,
            double(word & 255) / 255 * brightness, double(word >> 24) / 255};
}

// A cylinder or disk as drawn: its arguments after the quadric, the colour
// current at the call, and where its local origin and local z axis lie.
struct Round {
    std::string name;
    std::vector<double> args;
    std::vector<double> color;
    V origin;
    V along;
};

// Replays the record, remembering the latest colour and pairing the k-th cylinder or disk with the
// k-th saved matrix. The two lists must start together: clearing the calls but not the matrices
// after round parts were drawn would pair new parts with old places.
std::vector<Round> Rounds(const RecordingGl& gl)
{
    std::vector<Round> out;
    std::vector<double> color;
    std::size_t k = 0;
    for (const testsupport::GlCall& c : gl.calls) {
        if (c.name == "Color4d") color = c.args;
        if (c.name != "Cylinder" && c.name != "Disk") continue;
        const auto& m = gl.quadric_matrices.at(k++);
        const std::vector<double> o = RecordingGl::Apply(m, {0, 0, 0, 1});
        // With w = 0 the translation drops out, leaving the direction of the local z axis, along
        // which a cylinder grows and towards which a disk faces.
        const std::vector<double> z = RecordingGl::Apply(m, {0, 0, 1, 0});
        out.push_back({c.name, {c.args.begin() + 1, c.args.end()}, color, {o[0], o[1], o[2]}, {z[0], z[1], z[2]}});
    }
    return out;
}

// Rotations leave small rounding errors, so places are compared by the sum of their coordinate
// differences and not for equality.
bool Near(const V& a, const V& b)
{
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < 1e-6;
}

// The ASSERT lines return from this helper alone, so a caller's loop goes on to the next part. An
// empty colour means that no colour was set before the part was drawn.
void ExpectRound(const Round& got, const Round& want, const std::string& what)
{
    EXPECT_EQ(got.name, want.name) << what;
    ASSERT_EQ(got.args.size(), want.args.size()) << what;
    for (std::size_t i = 0; i < got.args.size(); ++i)
        EXPECT_DOUBLE_EQ(got.args[i], want.args[i]) << what << " arg " << i;
    ASSERT_EQ(got.color.size(), 4u) << what;
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(got.color[i], want.color[i]) << what << " colour " << i;
    EXPECT_TRUE(Near(got.origin, want.origin))
        << what << " origin " << got.origin[0] << ", " << got.origin[1] << ", " << got.origin[2];
    EXPECT_TRUE(Near(got.along, want.along))
        << what << " along " << got.along[0] << ", " << got.along[1] << ", " << got.along[2];
}

// The front axle is measured from x = 0 and the back axle from the far end: a length of 13600 with
// back 1200 puts the rear wheels at 12400.
Ptr<VehLorry> Lorry(ULong length, Long front, Long back)
{
    Ptr<VehLorry> lorry(new VehLorry);
    lorry->SetSize(0, length);
    lorry->SetSize(1, 2400);
    lorry->SetSize(2, 2600);
    lorry->SetFrontAxlePos(front);
    lorry->SetBackAxlePos(back);
    return lorry;
}

// The car is 12000 long with its door in the middle of the long sides, so a width of 2000 opens
// them from 5000 to 7000.
Ptr<FreightCar> Car(ULong door_width)
{
    Ptr<FreightCar> car(new FreightCar);
    car->SetSize(0, 12000);
    car->SetSize(1, 2800);
    car->SetSize(2, 2600);
    car->SetDoorWidth(door_width);
    car->SetDoorHeight(2200);
    return car;
}

// A door of no kind the body knows.
class OddDoorVehicle : public Vehicle {
public:
    // Everything but the door kind is ordinary, so what is left undrawn is due to the door alone.
    OddDoorVehicle() : Vehicle("odd", 6000, 2400, 2400, 1, -1.0) {}
    Byte GetDoorType() const override { return 3; }
};

class GLDrawVehicleTest : public ::testing::Test {
protected:
    // The painter is built before this runs and has already made its quadric; those calls must not
    // count towards a test.
    void SetUp() override { gl.calls.clear(); }
    // Every routine closes what it opens and pops what it pushes.
    void TearDown() override { EXPECT_EQ(gl.Faults(), ""); }

    // Reports a capability other than the alpha test as blending, keeping the order of the
    // switches.
    std::vector<std::string> EnableCalls() const
    {
        std::vector<std::string> out;
        for (const testsupport::GlCall& c : gl.calls)
            if (c.name == "Enable" || c.name == "Disable")
                out.push_back(c.name + (c.args[0] == int(GLCap::AlphaTest) ? " alpha" : " blend"));
        return out;
    }

    // The order of these members matters: the layer must be installed before the painter is built,
    // and the painter must go first so that its quadric is deleted through the recorder.
    RecordingGl gl;
    GLInstall installed{gl};
    GLDraw painter;
};

const std::vector<std::string> kBlendedOnce = {"Enable alpha", "Enable blend", "Disable alpha", "Disable blend"};

TEST_F(GLDrawVehicleTest, AnEndDoorHasThreeWallsAndTwoOpenLeaves)
{
    // Each leaf is half the width, 1200, and stands 60 degrees from the long axis: 1200 * 0.5 =
    // 600 takes it to x = 14200, and 1200 * 0.866 = 1039.2 is cut to 1039. The second leaf mirrors
    // it at 2400 - 1039 = 1361.
    const Ptr<IVehicle> v(new Vehicle("v", 13600, 2400, 2600, 1, -1.0));
    painter.DrawVehicleBody(v);

    // Walls 520 high (0.2 of the height), faces 3 outside, edges on the wall.
    const std::vector<Shape> expected = Join({
        Wall({{-3, 0, 0}, {-3, 2400, 0}, {-3, 2400, 520}, {-3, 0, 520}}, {0, 2400, 520}, {0, 0, 520}),
        Wall({{0, -3, 0}, {13600, -3, 0}, {13600, -3, 520}, {0, -3, 520}}, {13600, 0, 520}, {0, 0, 520}),
        Wall({{0, 2403, 0}, {13600, 2403, 0}, {13600, 2403, 520}, {0, 2403, 520}}, {13600, 2400, 520},
             {0, 2400, 520}),
        Leaf({{13600, 0, 0}, {13600, 0, 2600}, {14200, 1039, 2600}, {14200, 1039, 0}}),
        Leaf({{13600, 2400, 0}, {13600, 2400, 2600}, {14200, 1361, 2600}, {14200, 1361, 0}}),
    });
    EXPECT_EQ(Shapes(gl.Primitives()), expected);
    // Only the leaves bound the picture.
    EXPECT_EQ(Projected(gl), (std::vector<V>{{13600, 0, 0},
                                             {13600, 0, 2600},
                                             {14200, 1039, 2600},
                                             {14200, 1039, 0},
                                             {13600, 2400, 0},
                                             {13600, 2400, 2600},
                                             {14200, 1361, 2600},
                                             {14200, 1361, 0}}));
    EXPECT_EQ(EnableCalls(), kBlendedOnce);
    EXPECT_EQ(gl.calls.back().name, "Disable");
}

// The opening halves the width as an integer, the leaves as a real: 2001
// draws what 2000 draws.
TEST_F(GLDrawVehicleTest, AFreightCarHasItsDoorOpenOnTheNearSideAndClosedOnTheFar)
{
    const std::vector<Shape> expected = Join({
        Wall({{-3, 0, 0}, {-3, 2800, 0}, {-3, 2800, 520}, {-3, 0, 520}}, {0, 2800, 520}, {0, 0, 520}),
        Wall({{12003, 0, 0}, {12003, 2800, 0}, {12003, 2800, 520}, {12003, 0, 520}}, {12000, 2800, 520},
             {12000, 0, 520}),
        Wall({{0, -3, 0}, {5000, -3, 0}, {5000, -3, 520}, {0, -3, 520}}, {5000, 0, 520}, {0, 0, 520}),
        Wall({{12000, -3, 0}, {7000, -3, 0}, {7000, -3, 520}, {12000, -3, 520}}, {7000, 0, 520}, {12000, 0, 520}),
        Wall({{0, 2803, 0}, {5000, 2803, 0}, {5000, 2803, 520}, {0, 2803, 520}}, {5000, 2800, 520}, {0, 2800, 520}),
        Wall({{12000, 2803, 0}, {7000, 2803, 0}, {7000, 2803, 520}, {12000, 2803, 520}}, {7000, 2800, 520},
             {12000, 2800, 520}),
        Leaf({{5000, 0, 0}, {5000, 0, 2200}, {5866, -500, 2200}, {5866, -500, 0}}),
        Leaf({{7000, 0, 0}, {7000, 0, 2200}, {6134, -500, 2200}, {6134, -500, 0}}),
        Leaf({{5000, 2800, 0}, {5000, 2800, 2200}, {6000, 2800, 2200}, {6000, 2800, 0}}),
        Leaf({{7000, 2800, 0}, {7000, 2800, 2200}, {6000, 2800, 2200}, {6000, 2800, 0}}),
        {{GLPrimitive::Lines, {{5000, 0, 2200}, {7000, 0, 2200}}}},
    });
    // At 2000 a leaf is 1000 long and opens by 30 degrees, so it ends 866 along the side and 500
    // outside it. At 2001 it is 1000.5 long, which gives 866.5 and 500.25 and is cut to the same
    // coordinates.
    for (const ULong door : {2000u, 2001u}) {
        gl.calls.clear();
        painter.DrawVehicleBody(Car(door));
        EXPECT_EQ(Shapes(gl.Primitives()), expected) << door;
        // Four leaves with four corners each; the walls and the line above the open door are not
        // projected.
        EXPECT_EQ(Projected(gl).size(), 16u) << door;
        EXPECT_EQ(EnableCalls(), kBlendedOnce) << door;
    }
}

TEST_F(GLDrawVehicleTest, WallsTakeTheirHeightFromTheOption)
{
    struct Case {
        std::string setting;
        ULong vehicle_height;
        double wall_height;
    };
    // Up to 1 the option is a share of the vehicle's height, so 0.25 of 2400 is 600. Above 1 it is
    // a height in itself, cut to a whole number and limited to the vehicle: 1.5 gives 1, and 3000
    // gives 2400. Negative values give 0.
    const Case cases[] = {
        {"0.2", 2600, 520}, {"0.25", 2400, 600}, {"1.0", 2400, 2400}, {"1.5", 2400, 1}, {"2000", 2400, 2000},
        {"3000", 2400, 2400}, {"0", 2400, 0},    {"-0.5", 2400, 0},
    };
    for (const Case& c : cases) {
        painter.ApplySettings("option.veh_border=" + c.setting);
        gl.calls.clear();
        painter.DrawVehicleBody(Ptr<IVehicle>(new Vehicle("v", 6000, 2400, c.vehicle_height, 1, -1.0)));
        // Starting below zero tells a wall of height 0 from a wall that was not drawn.
        double wall_top = -1, leaf_top = -1;
        for (const GlPrimitive& p : gl.Primitives()) {
            // Polygons and single lines belong to walls here, because an end-door body has no line
            // above its door; the leaves use quads and line loops.
            double& top = p.mode == GLPrimitive::Polygon || p.mode == GLPrimitive::Lines ? wall_top : leaf_top;
            for (const V& v : p.vertices) top = std::max(top, v[2]);
            // Top edges run at the wall's height, flat ones along the floor.
            if (p.mode == GLPrimitive::Lines) {
                EXPECT_EQ(p.vertices.at(0)[2], c.wall_height) << c.setting;
                EXPECT_EQ(p.vertices.at(1)[2], c.wall_height) << c.setting;
            }
        }
        EXPECT_EQ(wall_top, c.wall_height) << c.setting;
        EXPECT_EQ(leaf_top, double(c.vehicle_height)) << c.setting;
    }
}

TEST_F(GLDrawVehicleTest, BodyStylesSetTheAlphaOfTheFacesOnly)
{
    struct Case {
        std::string settings;
        double face_alpha;
    };
    const Case cases[] = {
        {"option.border_type=1", 1.0},
        {"option.border_type=2", 136 / 255.0},
        {"option.border_type=7", 136 / 255.0},
    };
    const Ptr<IVehicle> vehicles[] = {Ptr<IVehicle>(new Vehicle("v", 6000, 2400, 2400, 1, -1.0)), Car(2000)};
    for (const Case& c : cases) {
        // The face colour has alpha 0x88, which is 136 / 255, and the line colour 0x40. Style 1
        // overrides the first with 1.0, the other two styles keep it, and the lines keep theirs in
        // every case.
        painter.ApplySettings(c.settings + " color.veh_border=#88D8D8D8 color.veh_line=#40B45A5A");
        for (const Ptr<IVehicle>& v : vehicles) {
            gl.calls.clear();
            painter.DrawVehicleBody(v);
            const std::vector<GlPrimitive> all = gl.Primitives();
            ASSERT_FALSE(all.empty());
            for (const GlPrimitive& p : all) {
                const bool face = p.mode == GLPrimitive::Polygon || p.mode == GLPrimitive::Quads;
                EXPECT_EQ(ColorWord(p.color) & 0xFFFFFFu, face ? 0xD8D8D8u : 0xB45A5Au) << c.settings;
                EXPECT_DOUBLE_EQ(p.color[3], face ? c.face_alpha : 0x40 / 255.0) << c.settings;
            }
            // The line colour is the last one left current.
            EXPECT_EQ(ColorWord(gl.Last("Color4d")), 0x40B45A5Au);
            EXPECT_EQ(EnableCalls(), kBlendedOnce) << c.settings;
        }
    }
}

TEST_F(GLDrawVehicleTest, WhatCannotBeDrawnMakesNoCallOrOnlyTheBlendSwitches)
{
    const Ptr<IVehicle> plain(new Vehicle("v", 6000, 2400, 2400, 1, -1.0));
    // A door of no known kind switches blending on and off, nothing more.
    painter.DrawVehicleBody(Ptr<IVehicle>(new OddDoorVehicle));
    EXPECT_EQ(EnableCalls(), kBlendedOnce);
    EXPECT_EQ(gl.calls.size(), 4u);

    gl.calls.clear();
    painter.DrawVehicleBody(nullptr);
    painter.DrawVehicle(nullptr);
    painter.DrawAxes(nullptr);
    painter.DrawWheels(nullptr);
    painter.DrawVehicleWall(plain, 2, true);
    painter.DrawVehicleWall(Ptr<IVehicle>(new OddDoorVehicle), 1, true);
    painter.DrawVehicleWall(nullptr, 0, true);
    EXPECT_TRUE(gl.calls.empty());

    // No body at all: blending is left as it was, also inside the vehicle.
    painter.ApplySettings("option.border_type=0");
    // Applying settings comes first so that the clear leaves only what the drawing itself does.
    gl.calls.clear();
    painter.DrawVehicleBody(plain);
    painter.DrawDoorLeaf({}, {}, {}, {});
    EXPECT_TRUE(gl.calls.empty());
    painter.DrawVehicle(plain);
    EXPECT_TRUE(EnableCalls().empty());
    // Floor, outlines and sides are still drawn: two polygons and five line loops.
    EXPECT_EQ(gl.Primitives().size(), 7u);
}

// Wheel pair at x: axle, then the wheel outside y = 0 (inner face, tread,
// outer face) and the one outside y = 2400 (outer face, tread, inner face).
std::vector<Round> WheelPair(double x, double z, const std::vector<double>& full, const std::vector<double>& shade)
{
    // The sizes are the option defaults: axle radius 50, wheel radius 400, wheel width 200. The
    // axle spans the 2400 between the wheels, which lie from -200 to 0 and from 2400 to 2600. Each
    // disk faces away from its own wheel, so the one at y = 0 looks along plus y and the one at
    // -200 along minus y.
    const V plus_y{0, 1, 0}, minus_y{0, -1, 0};
    return {
        {"Cylinder", {50, 50, 2400, 10, 10}, full, {x, 0, z}, plus_y},
        {"Disk", {0, 400, 10, 10}, shade, {x, 0, z}, plus_y},
        {"Cylinder", {400, 400, 200, 10, 10}, full, {x, -200, z}, plus_y},
        {"Disk", {0, 400, 10, 10}, shade, {x, -200, z}, minus_y},
        {"Disk", {0, 400, 10, 10}, shade, {x, 2600, z}, plus_y},
        {"Cylinder", {400, 400, 200, 10, 10}, full, {x, 2400, z}, plus_y},
        {"Disk", {0, 400, 10, 10}, shade, {x, 2400, z}, minus_y},
    };
}

TEST_F(GLDrawVehicleTest, ALorryStandsOnTwoPairsOfWheelsBelowItsFloor)
{
    painter.DrawVehicle(Lorry(13600, 1500, 1200));
    const std::vector<GlPrimitive> all = gl.Primitives();

    // Floor from above and below, the floor outline, the four sides.
    const std::vector<Shape> frame = {
        {GLPrimitive::Polygon, {{0, 0, 0}, {13600, 0, 0}, {13600, 2400, 0}, {0, 2400, 0}}},
        {GLPrimitive::Polygon, {{0, 2400, -3}, {13600, 2400, -3}, {13600, 0, -3}, {0, 0, -3}}},
        {GLPrimitive::LineLoop, {{0, 0, 0}, {13600, 0, 0}, {13600, 2400, 0}, {0, 2400, 0}}},
        {GLPrimitive::LineLoop, {{0, 0, 0}, {13600, 0, 0}, {13600, 0, 2600}, {0, 0, 2600}}},
        {GLPrimitive::LineLoop, {{0, 0, 0}, {0, 2400, 0}, {0, 2400, 2600}, {0, 0, 2600}}},
        {GLPrimitive::LineLoop, {{0, 2400, 0}, {13600, 2400, 0}, {13600, 2400, 2600}, {0, 2400, 2600}}},
        {GLPrimitive::LineLoop, {{13600, 0, 0}, {13600, 2400, 0}, {13600, 2400, 2600}, {13600, 0, 2600}}},
    };
    // Checked before the first seven are sliced off, since a shorter list would be read past its
    // end.
    ASSERT_GT(all.size(), frame.size());
    EXPECT_EQ(Shapes({all.begin(), all.begin() + 7}), frame);
    EXPECT_EQ(ColorWord(all[0].color), 0xFFC8C8C8u);
    EXPECT_EQ(ColorWord(all[2].color), 0xFFB45A5Au);
    EXPECT_EQ(all[2].width, 2.0);
    // The width of 2 set for the floor outline must be put back to 1 before the sides.
    for (std::size_t i = 3; i < all.size(); ++i) EXPECT_EQ(all[i].width, 1.0) << i;
    // Then the body with its leaves.
    EXPECT_EQ(all.size(), 7u + 15u);
    EXPECT_EQ(EnableCalls(), kBlendedOnce);

    // The corners in mask order, the leaves, one point under each pair.
    const std::vector<V> projected = Projected(gl);
    // Bit 0 of a corner's index selects the far x, bit 1 the far y and bit 2 the top, so corner 6
    // is (0, 2400, 2600). The last two points lie at -800, one wheel diameter below the floor, so
    // that the wheels fit into the box.
    ASSERT_EQ(projected.size(), 8u + 8u + 2u);
    EXPECT_EQ(projected[1], (V{13600, 0, 0}));
    EXPECT_EQ(projected[6], (V{0, 2400, 2600}));
    EXPECT_EQ(projected[16], (V{1500, 0, -800}));
    EXPECT_EQ(projected[17], (V{12400, 0, -800}));

    // Faces of the wheels are dimmed to 0.8, the default shadow_range, while axles and treads keep
    // full brightness.
    const std::vector<double> full = Rgba(0xFF665544u, 1.0), shade = Rgba(0xFF665544u, 0.8);
    std::vector<Round> expected = WheelPair(1500, -400, full, shade);
    const std::vector<Round> back = WheelPair(12400, -400, full, shade);
    expected.insert(expected.end(), back.begin(), back.end());
    const std::vector<Round> rounds = Rounds(gl);
    ASSERT_EQ(rounds.size(), expected.size());
    for (std::size_t i = 0; i < rounds.size(); ++i) ExpectRound(rounds[i], expected[i], "part " + std::to_string(i));
    // One pushed matrix serves a whole pair of wheels.
    EXPECT_EQ(gl.Count("PushMatrix"), 2u);
}

TEST_F(GLDrawVehicleTest, WheelsStandWhereTheAxleDataSays)
{
    Ptr<VehSemiTrailer> semi(new VehSemiTrailer);
    semi->SetSize(0, 13600);
    semi->SetSize(1, 2400);
    semi->SetSize(2, 2600);
    semi->SetAnchorPos(900);
    semi->SetBackAxlePos(1000);
    // The trailer takes its axles from the lorry it is built on: front at 3000, back at 8000 - 500
    // = 7500.
    Ptr<VehTrailer> trailer(new VehTrailer(Ptr<IVehicle>(Lorry(8000, 3000, 500))));
    Ptr<VehicleInfo> record(new VehicleInfo);
    ASSERT_TRUE(record->SetVehicle(Lorry(13600, 1500, 1200)));

    struct Case {
        std::string what;
        Ptr<IVehicle> vehicle;
        std::vector<double> pair_x;  // empty: no wheels
    };
    const Case cases[] = {
        {"semi-trailer at its coupling", semi, {900, 12600}},
        {"trailer", trailer, {3000, 7500}},
        {"catalogue record of a lorry", record, {1500, 12400}},
        {"container", Ptr<IVehicle>(new VehContainer), {}},
        {"freight car", Car(2000), {}},
    };
    for (const Case& c : cases) {
        gl.calls.clear();
        // Cleared together with the calls, because Rounds counts through both from the start.
        gl.quadric_matrices.clear();
        painter.DrawVehicle(c.vehicle);
        const std::vector<Round> rounds = Rounds(gl);
        // A pair has seven round parts, so part 7 * i is the axle of pair i and its origin gives
        // the pair's place.
        ASSERT_EQ(rounds.size(), 7 * c.pair_x.size()) << c.what;
        for (std::size_t i = 0; i < c.pair_x.size(); ++i) {
            EXPECT_TRUE(Near(rounds[7 * i].origin, V{c.pair_x[i], 0, -400})) << c.what << " pair " << i;
        }
        EXPECT_EQ(gl.Count("PushMatrix"), c.pair_x.size()) << c.what;
    }
}

TEST_F(GLDrawVehicleTest, AxleSizeZeroAndNoQuadricLeaveTheRoundPartsOut)
{
    const Ptr<IVehicle> lorry = Lorry(13600, 1500, 1200);
    painter.ApplySettings("option.axle_size=0");
    painter.DrawVehicle(lorry);
    EXPECT_TRUE(Rounds(gl).empty());
    EXPECT_EQ(gl.Count("PushMatrix"), 0u);
    // The axle option governs the wheels only: three cones with their bases are still drawn.
    painter.DrawAxes(lorry);
    const std::vector<Round> arrows = Rounds(gl);
    EXPECT_EQ(arrows.size(), 6u);

    // Without a quadric the rest is drawn and the stack stays balanced.
    gl.fail_quadric = true;
    // Built after the failure is switched on, since a painter asks for its quadric once, in its
    // constructor.
    GLDraw bare;
    gl.calls.clear();
    bare.DrawVehicle(lorry);
    bare.DrawAxes(lorry);
    EXPECT_EQ(gl.Count("Cylinder") + gl.Count("Disk"), 0u);
    // Two wheel pairs and three arrows still push and pop their matrices, though nothing round is
    // drawn between.
    EXPECT_EQ(gl.Count("PushMatrix"), 2u + 3u);
    EXPECT_EQ(gl.Primitives().size(), 7u + 15u + 3u);
}

TEST_F(GLDrawVehicleTest, AxesRunPastTheVehicleWithConesAtTheirEnds)
{
    struct Case {
        ULong size[3];
        std::string arrow;
        double len;      // of the arrow, as the cone gets it
        double from;     // where each axis starts, on its own coordinate
        double beyond;   // how far past the vehicle a line and a tip reach
        double tip_past;
    };
    // The arrow is the mean of the three sizes times the option: 16800 / 3 * 0.1 = 560. A line
    // starts one arrow before the origin and ends one past the vehicle, and the tip lies one
    // further, at 1120.
    const Case cases[] = {
        {{12000, 2400, 2400}, "0.1", 560, -560, 560, 1120},
        // 3001 / 3 * 0.3 = 300.1: the points are cut toward zero, the cone is not.
        {{1000, 1000, 1001}, "0.3", 300.1, -300, 300, 600},
    };
    const ULong colors[] = {0x00FF0000u, 0x000000FFu, 0x0000FF00u};
    for (const Case& c : cases) {
        painter.ApplySettings("option.dline_arrow_size=" + c.arrow + " option.shadow_range=0.5");
        gl.calls.clear();
        gl.quadric_matrices.clear();
        painter.DrawAxes(Ptr<IVehicle>(new Vehicle("v", c.size[0], c.size[1], c.size[2], 1, -1.0)));

        const std::vector<GlPrimitive> lines = gl.Primitives();
        const std::vector<V> projected = Projected(gl);
        const std::vector<Round> rounds = Rounds(gl);
        ASSERT_EQ(lines.size(), 3u);
        ASSERT_EQ(projected.size(), 6u);
        ASSERT_EQ(rounds.size(), 6u);
        for (int a = 0; a < 3; ++a) {
            // Makes a point on axis a with the other two coordinates 0, so one set of checks
            // serves the three axes.
            auto on = [&](double at) {
                V v{0, 0, 0};
                v[a] = at;
                return v;
            };
            const double end = double(c.size[a]);
            const std::string what = c.arrow + " axis " + std::to_string(a);
            EXPECT_EQ(lines[a].mode, GLPrimitive::Lines) << what;
            EXPECT_EQ(lines[a].width, 2.0) << what;
            EXPECT_EQ(ColorWord(lines[a].color), colors[a]) << what;
            EXPECT_EQ(lines[a].vertices, (std::vector<V>{on(c.from), on(end + c.beyond)})) << what;
            EXPECT_EQ(projected[2 * a], on(c.from)) << what;
            // The tip of the cone is projected, not the end of the line, so the box takes in the
            // whole arrow.
            EXPECT_EQ(projected[2 * a + 1], on(end + c.tip_past)) << what;
            V ahead{0, 0, 0}, back{0, 0, 0};
            ahead[a] = 1;
            back[a] = -1;
            // The cone narrows from a fifth of its length to 0: 112 for an arrow of 560, and 60.02
            // for 300.1.
            const double radius = 0.2 * c.len;
            const V head = on(end + c.beyond);
            ExpectRound(rounds[2 * a], {"Cylinder", {radius, 0, c.len, 10, 10}, Rgba(colors[a], 1.0), head, ahead},
                        what + " cone");
            // The base closes the cone from behind, so it faces back along the axis, and it is
            // dimmed by the shadow_range of 0.5 set above.
            ExpectRound(rounds[2 * a + 1], {"Disk", {0, radius, 10, 10}, Rgba(colors[a], 0.5), head, back},
                        what + " base");
        }
        EXPECT_EQ(gl.Last("LineWidth"), std::vector<double>{2.0});
    }
}

}  // namespace
