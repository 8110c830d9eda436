#pragma once
// A timer with the window library's semantics: enabling starts it, disabling
// stops it, and a timer with interval 0 never fires.
#include <QObject>
#include <QTimer>
#include <functional>

class TTimer : public QObject {
public:
    TTimer(QObject* owner, const QString& name, int interval, bool enabled);

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    int Interval() const { return timer_.interval(); }
    // A running timer starts its interval anew.
    void SetInterval(int interval);
    // Whether a tick is pending.
    bool Running() const { return timer_.isActive(); }

    std::function<void(TTimer* sender)> OnTimer;

private:
    void Apply();

    QTimer timer_;
    bool enabled_ = false;
};
