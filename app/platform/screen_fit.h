#pragma once
// Sizes and places read from the settings, fitted to where the program
// runs now: a file written on a larger desktop, edited by hand or made to
// hurt must not give a window larger than the screen, nor one wholly off
// it, nor a panel or column larger than its window.
#include <QMargins>
#include <QObject>
#include <QRect>
#include <cstdint>
#include <functional>

class QWidget;

// The available geometry of the screen that holds the stored rectangle's
// centre (that of the window's own screen, else the primary one, when none
// does), and the rectangle fitted into it: its size at least least (as far
// as the screen allows) and at most the screen's, then moved wholly onto it.
QRect FitOnScreen(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height, const QWidget& window,
                  QSize least);
// Shrinks and moves a shown top-level window, in its normal state, until its
// frame (known only once it is shown) lies on its screen's available area;
// true when it had to. The frame is the window's own, or the one given by
// its margins around the window's geometry.
bool FitFrameOnScreen(QWidget& window);
bool FitFrameOnScreen(QWidget& window, const QMargins& frame);
// The margins of the window's frame around its geometry; none while the
// window manager has not told them.
QMargins FrameMargins(const QWidget& window);

// Keeps a top-level window's frame on its screen from its first showing
// until the window manager has added the frame: a window manager adds it
// after the window is shown, and the window moves or grows by it. The
// window is fitted when it is first shown, and again on the first show,
// move or resize in its normal state at which the frame is known (each fit
// a moment later, outside the event); after that one nothing more is done,
// so where the user puts the window it stays.
class TFrameFit : public QObject {
public:
    // fitted runs after each fit that changed the window.
    TFrameFit(QWidget& window, std::function<void()> fitted);
    ~TFrameFit() override;
    TFrameFit(const TFrameFit&) = delete;
    TFrameFit& operator=(const TFrameFit&) = delete;

    // The frame's margins as the window manager has them now.
    std::function<QMargins(const QWidget&)> margins = FrameMargins;
    // Still waiting for the frame.
    bool Waiting() const { return !done_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Fit();

    QWidget& window_;
    std::function<void()> fitted_;
    bool shown_ = false;
    bool queued_ = false;
    bool done_ = false;
};
// The available geometry of the screen the widget's window is on, or of the
// primary screen; empty with no screen at all.
QRect AvailableArea(const QWidget& widget);
// The most a panel or column inside the widget may take: the size of its
// window, or the available area where it has no window of its own yet.
QSize WindowExtent(const QWidget& widget);
// A stored extent within [low, high] (low wins when high is below it).
int WithinBounds(std::int64_t stored, int low, int high);
