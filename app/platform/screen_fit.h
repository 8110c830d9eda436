#pragma once
// Sizes and places read from the settings, fitted to where the program
// runs now: a file written on a larger desktop, edited by hand or made to
// hurt must not give a window larger than the screen, nor one wholly off
// it, nor a panel or column larger than its window.
#include <QRect>
#include <cstdint>

class QWidget;

// The available geometry of the screen that holds the stored rectangle's
// centre (that of the window's own screen, else the primary one, when none
// does), and the rectangle fitted into it: its size at least least (as far
// as the screen allows) and at most the screen's, then moved wholly onto it.
QRect FitOnScreen(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height, const QWidget& window,
                  QSize least);
// Shrinks and moves a shown top-level window, in its normal state, until its
// frame (known only once it is shown) lies on its screen's available area;
// true when it had to.
bool FitFrameOnScreen(QWidget& window);
// The available geometry of the screen the widget's window is on, or of the
// primary screen; empty with no screen at all.
QRect AvailableArea(const QWidget& widget);
// The most a panel or column inside the widget may take: the size of its
// window, or the available area where it has no window of its own yet.
QSize WindowExtent(const QWidget& widget);
// A stored extent within [low, high] (low wins when high is below it).
int WithinBounds(std::int64_t stored, int low, int high);
