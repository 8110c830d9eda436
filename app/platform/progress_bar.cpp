/*
 * Position and shown value are kept apart: the position is stored as given, while the bar and its
 * level colour follow the clamped value.
 */
#include "app/platform/progress_bar.h"

#include <QPalette>
#include <algorithm>

TProgressBar::TProgressBar(QWidget* parent, bool levelColours) : QProgressBar(parent), levelColours_(levelColours)
{
    // QProgressBar starts out reset, below its minimum; this gives it a real value first.
    setValue(0);
    ShowLevel();
}

void TProgressBar::SetPosition(int position)
{
    position_ = position;
    // A value outside the range would leave the bar as it was.
    setValue(std::clamp(position, minimum(), maximum()));
    ShowLevel();
}

QColor TProgressBar::LevelColour(int percent)
{
    if (percent >= 80) return QColor(0x2E, 0x9E, 0x3E);
    if (percent >= 40) return QColor(0xE0, 0xB0, 0x20);
    return QColor(0xD0, 0x50, 0x30);
}

void TProgressBar::ShowLevel()
{
    if (!levelColours_) return;
    const int span = maximum() - minimum();
    // Widened before multiplying by 100, and rounded down: 159 of 0 to 200 gives 79, still the
    // middle colour. An empty range counts as 0.
    const int percent = span > 0 ? static_cast<int>((static_cast<long long>(value()) - minimum()) * 100 / span) : 0;
    const QColor colour = LevelColour(percent);
    QPalette palette = this->palette();
    // An unchanged colour sets no palette, sparing a restyle on each step.
    if (palette.color(QPalette::Highlight) == colour) return;
    palette.setColor(QPalette::Highlight, colour);
    setPalette(palette);
}
