#pragma once
// Off-screen pictures of a scheme as JPEG: a measuring pass at 100 x 100
// learns the scene's aspect, a second pass renders the fitted picture, which
// is read back and encoded. Each pass has a context of its own.
#include <string>

#include "core/root.h"
#include "core/types.h"
#include "render/gl_layer.h"
#include "render/gl_view.h"
#include "render/q6d_pict.h"

namespace KESL::Q6D {

// What a pass paints: the scheme view, or a stand-in of it.
class IPictureScene {
public:
    virtual ~IPictureScene() = default;
    // Makes the text drawer in the layer of the pass's context.
    virtual void InitText(IGLLayer& context) = 0;
    // Draws a frame of that size and answers the drawn scene's aspect.
    virtual long double RenderFrame(int width, int height, double zoom, ULong clear_color) = 0;
};

struct PictureSize {
    int width = 0;
    int height = 0;
};

// The size step: a square request becomes the largest picture of the
// scene's shape inside it, a wide one with a narrow scene keeps its height,
// a tall one keeps its height and takes the scene's width for it. An aspect
// that is not a finite positive number counts as 1. Each side ends within
// 16 .. 4096; a longer side brings both down, keeping the shape.
PictureSize FitPictureSize(int width, int height, long double aspect);

// "" with the picture filled, or an error text with the picture as it was:
// "ERROR OpenGL: " and the EGL or GL error name, "Can't get BITMAP from
// HANDLE.", "JPEG compress failed!" or "ERROR OpenGL: unhadled exception.".
// Never throws. The scene keeps the text drawer made for the second pass's
// context, which is gone afterwards.
std::string RenderJpeg(IPictureScene& scene, int width, int height, Q6DPict& picture, int quality);

// The picture of a scheme view as it stands: a picture link's settings are
// applied with the view's Reset first. An empty view fails as an unhandled
// exception would.
std::string RenderJpeg(const Ptr<GLView>& view, int width, int height, Q6DPict& picture, int quality);

}  // namespace KESL::Q6D
