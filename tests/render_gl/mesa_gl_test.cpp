/*
 * Draws small scenes through the Mesa layer into offscreen contexts and checks the pixels read
 * back, along with matrices, quadrics and glyph text. A Canvas installs a layer and opens a
 * context, the test draws through GL(), and Read copies the picture into an Image for counting and
 * sampling. Drawing coordinates count up from the bottom left while Image rows count down from the
 * top, so expected rows are flipped. The current layer and context are shared state, which is why
 * the order in which canvases come and go matters.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "render/gl/glyph_outlines.h"
#include "render/gl/mesa_gl.h"
#include "render/gl/offscreen.h"
#include "render/gl_text.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;

using Rgb = std::array<int, 3>;

struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    // Row 0 is the top one.
    Rgb At(int x, int y) const
    {
        // Rows are packed without padding, three bytes a pixel: At(5, 2) in a picture 40 wide
        // starts at (2 * 40 + 5) * 3 = 255. Nothing checks the range, so x and y must lie inside
        // the picture.
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    int Count(const Rgb& colour) const
    {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) n += At(x, y) == colour;
        return n;
    }
};

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kRed{255, 0, 0};

// A context of width x height with the layer installed, projected so that
// one unit is one pixel from the bottom left, cleared white.
class Canvas {
public:
    Canvas(int width, int height, IGLLayer& layer = MesaLayer()) : width_(width), height_(height), installed_(layer)
    {
        // The initialiser list has already installed the layer, so GL() reaches it from here on.
        // Open comes before the GL calls because they act on the current context. Its error is
        // kept for the test to assert.
        error = context.Open(width, height);
        GL().MatrixMode(GLMatrixMode::Projection);
        GL().LoadIdentity();
        GL().Ortho(0, width, 0, height, -1, 1);
        GL().MatrixMode(GLMatrixMode::ModelView);
        GL().LoadIdentity();
        GL().ClearColor(1, 1, 1, 1);
        GL().Clear(kGLColorBuffer | kGLDepthBuffer);
    }
    Image Read()
    {
        Image image{width_, height_, {}};
        EXPECT_EQ(context.ReadRgb(image.rgb), "");
        return image;
    }

    std::string error;
    OffscreenContext context;

private:
    int width_;
    int height_;
    // Declared last, so it is destroyed first: the layer is taken out before the context closes.
    GLInstall installed_;
};

void Rect(double x0, double y0, double x1, double y1)
{
    GL().Begin(GLPrimitive::Quads);
    GL().Vertex3d(x0, y0, 0);
    GL().Vertex3d(x1, y0, 0);
    GL().Vertex3d(x1, y1, 0);
    GL().Vertex3d(x0, y1, 0);
    GL().End();
}

TEST(OffscreenContext, ReadsRowsTopFirst)
{
    Canvas canvas(40, 20);
    ASSERT_EQ(canvas.error, "");
    GL().Color4d(1, 0, 0, 1);
    // The rectangle fills heights 0 to 10 from the bottom, which are image rows 10 to 19. Row 17
    // is therefore red and row 2 white; a picture read bottom first would swap them.
    Rect(0, 0, 40, 10);
    const Image image = canvas.Read();
    ASSERT_EQ(image.rgb.size(), 40u * 20u * 3u);
    EXPECT_EQ(image.At(5, 2), kWhite);
    EXPECT_EQ(image.At(35, 17), kRed);
    EXPECT_EQ(image.Count(kRed), 40 * 10);
}

TEST(OffscreenContext, DepthBufferHidesWhatIsBehind)
{
    Canvas canvas(10, 10);
    ASSERT_EQ(canvas.error, "");
    // With near and far at -1 and 1, z 0.5 gets depth 0.25 and z -0.5 gets 0.75. Without the depth
    // test the blue quad, drawn later, would cover the red one.
    GL().Enable(GLCap::DepthTest);
    GL().Color4d(1, 0, 0, 1);
    GL().Begin(GLPrimitive::Quads);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{10, 0}, std::pair{10, 10}, std::pair{0, 10}}) GL().Vertex3d(x, y, 0.5);
    GL().End();
    GL().Color4d(0, 0, 1, 1);
    GL().Begin(GLPrimitive::Quads);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{10, 0}, std::pair{10, 10}, std::pair{0, 10}}) GL().Vertex3d(x, y, -0.5);
    GL().End();
    // The eye looks down -z: the red quad drawn first lies in front.
    EXPECT_EQ(canvas.Read().At(5, 5), kRed);
}

// An inner context comes and goes; the outer one is current again, with
// its picture.
TEST(OffscreenContext, PutsThePreviousContextBack)
{
    Canvas outer(8, 8);
    ASSERT_EQ(outer.error, "");
    GL().Color4d(0, 1, 0, 1);
    Rect(0, 0, 8, 8);
    {
        Canvas inner(4, 4);
        ASSERT_EQ(inner.error, "");
        GL().Color4d(1, 0, 0, 1);
        Rect(0, 0, 4, 4);
        EXPECT_EQ(inner.Read().At(1, 1), kRed);
    }
    const Image image = outer.Read();
    EXPECT_EQ(image.width, 8);
    EXPECT_EQ(image.Count(Rgb{0, 255, 0}), 64);
}

TEST(OffscreenContext, SizesItCannotHaveFail)
{
    OffscreenContext empty;
    EXPECT_EQ(empty.Open(0, 10), "ERROR OpenGL: GL_INVALID_VALUE");
    std::vector<unsigned char> rgb;
    EXPECT_EQ(empty.ReadRgb(rgb), "ERROR OpenGL: GL_INVALID_OPERATION");

    OffscreenContext huge;
    const std::string error = huge.Open(1 << 20, 1 << 20);
    // Whether making the picture or a GL call refuses a side of 1048576 pixels can depend on the
    // driver, so either kind of message passes.
    EXPECT_TRUE(error == "Can't get BITMAP from HANDLE." || error.rfind("ERROR OpenGL: ", 0) == 0) << error;
}

TEST(MesaGL, ProjectsAndKeepsMatricesAsGLDoes)
{
    Canvas canvas(100, 50);
    ASSERT_EQ(canvas.error, "");
    GL().Translated(10, 5, 0);
    const GLMatrix model = GL().GetMatrix(GLMatrixMode::ModelView);
    // GL matrices are stored by columns, so the translation sits in elements 12 and 13.
    EXPECT_EQ(model[12], 10);
    EXPECT_EQ(model[13], 5);
    EXPECT_EQ(GL().GetViewport(), (GLViewport{0, 0, 100, 50}));
    double x = 0, y = 0, z = 0;
    // The point (20, 10) moved by (10, 5) lands on pixel (30, 15), as one unit is one pixel. A z
    // of 0 lies halfway between near and far, which gives depth 0.5.
    ASSERT_TRUE(GL().Project(20, 10, 0, model, GL().GetMatrix(GLMatrixMode::Projection), GL().GetViewport(), x, y, z));
    // GL keeps its matrices in floats.
    EXPECT_NEAR(x, 30, 1e-4);
    EXPECT_NEAR(y, 15, 1e-4);
    EXPECT_NEAR(z, 0.5, 1e-6);
}

// A quadric made under one layer is drawn and deleted under another, as a
// painter made before a pass draws in it.
TEST(MesaGL, QuadricsHoldAcrossLayers)
{
    // This layer is a temporary that ends with the statement, and the test has opened no context
    // yet, so the handle must depend on neither.
    const GLQuadric quadric = MesaGL().NewQuadric();
    ASSERT_NE(quadric, 0u);
    {
        Canvas canvas(20, 20);
        ASSERT_EQ(canvas.error, "");
        GL().QuadricDrawStyle(quadric, GLQuadricStyle::Fill);
        GL().Translated(10, 10, 0);
        GL().Color4d(1, 0, 0, 1);
        GL().Disk(quadric, 0, 8, 32, 1);
        const Image image = canvas.Read();
        EXPECT_EQ(image.At(10, 10), kRed);
        EXPECT_EQ(image.At(1, 1), kWhite);
    }
    MesaLayer().DeleteQuadric(quadric);
    // Gone: drawing with it does nothing.
    Canvas canvas(20, 20);
    GL().Disk(quadric, 0, 8, 32, 1);
    EXPECT_EQ(canvas.Read().Count(kWhite), 400);
}

TEST(MesaGL, TextDrawerMeasuresLatinAndCyrillic)
{
    Canvas canvas(16, 16);
    ASSERT_EQ(canvas.error, "");
    // Made after the canvas, so its context is current here and still open when the drawer is
    // destroyed.
    const GLText text(MesaLayer());
    ASSERT_NE(text.ListBase(), 0u);
    // "Box", and "Ящик" in windows-1251.
    for (const std::string& s : {std::string("Box"), std::string("\xDF\xF9\xE8\xEA")}) {
        const GLTextSize size = text.Measure(s);
        EXPECT_GT(size.width, 1.0f) << s;
        EXPECT_GT(size.height, 0.4f) << s;
    }
    for (const unsigned char c : std::string("Ab\xC0\xFF")) {
        EXPECT_GT(text.Metrics(c).cell_inc_x, 0.0f) << int(c);
        EXPECT_GT(text.Metrics(c).black_box_y, 0.0f) << int(c);
    }
    EXPECT_GT(text.Metrics(' ').cell_inc_x, 0.0f);
    EXPECT_EQ(text.Metrics(' ').black_box_y, 0.0f);
    EXPECT_EQ(text.Measure("   ").height, 0.0f);
}

// Two bars drawn through the lists stand one advance apart.
TEST(MesaGL, GlyphListsDrawAndAdvance)
{
    Canvas canvas(200, 100);
    ASSERT_EQ(canvas.error, "");
    const GLText text(MesaLayer());
    const GLGlyphMetrics bar = text.Metrics('I');
    ASSERT_GT(bar.cell_inc_x, 0.0f);
    const double em = 80;
    GL().Translated(10, 10, 0);
    text.DrawScaled(0xFFFF0000u, 1.0, static_cast<float>(em), "II");
    const Image image = canvas.Read();
    // Metrics are fractions of the em. A bar 0.7 high has its middle at 10 + 80 * 0.35 = 38 from
    // the bottom, which is image row 100 - 1 - 38 = 61.
    const int row = image.height - 1 - static_cast<int>(10 + em * bar.black_box_y / 2);
    const double middle = bar.origin_x + bar.black_box_x / 2;
    const int first = static_cast<int>(10 + em * middle);
    const int second = static_cast<int>(10 + em * (bar.cell_inc_x + middle));
    EXPECT_EQ(image.At(first, row), kRed);
    EXPECT_EQ(image.At(second, row), kRed);
    EXPECT_EQ(image.At((first + second) / 2, row), kWhite);
    // A third bar would stand here; white shows that just two were drawn.
    EXPECT_EQ(image.At(static_cast<int>(10 + em * (2 * bar.cell_inc_x + middle)), row), kWhite);
}

TEST(MesaGL, WithoutTheFontEveryListStaysEmpty)
{
    const GlyphOutlines none("/nonexistent/font.ttf");
    MesaGL layer(none);
    Canvas canvas(50, 50, layer);
    ASSERT_EQ(canvas.error, "");
    const GLText text(layer);
    EXPECT_EQ(text.Measure("Box").width, 0.0f);
    EXPECT_EQ(text.Metrics('B').black_box_y, 0.0f);
    // Drawing still runs through the empty lists and must leave all 50 * 50 pixels white.
    text.DrawScaled(0xFFFF0000u, 1.0, 40, "BOX");
    EXPECT_EQ(canvas.Read().Count(kWhite), 2500);
}

}  // namespace
