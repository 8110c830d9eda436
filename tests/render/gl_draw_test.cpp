/*
 * Checks the painter's own state, apart from what it draws: its settings, its projected bounding
 * box and the lifetime of its quadric and text drawer. A recording layer stands in for OpenGL, so
 * a test can set matrices and a viewport, call the painter and then read back both the painter's
 * fields and the recorded calls. The layer has to be installed before a painter is made, since the
 * constructor asks for the quadric; the last test makes one with no layer to show what remains.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "render/gl_draw.h"
#include "support/recording_gl.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;
using testsupport::RecordingGl;

// Tells when the painter lets its text drawer go.
class WatchedText : public IGLText {
public:
    // The flag belongs to the test and must outlive the drawer, whose destructor writes through
    // this pointer.
    explicit WatchedText(bool* deleted) : deleted_(deleted) {}
    ~WatchedText() override { *deleted_ = true; }
    void DrawLabel(float, float, float, float, float, float, const ULong&, double, const std::string&) override {}

private:
    bool* deleted_;
};

// A painter made and dropped with the recording layer installed.
class GLDrawTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the recorder outlives the installation made from
    // it, and painters local to a test are gone before either.
    RecordingGl gl;
    GLInstall installed{gl};
};

TEST_F(GLDrawTest, AFreshPainterDrawsWithTheDefaults)
{
    const Ptr<GLDraw> painter(new GLDraw);
    EXPECT_EQ(painter->ClassName(), "GLDraw");
    EXPECT_FALSE(painter->color);
    EXPECT_FALSE(painter->option);
    EXPECT_EQ(painter->Colors().blk_line, 0xFF000000u);
    EXPECT_EQ(painter->Options().cursor_type, 1u);
    EXPECT_EQ(painter->show_overlaps, 0);
    EXPECT_FALSE(painter->text);
    // The quadric is made to fill.
    ASSERT_NE(painter->quadric, 0u);
    EXPECT_EQ(gl.Last("QuadricDrawStyle"),
              (std::vector<double>{double(painter->quadric), double(int(GLQuadricStyle::Fill))}));
}

TEST_F(GLDrawTest, SetGLColorScalesTheColourButNotAlpha)
{
    struct Case {
        ULong color;
        double brightness;
        std::vector<double> rgba;
    };
    // Brightness multiplies red, green and blue alone: 0xB4 is 180, so 0.5 gives 180 / 255 * 0.5,
    // while at 0.0 the alpha 0x80 still comes out as 128 / 255. The last case shows that a product
    // above 1 is passed on unclamped.
    const Case cases[] = {
        {0xFFB45A5Au, 0.5, {180 / 255.0 * 0.5, 90 / 255.0 * 0.5, 90 / 255.0 * 0.5, 1.0}},
        {0x80B45A5Au, 0.0, {0, 0, 0, 128 / 255.0}},
        {0x00FF0000u, 1.0, {1, 0, 0, 0}},
        {0xFF0000FFu, 2.0, {0, 0, 2, 1}},
    };
    for (const Case& c : cases) {
        SetGLColor(c.color, c.brightness);
        const std::vector<double> rgba = gl.Last("Color4d");
        ASSERT_EQ(rgba.size(), 4u);
        for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(rgba[i], c.rgba[i]) << std::hex << c.color << " component " << i;
    }
    // Setting a colour costs one layer call and nothing else.
    EXPECT_EQ(gl.calls.size(), std::size(cases));
}

TEST_F(GLDrawTest, SettingsStartFromTheDefaultsAtEachApplication)
{
    const Ptr<GLDraw> painter(new GLDraw);
    painter->ApplySettings("option.cursor_type=5 color.veh_border=#88D8D8D8");
    ASSERT_TRUE(painter->color && painter->option);
    EXPECT_EQ(painter->Options().cursor_type, 5u);
    EXPECT_EQ(painter->Colors().veh_border, 0x88D8D8D8u);
    EXPECT_EQ(painter->Colors().veh_line, 0xFFB45A5Au);
    // The options' veh_border is a field of its own.
    EXPECT_EQ(painter->Options().veh_border, 0.2);
    EXPECT_EQ(painter->def_option->cursor_type, 1u);
    EXPECT_EQ(painter->def_color->veh_border, 0xFFD8D8D8u);

    // Naming other keys must bring cursor_type back to 1 and the colour back to its default,
    // because an application begins from the defaults and not from the previous result.
    painter->ApplySettings("option.veh_border=0.5 option.show_box_title=1");
    EXPECT_EQ(painter->Options().veh_border, 0.5);
    EXPECT_EQ(painter->Options().show_box_title, 1);
    EXPECT_EQ(painter->Options().cursor_type, 1u);
    EXPECT_EQ(painter->Colors().veh_border, 0xFFD8D8D8u);

    painter->ApplySettings("option.show_box_title=0");
    EXPECT_EQ(painter->Options().show_box_title, 0);

    painter->ApplySettings("");
    EXPECT_EQ(painter->color->ToText(""), painter->def_color->ToText(""));
    EXPECT_EQ(painter->option->ToText(""), painter->def_option->ToText(""));
    // Equal text but a separate object: if they were shared, the next application would write into
    // the defaults.
    EXPECT_NE(painter->color.get(), painter->def_color.get());
}

TEST_F(GLDrawTest, StoredFieldsTakeOnlyTheirOwnSets)
{
    GLDraw painter;
    std::vector<std::string> names;
    for (Ptr<StorageData> d = painter.GetStorageData(); d; d = d->Next()) {
        names.push_back(d->Name());
        EXPECT_EQ(d->Type(), stRootRef);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"color", "option"}));

    // A key for an empty field changes nothing.
    painter.FromText("color.veh_border=#00000001");
    EXPECT_FALSE(painter.color);

    const Ptr<GLDrawColors> colors(new GLDrawColors);
    ASSERT_TRUE(painter.GetField("color")->SetRootRefValue(Ptr<Root>(colors.get())));
    EXPECT_EQ(painter.color, colors);
    EXPECT_EQ(painter.GetField("color")->RootRefValue(), colors);

    // A set of the wrong class is refused with false, and the field keeps what it held.
    EXPECT_FALSE(painter.GetField("color")->SetRootRefValue(Ptr<Root>(new GLDrawOptions)));
    EXPECT_EQ(painter.color, colors);
    EXPECT_FALSE(painter.GetField("option")->SetRootRefValue(Ptr<Root>(new GLDrawColors)));
    EXPECT_FALSE(painter.option);

    // Null is accepted and empties the field, after which Colors() falls back to the default set.
    ASSERT_TRUE(painter.GetField("color")->SetRootRefValue(Ptr<Root>()));
    EXPECT_FALSE(painter.color);
    EXPECT_EQ(painter.Colors().veh_border, 0xFFD8D8D8u);
}

TEST_F(GLDrawTest, OneProjectedPointIsBothBoundsAfterAReset)
{
    GLDraw painter;
    // The matrices are still the identity, so window x is 200 * (x + 1) / 2 and y is 100 * (y + 1)
    // / 2: the origin lands on (100, 50), and x = 0.5 on 150.
    gl.Viewport(0, 0, 200, 100);
    painter.ProjectXYZ(0, 0, 0);
    EXPECT_EQ(painter.proj_min_x, 100.0);
    EXPECT_EQ(painter.proj_max_x, 100.0);
    EXPECT_EQ(painter.proj_min_y, 50.0);
    EXPECT_EQ(painter.proj_max_y, 50.0);

    painter.ProjectXYZ(-1, 0.5, 0);
    painter.ProjectXYZ(0.5, -1, 0);
    EXPECT_EQ(painter.proj_min_x, 0.0);
    EXPECT_EQ(painter.proj_max_x, 150.0);
    EXPECT_EQ(painter.proj_min_y, 0.0);
    EXPECT_EQ(painter.proj_max_y, 75.0);

    // Without the reset the minimum x would stay at 0 from the points before.
    painter.ResetProjected();
    painter.ProjectPoint(tPointNd<Long, 3>(1, 1, 0));
    EXPECT_EQ(painter.proj_min_x, 200.0);
    EXPECT_EQ(painter.proj_max_x, 200.0);
    EXPECT_EQ(painter.proj_min_y, 100.0);
    EXPECT_EQ(painter.proj_max_y, 100.0);
    EXPECT_TRUE(gl.errors.empty());
}

TEST_F(GLDrawTest, APointThatDoesNotProjectLeavesTheBox)
{
    GLDraw painter;
    // The empty box is inverted, so the first projected point replaces both bounds.
    EXPECT_EQ(painter.proj_min_x, 1e99);
    EXPECT_EQ(painter.proj_max_x, -1e99);
    gl.Viewport(0, 0, 200, 100);
    painter.ProjectXYZ(0, 0, 0);

    // An all-zero projection gives w = 0, which cannot be divided by. Had the point been taken
    // with the former matrix, the minimum would have moved to 0.
    RecordingGl::GLMatrix flat{};
    gl.SetTop(GLMatrixMode::Projection, flat);
    painter.ProjectXYZ(-1, -1, 0);
    EXPECT_EQ(painter.proj_min_x, 100.0);
    EXPECT_EQ(painter.proj_max_x, 100.0);
    EXPECT_EQ(painter.proj_min_y, 50.0);
    EXPECT_EQ(painter.proj_max_y, 50.0);
}

// Window coordinates worked out by hand from the transforms.
TEST_F(GLDrawTest, TheBoxFollowsTheCurrentTransforms)
{
    GLDraw painter;
    gl.Viewport(10, 20, 200, 100);
    gl.MatrixMode(GLMatrixMode::Projection);
    gl.Ortho(-10, 10, -5, 5, -1, 1);
    gl.MatrixMode(GLMatrixMode::ModelView);
    gl.PushMatrix();
    gl.Translated(2, 1, 0);
    painter.ProjectXYZ(1, 1, 0);  // eye (3, 2): ndc (0.3, 0.4)
    // ndc 0.3 lies at (0.3 + 1) / 2 = 0.65 of the width, giving x = 140; 0.4 lies at 0.7 of the
    // height, giving y = 90.
    EXPECT_DOUBLE_EQ(painter.proj_max_x, 10 + 200 * 0.65);
    EXPECT_DOUBLE_EQ(painter.proj_max_y, 20 + 100 * 0.7);
    gl.PopMatrix();

    gl.PushMatrix();
    // The transform issued last acts on the point first: (1, 0, 0) is scaled to (2, 0, 0) and then
    // turned to (0, 2, 0).
    gl.Rotated(90, 0, 0, 1);
    gl.Scaled(2, 2, 2);
    painter.ProjectXYZ(1, 0, 0);  // eye (0, 2): ndc (0, 0.4)
    gl.PopMatrix();
    EXPECT_DOUBLE_EQ(painter.proj_min_x, 10 + 200 * 0.5);
    EXPECT_DOUBLE_EQ(painter.proj_max_y, 20 + 100 * 0.7);
    EXPECT_DOUBLE_EQ(painter.proj_min_y, 20 + 100 * 0.7);

    gl.PushMatrix();
    gl.LookAt(0, 0, 0, 1, 0, 0, 0, 0, 1);  // x into the screen, y to the left, z up
    painter.ProjectXYZ(0, -5, 2.5);        // eye (5, 2.5): ndc (0.5, 0.5)
    gl.PopMatrix();
    EXPECT_DOUBLE_EQ(painter.proj_max_x, 10 + 200 * 0.75);
    EXPECT_DOUBLE_EQ(painter.proj_max_y, 20 + 100 * 0.75);

    EXPECT_EQ(gl.open_pushes, 0);
    EXPECT_TRUE(gl.errors.empty());
}

TEST_F(GLDrawTest, TheLastReferenceDeletesQuadricAndTextDrawer)
{
    bool textDeleted = false;
    Ptr<GLDraw> painter(new GLDraw);
    // Copied now, because the painter is gone by the time the handle is compared.
    const GLQuadric quadric = painter->quadric;
    painter->text = std::make_unique<WatchedText>(&textDeleted);

    Ptr<GLDraw> elsewhere(painter);
    painter.reset();
    EXPECT_FALSE(textDeleted);
    EXPECT_TRUE(gl.live_quadrics.count(quadric));
    EXPECT_TRUE(elsewhere->text);

    elsewhere.reset();
    EXPECT_TRUE(textDeleted);
    EXPECT_EQ(gl.deleted_quadrics, std::vector<GLQuadric>{quadric});
    EXPECT_TRUE(gl.live_quadrics.empty());
    EXPECT_TRUE(gl.errors.empty());
}

TEST_F(GLDrawTest, NoQuadricIsKeptEmptyAndNeverDeleted)
{
    gl.fail_quadric = true;
    {
        // The inner scope ends the painter's life before the calls are counted, so a deletion in
        // the destructor would be seen.
        GLDraw painter;
        EXPECT_EQ(painter.quadric, 0u);
    }
    EXPECT_EQ(gl.Count("QuadricDrawStyle"), 0u);
    EXPECT_EQ(gl.Count("DeleteQuadric"), 0u);
}

// Until a layer is installed the painter works, but makes and projects
// nothing.
TEST(GLDrawWithoutLayerTest, NothingIsMadeOrProjected)
{
    const Ptr<GLDraw> painter(new GLDraw);
    EXPECT_EQ(painter->quadric, 0u);
    painter->ProjectXYZ(0, 0, 0);
    EXPECT_EQ(painter->proj_min_x, 1e99);
    EXPECT_EQ(painter->proj_max_y, -1e99);
    painter->ApplySettings("option.cursor_type=3");
    EXPECT_EQ(painter->Options().cursor_type, 3u);
}

}  // namespace
