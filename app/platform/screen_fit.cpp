#include "app/platform/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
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

bool FitFrameOnScreen(QWidget& window)
{
    if (window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return false;
    const QRect area = AvailableArea(window);
    if (area.isEmpty()) return false;
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    if (area.contains(frame)) return false;
    const int borderW = frame.width() - inner.width(), borderH = frame.height() - inner.height();
    const int w = std::max(1, std::min(inner.width(), area.width() - borderW));
    const int h = std::max(1, std::min(inner.height(), area.height() - borderH));
    const int x = WithinBounds(frame.x(), area.left(), area.left() + area.width() - (w + borderW));
    const int y = WithinBounds(frame.y(), area.top(), area.top() + area.height() - (h + borderH));
    window.resize(w, h);
    window.move(x, y);
    return true;
}

QSize WindowExtent(const QWidget& widget)
{
    const QWidget* window = widget.window();
    if (window && window != &widget) return window->size();
    return AvailableArea(widget).size();
}

QRect FitOnScreen(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height, const QWidget& window,
                  QSize least)
{
    const QPoint centre(ToInt(left + width / 2), ToInt(top + height / 2));
    const QScreen* screen = QGuiApplication::screenAt(centre);
    if (!screen) screen = ScreenOf(window);
    if (!screen) return QRect(QPoint(0, 0), least);
    const QRect area = screen->availableGeometry();
    const int w = WithinBounds(width, std::min(least.width(), area.width()), area.width());
    const int h = WithinBounds(height, std::min(least.height(), area.height()), area.height());
    const int x = WithinBounds(left, area.left(), area.left() + area.width() - w);
    const int y = WithinBounds(top, area.top(), area.top() + area.height() - h);
    return QRect(x, y, w, h);
}
