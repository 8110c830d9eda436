#pragma once
// The 3-D panels of the solution pages. Where the platform can make GL
// contexts a panel is a QOpenGLWidget with a compatibility-profile context
// and a depth buffer, whose set-up, resize and paint run the owner's hooks
// with the Mesa layer installed; elsewhere (the offscreen platform makes no
// context, and a shown GL widget fails there) it is a plain widget that
// paints white. Input reaches the owner through its event filter either way.
#include <QOpenGLWidget>
#include <functional>
#include <string>

#include "core/root.h"
#include "render/gl_view.h"
#include "render/q6d_pict.h"

struct TGLPanelHooks {
    std::function<void(QWidget* sender)> init;
    std::function<void(QWidget* sender)> resize;
    std::function<void(QWidget* sender)> paint;
};

class TOpenGLPanel : public QOpenGLWidget {
public:
    TOpenGLPanel(QWidget* parent, const QString& name, TGLPanelHooks hooks);

    // Whether the view this panel paints holds text lists of this panel's
    // context. Text lists belong to the context that made them: an
    // off-screen picture of the view makes them anew in its own context, so
    // whoever renders one clears the flag of the panel that paints the view.
    bool textMade = false;

    // The size in device pixels.
    QSize PixelSize() const;

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    TGLPanelHooks hooks_;
};

// Whether panels get GL contexts here; asked once.
bool GLPanelsAvailable();
// A TOpenGLPanel where GL contexts can be made, else a plain white panel.
QWidget* NewGLPanel(QWidget* parent, const QString& name, TGLPanelHooks hooks);
// Where panels get GL contexts, gives the window (not yet shown) a hidden
// GL child, so that its native window is made once with the surface GL
// panels need: the first panel shown later does not make it again.
void PrepareWindowForGLPanels(QWidget* window);
// The panel as a GL panel, null for a plain one.
TOpenGLPanel* AsGLPanel(QWidget* panel);

// Runs what is done with a GL panel's context current and the Mesa layer
// installed (on a plain panel or one without a context yet: with no context
// made current), then leaves no context current.
void InPanelContext(QWidget* panel, const std::function<void()>& work);

// An off-screen context cannot be made current beside a window's context
// on the same thread: whatever context is current is released first. Never
// call it while a panel paints.
void ReleaseCurrentGLContext();
// RenderJpeg of the view after ReleaseCurrentGLContext.
std::string RenderOffscreenPicture(const Ptr<KESL::Q6D::GLView>& view, int width, int height,
                                   KESL::Q6D::Q6DPict& picture, int quality);
// Decodes the JPEG picture onto the system clipboard as an image, scaled
// down to fit within bound, keeping its shape, where it is larger (a fitted
// picture may be taller than a wide request); false, with the clipboard as
// it was, when the record holds no readable picture.
bool PutPictureOnClipboard(const KESL::Q6D::Q6DPict& picture, const QSize& bound);

// The factor one wheel turn of that delta zooms by: |delta| / 100 for a
// notch (120) and more, 1 + |delta| / 600 for the finer steps of touchpads,
// so that it never falls below 1 and the direction holds; 1 for 0.
double WheelZoomFactor(int delta);
