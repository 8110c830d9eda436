/*
 * Keeps one layer pointer per thread and lets GL() answer with it, or with a shared do-nothing
 * layer while the pointer is null, so drawing code can call GL() without a null check. A GLInstall
 * swaps the pointer when it is made and puts the old one back when it ends. Installs therefore
 * nest like a stack and must end in reverse order, as scoped objects do.
 */
#include "render/gl_layer.h"

namespace KESL::Q6D {

namespace {

// Stands in while no layer is installed: draws nothing, makes nothing, and
// projects nothing, so the projected box is left alone.
class NoGL final : public IGLLayer {
public:
    void Color4d(double, double, double, double) override {}
    void Begin(GLPrimitive) override {}
    void End() override {}
    void Vertex3d(double, double, double) override {}
    void LineWidth(float) override {}
    void Enable(GLCap) override {}
    void Disable(GLCap) override {}

    void MatrixMode(GLMatrixMode) override {}
    void LoadIdentity() override {}
    void PushMatrix() override {}
    void PopMatrix() override {}
    void Translated(double, double, double) override {}
    void Rotated(double, double, double, double) override {}
    void Scaled(double, double, double) override {}
    void Ortho(double, double, double, double, double, double) override {}
    void LookAt(double, double, double, double, double, double, double, double, double) override {}
    void Viewport(Long, Long, Long, Long) override {}

    GLMatrix GetMatrix(GLMatrixMode) override { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }
    GLViewport GetViewport() override { return {0, 0, 0, 0}; }
    // The three outputs stay unwritten, so a caller must test the answer before it reads them.
    bool Project(double, double, double, const GLMatrix&, const GLMatrix&, const GLViewport&, double&, double&,
                 double&) override
    {
        return false;
    }

    GLQuadric NewQuadric() override { return 0; }
    void QuadricDrawStyle(GLQuadric, GLQuadricStyle) override {}
    void DeleteQuadric(GLQuadric) override {}
    void Cylinder(GLQuadric, double, double, double, Long, Long) override {}
    void Disk(GLQuadric, double, double, Long, Long) override {}

    void ClearColor(float, float, float, float) override {}
    void Clear(ULong) override {}
    void BlendFunc(GLBlendFactor, GLBlendFactor) override {}

    // GLText takes this 0 as its sign to build and draw nothing.
    ULong GenLists(ULong) override { return 0; }
    void DeleteLists(ULong, ULong) override {}
    void NewList(ULong) override {}
    void EndList() override {}
    void CallList(ULong) override {}
    void ListBase(ULong) override {}
    void CallLists(const unsigned char*, std::size_t) override {}
    void PushAttrib(ULong) override {}
    void PopAttrib() override {}

    bool UseFontOutlines(ULong, ULong, ULong, float, float, GLGlyphMetrics*) override { return false; }
};

// Built on the first call and shared by all threads, which works because the layer has no fields
// to race on.
NoGL& Nothing()
{
    static NoGL layer;
    return layer;
}

// An install on one thread is not seen by another; a new thread starts with null.
thread_local IGLLayer* installed = nullptr;

}  // namespace

IGLLayer& GL() { return installed ? *installed : Nothing(); }

GLInstall::GLInstall(IGLLayer& layer) : previous_(installed) { installed = &layer; }

// The previous pointer may be null, which brings the do-nothing layer back.
GLInstall::~GLInstall() { installed = previous_; }

}  // namespace KESL::Q6D
