#pragma once
// Work that may take long runs on a thread of its own while the window
// thread goes on with its events (pages repaint, timers fire). The cursor
// shows the program busy and, once the work has taken a moment, a small
// window offers Cancel; it blocks the other windows' input so nothing else
// starts meanwhile. Cancel only asks: the work looks at the flag and ends
// itself, and the call returns once it has.
#include <QDialog>
#include <atomic>
#include <functional>

class QLabel;
class QPushButton;

// The window shown while the work runs; found by its object name "BusyForm".
class TBusyForm : public QDialog {
public:
    TBusyForm(QWidget* owner, const QString& text);

    QLabel* lblText;
    QPushButton* btnCancel;
};

// Runs work aside and waits for it; the form shows after showAfterMs. True
// when the user cancelled (cancel was set, and the work has ended since).
bool RunAside(QWidget* owner, const QString& text, std::atomic<bool>& cancel, const std::function<void()>& work,
              int showAfterMs = 300);
