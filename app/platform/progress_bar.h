#pragma once
// A progress bar that keeps the position it is given even outside its range
// and shows it held at the range's ends; optionally its colour changes with
// the level reached: one colour below 40 %, another from 40 %, a third from
// 80 %.
#include <QColor>
#include <QProgressBar>

class TProgressBar : public QProgressBar {
public:
    explicit TProgressBar(QWidget* parent, bool levelColours = false);

    int Position() const { return position_; }
    void SetPosition(int position);

    // The colour of the bar at a share of its range, in percent.
    static QColor LevelColour(int percent);

private:
    void ShowLevel();

    int position_ = 0;
    bool levelColours_;
};
