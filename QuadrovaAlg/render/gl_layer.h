#pragma once
// The thin GL layer the scheme drawing talks to, in place of OpenGL 1.x and
// GLU: just the calls that the painter, the view and the text drawer make,
// with codes of our own. Only the Mesa implementation of it (render/gl/)
// sees GL headers, so neither library links GL.
//
// Drawing code reaches the layer installed for its thread (GL() below), as
// GL calls reach the context current on the thread; until one is installed
// a do-nothing layer answers, which makes no quadric, no lists and no
// projection.
#include <array>
#include <cstddef>

#include "core/types.h"

namespace KESL::Q6D {

enum class GLPrimitive { Lines, LineLoop, Quads, Polygon };
enum class GLCap { AlphaTest, Blend, DepthTest, CullFace };
enum class GLMatrixMode { ModelView, Projection };
enum class GLBlendFactor { Zero, One, SrcAlpha, OneMinusSrcAlpha };
enum class GLQuadricStyle { Fill, Line, Silhouette, Point };

// Clear masks.
inline constexpr ULong kGLColorBuffer = 1;
inline constexpr ULong kGLDepthBuffer = 2;
// Attribute groups saved by PushAttrib.
inline constexpr ULong kGLListBit = 1;

// Column-major, as GL keeps it.
using GLMatrix = std::array<double, 16>;
// x, y, width, height.
using GLViewport = std::array<Long, 4>;
// 0 is no quadric.
using GLQuadric = ULong;

// What building an outline glyph gives besides its display list.
struct GLGlyphMetrics {
    float black_box_x = 0;
    float black_box_y = 0;
    float origin_x = 0;
    float origin_y = 0;
    float cell_inc_x = 0;
    float cell_inc_y = 0;
};

class IGLLayer {
public:
    virtual ~IGLLayer() = default;

    // Immediate mode.
    virtual void Color4d(double r, double g, double b, double a) = 0;
    virtual void Begin(GLPrimitive mode) = 0;
    virtual void End() = 0;
    virtual void Vertex3d(double x, double y, double z) = 0;
    virtual void LineWidth(float width) = 0;
    virtual void Enable(GLCap cap) = 0;
    virtual void Disable(GLCap cap) = 0;

    // Matrices.
    virtual void MatrixMode(GLMatrixMode mode) = 0;
    virtual void LoadIdentity() = 0;
    virtual void PushMatrix() = 0;
    virtual void PopMatrix() = 0;
    virtual void Translated(double x, double y, double z) = 0;
    virtual void Rotated(double degrees, double x, double y, double z) = 0;
    virtual void Scaled(double x, double y, double z) = 0;
    virtual void Ortho(double left, double right, double bottom, double top, double z_near, double z_far) = 0;
    virtual void LookAt(double eye_x, double eye_y, double eye_z, double centre_x, double centre_y, double centre_z,
                        double up_x, double up_y, double up_z) = 0;
    virtual void Viewport(Long x, Long y, Long width, Long height) = 0;

    // State queries and the projection of a point into window coordinates;
    // Project answers false where the point cannot be projected.
    virtual GLMatrix GetMatrix(GLMatrixMode mode) = 0;
    virtual GLViewport GetViewport() = 0;
    virtual bool Project(double x, double y, double z, const GLMatrix& model, const GLMatrix& projection,
                         const GLViewport& viewport, double& win_x, double& win_y, double& win_z) = 0;

    // Quadrics: NewQuadric answers 0 when none could be made.
    virtual GLQuadric NewQuadric() = 0;
    virtual void QuadricDrawStyle(GLQuadric quadric, GLQuadricStyle style) = 0;
    virtual void DeleteQuadric(GLQuadric quadric) = 0;
    virtual void Cylinder(GLQuadric quadric, double base, double top, double height, Long slices, Long stacks) = 0;
    virtual void Disk(GLQuadric quadric, double inner, double outer, Long slices, Long loops) = 0;

    // Frame set-up.
    virtual void ClearColor(float r, float g, float b, float a) = 0;
    virtual void Clear(ULong mask) = 0;
    virtual void BlendFunc(GLBlendFactor source, GLBlendFactor destination) = 0;

    // Display lists; GenLists answers the first of range names, 0 for none.
    virtual ULong GenLists(ULong range) = 0;
    virtual void DeleteLists(ULong first, ULong range) = 0;
    virtual void NewList(ULong list) = 0;
    virtual void EndList() = 0;
    virtual void CallList(ULong list) = 0;
    virtual void ListBase(ULong base) = 0;
    // One list per byte, each at the list base plus the byte's value.
    virtual void CallLists(const unsigned char* bytes, std::size_t count) = 0;
    virtual void PushAttrib(ULong mask) = 0;
    virtual void PopAttrib() = 0;

    // Outline glyphs of the layer's label font (bold, 12 units high, the
    // default face) for the characters first .. first + count - 1, compiled
    // into the lists from list_base on; metrics gets count records. False
    // when the outlines could not be made.
    virtual bool UseFontOutlines(ULong first, ULong count, ULong list_base, float deviation, float extrusion,
                                 GLGlyphMetrics* metrics) = 0;
};

// The layer installed for this thread, else the do-nothing layer.
IGLLayer& GL();

// Installs a layer for this thread while it lives and puts the previous one
// back afterwards; the layer must outlive it.
class GLInstall {
public:
    explicit GLInstall(IGLLayer& layer);
    ~GLInstall();
    GLInstall(const GLInstall&) = delete;
    GLInstall& operator=(const GLInstall&) = delete;

private:
    IGLLayer* previous_;
};

}  // namespace KESL::Q6D
