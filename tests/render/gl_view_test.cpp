/*
 * Drives GLView through its text keys, its camera and navigation methods and its paint calls, and
 * reads the outcome back from a recording GL layer. Helpers build results from vehicles and rows
 * of cubes; Look paints once and rebuilds the camera from the recorded look-at, and Loaded counts
 * the cubes drawn full and those marked as next. The recorder keeps the calls of earlier paints,
 * so a test that counts after a second paint clears them first. The panel test uses a recorder of
 * its own that keeps the matrix of each placed vehicle, and projects the corners to pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "model/item_impl.h"
#include "model/vehicle.h"
#include "placement/geometry_lists.h"
#include "render/gl_view.h"
#include "result/result_fakes.h"
#include "support/recording_gl.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;
using testsupport::ColorWord;
using testsupport::GlPrimitive;
using testsupport::RecordingGl;

using V3 = std::array<double, 3>;

constexpr ULong kBoxColor = 0x00123456u;

class OpenVehicle : public Vehicle {
public:
    OpenVehicle(ULong l, ULong w, ULong h) : Vehicle("open", l, w, h, 1, -1.0) {}
    bool IsOpen() const override { return true; }
};

Ptr<IVehicle> Closed(ULong l, ULong w, ULong h) { return Ptr<IVehicle>(new Vehicle("v", l, w, h, 1, -1.0)); }

// n cubes of 100 in a row along x from x.
Ptr<IPackedSet> Cubes(int n, Long x = 0)
{
    const Ptr<geo_test::ManyBoxSet> set(new geo_test::ManyBoxSet);
    for (int i = 0; i < n; ++i)
        set->push_back(Ptr<BoxPos3dImpl>(new BoxPos3dImpl(Ptr<IItem3d>(new Item3dImpl("c", 100, 100, 100, 1, kBoxColor, 1.0)),
                                                          0, tPointNd<Long, 3>(x + 100 * i, 0, 0))));
    return Ptr<IPackedSet>(set.get());
}

// Makes one packed set per number and lines the sets up without gaps: 5, 3 and 4 start at x = 0,
// 500 and 800. The division matters when steps are counted by set instead of by cube.
Ptr<PackResultElement> Element(const Ptr<IVehicle>& vehicle, std::initializer_list<int> sets)
{
    const Ptr<PackManagerStub> manager(new PackManagerStub);
    Long x = 0;
    for (int n : sets) {
        manager->AddPackedSet(Cubes(n, x));
        x += 100 * n;
    }
    return restest::Packed(vehicle, manager);
}

Ptr<PackResult> ResultOf(std::initializer_list<Ptr<PackResultElement>> elements)
{
    const Ptr<PackResult> result(new PackResult);
    for (const Ptr<PackResultElement>& e : elements) result->Append(e);
    return result;
}

// The camera of the last look-at: eye less centre, up, and right = up x back.
struct Camera {
    V3 back;
    V3 up;
    V3 right;
};

class GLViewTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(gl.Faults(), ""); }

    // Paints and reads the camera it looked from.
    Camera Look(GLView& view)
    {
        gl.calls.clear();
        view.Paint();
        const std::vector<double> a = gl.Last("LookAt");
        EXPECT_EQ(a.size(), 9u);
        // The failed expectation above does not stop the test, so an all-zero camera is returned
        // instead of reading past the end.
        if (a.size() != 9) return {};
        Camera c{{a[0] - a[3], a[1] - a[4], a[2] - a[5]}, {a[6], a[7], a[8]}, {}};
        // With back = (0, 0, 1) and up = (0, 1, 0) this gives (1, 0, 0), the viewer's right.
        c.right = {c.up[1] * c.back[2] - c.up[2] * c.back[1], c.up[2] * c.back[0] - c.up[0] * c.back[2],
                   c.up[0] * c.back[1] - c.up[1] * c.back[0]};
        return c;
    }

    // Cubes drawn full and cross-hairs of the next step in the last paint.
    std::pair<int, int> Loaded() const
    {
        int full = 0;
        int marked = 0;
        // A cube counts once, as one primitive of quads in its opaque colour, and a cross-hair is
        // recognised by its three lines, six vertices in one primitive.
        for (const GlPrimitive& p : gl.Primitives()) {
            if (p.mode == GLPrimitive::Quads && ColorWord(p.color) == (0xFF000000u | kBoxColor)) ++full;
            if (p.mode == GLPrimitive::Lines && p.vertices.size() == 6) ++marked;
        }
        return {full, marked};
    }

    RecordingGl gl;
    GLInstall installed{gl};
};

void ExpectNear(const V3& got, const V3& want, double tolerance, const char* what)
{
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tolerance) << what << " " << i;
}

TEST_F(GLViewTest, BaseScaleIsOneOverTheLargestExtent)
{
    // 13600 is the largest of the six sizes, and the null between the elements is passed over.
    const Ptr<PackResult> result =
        ResultOf({Element(Closed(6000, 2400, 2500), {1}), nullptr, Element(Closed(13600, 2450, 2700), {1})});
    EXPECT_DOUBLE_EQ(GLView(result).scale, 1.0 / 13600);
    // The vehicle alone decides in the second form.
    EXPECT_DOUBLE_EQ(GLView(result, Closed(7000, 2400, 2600)).scale, 1.0 / 7000);
    // With nothing to measure, or a vehicle of size 0, there is no extent to divide by and the
    // scale falls back to 1.
    EXPECT_EQ(GLView(Ptr<PackResult>(new PackResult)).scale, 1.0);
    EXPECT_EQ(GLView(Ptr<PackResult>()).scale, 1.0);
    EXPECT_EQ(GLView(Ptr<PackResult>(), Closed(0, 0, 0)).scale, 1.0);

    // Constructed showing all elements at step 0.
    const GLView view(result);
    EXPECT_FALSE(view.GetElement());
    EXPECT_EQ(view.GetStep(), 0);
    EXPECT_EQ(view.StepCount(), 0);
}

TEST_F(GLViewTest, ScaleKey)
{
    GLView view(ResultOf({Element(Closed(13600, 2450, 2700), {1})}));
    const double base = 1.0 / 13600;
    // The key multiplies the base scale instead of replacing it: 2 / 13600.
    view.Reset("scale=2");
    EXPECT_DOUBLE_EQ(view.scale, 2 * base);
    // Zero and text that is no number are ignored, so the earlier 2 stands.
    view.Reset("scale=2 scale=0 scale=abc");
    EXPECT_DOUBLE_EQ(view.scale, 2 * base);
    view.scale = 5.0;
    // True says that the key is known, even though its value is dropped.
    EXPECT_TRUE(view.SetValue("scale", "0"));
    EXPECT_EQ(view.scale, 5.0);
    view.Reset("");
    EXPECT_DOUBLE_EQ(view.scale, base);
    view.scale = 5.0;
    view.ResetScale();
    EXPECT_DOUBLE_EQ(view.scale, base);
}

TEST_F(GLViewTest, ElementAndStepKeys)
{
    const Ptr<PackResult> result =
        ResultOf({Element(Closed(6000, 2400, 2500), {2}), Element(Closed(6000, 2400, 2500), {4}),
                  Element(Closed(6000, 2400, 2500), {3})});
    const Ptr<PackResultElement> second = *std::next(result->GetElements().begin());
    GLView view(result);
    view.Reset("elem=1 step=2");
    EXPECT_EQ(view.GetElement(), second);
    EXPECT_EQ(view.GetStep(), 2);

    // An index past the end clears the selection, and the step goes back to 0 with it.
    view.Reset("elem=7");
    EXPECT_FALSE(view.GetElement());
    EXPECT_EQ(view.GetStep(), 0);

    // A negative step means the last one, here 4 for the element's four cubes.
    view.Reset("elem=1 step=-5");
    EXPECT_EQ(view.GetElement(), second);
    EXPECT_EQ(view.GetStep(), 4);
    // A step is taken only together with an element key: 3 would be in range, yet 4 stays.
    view.Reset("step=3");
    EXPECT_EQ(view.GetElement(), second);
    EXPECT_EQ(view.GetStep(), 4);
    // Steps past the end are cut to the count, so 9 becomes 4.
    view.Reset("pack_element=1 step=9");
    EXPECT_EQ(view.GetStep(), 4);
    // A negative index changes nothing.
    view.Reset("element=-1 step=1");
    EXPECT_EQ(view.GetElement(), second);
    EXPECT_EQ(view.GetStep(), 4);

    EXPECT_FALSE(view.SetValue("color.cursor", "#00FF0000"));
    EXPECT_FALSE(view.SetValue("Step", "1"));
}

TEST_F(GLViewTest, StepStyleKeysAreKeptThroughLaterResets)
{
    GLView view(ResultOf({Element(Closed(6000, 2400, 2500), {2, 3})}));
    // Values are narrowed: 255 is -1 as a signed byte, and 65538 is 65536 + 2, of which the 2 is
    // left. Level -1 counts packed sets as steps, level 0 single cubes, here 2 + 3 = 5.
    view.Reset("level=255 dir=65538");
    EXPECT_EQ(view.GetStepStyle().level, -1);
    EXPECT_EQ(view.GetStepStyle().direction, 2);
    view.Reset("view=x vehicle=0");
    EXPECT_EQ(view.GetStepStyle().level, -1);
    EXPECT_EQ(view.GetStepStyle().direction, 2);
    // Steps are the planes now.
    EXPECT_EQ(view.StepCount(), 2);
    view.Reset("ss_level=2 ss_direction=1");
    EXPECT_EQ(view.GetStepStyle().level, 2);
    EXPECT_EQ(view.GetStepStyle().direction, 1);
    view.Reset("level=0 vehicle=0");
    EXPECT_EQ(view.StepCount(), 5);
}

TEST_F(GLViewTest, ViewNamesAreExact)
{
    GLView view(Ptr<PackResult>(), Closed(6000, 2400, 2500));
    // A new view starts at iso1, which is also where a reset ends when it does not know the name.
    const Camera iso1 = Look(view);
    view.Reset("view=iso2");
    const Camera iso2 = Look(view);
    view.Reset("view=ISO2");
    ExpectNear(Look(view).back, iso2.back, 0, "ISO2");
    view.Reset("view=Iso2");
    ExpectNear(Look(view).back, iso1.back, 0, "Iso2");
    ExpectNear(iso2.back, {1 / std::sqrt(3.0), 1 / std::sqrt(3.0), 1 / std::sqrt(3.0)}, 1e-12, "iso2");

    // The keys view and proj both set the camera. The DIA4 numbers are a unit vector, 1/9 + 7/9 +
    // 1/9 = 1, and an up vector at right angles to it: (-1 - 7 + 8) / (18 * sqrt(2)) = 0.
    const struct {
        const char* text;
        V3 back;
        V3 up;
    } named[] = {
        {"view=x", {1, 0, 0}, {0, 0, 1}},   {"proj=yProj", {0, -1, 0}, {0, 0, 1}},
        {"view=Z", {0, 0, 1}, {0, 1, 0}},   {"view=z-proj-90", {0, 0, 1}, {-1, 0, 0}},
        {"view=DIA4", {1.0 / 3, std::sqrt(7.0) / 3, 1.0 / 3}, {-1 / (6 * std::sqrt(2.0)), -std::sqrt(7.0) / (6 * std::sqrt(2.0)), 4 / (3 * std::sqrt(2.0))}},
    };
    for (const auto& n : named) {
        view.Reset(n.text);
        const Camera c = Look(view);
        ExpectNear(c.back, n.back, 1e-12, n.text);
        ExpectNear(c.up, n.up, 1e-12, n.text);
    }
}

TEST_F(GLViewTest, ALinkTextSetsViewAndPainter)
{
    const Ptr<PackResult> result = ResultOf({Element(Closed(6000, 2400, 2500), {5}), Element(Closed(6000, 2400, 2500), {1})});
    GLView view(result);
    // The step stands before the vehicle it belongs to and is still applied, so these two keys may
    // come in either order. The q6d: prefix does not disturb the keys after it.
    view.Reset("q6d: step=3 vehicle=0 view=dia1 option.cursor_type=5 option.border_type=0");
    EXPECT_EQ(view.GetElement(), result->GetElements().front());
    EXPECT_EQ(view.GetStep(), 3);
    EXPECT_EQ(view.GetPainter()->Options().cursor_type, 5u);
    EXPECT_EQ(view.GetPainter()->Options().border_type, 0u);
    const Camera link = Look(view);

    GLView reference(result);
    reference.SelectElementByIndex(0, 3);
    reference.ViewDia1();
    const Camera dia1 = Look(reference);
    ExpectNear(link.back, dia1.back, 0, "back");
    ExpectNear(link.up, dia1.up, 0, "up");

    // The next reset starts the painter from its defaults again.
    view.Reset("");
    EXPECT_EQ(view.GetPainter()->Options().cursor_type, 1u);
    EXPECT_EQ(view.GetPainter()->Options().border_type, 2u);
}

TEST_F(GLViewTest, DimetricViewsEndOnTheReferenceFrames)
{
    GLView view(Ptr<PackResult>(), Closed(6000, 2400, 2500));
    view.ViewDia1();
    Camera c = Look(view);
    // The eye is raised 22.5 degrees and then turned 11.25 degrees about the up vector: sin(11.25)
    // = 0.195090, cos(11.25) * cos(22.5) = 0.906127 and cos(11.25) * sin(22.5) = 0.375330.
    ExpectNear(c.back, {-0.195090, -0.906127, 0.375330}, 1e-6, "dia1 eye");
    ExpectNear(c.up, {0, 0.382683, 0.923880}, 1e-6, "dia1 up");
    ExpectNear(c.right, {0.980785, -0.180240, 0.074658}, 1e-6, "dia1 right");
    view.ViewDia2();
    c = Look(view);
    // This is dia1 mirrored in y. Right is a cross product, so mirroring both its factors also
    // reverses its sign.
    ExpectNear(c.back, {-0.195090, 0.906127, 0.375330}, 1e-6, "dia2 eye");
    ExpectNear(c.up, {0, -0.382683, 0.923880}, 1e-6, "dia2 up");
    ExpectNear(c.right, {-0.980785, -0.180240, -0.074658}, 1e-6, "dia2 right");
    // The look-at follows the scale.
    EXPECT_EQ(gl.Last("Scaled"), (std::vector<double>{view.scale, view.scale, view.scale}));
}

TEST_F(GLViewTest, TiltAndTurnRotateTheFrame)
{
    GLView view(Ptr<PackResult>(), Closed(6000, 2400, 2500));
    view.ViewDia3();
    const Camera start = Look(view);
    // Tilting turns the frame about its right vector, so right has to come back unchanged, and
    // TiltMinus undoes the step.
    view.TiltPlus();
    const Camera tilted = Look(view);
    // The eye rises toward the up vector; the right vector stays.
    EXPECT_GT(tilted.back[2], start.back[2]);
    ExpectNear(tilted.right, start.right, 1e-12, "right");
    view.TiltMinus();
    Camera back = Look(view);
    ExpectNear(back.back, start.back, 1e-12, "eye");
    ExpectNear(back.up, start.up, 1e-12, "up");

    // Sixteen steps make 180 degrees, 11.25 each, about the up vector. The eye is at right angles
    // to up, so it ends exactly opposite its start.
    for (int i = 0; i < 16; ++i) view.TurnPlus();
    back = Look(view);
    ExpectNear(back.back, {-start.back[0], -start.back[1], -start.back[2]}, 1e-6, "half a turn");
    ExpectNear(back.up, start.up, 1e-12, "up");
}

TEST_F(GLViewTest, NavigationWrapsRound)
{
    const Ptr<PackResult> result = ResultOf({Element(Closed(6000, 2400, 2500), {2}), Element(Closed(6000, 2400, 2500), {3}),
                                             Element(Closed(6000, 2400, 2500), {4})});
    const Ptr<PackResultElement> first = result->GetElements().front();
    const Ptr<PackResultElement> last = result->GetElements().back();
    GLView view(result);
    // From no selection, next goes to the first element and previous to the last, each fully
    // loaded: the step is its cube count, 2 and 4.
    view.NextElement();
    EXPECT_EQ(view.GetElement(), first);
    EXPECT_EQ(view.GetStep(), 2);
    view.SelectElement(Ptr<PackResultElement>(), 1);
    view.PrevElement();
    EXPECT_EQ(view.GetElement(), last);
    EXPECT_EQ(view.GetStep(), 4);
    view.NextElement();
    EXPECT_EQ(view.GetElement(), first);
    view.PrevElement();
    EXPECT_EQ(view.GetElement(), last);

    EXPECT_FALSE(view.NextStep());
    EXPECT_EQ(view.GetStep(), 4);
    EXPECT_TRUE(view.PrevStep());
    EXPECT_EQ(view.GetStep(), 3);
    view.SelectElement(last, 0);
    EXPECT_FALSE(view.PrevStep());
    EXPECT_EQ(view.GetStep(), 0);
    EXPECT_TRUE(view.NextStep());

    // An element of another result counts as the first.
    view.SelectElement(Element(Closed(6000, 2400, 2500), {1}), -1);
    EXPECT_EQ(view.GetElement(), first);
    view.FirstElement();
    EXPECT_EQ(view.GetElement(), first);
    EXPECT_EQ(view.GetStep(), 2);

    GLView empty(Ptr<PackResult>(new PackResult));
    empty.NextElement();
    empty.PrevElement();
    EXPECT_FALSE(empty.GetElement());
    EXPECT_EQ(empty.StepCount(), 0);
}

TEST_F(GLViewTest, AllElementsStandSideBySide)
{
    const Ptr<PackResult> result = ResultOf({Element(Closed(13600, 2400, 2700), {2}), Element(Closed(8000, 2450, 2500), {1}),
                                             nullptr, Element(Closed(6000, 2400, 2600), {3})});
    GLView view(result);
    view.SelectElementByIndex(1, 0);
    view.SelectElement(Ptr<PackResultElement>(), 0);
    gl.calls.clear();
    view.Paint();
    // The translation that follows each look-at.
    std::vector<std::vector<double>> placed;
    // Only a translation directly after a look-at is taken; others in the paint are ignored.
    // Writing i + 1 < size keeps an empty log out of the loop, where size - 1 would wrap round to
    // a huge unsigned value.
    for (std::size_t i = 0; i + 1 < gl.calls.size(); ++i)
        if (gl.calls[i].name == "LookAt" && gl.calls[i + 1].name == "Translated") placed.push_back(gl.calls[i + 1].args);
    // Apart by the longest length and 1000 more.
    EXPECT_EQ(placed, (std::vector<std::vector<double>>{{-6800, -18225, -1350}, {-6800, -1225, -1350}, {-6800, 15825, -1350}}));
    // The row of 36450 in the picture at the scale that fits the longest.
    std::vector<double> fit;
    for (const auto& call : gl.calls)
        if (call.name == "Scaled" && fit.empty()) fit = call.args;
    ASSERT_EQ(fit.size(), 3u);
    EXPECT_DOUBLE_EQ(fit[0], 13600.0 / 36450.0);
    // Each drawn whole.
    EXPECT_EQ(Loaded(), std::make_pair(6, 0));
    EXPECT_FALSE(view.GetElement());
    EXPECT_EQ(view.GetStep(), 0);
}

// Where each vehicle of the overview lands on a panel as the solution page
// sets it up: the model-view matrix each placement leaves, so its corners can
// be projected.
class PlacingGl : public RecordingGl {
public:
    std::vector<GLMatrix> placed;
    void Translated(double x, double y, double z) override
    {
        // Looked up before the call is passed on, because the base class then records the
        // Translated and LookAt is no longer the last entry. The matrix is read afterwards so that
        // it contains the translation.
        const bool afterLook = !calls.empty() && calls.back().name == "LookAt";
        RecordingGl::Translated(x, y, z);
        if (afterLook) placed.push_back(GetMatrix(GLMatrixMode::ModelView));
    }
};

// Starts inside out, so that the first corner sets all four sides. Edges that touch count as
// disjoint.
struct Rect {
    double x0 = 1e99, y0 = 1e99, x1 = -1e99, y1 = -1e99;
    bool Disjoint(const Rect& o) const { return x1 <= o.x0 || o.x1 <= x0 || y1 <= o.y0 || o.y1 <= y0; }
};

// The pictures of the vehicles, in order, in a panel of the given pixels
// showing the view as the solution page paints it (the unit square on the
// shorter side, the scene at 1.7).
std::vector<Rect> OverviewPictures(const std::vector<Ptr<IVehicle>>& vehicles, int width, int height)
{
    PlacingGl gl;
    GLInstall installed{gl};
    const Ptr<PackResult> result(new PackResult);
    for (const Ptr<IVehicle>& v : vehicles) result->Append(Element(v, {1}));
    GLView view(result);
    gl.Viewport(0, 0, width, height);
    gl.MatrixMode(GLMatrixMode::Projection);
    gl.LoadIdentity();
    const double side = std::min(width, height);
    // The shorter side spans -1 to 1 and the longer one proportionally more: 520 x 330 pixels give
    // 520 / 330 = 1.576 to the left and right and 1 up and down.
    gl.Ortho(-width / side, width / side, -height / side, height / side, 1, 12);
    gl.MatrixMode(GLMatrixMode::ModelView);
    gl.LoadIdentity();
    gl.PushMatrix();
    gl.Translated(0, 0, -3);
    gl.Scaled(1.7, 1.7, 1.7);
    view.Paint();
    gl.PopMatrix();
    std::vector<Rect> pictures;
    // ASSERT_EQ cannot be used in a function that returns a value, so the loop below keeps to the
    // shorter of the two counts itself.
    EXPECT_EQ(gl.placed.size(), vehicles.size());
    for (std::size_t i = 0; i < gl.placed.size() && i < vehicles.size(); ++i) {
        Rect r;
        for (int corner = 0; corner < 8; ++corner) {
            // The three bits of corner pick 0 or the full size per axis: corner 5, binary 101, is
            // (length, 0, height).
            const double x = (corner & 1) ? vehicles[i]->Size(0) : 0;
            const double y = (corner & 2) ? vehicles[i]->Size(1) : 0;
            const double z = (corner & 4) ? vehicles[i]->Size(2) : 0;
            double wx = 0, wy = 0, wz = 0;
            EXPECT_TRUE(gl.Project(x, y, z, gl.placed[i], gl.GetMatrix(GLMatrixMode::Projection), gl.GetViewport(), wx,
                                   wy, wz));
            r.x0 = std::min(r.x0, wx), r.x1 = std::max(r.x1, wx);
            r.y0 = std::min(r.y0, wy), r.y1 = std::max(r.y1, wy);
        }
        pictures.push_back(r);
    }
    return pictures;
}

TEST(GLViewOverview, EveryVehicleShowsWholeAndApartFromTheOthers)
{
    struct Case {
        const char* name;
        int count;
        ULong length, width, height;
        int panelWidth, panelHeight;
    };
    for (const Case& c : {Case{"two 20' containers", 2, 5898, 2352, 2393, 520, 330},
                          Case{"twelve 40' containers", 12, 12032, 2352, 2393, 800, 500},
                          Case{"32 containers", 32, 5898, 2352, 2393, 800, 500},
                          Case{"one lorry", 1, 13600, 2450, 2700, 400, 400}}) {
        SCOPED_TRACE(c.name);
        std::vector<Ptr<IVehicle>> vehicles;
        for (int i = 0; i < c.count; ++i) vehicles.push_back(Closed(c.length, c.width, c.height));
        const std::vector<Rect> pictures = OverviewPictures(vehicles, c.panelWidth, c.panelHeight);
        ASSERT_EQ(pictures.size(), vehicles.size());
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            SCOPED_TRACE(i);
            const Rect& r = pictures[i];
            EXPECT_GE(r.x0, 0);
            EXPECT_GE(r.y0, 0);
            EXPECT_LE(r.x1, c.panelWidth);
            EXPECT_LE(r.y1, c.panelHeight);
            // Compares each pair once. The rectangles enclose the projected boxes, so disjoint
            // rectangles are a stricter demand than pictures that do not overlap.
            for (std::size_t j = i + 1; j < pictures.size(); ++j) EXPECT_TRUE(r.Disjoint(pictures[j])) << j;
        }
    }
}

TEST_F(GLViewTest, OpenVehiclesStandAsideUnlessAllAreOpen)
{
    // One look-at is made per vehicle drawn, so their number is the number of vehicles shown. The
    // log is cleared because the cases share one recorder.
    const auto drawn = [&](const Ptr<PackResult>& result) {
        GLView view(result);
        gl.calls.clear();
        view.Paint();
        return gl.Count("LookAt");
    };
    const Ptr<IVehicle> open(new OpenVehicle(6000, 2400, 2500));
    EXPECT_EQ(drawn(ResultOf({Element(open, {1}), Element(Closed(6000, 2400, 2500), {1})})), 1u);
    EXPECT_EQ(drawn(ResultOf({Element(open, {1}), Element(Ptr<IVehicle>(new OpenVehicle(6000, 2400, 2500)), {2})})), 2u);
    // Elements without a vehicle are never drawn.
    EXPECT_EQ(drawn(ResultOf({Element(Ptr<IVehicle>(), {1})})), 0u);
}

TEST_F(GLViewTest, OneElementStepByStep)
{
    const Ptr<PackResult> result = ResultOf({Element(Closed(6000, 2400, 2500), {5, 3, 4})});
    GLView view(result);
    view.Reset("vehicle=0 step=4");
    view.Paint();
    EXPECT_EQ(Loaded(), std::make_pair(4, 1));
    // Centred on the vehicle.
    EXPECT_EQ(gl.Named("Translated").front().args, (std::vector<double>{-3000, -1200, -1250}));

    // Steps are now packed sets: at step 1 the five cubes of the first set are loaded and the
    // three of the next are marked. The later resets name no level and keep this one, so step 3
    // loads 5 + 3 + 4 = 12 with nothing left to mark.
    view.Reset("level=255 vehicle=0 step=1");
    gl.calls.clear();
    view.Paint();
    EXPECT_EQ(Loaded(), std::make_pair(5, 3));
    view.Reset("vehicle=0 step=3");
    gl.calls.clear();
    view.Paint();
    EXPECT_EQ(Loaded(), std::make_pair(12, 0));

    // The planes' point lists are drawn only in the diagnostic mode, and
    // these sets are no planes.
    view.GetPainter()->show_overlaps = 1;
    view.Reset("vehicle=0 step=0");
    gl.calls.clear();
    view.Paint();
    EXPECT_EQ(Loaded(), std::make_pair(0, 5));
}

TEST_F(GLViewTest, RenderFrameSetsUpAndNormalisesTheBox)
{
    GLView view(Ptr<PackResult>(), Closed(6000, 2400, 2500));
    view.RenderFrame(300, 200, 1, 0x00336699u);
    // The square takes the longer side, 300, and is centred on the shorter: (200 - 300) / 2 = -50.
    EXPECT_EQ(gl.Last("Viewport"), (std::vector<double>{0, -50, 300, 300}));
    EXPECT_EQ(gl.Last("Ortho"), (std::vector<double>{-1, 1, -1, 1, 1, 12}));
    const std::vector<double> clear = gl.Last("ClearColor");
    ASSERT_EQ(clear.size(), 4u);
    EXPECT_FLOAT_EQ(float(clear[0]), 0x33 / 255.0f);
    EXPECT_FLOAT_EQ(float(clear[2]), 0x99 / 255.0f);
    // Opaque, although the top byte of the colour passed in is 0.
    EXPECT_EQ(clear[3], 1.0);
    EXPECT_EQ(gl.Last("BlendFunc"), (std::vector<double>{double(int(GLBlendFactor::SrcAlpha)),
                                                         double(int(GLBlendFactor::OneMinusSrcAlpha))}));
    EXPECT_EQ(gl.Named("Enable").front().args, std::vector<double>{double(int(GLCap::DepthTest))});
    const std::vector<testsupport::GlCall> viewports = gl.Named("Viewport");
    EXPECT_EQ(viewports.size(), 1u);
    struct Square {
        int w, h;
        std::vector<double> viewport;
    };
    // A side of 0 gives a viewport one pixel thick in place of the square.
    for (const Square& s : {Square{200, 300, {-50, 0, 300, 300}}, Square{300, 0, {0, 0, 300, 1}}, Square{0, 300, {0, 0, 1, 300}}}) {
        view.RenderFrame(s.w, s.h, 1, 0);
        EXPECT_EQ(gl.Last("Viewport"), s.viewport) << s.w << " x " << s.h;
    }

    // A degenerate box fits to the unit square.
    const Ptr<GLDraw>& painter = view.GetPainter();
    // Equal minimum and maximum would make an Ortho volume without width or height. The third
    // argument 0 asks for a fitted frame, which uses the whole 300 x 200 window instead of a
    // centred square.
    painter->proj_min_x = painter->proj_max_x = 0.25;
    painter->proj_min_y = painter->proj_max_y = -0.5;
    view.RenderFrame(300, 200, 0, 0);
    EXPECT_EQ(gl.Last("Viewport"), (std::vector<double>{0, 0, 300, 200}));
    EXPECT_EQ(gl.Last("Ortho"), (std::vector<double>{-1, 1, -1, 1, 1, 12}));

    // A square frame, then one fitted to it: the fitted picture fills the frame.
    const long double aspect = view.RenderFrame(200, 200, 1, 0);
    // Copied now, because the next frame uses the painter's box as its Ortho volume and then
    // leaves a new box in its place.
    const double x0 = painter->proj_min_x, x1 = painter->proj_max_x;
    const double y0 = painter->proj_min_y, y1 = painter->proj_max_y;
    EXPECT_LT(-1, x0);
    EXPECT_LT(x1, 1);
    EXPECT_LT(x0, x1);
    EXPECT_LT(y0, y1);
    EXPECT_NEAR(double(aspect), (x1 - x0) / (y1 - y0), 1e-12);
    EXPECT_NE(double(aspect), 1.0);
    view.RenderFrame(200, 200, 0, 0);
    EXPECT_EQ(gl.Last("Ortho"), (std::vector<double>{x0, x1, y0, y1, 1, 12}));
    EXPECT_NEAR(painter->proj_min_x, -1, 1e-9);
    EXPECT_NEAR(painter->proj_max_x, 1, 1e-9);
    EXPECT_NEAR(painter->proj_min_y, -1, 1e-9);
    EXPECT_NEAR(painter->proj_max_y, 1, 1e-9);
}

TEST_F(GLViewTest, AFrameThatDrewNothingHasAspectOne)
{
    GLView nothing{Ptr<PackResult>()};
    // No vehicle was drawn, so there is no box whose sides could be divided, and the aspect falls
    // back to 1.
    EXPECT_EQ(nothing.RenderFrame(300, 200, 1, 0), 1.0L);
    EXPECT_EQ(gl.Count("LookAt"), 0u);
    // Painted anyway: cleared twice, by the frame and by the paint.
    EXPECT_EQ(gl.Count("Clear"), 2u);
    // And the next fitted frame starts from the unit square.
    EXPECT_EQ(nothing.RenderFrame(300, 200, 0, 0), 1.0L);
    EXPECT_EQ(gl.Last("Ortho"), (std::vector<double>{-1, 1, -1, 1, 1, 12}));
}

TEST_F(GLViewTest, InitTextGivesThePainterADrawer)
{
    GLView view{Ptr<PackResult>()};
    EXPECT_FALSE(view.GetPainter()->text);
    view.InitText(gl);
    EXPECT_TRUE(view.GetPainter()->text);
}

TEST(SquareViewport, TheLongerSideCentredAndALineForAnEmptySide)
{
    // 401 x 200 starts at -100: (200 - 401) / 2 is -100.5, and integer division drops the fraction
    // toward zero. With both sides 0 the height alone is raised to 1 and the width stays 0.
    const struct {
        Long w, h;
        GLViewport viewport;
    } cases[] = {{400, 200, {0, -100, 400, 400}}, {200, 400, {-100, 0, 400, 400}}, {300, 300, {0, 0, 300, 300}},
                 {401, 200, {0, -100, 401, 401}}, {300, 0, {0, 0, 300, 1}},     {0, 300, {0, 0, 1, 300}},
                 {0, 0, {0, 0, 0, 1}}};
    for (const auto& c : cases) EXPECT_EQ(SquareViewport(c.w, c.h), c.viewport) << c.w << " x " << c.h;
}

}  // namespace
