/*
 * Wraps a QTimer so that the enabled flag and the interval together decide whether it runs, which
 * Apply settles after a change of either.
 */
#include "app/platform/timer.h"

TTimer::TTimer(QObject* owner, const QString& name, int interval, bool enabled) : QObject(owner)
{
    setObjectName(name);
    timer_.setInterval(interval);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (OnTimer) OnTimer(this);
    });
    SetEnabled(enabled);
}

void TTimer::SetEnabled(bool enabled)
{
    // Enabling an enabled timer ends here, so its pending tick is not put off.
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Apply();
}

void TTimer::SetInterval(int interval)
{
    timer_.setInterval(interval);
    Apply();
}

void TTimer::Apply()
{
    if (enabled_ && timer_.interval() > 0) {
        timer_.start();
    } else {
        timer_.stop();
    }
}
