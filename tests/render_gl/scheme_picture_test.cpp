/*
 * Renders a packed container to JPEG through Mesa's OpenGL and checks the decoded pixels. The
 * fixture builds one scene into a view that its helpers share: Render resets the view from a
 * settings string, encodes it and decodes the bytes again, while MeasuredAspect draws a frame in
 * its own off-screen context. Colours are therefore compared after lossy compression, with a
 * tolerance. The last test makes its own empty view and then passes a null one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "model/item_impl.h"
#include "model/vehicle.h"
#include "render/gl/mesa_gl.h"
#include "render/gl/offscreen.h"
#include "render/gl/render_jpeg.h"
#include "render/gl_view.h"
#include "result/result_fakes.h"
#include "support/jpeg_decode.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;
using testsupport::DecodedJpeg;
using testsupport::DecodeJpeg;

constexpr ULong kBoxColor = 0xFFE01010u;

// A 2000 x 1000 x 1000 container holding one 1800 x 800 x 500 box in its
// middle, seen from above without walls.
class SchemePicture : public ::testing::Test {
protected:
    SchemePicture()
    {
        // Made under the Mesa layer, as a window thread that installed it
        // would make its views: the painter's quadric is a real one.
        const GLInstall layer(MesaLayer());
        const Ptr<IVehicle> container(new Vehicle("container", 2000, 1000, 1000, 1, -1.0));
        const Ptr<IItem3d> box(new Item3dImpl("Box", 1800, 800, 500, 1, kBoxColor, 1.0));
        // The offsets centre the box: (2000 - 1800) / 2 = 100 and (1000 - 800) / 2 = 100.
        const Ptr<PackResultElement> element =
            restest::Packed(container, restest::Holding({restest::SetOf({restest::At(box, 100, 100)})}));
        const Ptr<PackResult> result(new PackResult);
        result->Append(element);
        view = Ptr<GLView>(new GLView(result));
    }
    ~SchemePicture() override
    {
        // Members are destroyed after this body, when the layer is already gone, so the view has
        // to be released by hand while the layer is installed.
        const GLInstall layer(MesaLayer());
        view.reset();
    }

    DecodedJpeg Render(const std::string& settings, int width, int height)
    {
        view->Reset(settings);
        Q6DPict picture;
        EXPECT_EQ(RenderJpeg(view, width, height, picture, 90), "");
        EXPECT_GT(picture.size, 2);
        // A failed EXPECT does not leave the function; this return keeps the next two checks from
        // indexing bytes that are not there.
        if (picture.size <= 2) return {};
        // FF D8 is the marker that opens a JPEG stream.
        EXPECT_EQ(picture.data[0], 0xFF);
        EXPECT_EQ(picture.data[1], 0xD8);
        DecodedJpeg image = DecodeJpeg(picture.data.get(), static_cast<std::size_t>(picture.size));
        EXPECT_TRUE(image.ok);
        EXPECT_EQ(image.width, picture.width);
        EXPECT_EQ(image.height, picture.height);
        return image;
    }

    // The aspect the measuring pass learns: the view's frame at 100 x 100.
    long double MeasuredAspect()
    {
        // Declared before the layer, so it is destroyed after it.
        OffscreenContext context;
        EXPECT_EQ(context.Open(100, 100), "");
        const GLInstall layer(MesaLayer());
        return view->RenderFrame(100, 100, 1.0, 0xFFFFFF);
    }

    Ptr<GLView> view;
};

void ExpectColour(const DecodedJpeg& image, int x, int y, ULong colour)
{
    // The colour is packed as 0xRRGGBB and its top byte is ignored. 0xFFE01010 asks for 224, 16,
    // 16, so red passes from 200 to 248.
    const unsigned char* p = image.At(x, y);
    EXPECT_NEAR(p[0], (colour >> 16) & 255, 24) << x << "," << y;
    EXPECT_NEAR(p[1], (colour >> 8) & 255, 24) << x << "," << y;
    EXPECT_NEAR(p[2], colour & 255, 24) << x << "," << y;
}

TEST_F(SchemePicture, FromAboveTheBoxFillsTheMiddleOfAPictureOfTheScenesShape)
{
    const std::string settings = "q6d: view=z option.border_type=0";
    view->Reset(settings);
    const long double aspect = MeasuredAspect();
    // The container is twice as long as wide; its axes add a little.
    EXPECT_GT(aspect, 1.6L);
    EXPECT_LT(aspect, 2.6L);
    const PictureSize expected = FitPictureSize(200, 200, aspect);

    const DecodedJpeg image = Render(settings, 200, 200);
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(image.width, expected.width);
    EXPECT_EQ(image.height, expected.height);
    // The scene is wider than high, so it takes the full 200 across and the height shrinks.
    EXPECT_EQ(image.width, 200);
    ExpectColour(image, image.width / 2, image.height / 2, kBoxColor);
    // Outside the floor, beyond the far end of the x axis's line.
    ExpectColour(image, image.width - 1, image.height - 1, 0xFFFFFF);
}

TEST_F(SchemePicture, TitlesChangeTheTopFace)
{
    const DecodedJpeg plain = Render("view=z option.border_type=0", 300, 300);
    const DecodedJpeg titled = Render("view=z option.border_type=0 option.show_box_title=1", 300, 300);
    ASSERT_TRUE(plain.ok && titled.ok);
    // The loop uses the plain picture's bounds for both images, so the sizes must agree first.
    ASSERT_EQ(plain.width, titled.width);
    ASSERT_EQ(plain.height, titled.height);
    int differing = 0;
    // Just the middle half each way is compared: a width of 300 gives x from 75 to 224.
    for (int y = plain.height / 4; y < plain.height * 3 / 4; ++y)
        for (int x = plain.width / 4; x < plain.width * 3 / 4; ++x) {
            const unsigned char* a = plain.At(x, y);
            const unsigned char* b = titled.At(x, y);
            // The comparison binds before +=, so each pixel adds 0 or 1, and a total channel
            // difference of 30 or less is ignored as noise.
            differing += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30;
        }
    EXPECT_GT(differing, 200);
}

TEST_F(SchemePicture, EmptyResultDrawsNothingAndStaysSquare)
{
    const Ptr<GLView> empty(new GLView(Ptr<PackResult>(new PackResult)));
    Q6DPict picture;
    // With nothing to draw the picture is a square on the shorter side: 300 x 200 gives 200 x 200.
    ASSERT_EQ(RenderJpeg(empty, 300, 200, picture, 75), "");
    EXPECT_EQ(picture.width, 200);
    EXPECT_EQ(picture.height, 200);
    const DecodedJpeg image = DecodeJpeg(picture.data.get(), static_cast<std::size_t>(picture.size));
    ASSERT_TRUE(image.ok);
    ExpectColour(image, 100, 100, 0xFFFFFF);

    // Kept to show that the failing call below leaves the earlier picture in place, both its
    // buffer and its width.
    const unsigned char* block = picture.data.get();
    EXPECT_EQ(RenderJpeg(Ptr<GLView>(), 300, 300, picture, 75), "ERROR OpenGL: unhadled exception.");
    EXPECT_EQ(picture.data.get(), block);
    EXPECT_EQ(picture.width, 200);
}

}  // namespace
