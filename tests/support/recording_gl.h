/*
 * Stands in for the drawing layer so that a test can run drawing code and then inspect what it
 * did. Each override first notes its name and arguments in calls, then updates the simulated
 * matrices, viewport, quadrics or lists; misuse goes into errors instead of being thrown.
 * MatrixMode picks the stack that later transforms change, while Cylinder, Disk and CallLists copy
 * the model-view top as it stands at that moment. Afterwards Primitives rebuilds the drawn shapes
 * from calls alone, and Faults sums up the counters and errors.
 */
#pragma once
// A GL layer for drawing tests: keeps every call with its arguments, runs
// its own matrix stacks and viewport, projects as gluProject does, and notes
// misuse (a primitive left open or nested, a query inside one, a pop with
// nothing pushed) in errors.
#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "render/gl_layer.h"

namespace testsupport {

struct GlCall {
    std::string name;
    std::vector<double> args;
};

// One Begin .. End with the colour and line width current at its Begin.
struct GlPrimitive {
    KESL::Q6D::GLPrimitive mode;
    // Empty when no Color4d came before the Begin; ColorWord then throws, as it reads with at().
    std::vector<double> color;
    double width = 0;
    std::vector<std::array<double, 3>> vertices;
};

// The colour word a Color4d call was made from at brightness 1.
inline KESL::ULong ColorWord(const std::vector<double>& rgba)
{
    // Components must lie in 0..1, or their bits spill into the neighbouring bytes. Rounding
    // undoes the division by 255: {1, 0.5, 0, 1} gives 255, 128, 0 and 255, so the word is
    // 0xFFFF8000 with alpha on top.
    auto byte = [&](int i) { return static_cast<KESL::ULong>(std::lround(rgba.at(i) * 255)); };
    return byte(3) << 24 | byte(0) << 16 | byte(1) << 8 | byte(2);
}

class RecordingGl : public KESL::Q6D::IGLLayer {
public:
    using GLMatrix = KESL::Q6D::GLMatrix;
    using GLViewport = KESL::Q6D::GLViewport;
    using GLMatrixMode = KESL::Q6D::GLMatrixMode;
    using ULong = KESL::ULong;
    using Long = KESL::Long;

    std::vector<GlCall> calls;
    std::vector<std::string> errors;
    int open_primitives = 0;
    // Counted over both matrix stacks together, so a push on one and a pop on the other are told
    // apart only by the stack sizes in PopMatrix.
    int open_pushes = 0;

    // Set by a test to make NewQuadric return 0, the handle that is never live.
    bool fail_quadric = false;
    std::set<KESL::Q6D::GLQuadric> live_quadrics;
    std::vector<KESL::Q6D::GLQuadric> deleted_quadrics;
    // first -> range
    std::map<ULong, ULong> live_lists;
    // Set to false to make UseFontOutlines fail and leave the caller's metrics untouched.
    bool outlines_ok = true;
    // By character code; codes beyond it get zero metrics.
    std::vector<KESL::Q6D::GLGlyphMetrics> glyph_metrics;
    // The model-view matrix at each CallLists: where a text lands.
    std::vector<GLMatrix> list_matrices;
    // The model-view matrix at each Cylinder and Disk, in call order.
    std::vector<GLMatrix> quadric_matrices;

    static GLMatrix Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

    // The calls of one name, in order.
    std::vector<GlCall> Named(const std::string& name) const
    {
        std::vector<GlCall> out;
        for (const GlCall& c : calls)
            if (c.name == name) out.push_back(c);
        return out;
    }
    std::size_t Count(const std::string& name) const { return Named(name).size(); }
    // The arguments of the last call of that name; empty when there was none.
    std::vector<double> Last(const std::string& name) const
    {
        // Searches backwards, so the first match is the latest call. A call noted without
        // arguments, such as End, also gives an empty result; use Count to tell the two apart.
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->name == name) return it->args;
        return {};
    }
    // The primitives in the order they were closed; one left open is not
    // among them.
    std::vector<GlPrimitive> Primitives() const
    {
        std::vector<GlPrimitive> out;
        std::vector<double> color;
        // The width that holds until the first LineWidth.
        double width = 1;
        GlPrimitive open{};
        bool inside = false;
        for (const GlCall& c : calls) {
            if (c.name == "Color4d") {
                color = c.args;
            } else if (c.name == "LineWidth") {
                width = c.args[0];
            } else if (c.name == "Begin") {
                // Colour and width are copied here, so a Color4d between Begin and End shows only
                // in the next primitive. A nested Begin starts afresh and drops the vertices
                // gathered so far. The mode comes back from the double that Code stored.
                open = {static_cast<KESL::Q6D::GLPrimitive>(int(c.args[0])), color, width, {}};
                inside = true;
            } else if (c.name == "Vertex3d" && inside) {
                open.vertices.push_back({c.args[0], c.args[1], c.args[2]});
            } else if (c.name == "End" && inside) {
                out.push_back(open);
                inside = false;
            }
        }
        return out;
    }
    // Where m takes the point (x, y, z, w).
    static std::vector<double> Apply(const GLMatrix& m, const std::vector<double>& v)
    {
        std::vector<double> r(4, 0.0);
        // Matrices are column-major: the element at row and col sits at col * 4 + row, so a
        // translation lies in elements 12 to 14. v must have four entries.
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col) r[row] += m[col * 4 + row] * v[col];
        return r;
    }
    // Empty when every primitive was closed, every push popped and nothing
    // misused; else what went wrong.
    std::string Faults() const
    {
        std::string out;
        if (open_primitives) out += "a primitive left open; ";
        if (open_pushes) out += "a matrix left pushed; ";
        for (const std::string& e : errors) out += e + "; ";
        return out;
    }
    // Replaces the top of a stack, for matrices the layer's calls cannot make.
    void SetTop(GLMatrixMode mode, const GLMatrix& m) { Stack(mode).back() = m; }

    void Color4d(double r, double g, double b, double a) override { Note("Color4d", {r, g, b, a}); }
    void Begin(KESL::Q6D::GLPrimitive mode) override
    {
        Note("Begin", {Code(mode)});
        if (open_primitives > 0) errors.push_back("Begin inside a primitive");
        ++open_primitives;
    }
    void End() override
    {
        Note("End", {});
        // A stray End leaves the counter at 0, so it cannot cancel out a later Begin that is never
        // closed.
        if (open_primitives == 0)
            errors.push_back("End without Begin");
        else
            --open_primitives;
    }
    void Vertex3d(double x, double y, double z) override { Note("Vertex3d", {x, y, z}); }
    // The float is widened, so a width of 0.1f is kept as double(0.1f), which does not equal the
    // double 0.1.
    void LineWidth(float width) override { Note("LineWidth", {width}); }
    void Enable(KESL::Q6D::GLCap cap) override { Note("Enable", {Code(cap)}); }
    void Disable(KESL::Q6D::GLCap cap) override { Note("Disable", {Code(cap)}); }

    void MatrixMode(GLMatrixMode mode) override
    {
        Note("MatrixMode", {Code(mode)});
        mode_ = mode;
    }
    void LoadIdentity() override
    {
        Note("LoadIdentity", {});
        Stack(mode_).back() = Identity();
    }
    void PushMatrix() override
    {
        Note("PushMatrix", {});
        auto& stack = Stack(mode_);
        // The copy on top keeps the current transform in force, and the entry below waits for
        // PopMatrix to bring it back.
        stack.push_back(stack.back());
        ++open_pushes;
    }
    void PopMatrix() override
    {
        Note("PopMatrix", {});
        auto& stack = Stack(mode_);
        // The bottom entry is never popped, so back() is valid on both stacks at any time.
        if (stack.size() < 2) {
            errors.push_back("PopMatrix with nothing pushed");
            return;
        }
        stack.pop_back();
        --open_pushes;
    }
    void Translated(double x, double y, double z) override
    {
        Note("Translated", {x, y, z});
        Multiply(Translation(x, y, z));
    }
    void Rotated(double degrees, double x, double y, double z) override
    {
        Note("Rotated", {degrees, x, y, z});
        double v[3] = {x, y, z};
        // A zero axis gives no direction to turn about: the call is noted but the matrix stays as
        // it was.
        if (!Normalise(v)) return;
        x = v[0];
        y = v[1];
        z = v[2];
        const double a = degrees * std::acos(-1.0) / 180.0;
        const double c = std::cos(a);
        const double s = std::sin(a);
        const double k = 1 - c;
        // The axis must have unit length for this formula. For 90 degrees about z, c is about 0
        // and s is 1, so the point (1, 0, 0) goes to (0, 1, 0).
        Multiply(Rows({x * x * k + c, x * y * k - z * s, x * z * k + y * s, 0,  //
                       y * x * k + z * s, y * y * k + c, y * z * k - x * s, 0,  //
                       x * z * k - y * s, y * z * k + x * s, z * z * k + c, 0,  //
                       0, 0, 0, 1}));
    }
    void Scaled(double x, double y, double z) override
    {
        Note("Scaled", {x, y, z});
        GLMatrix t = Identity();
        t[0] = x;
        t[5] = y;
        t[10] = z;
        Multiply(t);
    }
    void Ortho(double l, double r, double b, double t, double n, double f) override
    {
        Note("Ortho", {l, r, b, t, n, f});
        // Maps the box to -1..1 on each axis: with l = 0 and r = 200, x = 200 gives 2 / 200 * 200
        // - 1 = 1 and x = 0 gives -1. It multiplies the current matrix, so earlier transforms stay
        // in effect unless LoadIdentity came before. Opposite bounds must differ, as their
        // differences are divisors.
        Multiply(Rows({2 / (r - l), 0, 0, -(r + l) / (r - l),  //
                       0, 2 / (t - b), 0, -(t + b) / (t - b),  //
                       0, 0, -2 / (f - n), -(f + n) / (f - n),  //
                       0, 0, 0, 1}));
    }
    void LookAt(double ex, double ey, double ez, double cx, double cy, double cz, double ux, double uy,
                double uz) override
    {
        Note("LookAt", {ex, ey, ez, cx, cy, cz, ux, uy, uz});
        double f[3] = {cx - ex, cy - ey, cz - ez};
        Normalise(f);
        // s points to the viewer's right, as the cross product of the view direction and the up
        // vector. It needs normalising because the two need not be perpendicular; u needs none,
        // being the product of two perpendicular unit vectors.
        double s[3] = {f[1] * uz - f[2] * uy, f[2] * ux - f[0] * uz, f[0] * uy - f[1] * ux};
        Normalise(s);
        const double u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
        Multiply(Rows({s[0], s[1], s[2], 0,  //
                       u[0], u[1], u[2], 0,  //
                       -f[0], -f[1], -f[2], 0,  //
                       0, 0, 0, 1}));
        // Multiplied in second, so points are moved first and turned afterwards. An eye at (0, 0,
        // 5) looking at the origin with y up gives no turn, and the origin lands at z = -5.
        Multiply(Translation(-ex, -ey, -ez));
    }
    void Viewport(Long x, Long y, Long width, Long height) override
    {
        Note("Viewport", {double(x), double(y), double(width), double(height)});
        viewport_ = {x, y, width, height};
    }

    GLMatrix GetMatrix(GLMatrixMode mode) override
    {
        Note("GetMatrix", {Code(mode)});
        // Only adds an error when a primitive is open; the matrix is returned all the same.
        Query();
        return Stack(mode).back();
    }
    GLViewport GetViewport() override
    {
        Note("GetViewport", {});
        Query();
        return viewport_;
    }
    // gluProject: object -> eye -> clip coordinates, divided by w, then mapped
    // into the viewport; w = 0 does not project.
    bool Project(double x, double y, double z, const GLMatrix& model, const GLMatrix& projection,
                 const GLViewport& viewport, double& wx, double& wy, double& wz) override
    {
        Note("Project", {x, y, z});
        // Works from the matrices and viewport passed in, not from the layer's own state, so it
        // makes no Query check.
        const std::vector<double> eye = Apply(model, {x, y, z, 1.0});
        const std::vector<double> clip = Apply(projection, eye);
        if (clip[3] == 0.0) return false;
        const double nx = clip[0] / clip[3];
        const double ny = clip[1] / clip[3];
        const double nz = clip[2] / clip[3];
        // With a viewport of {0, 0, 200, 100}, nx = 0 gives wx = 100 and ny = 0.5 gives wy = 75.
        // When the call returns false, wx, wy and wz are left unset.
        wx = viewport[0] + viewport[2] * (nx * 0.5 + 0.5);
        wy = viewport[1] + viewport[3] * (ny * 0.5 + 0.5);
        wz = nz * 0.5 + 0.5;
        return true;
    }

    KESL::Q6D::GLQuadric NewQuadric() override
    {
        Note("NewQuadric", {});
        if (fail_quadric) return 0;
        // Handles count up from 1 and are not reused, so a deleted one stays recognisable as dead.
        live_quadrics.insert(++last_quadric_);
        return last_quadric_;
    }
    void QuadricDrawStyle(KESL::Q6D::GLQuadric q, KESL::Q6D::GLQuadricStyle style) override
    {
        Note("QuadricDrawStyle", {double(q), Code(style)});
        Live(q);
    }
    void DeleteQuadric(KESL::Q6D::GLQuadric q) override
    {
        Note("DeleteQuadric", {double(q)});
        if (live_quadrics.erase(q) == 0) errors.push_back("DeleteQuadric of no live quadric");
        // Kept even when the handle was not live, so a double delete shows up here twice.
        deleted_quadrics.push_back(q);
    }
    void Cylinder(KESL::Q6D::GLQuadric q, double base, double top, double height, Long slices, Long stacks) override
    {
        Note("Cylinder", {double(q), base, top, height, double(slices), double(stacks)});
        Live(q);
        // Taken from the model-view stack whatever mode_ is.
        quadric_matrices.push_back(model_.back());
    }
    void Disk(KESL::Q6D::GLQuadric q, double inner, double outer, Long slices, Long loops) override
    {
        Note("Disk", {double(q), inner, outer, double(slices), double(loops)});
        Live(q);
        quadric_matrices.push_back(model_.back());
    }

    void ClearColor(float r, float g, float b, float a) override { Note("ClearColor", {r, g, b, a}); }
    void Clear(ULong mask) override { Note("Clear", {double(mask)}); }
    void BlendFunc(KESL::Q6D::GLBlendFactor s, KESL::Q6D::GLBlendFactor d) override
    {
        Note("BlendFunc", {Code(s), Code(d)});
    }

    ULong GenLists(ULong range) override
    {
        Note("GenLists", {double(range)});
        if (range == 0) return 0;
        // Ranges never overlap: GenLists(3) then GenLists(2) return 1 and 4. Starting at 1 keeps 0
        // free as the answer for an empty range.
        const ULong first = next_list_;
        next_list_ += range;
        live_lists[first] = range;
        return first;
    }
    void DeleteLists(ULong first, ULong range) override
    {
        Note("DeleteLists", {double(first), double(range)});
        auto it = live_lists.find(first);
        // The range must match the one from GenLists exactly; deleting a part of it, or the same
        // range twice, counts as misuse.
        if (it == live_lists.end() || it->second != range)
            errors.push_back("DeleteLists of lists never made");
        else
            live_lists.erase(it);
    }
    // Calls up to EndList are noted and take effect at once, and CallList does not replay them.
    void NewList(ULong list) override { Note("NewList", {double(list)}); }
    void EndList() override { Note("EndList", {}); }
    void CallList(ULong list) override { Note("CallList", {double(list)}); }
    void ListBase(ULong base) override { Note("ListBase", {double(base)}); }
    void CallLists(const unsigned char* bytes, std::size_t count) override
    {
        std::vector<double> args;
        for (std::size_t i = 0; i < count; ++i) args.push_back(bytes[i]);
        Note("CallLists", args);
        list_matrices.push_back(model_.back());
    }
    void PushAttrib(ULong mask) override { Note("PushAttrib", {double(mask)}); }
    void PopAttrib() override { Note("PopAttrib", {}); }

    bool UseFontOutlines(ULong first, ULong count, ULong list_base, float deviation, float extrusion,
                         KESL::Q6D::GLGlyphMetrics* metrics) override
    {
        Note("UseFontOutlines", {double(first), double(count), double(list_base), deviation, extrusion});
        if (!outlines_ok) return false;
        // metrics must have room for count entries. With first = 32 and count = 3, entries 0 to 2
        // take the metrics of codes 32 to 34.
        for (ULong i = 0; i < count; ++i)
            metrics[i] = first + i < glyph_metrics.size() ? glyph_metrics[first + i] : KESL::Q6D::GLGlyphMetrics{};
        return true;
    }

private:
    template <class E>
    static double Code(E e)
    {
        return static_cast<double>(static_cast<int>(e));
    }
    void Note(const char* name, std::vector<double> args) { calls.push_back({name, std::move(args)}); }
    void Query()
    {
        if (open_primitives > 0) errors.push_back("state query inside a primitive");
    }
    void Live(KESL::Q6D::GLQuadric q)
    {
        if (!live_quadrics.count(q)) errors.push_back("use of no live quadric");
    }
    // Modes other than ModelView share the projection stack.
    std::vector<GLMatrix>& Stack(GLMatrixMode mode) { return mode == GLMatrixMode::ModelView ? model_ : projection_; }
    // A matrix written row by row, as the formulas read.
    static GLMatrix Rows(const GLMatrix& r)
    {
        GLMatrix m{};
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col) m[col * 4 + row] = r[row * 4 + col];
        return m;
    }
    static GLMatrix Translation(double x, double y, double z)
    {
        GLMatrix t = Identity();
        t[12] = x;
        t[13] = y;
        t[14] = z;
        return t;
    }
    // False for the zero vector, which stays as it is.
    static bool Normalise(double v[3])
    {
        const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (n == 0) return false;
        for (int i = 0; i < 3; ++i) v[i] /= n;
        return true;
    }
    // As GL does: the current matrix times the new one.
    void Multiply(const GLMatrix& t)
    {
        GLMatrix& c = Stack(mode_).back();
        // Summed in a separate matrix because c is read until the last element is done. The newest
        // transform acts on points first: Translated(5, 0, 0) then Scaled(2, 2, 2) takes x = 1 to
        // 7.
        GLMatrix r{};
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col)
                for (int k = 0; k < 4; ++k) r[col * 4 + row] += c[k * 4 + row] * t[col * 4 + k];
        c = r;
    }

    GLMatrixMode mode_ = GLMatrixMode::ModelView;
    std::vector<GLMatrix> model_{Identity()};
    std::vector<GLMatrix> projection_{Identity()};
    GLViewport viewport_{0, 0, 0, 0};
    KESL::Q6D::GLQuadric last_quadric_ = 0;
    ULong next_list_ = 1;
};

}  // namespace testsupport
