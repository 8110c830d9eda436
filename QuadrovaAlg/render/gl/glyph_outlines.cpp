/*
 * Turns a font file into contours and filled triangles for the 256 windows-1251 bytes, with
 * FreeType reading the outlines and the GLU tessellator filling them. For each byte the
 * constructor loads the unscaled glyph, Contours flattens its curves through the FreeType
 * callbacks, the flattened points give the metrics, and Fill tessellates them. Both C libraries
 * pass a user pointer back to their callbacks, which carries the Flattener or the Tessellation.
 * The loaded flag is set last, so an early return leaves the object unloaded.
 */
#include "render/gl/glyph_outlines.h"

#include <GL/glu.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <memory>

#include "io/cp1251.h"

namespace KESL::Q6D {

namespace {

// Largest distance, in em, of a flattened curve from the true one.
constexpr double kTolerance = 0.002;

using Contour = std::vector<float>;

// Collects one outline. The stored points are in em, but x and y keep the pen in font units,
// because FreeType does not pass a curve's start point to the curve callbacks.
struct Flattener {
    double em = 1;
    std::vector<Contour> contours;
    double x = 0;
    double y = 0;

    // Needs an open contour; MoveTo, which FreeType calls first for each contour, opens it.
    void Add(double px, double py)
    {
        x = px;
        y = py;
        contours.back().push_back(static_cast<float>(px / em));
        contours.back().push_back(static_cast<float>(py / em));
    }
    // Enough segments to keep each within the tolerance, from the size of
    // the bend of the control polygon.
    int Segments(double bend) const
    {
        // The error of a split curve falls with the square of the segment count, hence the root.
        // With an em of 2048 and a bend of 100, 100 / 2048 / 0.002 is about 24.4, its root 4.9, so
        // 5 segments. The lower limit of 1 keeps the end point of a straight curve.
        const double n = std::ceil(std::sqrt(bend / em / kTolerance));
        return static_cast<int>(std::clamp(n, 1.0, 64.0));
    }
};

Flattener& Of(void* user) { return *static_cast<Flattener*>(user); }

int MoveTo(const FT_Vector* to, void* user)
{
    Flattener& f = Of(user);
    f.contours.emplace_back();
    f.Add(static_cast<double>(to->x), static_cast<double>(to->y));
    // Zero tells FreeType to go on; any other value would stop the decomposition.
    return 0;
}

int LineTo(const FT_Vector* to, void* user)
{
    Of(user).Add(static_cast<double>(to->x), static_cast<double>(to->y));
    return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    Flattener& f = Of(user);
    // Copied before the loop, since each Add moves the pen.
    const double x0 = f.x, y0 = f.y;
    const auto cx = static_cast<double>(control->x), cy = static_cast<double>(control->y);
    const auto x1 = static_cast<double>(to->x), y1 = static_cast<double>(to->y);
    // A quarter of this second difference is how far the curve's middle lies from its chord.
    const int n = f.Segments(std::hypot(x0 - 2 * cx + x1, y0 - 2 * cy + y1) / 4);
    // Starts at 1 because the start point is already stored. At i = n, t is exactly 1 and u is 0,
    // so the curve ends exactly on its end point, which the equality test in Contours relies on.
    for (int i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / n;
        const double u = 1 - t;
        f.Add(u * u * x0 + 2 * u * t * cx + t * t * x1, u * u * y0 + 2 * u * t * cy + t * t * y1);
    }
    return 0;
}

int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    Flattener& f = Of(user);
    const double x0 = f.x, y0 = f.y;
    const auto ax = static_cast<double>(c1->x), ay = static_cast<double>(c1->y);
    const auto bx = static_cast<double>(c2->x), by = static_cast<double>(c2->y);
    const auto x1 = static_cast<double>(to->x), y1 = static_cast<double>(to->y);
    // A cubic has two second differences; the larger one, times 0.75, bounds its distance from the
    // chord.
    const double bend = std::max(std::hypot(x0 - 2 * ax + bx, y0 - 2 * ay + by), std::hypot(ax - 2 * bx + x1, ay - 2 * by + y1));
    const int n = f.Segments(bend * 0.75);
    for (int i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / n;
        const double u = 1 - t;
        f.Add(u * u * u * x0 + 3 * u * u * t * ax + 3 * u * t * t * bx + t * t * t * x1,
              u * u * u * y0 + 3 * u * u * t * ay + 3 * u * t * t * by + t * t * t * y1);
    }
    return 0;
}

// Collects the tessellator's output as independent triangles.
struct Tessellation {
    std::vector<float> triangles;
    // Points the tessellator reads until the polygon ends, and the ones it
    // makes where contours cross; a deque keeps their addresses.
    std::deque<std::array<GLdouble, 3>> points;
    bool failed = false;
};

void TessBegin(GLenum, void*) {}
// Does nothing itself, but while an edge flag callback is registered GLU emits separate triangles
// and no fans or strips. TessVertex depends on that, as it just appends corners.
void TessEdgeFlag(GLboolean, void*) {}
void TessEnd(void*) {}

void TessVertex(void* vertex, void* user)
{
    // The type must match the pointers that Fill and TessCombine hand to GLU.
    const auto* p = static_cast<const std::array<GLdouble, 3>*>(vertex);
    auto* t = static_cast<Tessellation*>(user);
    t->triangles.push_back(static_cast<float>((*p)[0]));
    t->triangles.push_back(static_cast<float>((*p)[1]));
}

void TessCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* user)
{
    auto* t = static_cast<Tessellation*>(user);
    t->points.push_back({coords[0], coords[1], coords[2]});
    *out = &t->points.back();
}

// Only notes the error, as GLU is still running; Fill then discards the whole result.
void TessError(GLenum, void* user) { static_cast<Tessellation*>(user)->failed = true; }

struct TessDeleter {
    void operator()(GLUtesselator* t) const { gluDeleteTess(t); }
};

std::vector<float> Fill(GLUtesselator* tess, const std::vector<Contour>& contours)
{
    Tessellation t;
    gluTessBeginPolygon(tess, &t);
    for (const Contour& c : contours) {
        gluTessBeginContour(tess);
        for (std::size_t i = 0; i + 1 < c.size(); i += 2) {
            t.points.push_back({c[i], c[i + 1], 0.0});
            // The first pointer gives the position and the second comes back in TessVertex, so
            // both refer to the same stored point.
            gluTessVertex(tess, t.points.back().data(), &t.points.back());
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    // Six floats make one triangle; a glyph with an error or a partial triangle is left unfilled.
    if (t.failed || t.triangles.size() % 6 != 0) return {};
    // A member of a local is not moved implicitly, so without the move the vector would be copied.
    return std::move(t.triangles);
}

struct FontDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
struct LibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};

// Contours of one glyph in em units, each closed once (the closing point
// that repeats the first is dropped).
std::vector<Contour> Contours(FT_Face face)
{
    FT_Outline_Funcs funcs{};
    funcs.move_to = MoveTo;
    funcs.line_to = LineTo;
    funcs.conic_to = ConicTo;
    funcs.cubic_to = CubicTo;
    Flattener f;
    f.em = face->units_per_EM ? face->units_per_EM : 1;
    if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &f) != 0) return {};
    std::vector<Contour> out;
    for (Contour& c : f.contours) {
        // A square that arrives as 5 points, 10 floats, is kept as 4 points, 8 floats. Sides
        // closes the loop itself.
        if (c.size() >= 4 && c[0] == c[c.size() - 2] && c[1] == c[c.size() - 1]) c.resize(c.size() - 2);
        // Fewer than three points enclose no area.
        if (c.size() >= 6) out.push_back(std::move(c));
    }
    return out;
}

}  // namespace

GlyphOutlines::GlyphOutlines(const std::string& font_path)
{
    FT_Library raw_library = nullptr;
    if (FT_Init_FreeType(&raw_library) != 0) return;
    const std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library(raw_library);
    FT_Face raw_face = nullptr;
    if (font_path.empty() || FT_New_Face(raw_library, font_path.c_str(), 0, &raw_face) != 0) return;
    // Declared after the library and so released before it; FT_Done_FreeType also destroys the
    // faces still open, and the face must not be released again after that.
    const std::unique_ptr<FT_FaceRec_, FontDeleter> face(raw_face);
    // The lookup below passes Unicode code points, so the Unicode charmap has to be selected.
    if (!FT_IS_SCALABLE(raw_face) || FT_Select_Charmap(raw_face, FT_ENCODING_UNICODE) != 0) return;
    const std::unique_ptr<GLUtesselator, TessDeleter> tess(gluNewTess());
    if (!tess) return;
    using Callback = _GLUfuncptr;
    gluTessCallback(tess.get(), GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(TessBegin));
    gluTessCallback(tess.get(), GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(TessEdgeFlag));
    gluTessCallback(tess.get(), GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(TessVertex));
    gluTessCallback(tess.get(), GLU_TESS_END_DATA, reinterpret_cast<Callback>(TessEnd));
    gluTessCallback(tess.get(), GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(TessCombine));
    gluTessCallback(tess.get(), GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(TessError));
    // TrueType and PostScript outlines wind opposite ways; non-zero fills
    // both, and the normal fixes the triangles' turn.
    gluTessProperty(tess.get(), GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessNormal(tess.get(), 0, 0, 1);

    const double em = raw_face->units_per_EM ? raw_face->units_per_EM : 1;
    for (int byte = 0; byte < 256; ++byte) {
        const FT_UInt index = FT_Get_Char_Index(raw_face, Cp1251CodePoint(static_cast<unsigned char>(byte)));
        // Index 0 is the font's missing glyph; the byte keeps its empty entry instead of showing a
        // placeholder box.
        if (index == 0) continue;
        // Unscaled loading gives coordinates in font units, so no character size needs to be set
        // and dividing by the em is enough.
        if (FT_Load_Glyph(raw_face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) continue;
        if (raw_face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) continue;
        OutlineGlyph& g = glyphs_[static_cast<std::size_t>(byte)];
        g.metrics.cell_inc_x = static_cast<float>(static_cast<double>(raw_face->glyph->metrics.horiAdvance) / em);
        g.contours = Contours(raw_face);
        // The advance is already stored, so a space, which has no contours, still moves the pen.
        if (g.contours.empty()) continue;
        float x0 = g.contours[0][0], x1 = x0, y0 = g.contours[0][1], y1 = y0;
        for (const Contour& c : g.contours)
            for (std::size_t i = 0; i + 1 < c.size(); i += 2) {
                x0 = std::min(x0, c[i]);
                x1 = std::max(x1, c[i]);
                y0 = std::min(y0, c[i + 1]);
                y1 = std::max(y1, c[i + 1]);
            }
        g.metrics.black_box_x = x1 - x0;
        g.metrics.black_box_y = y1 - y0;
        // The origin is the left and top edge. A glyph from x 0.05 to 0.65 and y -0.2 to 0.7 gets
        // a box of 0.6 by 0.9 with its origin at (0.05, 0.7).
        g.metrics.origin_x = x0;
        g.metrics.origin_y = y1;
        g.triangles = Fill(tess.get(), g.contours);
    }
    loaded_ = true;
}

std::string GlyphOutlines::LabelFontPath()
{
    static const char* const kFaces[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
    };
    // With an error code the test answers false on a failure instead of throwing.
    std::error_code error;
    for (const char* path : kFaces)
        if (std::filesystem::is_regular_file(path, error)) return path;
    return {};
}

const GlyphOutlines& GlyphOutlines::Label()
{
    // Built once even when several threads ask first at the same time; a failed read is kept too
    // and not tried again.
    static const GlyphOutlines label(LabelFontPath());
    return label;
}

}  // namespace KESL::Q6D
