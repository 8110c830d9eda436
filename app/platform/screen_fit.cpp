/*
 * Fits rectangles to a screen's available area, always size first and position second, since the
 * room left to move in depends on the final size. Stored values arrive as 64-bit numbers and are
 * clamped, not cut off, when narrowed. For live windows the frame counts too, and TFrameFit
 * repeats the fit from the event loop until the frame's margins are known.
 */
#include "app/platform/screen_fit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <climits>

namespace {

int ToInt(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX)); }

const QScreen* ScreenOf(const QWidget& widget)
{
    if (const QScreen* own = widget.screen()) return own;
    return QGuiApplication::primaryScreen();
}

}  // namespace

int WithinBounds(std::int64_t stored, int low, int high) { return ToInt(std::max<std::int64_t>(low, std::min<std::int64_t>(stored, high))); }

QRect AvailableArea(const QWidget& widget)
{
    const QScreen* screen = ScreenOf(*widget.window());
    return screen ? screen->availableGeometry() : QRect();
}

QMargins FrameMargins(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    // QRect's right and bottom lie one pixel inside the edge, but on both rectangles, so the
    // differences come out exact.
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

bool FitFrameOnScreen(QWidget& window) { return FitFrameOnScreen(window, FrameMargins(window)); }

bool FitFrameOnScreen(QWidget& window, const QMargins& margins)
{
    // In these states the geometry is not the normal one, so it is left alone.
    if (window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return false;
    const QRect area = AvailableArea(window);
    if (area.isEmpty()) return false;
    const QRect inner = window.geometry();
    const QRect frame = inner.marginsAdded(margins);
    if (area.contains(frame)) return false;
    const int borderW = margins.left() + margins.right(), borderH = margins.top() + margins.bottom();
    // The borders come off the area before the inner size is limited; at least one pixel stays
    // even if they fill it.
    const int w = std::max(1, std::min(inner.width(), area.width() - borderW));
    const int h = std::max(1, std::min(inner.height(), area.height() - borderH));
    // On an area 1920 wide from 0, a 400 wide window with 4 pixel borders may start its frame at
    // 1512 at most. If the frame is still too large, the low bound wins and its left edge stays on
    // the screen.
    const int x = WithinBounds(frame.x(), area.left(), area.left() + area.width() - (w + borderW));
    const int y = WithinBounds(frame.y(), area.top(), area.top() + area.height() - (h + borderH));
    // The geometry of a window leaves its frame out, whatever frame the
    // window system draws.
    window.setGeometry(x + margins.left(), y + margins.top(), w, h);
    return true;
}

TFrameFit::TFrameFit(QWidget& window, std::function<void()> fitted) : window_(window), fitted_(std::move(fitted))
{
    window_.installEventFilter(this);
}

TFrameFit::~TFrameFit() { window_.removeEventFilter(this); }

bool TFrameFit::eventFilter(QObject* watched, QEvent* event)
{
    // Each path returns false: the events are only watched, and the window still gets them.
    if (watched != &window_ || done_) return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::Show) shown_ = true;
    if (shown_ && !queued_ && (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize)) {
        // One fit serves a burst of events; more are queued only after Fit() clears the flag.
        queued_ = true;
        QTimer::singleShot(0, this, [this] { Fit(); });
    }
    return false;
}

void TFrameFit::Fit()
{
    queued_ = false;
    // The window may have been hidden between the event and the timer; a later show queues a new
    // fit.
    if (done_ || !window_.isVisible()) return;
    const QMargins frame = margins(window_);
    const bool normal =
        !(window_.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    // Known once it is not nothing. A window manager that draws no frame
    // leaves the fit waiting: it then only ever brings the window back
    // onto the screen.
    if (normal && !frame.isNull()) done_ = true;
    // With the frame known, done_ is already set here, so the move this fit makes queues no other.
    // The margins measured above are passed on, so both decisions rest on the same frame.
    if (FitFrameOnScreen(window_, frame) && fitted_) fitted_();
}

QSize WindowExtent(const QWidget& widget)
{
    const QWidget* window = widget.window();
    // A top-level widget is its own window, and its size would be no outside limit; it gets the
    // screen's area instead.
    if (window && window != &widget) return window->size();
    return AvailableArea(widget).size();
}

QRect FitOnScreen(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height, const QWidget& window,
                  QSize least)
{
    // The centre picks the screen, so a rectangle straddling two goes to the one holding its
    // middle: left 1800 and width 800 give 2200.
    const QPoint centre(ToInt(left + width / 2), ToInt(top + height / 2));
    const QScreen* screen = QGuiApplication::screenAt(centre);
    if (!screen) screen = ScreenOf(window);
    if (!screen) return QRect(QPoint(0, 0), least);
    const QRect area = screen->availableGeometry();
    // The least size is itself cut to the area, so the result never exceeds the screen: least 1200
    // on a 1024 wide area gives 1024.
    const int w = WithinBounds(width, std::min(least.width(), area.width()), area.width());
    const int h = WithinBounds(height, std::min(least.height(), area.height()), area.height());
    const int x = WithinBounds(left, area.left(), area.left() + area.width() - w);
    const int y = WithinBounds(top, area.top(), area.top() + area.height() - h);
    return QRect(x, y, w, h);
}
