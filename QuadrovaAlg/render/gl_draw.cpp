#include "render/gl_draw.h"

namespace KESL::Q6D {

void SetGLColor(const ULong& color, double brightness)
{
    const double red = static_cast<double>((color >> 16) & 255u) / 255.0 * brightness;
    const double green = static_cast<double>((color >> 8) & 255u) / 255.0 * brightness;
    const double blue = static_cast<double>(color & 255u) / 255.0 * brightness;
    const double alpha = static_cast<double>(color >> 24) / 255.0;
    GL().Color4d(red, green, blue, alpha);
}

GLDraw::GLDraw() : def_color(new GLDrawColors), def_option(new GLDrawOptions)
{
    quadric = GL().NewQuadric();
    if (quadric) GL().QuadricDrawStyle(quadric, GLQuadricStyle::Fill);
}

GLDraw::~GLDraw()
{
    // The drawer first; the four sets go afterwards, last member first.
    text.reset();
    if (quadric) GL().DeleteQuadric(quadric);
}

void GLDraw::ApplySettings(const std::string& settings)
{
    color = KESL::CopyAs<GLDrawColors>(def_color);
    option = KESL::CopyAs<GLDrawOptions>(def_option);
    FromText(settings);
}

void GLDraw::ResetProjected()
{
    proj_min_x = proj_min_y = 1e99;
    proj_max_x = proj_max_y = -1e99;
}

void GLDraw::ProjectXYZ(double x, double y, double z)
{
    IGLLayer& gl = GL();
    const GLMatrix model = gl.GetMatrix(GLMatrixMode::ModelView);
    const GLMatrix projection = gl.GetMatrix(GLMatrixMode::Projection);
    const GLViewport viewport = gl.GetViewport();
    double wx = 0;
    double wy = 0;
    double wz = 0;
    if (!gl.Project(x, y, z, model, projection, viewport, wx, wy, wz)) return;
    if (wx < proj_min_x) proj_min_x = wx;
    if (wx > proj_max_x) proj_max_x = wx;
    if (wy < proj_min_y) proj_min_y = wy;
    if (wy > proj_max_y) proj_max_y = wy;
}

void GLDraw::ProjectPoint(const tPointNd<Long, 3>& p)
{
    ProjectXYZ(static_cast<double>(p[0]), static_cast<double>(p[1]), static_cast<double>(p[2]));
}

}  // namespace KESL::Q6D
