/*
 * Tests the path from a scene to a JPEG held in a picture record. RenderJpeg first draws a small
 * frame to learn the scene's aspect, fits the requested size to it, has the scene prepare its
 * text, then draws the final frame and encodes it. SquareScene records the calls it gets and can
 * throw at a chosen step, while BoxScene runs the real painter. The results are decoded again and
 * sampled with a tolerance, since JPEG does not keep exact colours.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/item_impl.h"
#include "placement/box_pos.h"
#include "render/gl/mesa_gl.h"
#include "render/gl/render_jpeg.h"
#include "render/gl_draw.h"
#include "support/jpeg_decode.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;
using testsupport::DecodeJpeg;
using testsupport::DecodedJpeg;

TEST(FitPictureSize, FollowsTheScenesShape)
{
    struct Case {
        int width, height;
        long double aspect;
        int fitted_width, fitted_height;
    };
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    const long double inf = std::numeric_limits<long double>::infinity();
    // The request is no upper bound: 400 x 800 at aspect 2 keeps the height and widens to 1600. At
    // 3000 x 4000 and aspect 4 the width would be 16000; it is cut to 4096 and the height follows
    // as 4096 / 4 = 1024. An aspect of 1e4000 is finite as an extended long double but beyond a
    // double, so narrowing it would make it infinite and count as 1.
    const Case cases[] = {
        {500, 500, 2.0L, 500, 250},
        {500, 500, 0.5L, 250, 500},
        {800, 400, 0.5L, 200, 400},
        {400, 800, 2.0L, 1600, 800},
        {500, 500, 1.0L, 500, 500},
        {300, 200, 3.0L, 300, 100},
        // Kept within 16 .. 4096, the shape kept where it can be.
        {99999, 99999, 1.0L, 4096, 4096},
        {99999, 99999, 2.0L, 4096, 2048},
        {3000, 3000, 0.25L, 750, 3000},
        {3000, 4000, 4.0L, 4096, 1024},
        {5000, 1000, 0.001L, 16, 1000},
        {0, 0, 1.0L, 16, 16},
        {-5, 300, 1.0L, 300, 300},
        {2, 2, 1.0L, 16, 16},
        {500, 500, 1e-30L, 16, 500},
        {500, 500, 1e30L, 500, 16},
        {100, 200, 1e4000L, 4096, 16},
        // An aspect that is no finite positive number counts as 1.
        {500, 300, nan, 300, 300},
        {500, 300, inf, 300, 300},
        {500, 300, -2.0L, 300, 300},
        {500, 300, 0.0L, 300, 300},
    };
    for (const Case& c : cases) {
        const PictureSize size = FitPictureSize(c.width, c.height, c.aspect);
        EXPECT_EQ(size.width, c.fitted_width) << c.width << " x " << c.height << " at " << double(c.aspect);
        EXPECT_EQ(size.height, c.fitted_height) << c.width << " x " << c.height << " at " << double(c.aspect);
    }
}

// The arguments of one RenderFrame call, kept in call order so that a test can tell the measuring
// pass from the final one.
struct FrameCall {
    int width;
    int height;
    double zoom;
    ULong clear;
};

// A red square over the middle quarter of the frame, on the clear colour;
// answers the aspect it is given.
class SquareScene : public IPictureScene {
public:
    explicit SquareScene(long double aspect) : aspect_(aspect) {}

    void InitText(IGLLayer& context) override
    {
        // Recorded before the throw, so a failing call still shows. The pointer is kept just to
        // compare addresses.
        text_layers.push_back(&context);
        if (throw_in_text) throw std::runtime_error("text");
    }
    long double RenderFrame(int width, int height, double zoom, ULong clear) override
    {
        // The zoom is recorded but does not change the drawing, so the square keeps its place in
        // the frame in both passes.
        frames.push_back({width, height, zoom, clear});
        if (throw_in_frame) throw std::runtime_error("frame");
        IGLLayer& gl = GL();
        gl.Viewport(0, 0, width, height);
        gl.MatrixMode(GLMatrixMode::Projection);
        gl.LoadIdentity();
        // The view spans -1 to 1 both ways whatever the frame size, so the square covers the
        // middle half of each side: x 100 to 300 and y 50 to 150 in a 400 x 200 picture.
        gl.Ortho(-1, 1, -1, 1, -1, 1);
        gl.MatrixMode(GLMatrixMode::ModelView);
        gl.LoadIdentity();
        // The clear colour holds red in bits 16 to 23, green in 8 to 15 and blue in the lowest
        // byte; 0xFFFFFF gives white.
        gl.ClearColor(float((clear >> 16) & 255) / 255, float((clear >> 8) & 255) / 255, float(clear & 255) / 255, 1);
        gl.Clear(kGLColorBuffer | kGLDepthBuffer);
        gl.Color4d(1, 0, 0, 1);
        gl.Begin(GLPrimitive::Quads);
        gl.Vertex3d(-0.5, -0.5, 0);
        gl.Vertex3d(0.5, -0.5, 0);
        gl.Vertex3d(0.5, 0.5, 0);
        gl.Vertex3d(-0.5, 0.5, 0);
        gl.End();
        return aspect_;
    }

    std::vector<FrameCall> frames;
    std::vector<IGLLayer*> text_layers;
    bool throw_in_text = false;
    bool throw_in_frame = false;

private:
    long double aspect_;
};

DecodedJpeg Decoded(const Q6DPict& p) { return DecodeJpeg(p.data.get(), static_cast<std::size_t>(p.size)); }

// Sample points should keep clear of colour edges, where compression can shift a value by more
// than the 24 allowed here.
void ExpectColour(const DecodedJpeg& image, int x, int y, int r, int g, int b)
{
    const unsigned char* p = image.At(x, y);
    EXPECT_NEAR(p[0], r, 24) << x << "," << y;
    EXPECT_NEAR(p[1], g, 24) << x << "," << y;
    EXPECT_NEAR(p[2], b, 24) << x << "," << y;
}

TEST(RenderJpeg, MeasuresThenRendersTheFittedPicture)
{
    SquareScene scene(2.0L);
    Q6DPict picture;
    ASSERT_EQ(RenderJpeg(scene, 400, 400, picture, 90), "");

    ASSERT_EQ(scene.frames.size(), 2u);
    // The measuring frame is 100 x 100 at zoom 1, whatever size was asked for. Its answer of 2
    // turns the request of 400 x 400 into 400 x 200 for the second frame, drawn at zoom 0.
    EXPECT_EQ(scene.frames[0].width, 100);
    EXPECT_EQ(scene.frames[0].height, 100);
    EXPECT_EQ(scene.frames[0].zoom, 1.0);
    EXPECT_EQ(scene.frames[1].width, 400);
    EXPECT_EQ(scene.frames[1].height, 200);
    EXPECT_EQ(scene.frames[1].zoom, 0.0);
    for (const FrameCall& f : scene.frames) EXPECT_EQ(f.clear, 0xFFFFFFu);
    // The drawer is made once, for the second pass, in the Mesa layer.
    ASSERT_EQ(scene.text_layers.size(), 1u);
    EXPECT_EQ(scene.text_layers[0], &MesaLayer());

    EXPECT_EQ(picture.width, 400);
    EXPECT_EQ(picture.height, 200);
    ASSERT_GT(picture.size, 2);
    EXPECT_EQ(picture.data[0], 0xFF);
    EXPECT_EQ(picture.data[1], 0xD8);
    // The size leaves out the closing zero, so this index is the byte just after the stream.
    EXPECT_EQ(picture.data[static_cast<std::size_t>(picture.size)], 0);
    const DecodedJpeg image = Decoded(picture);
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(image.width, 400);
    EXPECT_EQ(image.height, 200);
    ExpectColour(image, 200, 100, 255, 0, 0);
    ExpectColour(image, 5, 5, 255, 255, 255);
    ExpectColour(image, 394, 194, 255, 255, 255);
}

// 2 x 2 comes out at the smallest side, 16 x 16, whose raw size alone is
// too little room for a JPEG at full quality.
TEST(RenderJpeg, TinyPicturesFitWithTheirHeaders)
{
    // At 16 x 16 the raw picture is 16 * 16 * 3 = 768 bytes. The first pair reaches that size
    // through the clamp, the second asks for it directly.
    for (const auto& [side, quality] : {std::pair{2, 90}, std::pair{16, 100}}) {
        SquareScene scene(1.0L);
        Q6DPict picture;
        ASSERT_EQ(RenderJpeg(scene, side, side, picture, quality), "") << side;
        EXPECT_EQ(picture.width, 16);
        EXPECT_EQ(picture.height, 16);
        const DecodedJpeg image = Decoded(picture);
        ASSERT_TRUE(image.ok);
        EXPECT_EQ(image.width, 16);
    }
}

TEST(RenderJpeg, HugeRequestsAndBadAspectsStayWithinTheClamps)
{
    SquareScene nan_scene(std::numeric_limits<long double>::quiet_NaN());
    Q6DPict picture;
    // NaN counts as aspect 1, so 120 x 60 becomes 60 x 60.
    ASSERT_EQ(RenderJpeg(nan_scene, 120, 60, picture, 75), "");
    EXPECT_EQ(picture.width, 60);
    EXPECT_EQ(picture.height, 60);

    SquareScene wide(4.0L);
    // The same record is used again, so this also covers replacing an earlier picture.
    ASSERT_EQ(RenderJpeg(wide, 99999, 99999, picture, 75), "");
    EXPECT_EQ(picture.width, 4096);
    EXPECT_EQ(picture.height, 1024);
    const DecodedJpeg image = Decoded(picture);
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(image.width, 4096);
    EXPECT_EQ(image.height, 1024);
}

// Whichever pass fails, the record keeps what it held.
TEST(RenderJpeg, AFailedPassLeavesThePictureAsItWas)
{
    const unsigned char old[] = {1, 2, 3};
    // Case 0 throws in the measuring frame and case 1 in InitText, after measuring has succeeded.
    // Case 2 throws nowhere and shows that the same scene otherwise renders.
    for (int failing = 0; failing < 3; ++failing) {
        SquareScene scene(1.0L);
        scene.throw_in_frame = failing == 0;
        scene.throw_in_text = failing == 1;
        Q6DPict picture;
        picture.Assign(7, 9, old, 3);
        const unsigned char* block = picture.data.get();
        const std::string error = RenderJpeg(scene, failing == 2 ? 100 : 200, 200, picture, 90);
        if (failing == 2) {
            EXPECT_EQ(error, "");
            continue;
        }
        // The message is matched letter for letter, spelling included, so the text here and in the
        // renderer must change together.
        EXPECT_EQ(error, "ERROR OpenGL: unhadled exception.") << failing;
        EXPECT_EQ(picture.data.get(), block);
        EXPECT_EQ(picture.width, 7);
        EXPECT_EQ(picture.height, 9);
        EXPECT_EQ(picture.size, 3);
    }
}

// The painter's box seen from above, its title on the top face when the
// option asks for it.
class BoxScene : public IPictureScene {
public:
    explicit BoxScene(bool titles)
    {
        // The layer is installed just while the painter is built and goes out again at the end of
        // the constructor; RenderJpeg then draws with the same painter later.
        const GLInstall layer(MesaLayer());
        painter = std::make_unique<GLDraw>();
        painter->ApplySettings(titles ? "option.show_box_title=1" : "");
        const Ptr<IItem3d> item(new Item3dImpl("Box", 1000, 600, 400, 1, 0xFF2050D0u, 1.0));
        box = Ptr<IBoxPos3d>(new BoxPos3dImpl(item, 0, tPointNd<Long, 3>(0, 0, 0)));
    }
    ~BoxScene() override
    {
        const GLInstall layer(MesaLayer());
        // Released by hand while the layer is installed. Left to the member's own destructor, the
        // painter would go after this local install had ended.
        painter.reset();
    }
    void InitText(IGLLayer& context) override { painter->InitText(context); }
    long double RenderFrame(int width, int height, double, ULong) override
    {
        IGLLayer& gl = GL();
        gl.Viewport(0, 0, width, height);
        gl.MatrixMode(GLMatrixMode::Projection);
        gl.LoadIdentity();
        // The view is 1200 x 800 units, which matches the aspect of 1.5 returned below. In a 300 x
        // 200 picture a pixel is 4 units, so the 1000 x 600 face starts at 100 / 4 = 25 and ends
        // at x 275 and y 175. The depth range of 1000 either way holds the box's height of 400.
        gl.Ortho(-100, 1100, -100, 700, -1000, 1000);
        gl.MatrixMode(GLMatrixMode::ModelView);
        gl.LoadIdentity();
        gl.Enable(GLCap::DepthTest);
        gl.ClearColor(1, 1, 1, 1);
        gl.Clear(kGLColorBuffer | kGLDepthBuffer);
        // This also runs in the measuring pass, before InitText has been called.
        painter->DrawBox(box, 1.0);
        return 1.5L;
    }

    std::unique_ptr<GLDraw> painter;
    Ptr<IBoxPos3d> box;
};

TEST(RenderJpeg, TitlesShowOnTheTopFace)
{
    DecodedJpeg images[2];
    // The index doubles as the switch: images[0] is drawn without titles, images[1] with them.
    for (int titles = 0; titles < 2; ++titles) {
        BoxScene scene(titles == 1);
        Q6DPict picture;
        ASSERT_EQ(RenderJpeg(scene, 300, 300, picture, 90), "");
        images[titles] = Decoded(picture);
        ASSERT_TRUE(images[titles].ok);
        ASSERT_EQ(images[titles].width, 300);
        ASSERT_EQ(images[titles].height, 200);
    }
    // The top face spans x 25 .. 275 and y 25 .. 175 of the picture.
    int differing = 0;
    // Staying 5 pixels inside the face keeps its edges out of the comparison.
    for (int y = 30; y < 170; ++y)
        for (int x = 30; x < 270; ++x) {
            const unsigned char* a = images[0].At(x, y);
            const unsigned char* b = images[1].At(x, y);
            // A pixel counts once its three channel differences add up to more than 30, which
            // leaves out small compression noise. More than 500 of the 240 * 140 = 33600 pixels
            // must differ.
            differing += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30;
        }
    EXPECT_GT(differing, 500);
    // Without titles the face is the item's colour throughout.
    ExpectColour(images[0], 150, 100, 0x20, 0x50, 0xD0);
    // This point lies outside the face, so the background stays white with titles on.
    ExpectColour(images[1], 10, 10, 255, 255, 255);
}

}  // namespace
