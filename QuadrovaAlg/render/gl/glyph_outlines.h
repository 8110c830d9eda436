#pragma once
// The outlines of the label font for every windows-1251 byte, tessellated
// once into triangles in em units (an em of 1), with the metrics an outline
// glyph list reports. Kept for the process: each new GL context only replays
// them into its display lists.
#include <array>
#include <string>
#include <vector>

#include "render/gl_layer.h"

namespace KESL::Q6D {

struct OutlineGlyph {
    GLGlyphMetrics metrics;
    // The filled glyph as independent triangles, x and y per corner,
    // counter-clockwise seen from +z.
    std::vector<float> triangles;
    // The closed contours, x and y per point, for the sides of an extruded
    // glyph.
    std::vector<std::vector<float>> contours;
};

class GlyphOutlines {
public:
    // Reads the font file; a font that cannot be read leaves every glyph
    // empty with zero metrics, as does a byte the font has no glyph for.
    explicit GlyphOutlines(const std::string& font_path);

    // The label font, a bold sans face, read on first use.
    static const GlyphOutlines& Label();
    // The first of the known bold sans faces that exists; empty for none.
    static std::string LabelFontPath();

    bool Loaded() const { return loaded_; }
    const OutlineGlyph& Glyph(unsigned char byte) const { return glyphs_[byte]; }

private:
    bool loaded_ = false;
    std::array<OutlineGlyph, 256> glyphs_{};
};

}  // namespace KESL::Q6D
