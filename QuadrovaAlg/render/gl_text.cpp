/*
 * Builds one display list and one metrics record per byte value, then draws strings by calling
 * those lists through the thread's current layer. DrawLabel measures a text, works out a scale for
 * each pair of opposite faces, and places the text with DrawScaled, which ends in DrawString.
 */
#include "render/gl_text.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "render/gl_draw.h"

namespace KESL::Q6D {

GLText::GLText(IGLLayer& context)
{
    // The calls below go through GL(), so this must come first; the earlier layer returns on
    // either way out.
    const GLInstall current(context);
    list_base_ = GL().GenLists(kListCount);
    if (list_base_ == 0) return;
    // Cleared metrics make Measure answer 0, so DrawLabel stops early; list_base_ stays set so
    // that the destructor still frees the lists.
    if (!GL().UseFontOutlines(0, kListCount, list_base_, 0.0f, 0.001f, metrics_.data())) metrics_ = {};
}

GLText::~GLText()
{
    if (list_base_) GL().DeleteLists(list_base_, kListCount);
}

void GLText::DrawString(const std::string& text) const
{
    if (list_base_ == 0) return;
    IGLLayer& gl = GL();
    // The list base is shared state, so it is saved here and the pop hands the caller's base back.
    gl.PushAttrib(kGLListBit);
    gl.ListBase(list_base_);
    gl.CallLists(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    gl.PopAttrib();
}

GLTextSize GLText::Measure(const std::string& text) const
{
    GLTextSize size;
    for (const char c : text) {
        // Plain char may be signed: byte 0xC0 would then index at -64 instead of 192.
        const GLGlyphMetrics& m = Metrics(static_cast<unsigned char>(c));
        size.width += m.cell_inc_x;
        size.height = std::max(size.height, m.black_box_y);
    }
    return size;
}

void GLText::DrawScaled(const ULong& color, double brightness, float scale, const std::string& text) const
{
    SetGLColor(color, brightness);
    GL().Scaled(scale, scale, scale);
    DrawString(text);
}

void GLText::DrawLabel(float x1, float y1, float z1, float x2, float y2, float z2, const ULong& color,
                       double brightness, const std::string& text)
{
    const GLTextSize size = Measure(text);
    // Nothing would show, and the scales would be infinite.
    if (size.width == 0 || size.height == 0) return;
    const float w = size.width;
    const float h = size.height;
    const float k = 0.8f;
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    const float dz = z2 - z1;
    const float mx = (x1 + x2) / 2;
    const float my = (y1 + y2) / 2;
    const float mz = (z1 + z2) / 2;

    using Turn = std::array<float, 4>;
    const auto face = [&](float s, float tx, float ty, float tz, std::initializer_list<Turn> turns) {
        IGLLayer& gl = GL();
        gl.PushMatrix();
        gl.Translated(tx, ty, tz);
        for (const Turn& t : turns) gl.Rotated(t[0], t[1], t[2], t[3]);
        DrawScaled(color, brightness, s, text);
        gl.PopMatrix();
    };
    // The smaller of the two fits wins. With dy 100, dz 200 and a text 4 wide and 1 high, min(80,
    // 40) gives 40: 160 wide, 80 % of dz.
    const float sx = std::min(k * dy / h, k * dz / w);
    // A turn of +90 about y sends the text's direction to -z, so it starts half its width above mz
    // to end up centred.
    face(sx, x2, my - h * sx / 2, mz + w * sx / 2, {{90, 0, 1, 0}});
    face(sx, x1, my - h * sx / 2, mz - w * sx / 2, {{-90, 0, 1, 0}});
    const float sz = std::min(k * dy / h, k * dx / w);
    face(sz, mx - w * sz / 2, my - h * sz / 2, z2, {});
    face(sz, mx + w * sz / 2, my - h * sz / 2, z1, {{180, 0, 1, 0}});
    const float sy = std::min(k * dx / h, k * dz / w);
    // After both turns the text runs along +z with its upper side toward +x, hence width is fitted
    // to dz and height to dx.
    face(sy, mx - h * sy / 2, y2, mz - w * sy / 2, {{-90, 1, 0, 0}, {-90, 0, 0, 1}});
    face(sy, mx - h * sy / 2, y1, mz + w * sy / 2, {{90, 1, 0, 0}, {-90, 0, 0, 1}});
}

}  // namespace KESL::Q6D
