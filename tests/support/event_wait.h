// Waiting on the window thread in tests: the events are processed as they
// come (a worker's report is one), never sleeping between them, until the
// condition holds or the hang bound passed.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <functional>

inline bool ProcessEventsUntil(const std::function<bool()>& done, int boundMs)
{
    QTimer tick;  // wakes the loop to look at the condition again
    tick.start(50);
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < boundMs) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return done();
}
