#pragma once
// Counting a picture's pixels by colour, for tests that check what a view drew.
#include <QColor>
#include <QImage>

// Pixels clearly red: the colour the test results' boxes are drawn in.
inline int RedPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 100 && c.red() >= 2 * c.green() && c.red() >= 2 * c.blue()) ++count;
        }
    }
    return count;
}
