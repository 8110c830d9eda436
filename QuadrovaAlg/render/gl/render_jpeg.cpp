#include "render/gl/render_jpeg.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/gl/mesa_gl.h"
#include "render/gl/offscreen.h"
#include "render/jpeg.h"

namespace KESL::Q6D {

namespace {

constexpr ULong kClearWhite = 0xFFFFFF;
constexpr int kMeasureSide = 100;
constexpr long double kMinSide = 16;
constexpr long double kMaxSide = 4096;
// Room for the JPEG headers beyond the raw image, which alone is less than
// the headers for a very small picture.
constexpr std::size_t kHeaderRoom = 64 * 1024;

const char* const kUnhandled = "ERROR OpenGL: unhadled exception.";
const char* const kCompressFailed = "JPEG compress failed!";

// Runs one pass in a context of its own with the Mesa layer installed;
// everything the pass made is released when it returns.
template <class Pass>
std::string InContext(int width, int height, Pass&& pass)
{
    try {
        OffscreenContext context;
        const std::string error = context.Open(width, height);
        if (!error.empty()) return error;
        const GLInstall layer(MesaLayer());
        return pass(context);
    } catch (...) {
        return kUnhandled;
    }
}

// The view's own frame and text drawer.
class ViewScene final : public IPictureScene {
public:
    explicit ViewScene(GLView& view) : view_(view) {}
    void InitText(IGLLayer& context) override { view_.InitText(context); }
    long double RenderFrame(int width, int height, double zoom, ULong clear_color) override
    {
        return view_.RenderFrame(width, height, zoom, clear_color);
    }

private:
    GLView& view_;
};

}  // namespace

PictureSize FitPictureSize(int width, int height, long double aspect)
{
    if (!std::isfinite(aspect) || !(aspect > 0)) aspect = 1.0L;
    long double w = width;
    long double h = height;
    if (w >= h && aspect > 1.0L)
        h = std::trunc(w / aspect);
    else
        w = std::trunc(h * aspect);
    // Only the side just computed can be huge, so the ratio stays a number;
    // the shorter side rounds to keep the shape closest.
    if (w > kMaxSide || h > kMaxSide) {
        if (w >= h) {
            h = std::round(h * kMaxSide / w);
            w = kMaxSide;
        } else {
            w = std::round(w * kMaxSide / h);
            h = kMaxSide;
        }
    }
    w = std::clamp(w, kMinSide, kMaxSide);
    h = std::clamp(h, kMinSide, kMaxSide);
    return {static_cast<int>(w), static_cast<int>(h)};
}

std::string RenderJpeg(IPictureScene& scene, int width, int height, Q6DPict& picture, int quality)
{
    long double aspect = 1.0L;
    std::string error = InContext(kMeasureSide, kMeasureSide, [&](OffscreenContext&) {
        aspect = scene.RenderFrame(kMeasureSide, kMeasureSide, 1.0, kClearWhite);
        return std::string();
    });
    if (!error.empty()) return error;

    const PictureSize size = FitPictureSize(width, height, aspect);
    Q6DPict made;
    error = InContext(size.width, size.height, [&](OffscreenContext& context) {
        scene.InitText(MesaLayer());
        scene.RenderFrame(size.width, size.height, 0.0, kClearWhite);
        std::vector<unsigned char> rgb;
        std::string read = context.ReadRgb(rgb);
        if (!read.empty()) return read;
        std::vector<unsigned char> jpeg(RawImageSize(size.width, size.height, kJpegRgb) + kHeaderRoom);
        const std::size_t n =
            CompressJpeg(rgb.data(), jpeg.data(), jpeg.size(), size.width, size.height, quality, kJpegRgb);
        if (n == 0) return std::string(kCompressFailed);
        made.Assign(size.width, size.height, jpeg.data(), static_cast<Long>(n));
        return std::string();
    });
    if (!error.empty()) return error;
    picture = std::move(made);
    return {};
}

std::string RenderJpeg(const Ptr<GLView>& view, int width, int height, Q6DPict& picture, int quality)
{
    if (!view) return kUnhandled;
    ViewScene scene(*view);
    return RenderJpeg(scene, width, height, picture, quality);
}

}  // namespace KESL::Q6D
