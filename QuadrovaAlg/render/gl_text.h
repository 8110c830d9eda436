#pragma once
// The outline-font text drawer: one display list per windows-1251 byte,
// built from the layer's label font, with each glyph's metrics, so that a
// box title can be measured, scaled and laid onto the faces of a box.
#include <array>
#include <string>

#include "core/types.h"
#include "render/gl_layer.h"
#include "render/gl_text_if.h"

namespace KESL::Q6D {

struct GLTextSize {
    float width = 0;
    float height = 0;
};

class GLText : public IGLText {
public:
    static constexpr ULong kListCount = 256;

    // Builds the lists and metrics in context, the layer of the GL context
    // the drawer is made for; it is installed on the thread meanwhile. When
    // the outlines cannot be made the drawer draws nothing visible: its
    // lists stay empty and its metrics 0.
    explicit GLText(IGLLayer& context);
    GLText(const GLText&) = delete;
    GLText& operator=(const GLText&) = delete;
    // Deletes the lists from the layer current then, as the painter deletes
    // its quadric.
    ~GLText() override;

    // At the current position and transform, byte by byte; each glyph moves
    // the position on by its advance.
    void DrawString(const std::string& text) const;
    // Width: the sum of the advances; height: the tallest glyph.
    GLTextSize Measure(const std::string& text) const;
    // In the colour at that brightness, scaled uniformly; the transform is
    // the caller's to save.
    void DrawScaled(const ULong& color, double brightness, float scale, const std::string& text) const;
    // Centred on each of the six faces, filling at most 80 % of it in each
    // direction; each face between a push and a pop of the model-view. A
    // text that measures 0 either way is not drawn.
    void DrawLabel(float x1, float y1, float z1, float x2, float y2, float z2, const ULong& color,
                   double brightness, const std::string& text) override;

    // 0 when no lists could be had.
    ULong ListBase() const { return list_base_; }
    const GLGlyphMetrics& Metrics(unsigned char c) const { return metrics_[c]; }

private:
    ULong list_base_ = 0;
    std::array<GLGlyphMetrics, kListCount> metrics_{};
};

}  // namespace KESL::Q6D
