/*
 * Drives GLText against RecordingGl and checks the recorded calls, the live display lists and the
 * matrices in force when text is drawn. The fixture supplies glyph metrics, installs the fake as
 * the thread's layer and requires an empty fault report after each test. Building a GLText records
 * calls too, so the drawing tests clear the log first. The label test works back from the captured
 * matrices to the place, direction and size of the text on each box face.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/gl_text.h"
#include "support/recording_gl.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;
using testsupport::RecordingGl;

GLGlyphMetrics Glyph(float advance, float height)
{
    GLGlyphMetrics m;
    m.cell_inc_x = advance;
    m.black_box_y = height;
    return m;
}

// Glyph metrics for 'a', 'b' and the last byte; every other code measures 0.
class GLTextTest : public ::testing::Test {
protected:
    GLTextTest()
    {
        gl.glyph_metrics.resize(256);
        gl.glyph_metrics['a'] = Glyph(1.25f, 0.7f);
        gl.glyph_metrics['b'] = Glyph(0.75f, 0.5f);
        gl.glyph_metrics[255] = Glyph(3.0f, 1.5f);
    }
    void TearDown() override { EXPECT_EQ(gl.Faults(), ""); }

    RecordingGl gl;
    // Declared after gl, so it is destroyed first and the fake outlives its installation.
    GLInstall installed{gl};
};

TEST_F(GLTextTest, ListsAreBuiltInTheContextGivenAndDeletedWithTheDrawer)
{
    RecordingGl other;
    auto text = std::make_unique<GLText>(other);
    const ULong base = text->ListBase();
    ASSERT_NE(base, 0u);
    EXPECT_EQ(other.live_lists, (std::map<ULong, ULong>{{base, 256}}));
    EXPECT_EQ(other.Last("UseFontOutlines"), (std::vector<double>{0, 256, double(base), 0.0, 0.001f}));
    EXPECT_TRUE(gl.calls.empty());
    EXPECT_EQ(&GL(), &gl);
    {
        // The lists' own layer is current while the drawer is destroyed, and the deletion has to
        // land there: gl stays without calls and other ends with no live list.
        const GLInstall back(other);
        text.reset();
    }
    EXPECT_TRUE(gl.calls.empty());
    EXPECT_TRUE(other.live_lists.empty());
    EXPECT_TRUE(other.errors.empty());
}

TEST_F(GLTextTest, MeasureAddsTheAdvancesAndTakesTheTallestGlyph)
{
    const GLText text(gl);
    struct Case {
        std::string text;
        float width, height;
    };
    // Widths add up and heights take the maximum: a and byte 255 give 1.25 + 3.0 = 4.25 wide and
    // max(0.7, 1.5) = 1.5 high. That byte has to be read as unsigned, since a signed char would
    // turn 0xFF into index -1.
    const Case cases[] = {
        {"", 0, 0}, {"ab", 2.0f, 0.7f}, {"ba", 2.0f, 0.7f}, {"\xFF", 3.0f, 1.5f}, {"a\xFF", 4.25f, 1.5f},
    };
    for (const Case& c : cases) {
        const GLTextSize size = text.Measure(c.text);
        EXPECT_FLOAT_EQ(size.width, c.width) << c.text;
        EXPECT_FLOAT_EQ(size.height, c.height) << c.text;
    }
}

TEST_F(GLTextTest, AStringIsDrawnByteByByteThroughTheLists)
{
    const GLText text(gl);
    gl.calls.clear();
    text.DrawString("a\xFF");
    ASSERT_EQ(gl.calls.size(), 4u);
    EXPECT_EQ(gl.calls[0].name, "PushAttrib");
    // The list state is saved before ListBase changes it, so PopAttrib gives the caller's base
    // back.
    EXPECT_EQ(gl.calls[0].args, std::vector<double>{double(kGLListBit)});
    EXPECT_EQ(gl.calls[1].name, "ListBase");
    EXPECT_EQ(gl.calls[1].args, std::vector<double>{double(text.ListBase())});
    EXPECT_EQ(gl.calls[2].name, "CallLists");
    EXPECT_EQ(gl.calls[2].args, (std::vector<double>{'a', 255}));
    EXPECT_EQ(gl.calls[3].name, "PopAttrib");
}

TEST_F(GLTextTest, ATextThatMeasuresNothingIsNotDrawn)
{
    GLText text(gl);
    // Switched off after text was built, so only the second drawer is made without outlines.
    gl.outlines_ok = false;
    GLText without_outlines(gl);
    EXPECT_FLOAT_EQ(without_outlines.Measure("ab").width, 0);
    EXPECT_FLOAT_EQ(without_outlines.Measure("ab").height, 0);

    gl.calls.clear();
    without_outlines.DrawLabel(0, 0, 0, 1000, 400, 500, 0xFF000000u, 1.0, "ab");
    text.DrawLabel(0, 0, 0, 1000, 400, 500, 0xFF000000u, 1.0, "");
    // 'c' has no advance and no height.
    text.DrawLabel(0, 0, 0, 1000, 400, 500, 0xFF000000u, 1.0, "c");
    EXPECT_TRUE(gl.calls.empty());
}

// Where each face's matrix takes the text's rectangle (0..w along x, 0..h
// along y, facing +z), on a box 1000 x 400 x 500 with a text of 2.0 x 0.7.
TEST_F(GLTextTest, ALabelIsCentredOnEveryFaceAndFillsAtMostFourFifths)
{
    GLText text(gl);
    const float lo[3] = {10, 20, 30}, hi[3] = {1010, 420, 530};
    gl.calls.clear();
    // The factor 0.5 reaches red but not alpha: 0x33 is 51, and 51 / 255 * 0.5 = 0.1, while alpha
    // stays 1.0.
    text.DrawLabel(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2], 0xFF336699u, 0.5, "ab");

    struct Face {
        int axis;
        bool far;
        double scale;
    };
    // In the order of drawing. The scale is four fifths of the side the text runs along, divided
    // by its width 2.0: 0.8 * 500 / 2 = 200 on the x and y faces, where it runs along z, and 0.8 *
    // 1000 / 2 = 400 on the z faces.
    const Face faces[] = {{0, true, 200}, {0, false, 200}, {2, true, 400}, {2, false, 400},
                          {1, true, 200}, {1, false, 200}};
    ASSERT_EQ(gl.list_matrices.size(), 6u);

    // Each face between its own push and pop, coloured before it is drawn.
    std::vector<std::string> order;
    for (const testsupport::GlCall& c : gl.calls)
        if (c.name == "PushMatrix" || c.name == "PopMatrix" || c.name == "CallLists" || c.name == "Color4d")
            order.push_back(c.name);
    std::vector<std::string> expected;
    for (int i = 0; i < 6; ++i) expected.insert(expected.end(), {"PushMatrix", "Color4d", "CallLists", "PopMatrix"});
    EXPECT_EQ(order, expected);
    const std::vector<double> rgba = gl.Last("Color4d");
    EXPECT_DOUBLE_EQ(rgba[0], 0x33 / 255.0 * 0.5);
    EXPECT_DOUBLE_EQ(rgba[3], 1.0);

    const std::vector<testsupport::GlCall> scales = gl.Named("Scaled");
    ASSERT_EQ(scales.size(), 6u);
    const double w = 2.0, h = 0.7;
    for (int i = 0; i < 6; ++i) {
        const Face& f = faces[i];
        EXPECT_EQ(scales[i].args, (std::vector<double>{f.scale, f.scale, f.scale})) << "face " << i;
        const RecordingGl::GLMatrix& m = gl.list_matrices[i];

        // A fourth coordinate of 1 makes this a point that the translation moves; the 0 used for
        // the normal below leaves the translation out, so its length is the scale.
        const std::vector<double> centre = RecordingGl::Apply(m, {w / 2, h / 2, 0, 1});
        for (int a = 0; a < 3; ++a) {
            const double want = a == f.axis ? (f.far ? hi[a] : lo[a]) : (lo[a] + hi[a]) / 2.0;
            EXPECT_NEAR(centre[a], want, 1e-3) << "face " << i << " axis " << a;
        }
        // Facing out of the box.
        const std::vector<double> normal = RecordingGl::Apply(m, {0, 0, 1, 0});
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(normal[a], a == f.axis ? (f.far ? f.scale : -f.scale) : 0.0, 1e-3) << "face " << i;

        // The rectangle's corners stay on the face within 80 % of it, and
        // reach that in one direction.
        double fill = 0;
        for (const auto& corner : {std::vector<double>{0, 0, 0, 1}, {w, 0, 0, 1}, {0, h, 0, 1}, {w, h, 0, 1}}) {
            const std::vector<double> p = RecordingGl::Apply(m, corner);
            for (int a = 0; a < 3; ++a) {
                if (a == f.axis) {
                    EXPECT_NEAR(p[a], f.far ? hi[a] : lo[a], 1e-3);
                    continue;
                }
                const double half = (hi[a] - lo[a]) / 2.0;
                // 0 at the middle of the face and 1 at its edge. On a z face the corners reach 400
                // / 500 = 0.8 along x and 140 / 200 = 0.7 along y.
                const double reach = std::abs(p[a] - (lo[a] + hi[a]) / 2.0) / half;
                EXPECT_LE(reach, 0.8 + 1e-6) << "face " << i << " axis " << a;
                fill = std::max(fill, reach);
            }
        }
        EXPECT_NEAR(fill, 0.8, 1e-6) << "face " << i;
    }
}

}  // namespace
