/*
 * Carries out a drawing layer's calls with OpenGL and GLU, translating its enums and masks on the
 * way. GL calls act on the context current in the calling thread, so one must be current before
 * drawing. Quadrics go out as numbers and are looked up in a table shared by the process, so an
 * unknown number draws nothing. UseFontOutlines compiles one display list per character code, and
 * CallLists then draws text by taking its bytes as list numbers relative to the list base.
 */
#include "render/gl/mesa_gl.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <climits>
#include <map>
#include <mutex>

namespace KESL::Q6D {

namespace {

GLenum Mode(GLPrimitive mode)
{
    switch (mode) {
    case GLPrimitive::Lines: return GL_LINES;
    case GLPrimitive::LineLoop: return GL_LINE_LOOP;
    case GLPrimitive::Quads: return GL_QUADS;
    case GLPrimitive::Polygon: return GL_POLYGON;
    }
    // Reached only by a value outside the enumerators. Leaving out a default case lets the
    // compiler warn when a new enumerator is not handled; the switches below follow the same
    // pattern.
    return GL_LINES;
}

GLenum Cap(GLCap cap)
{
    switch (cap) {
    case GLCap::AlphaTest: return GL_ALPHA_TEST;
    case GLCap::Blend: return GL_BLEND;
    case GLCap::DepthTest: return GL_DEPTH_TEST;
    case GLCap::CullFace: return GL_CULL_FACE;
    }
    return GL_BLEND;
}

// Everything other than the projection counts as the model view.
GLenum Matrix(GLMatrixMode mode) { return mode == GLMatrixMode::Projection ? GL_PROJECTION : GL_MODELVIEW; }

GLenum Factor(GLBlendFactor factor)
{
    switch (factor) {
    case GLBlendFactor::Zero: return GL_ZERO;
    case GLBlendFactor::One: return GL_ONE;
    case GLBlendFactor::SrcAlpha: return GL_SRC_ALPHA;
    case GLBlendFactor::OneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    }
    return GL_ONE;
}

GLenum Style(GLQuadricStyle style)
{
    switch (style) {
    case GLQuadricStyle::Fill: return GLU_FILL;
    case GLQuadricStyle::Line: return GLU_LINE;
    case GLQuadricStyle::Silhouette: return GLU_SILHOUETTE;
    case GLQuadricStyle::Point: return GLU_POINT;
    }
    return GLU_FILL;
}

// Quadrics by number, for every layer and thread of the process.
class Quadrics {
public:
    // Frees the quadrics still in the table when the process ends. They are plain GLU memory, so
    // no GL context is needed by then.
    ~Quadrics()
    {
        for (const auto& [number, quadric] : live_) gluDeleteQuadric(quadric);
    }
    GLQuadric Add(GLUquadric* quadric)
    {
        const std::lock_guard lock(mutex_);
        // 0 is what NewQuadric returns on failure, so the counter steps over it when it wraps.
        if (++last_ == 0) ++last_;
        live_[last_] = quadric;
        return last_;
    }
    // The lock covers the lookup alone. The caller uses the pointer after it is released, so a
    // quadric must not be deleted while another thread draws with it.
    GLUquadric* Find(GLQuadric number)
    {
        const std::lock_guard lock(mutex_);
        const auto it = live_.find(number);
        return it == live_.end() ? nullptr : it->second;
    }
    // Takes the entry out and hands the pointer to the caller to free. A second call with the same
    // number gets null, so nothing is freed twice.
    GLUquadric* Remove(GLQuadric number)
    {
        const std::lock_guard lock(mutex_);
        const auto it = live_.find(number);
        if (it == live_.end()) return nullptr;
        GLUquadric* quadric = it->second;
        live_.erase(it);
        return quadric;
    }

private:
    std::mutex mutex_;
    std::map<GLQuadric, GLUquadric*> live_;
    GLQuadric last_ = 0;
};

Quadrics& AllQuadrics()
{
    static Quadrics quadrics;
    return quadrics;
}

// GLsizei is signed: a count of 3000000000 would turn negative and GL would reject the call, so it
// is held at INT_MAX.
GLsizei Count(ULong n) { return n > static_cast<ULong>(INT_MAX) ? INT_MAX : static_cast<GLsizei>(n); }

// Draws the flat glyph at height z, facing +z, or -z when reversed.
void Face(const std::vector<float>& triangles, float z, bool reversed)
{
    glNormal3f(0, 0, reversed ? -1.0f : 1.0f);
    glBegin(GL_TRIANGLES);
    for (std::size_t i = 0; i + 6 <= triangles.size(); i += 6)
        for (int k = 0; k < 3; ++k) {
            // Reversed, the corners are read last to first, which turns the winding to match the
            // flipped normal. For the triangle at i = 6 the corners start at 10, 8 and 6 instead
            // of 6, 8 and 10.
            const std::size_t corner = i + 2 * static_cast<std::size_t>(reversed ? 2 - k : k);
            glVertex3f(triangles[corner], triangles[corner + 1], z);
        }
    glEnd();
}

void Sides(const std::vector<std::vector<float>>& contours, float depth)
{
    for (const std::vector<float>& c : contours) {
        glBegin(GL_QUAD_STRIP);
        // Runs one step past the last point, where the remainder leads back to the first and
        // closes the wall. Four points, 8 floats, give i = 0, 2, 4, 6, 8 and so 5 pairs for 4
        // quads. A contour must not be empty, as the remainder would divide by zero.
        for (std::size_t i = 0; i <= c.size(); i += 2) {
            const std::size_t p = i % c.size();
            glVertex3f(c[p], c[p + 1], 0);
            glVertex3f(c[p], c[p + 1], -depth);
        }
        glEnd();
    }
}

}  // namespace

// Keeps only the address, so the glyphs must outlive the layer.
MesaGL::MesaGL(const GlyphOutlines& glyphs) : glyphs_(&glyphs) {}

void MesaGL::Color4d(double r, double g, double b, double a) { glColor4d(r, g, b, a); }
void MesaGL::Begin(GLPrimitive mode) { glBegin(Mode(mode)); }
void MesaGL::End() { glEnd(); }
void MesaGL::Vertex3d(double x, double y, double z) { glVertex3d(x, y, z); }
void MesaGL::LineWidth(float width) { glLineWidth(width); }
void MesaGL::Enable(GLCap cap) { glEnable(Cap(cap)); }
void MesaGL::Disable(GLCap cap) { glDisable(Cap(cap)); }

void MesaGL::MatrixMode(GLMatrixMode mode) { glMatrixMode(Matrix(mode)); }
void MesaGL::LoadIdentity() { glLoadIdentity(); }
void MesaGL::PushMatrix() { glPushMatrix(); }
void MesaGL::PopMatrix() { glPopMatrix(); }
void MesaGL::Translated(double x, double y, double z) { glTranslated(x, y, z); }
void MesaGL::Rotated(double degrees, double x, double y, double z) { glRotated(degrees, x, y, z); }
void MesaGL::Scaled(double x, double y, double z) { glScaled(x, y, z); }
void MesaGL::Ortho(double left, double right, double bottom, double top, double z_near, double z_far)
{
    glOrtho(left, right, bottom, top, z_near, z_far);
}
void MesaGL::LookAt(double eye_x, double eye_y, double eye_z, double centre_x, double centre_y, double centre_z,
                    double up_x, double up_y, double up_z)
{
    gluLookAt(eye_x, eye_y, eye_z, centre_x, centre_y, centre_z, up_x, up_y, up_z);
}
void MesaGL::Viewport(Long x, Long y, Long width, Long height) { glViewport(x, y, width, height); }

GLMatrix MesaGL::GetMatrix(GLMatrixMode mode)
{
    // Identity where no context answers.
    GLMatrix m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // GL writes the matrix column by column, the layout gluProject reads in Project.
    glGetDoublev(mode == GLMatrixMode::Projection ? GL_PROJECTION_MATRIX : GL_MODELVIEW_MATRIX, m.data());
    return m;
}

GLViewport MesaGL::GetViewport()
{
    GLint v[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, v);
    return {v[0], v[1], v[2], v[3]};
}

bool MesaGL::Project(double x, double y, double z, const GLMatrix& model, const GLMatrix& projection,
                     const GLViewport& viewport, double& win_x, double& win_y, double& win_z)
{
    const GLint v[4] = {viewport[0], viewport[1], viewport[2], viewport[3]};
    // Fails when the transformed point has a w of 0; the window coordinates are then not to be
    // used.
    return gluProject(x, y, z, model.data(), projection.data(), v, &win_x, &win_y, &win_z) == GL_TRUE;
}

GLQuadric MesaGL::NewQuadric()
{
    GLUquadric* quadric = gluNewQuadric();
    // Number 0 is never in the table, so a caller may pass a failed result on and the calls do
    // nothing.
    return quadric ? AllQuadrics().Add(quadric) : 0;
}

void MesaGL::QuadricDrawStyle(GLQuadric quadric, GLQuadricStyle style)
{
    if (GLUquadric* q = AllQuadrics().Find(quadric)) gluQuadricDrawStyle(q, Style(style));
}

void MesaGL::DeleteQuadric(GLQuadric quadric)
{
    // Taken out of the table before it is freed, so no later lookup can return the dead pointer.
    if (GLUquadric* q = AllQuadrics().Remove(quadric)) gluDeleteQuadric(q);
}

void MesaGL::Cylinder(GLQuadric quadric, double base, double top, double height, Long slices, Long stacks)
{
    if (GLUquadric* q = AllQuadrics().Find(quadric)) gluCylinder(q, base, top, height, slices, stacks);
}

void MesaGL::Disk(GLQuadric quadric, double inner, double outer, Long slices, Long loops)
{
    if (GLUquadric* q = AllQuadrics().Find(quadric)) gluDisk(q, inner, outer, slices, loops);
}

void MesaGL::ClearColor(float r, float g, float b, float a) { glClearColor(r, g, b, a); }

void MesaGL::Clear(ULong mask)
{
    // Translated bit by bit, as the layer's mask has its own constants; other bits are ignored.
    GLbitfield bits = 0;
    if (mask & kGLColorBuffer) bits |= GL_COLOR_BUFFER_BIT;
    if (mask & kGLDepthBuffer) bits |= GL_DEPTH_BUFFER_BIT;
    glClear(bits);
}

void MesaGL::BlendFunc(GLBlendFactor source, GLBlendFactor destination)
{
    glBlendFunc(Factor(source), Factor(destination));
}

ULong MesaGL::GenLists(ULong range) { return glGenLists(Count(range)); }
void MesaGL::DeleteLists(ULong first, ULong range) { glDeleteLists(first, Count(range)); }
// Only records the commands; nothing is drawn until the list is called.
void MesaGL::NewList(ULong list) { glNewList(list, GL_COMPILE); }
void MesaGL::EndList() { glEndList(); }
void MesaGL::CallList(ULong list) { glCallList(list); }
void MesaGL::ListBase(ULong base) { glListBase(base); }

void MesaGL::CallLists(const unsigned char* bytes, std::size_t count)
{
    if (!bytes || count == 0) return;
    // GL adds the list base to each byte: with a base of 1000, byte 65 calls list 1065.
    glCallLists(count > INT_MAX ? INT_MAX : static_cast<GLsizei>(count), GL_UNSIGNED_BYTE, bytes);
}

void MesaGL::PushAttrib(ULong mask)
{
    // Pushes an entry even when the list bit is not set, so that each PopAttrib still finds its
    // partner.
    glPushAttrib((mask & kGLListBit) ? GL_LIST_BIT : 0);
}

void MesaGL::PopAttrib() { glPopAttrib(); }

bool MesaGL::UseFontOutlines(ULong first, ULong count, ULong list_base, float, float extrusion,
                             GLGlyphMetrics* metrics)
{
    // A layer built without glyphs uses the shared label font, which is read on first use.
    const GlyphOutlines& glyphs = glyphs_ ? *glyphs_ : GlyphOutlines::Label();
    // Leaves before any list or metric is written.
    if (!glyphs.Loaded()) return false;
    for (ULong i = 0; i < count; ++i) {
        // With first 32 and list_base 1000, code 65 is i = 33 and goes to list 1033.
        const ULong code = first + i;
        // Codes from 256 up get an empty glyph: their lists still exist, but draw nothing and do
        // not advance. It is static because g refers to it beyond this statement.
        static const OutlineGlyph kNone;
        const OutlineGlyph& g = code < 256 ? glyphs.Glyph(static_cast<unsigned char>(code)) : kNone;
        if (metrics) metrics[i] = g.metrics;
        glNewList(list_base + i, GL_COMPILE);
        if (!g.triangles.empty()) {
            Face(g.triangles, 0, false);
            // The front stays at z = 0 and the body reaches back to -extrusion, with the back face
            // reversed to look outward.
            if (extrusion > 0) {
                Face(g.triangles, -extrusion, true);
                Sides(g.contours, extrusion);
            }
        }
        // The advance is part of the list, so glyphs called in a row line up, and a space moves on
        // without drawing. It stays in the current matrix afterwards, so a caller that needs the
        // old position must save it.
        if (g.metrics.cell_inc_x != 0 || g.metrics.cell_inc_y != 0)
            glTranslatef(g.metrics.cell_inc_x, g.metrics.cell_inc_y, 0);
        glEndList();
    }
    return true;
}

MesaGL& MesaLayer()
{
    static MesaGL layer;
    return layer;
}

}  // namespace KESL::Q6D
