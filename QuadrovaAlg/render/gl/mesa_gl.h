#pragma once
// The GL layer on Mesa: each operation is the OpenGL 1.x or GLU call of the
// context current on the thread, as the window's context or an off-screen
// one. Outline glyphs come from the process's glyph cache.
#include "render/gl/glyph_outlines.h"
#include "render/gl_layer.h"

namespace KESL::Q6D {

class MesaGL final : public IGLLayer {
public:
    // Glyphs of the label font, read when first asked for, unless others
    // are given; those must outlive the layer.
    MesaGL() = default;
    explicit MesaGL(const GlyphOutlines& glyphs);

    void Color4d(double r, double g, double b, double a) override;
    void Begin(GLPrimitive mode) override;
    void End() override;
    void Vertex3d(double x, double y, double z) override;
    void LineWidth(float width) override;
    void Enable(GLCap cap) override;
    void Disable(GLCap cap) override;

    void MatrixMode(GLMatrixMode mode) override;
    void LoadIdentity() override;
    void PushMatrix() override;
    void PopMatrix() override;
    void Translated(double x, double y, double z) override;
    void Rotated(double degrees, double x, double y, double z) override;
    void Scaled(double x, double y, double z) override;
    void Ortho(double left, double right, double bottom, double top, double z_near, double z_far) override;
    void LookAt(double eye_x, double eye_y, double eye_z, double centre_x, double centre_y, double centre_z,
                double up_x, double up_y, double up_z) override;
    void Viewport(Long x, Long y, Long width, Long height) override;

    GLMatrix GetMatrix(GLMatrixMode mode) override;
    GLViewport GetViewport() override;
    bool Project(double x, double y, double z, const GLMatrix& model, const GLMatrix& projection,
                 const GLViewport& viewport, double& win_x, double& win_y, double& win_z) override;

    // GLU quadrics belong to no context: their numbers hold in every layer
    // of the process.
    GLQuadric NewQuadric() override;
    void QuadricDrawStyle(GLQuadric quadric, GLQuadricStyle style) override;
    void DeleteQuadric(GLQuadric quadric) override;
    void Cylinder(GLQuadric quadric, double base, double top, double height, Long slices, Long stacks) override;
    void Disk(GLQuadric quadric, double inner, double outer, Long slices, Long loops) override;

    void ClearColor(float r, float g, float b, float a) override;
    void Clear(ULong mask) override;
    void BlendFunc(GLBlendFactor source, GLBlendFactor destination) override;

    ULong GenLists(ULong range) override;
    void DeleteLists(ULong first, ULong range) override;
    void NewList(ULong list) override;
    void EndList() override;
    void CallList(ULong list) override;
    void ListBase(ULong base) override;
    void CallLists(const unsigned char* bytes, std::size_t count) override;
    void PushAttrib(ULong mask) override;
    void PopAttrib() override;

    // Each glyph's list draws its front face at z = 0, its back face at
    // -extrusion and the sides between, then moves on by its advance. A
    // byte without a glyph gets an empty list. False, with no lists made,
    // when the font could not be read. The deviation is the cache's own.
    bool UseFontOutlines(ULong first, ULong count, ULong list_base, float deviation, float extrusion,
                         GLGlyphMetrics* metrics) override;

private:
    const GlyphOutlines* glyphs_ = nullptr;
};

// The process's layer over the label font.
MesaGL& MesaLayer();

}  // namespace KESL::Q6D
