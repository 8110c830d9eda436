/*
 * Makes the panels that show 3-D views and handles the GL contexts around them. NewGLPanel picks a
 * GL widget or a white plain one by the answer of GLPanelsAvailable, and AsGLPanel tells the two
 * apart later. The owner's hooks run while a GLInstall of the Mesa layer is alive, and
 * InPanelContext gives work outside painting the same setting on a valid GL panel. Pictures are
 * rendered off screen once the current context is released, and their JPEG data can go to the
 * clipboard.
 */
#include "app/view3d/gl_panel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QOpenGLContext>
#include <QPainter>
#include <QSurfaceFormat>
#include <cmath>
#include <cstdlib>

#include "render/gl/mesa_gl.h"
#include "render/gl/render_jpeg.h"
#include "render/gl_layer.h"

namespace {

constexpr int kDepthBits = 24;
// Qt counts wheel turns in eighths of a degree; a usual notch of 15 degrees gives 120.
constexpr int kNotch = 120;

// Shared by the panels, the test context and the hidden window child, so the test answers for the
// very format the panels ask for.
QSurfaceFormat PanelFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(kDepthBits);
    return format;
}

class TPlainPanel final : public QWidget {
public:
    TPlainPanel(QWidget* parent, const QString& name) : QWidget(parent) { setObjectName(name); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::white); }
};

}  // namespace

TOpenGLPanel::TOpenGLPanel(QWidget* parent, const QString& name, TGLPanelHooks hooks)
    : QOpenGLWidget(parent), hooks_(std::move(hooks))
{
    setObjectName(name);
    setFormat(PanelFormat());
}

QSize TOpenGLPanel::PixelSize() const
{
    const qreal ratio = devicePixelRatioF();
    // Rounded, not cut: a width of 333 at ratio 1.5 is 499.5 and gives 500.
    return {static_cast<int>(std::lround(width() * ratio)), static_cast<int>(std::lround(height() * ratio))};
}

void TOpenGLPanel::initializeGL()
{
    const KESL::Q6D::GLInstall layer(KESL::Q6D::MesaLayer());
    if (hooks_.init) hooks_.init(this);
}

void TOpenGLPanel::resizeGL(int, int)
{
    const KESL::Q6D::GLInstall layer(KESL::Q6D::MesaLayer());
    if (hooks_.resize) hooks_.resize(this);
}

void TOpenGLPanel::paintGL()
{
    const KESL::Q6D::GLInstall layer(KESL::Q6D::MesaLayer());
    // The widget sets the whole viewport before every paint; the panel's
    // square one is set again.
    if (hooks_.resize) hooks_.resize(this);
    if (hooks_.paint) hooks_.paint(this);
}

bool GLPanelsAvailable()
{
    // The first call fixes the answer for the whole process, so it must come after the
    // QGuiApplication is made.
    static const bool available = [] {
        if (QGuiApplication::platformName() == QLatin1String("offscreen")) return false;
        QOpenGLContext context;
        context.setFormat(PanelFormat());
        return context.create();
    }();
    return available;
}

QWidget* NewGLPanel(QWidget* parent, const QString& name, TGLPanelHooks hooks)
{
    if (GLPanelsAvailable()) return new TOpenGLPanel(parent, name, std::move(hooks));
    return new TPlainPanel(parent, name);
}

void PrepareWindowForGLPanels(QWidget* window)
{
    if (!window || !GLPanelsAvailable()) return;
    // Never shown, so it never makes a context of its own.
    auto* surface = new QOpenGLWidget(window);
    surface->setObjectName(QStringLiteral("glSurface"));
    surface->setFormat(PanelFormat());
    surface->hide();
}

TOpenGLPanel* AsGLPanel(QWidget* panel) { return dynamic_cast<TOpenGLPanel*>(panel); }

void InPanelContext(QWidget* panel, const std::function<void()>& work)
{
    TOpenGLPanel* gl = AsGLPanel(panel);
    if (!gl || !gl->isValid()) {
        work();
        return;
    }
    gl->makeCurrent();
    {
        const KESL::Q6D::GLInstall layer(KESL::Q6D::MesaLayer());
        work();
    }
    // The inner block has ended, so the layer object is destroyed while the context is still
    // current.
    gl->doneCurrent();
}

void ReleaseCurrentGLContext()
{
    if (QOpenGLContext* current = QOpenGLContext::currentContext()) current->doneCurrent();
}

std::string RenderOffscreenPicture(const Ptr<KESL::Q6D::GLView>& view, int width, int height,
                                   KESL::Q6D::Q6DPict& picture, int quality)
{
    ReleaseCurrentGLContext();
    return KESL::Q6D::RenderJpeg(view, width, height, picture, quality);
}

bool PutPictureOnClipboard(const KESL::Q6D::Q6DPict& picture, const QSize& bound)
{
    if (!picture.data || picture.size <= 0) return false;
    QImage image = QImage::fromData(picture.data.get(), static_cast<int>(picture.size), "JPG");
    if (image.isNull()) return false;
    // An empty bound sets no limit. A 1000 x 1000 picture in a bound of 800 x 600 becomes 600 x
    // 600.
    if (!bound.isEmpty() && (image.width() > bound.width() || image.height() > bound.height()))
        image = image.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QGuiApplication::clipboard()->setImage(image);
    return true;
}

double WheelZoomFactor(int delta)
{
    const double d = std::abs(static_cast<double>(delta));
    // The two branches meet at a notch: 120 gives 1.2 either way, while 60 gives 1.1.
    return d >= kNotch ? d * 0.01 : 1.0 + d / 600.0;
}
