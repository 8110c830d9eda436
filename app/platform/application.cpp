/*
 * Sets up the application object and turns escaping exceptions into message boxes: notify catches
 * those from event handlers, RunGuarded those from the body it runs, and both report through
 * ShowException. ProcessEventsUntil pumps events while its caller waits, so other handlers can run
 * before it returns.
 */
#include "app/platform/application.h"

#include "app/platform/modal.h"
#include "app/platform/registry.h"
#include "app/platform/tool_tips.h"
#include "io/cp1251.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFont>
#include <QTimer>
#include <QWidget>
#include <clocale>

void PrepareApplication(QApplication& app)
{
    const QString name = QString::fromLatin1(TRegistry::kOrganisation);
    QApplication::setOrganizationName(name);
    QApplication::setApplicationName(name);
    app.setApplicationDisplayName(name);
    std::setlocale(LC_NUMERIC, "C");
    QFont font(QString::fromLatin1(kDefaultFont));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(kDefaultFontPixels);
    QApplication::setFont(font);
    GuardToolTips();
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        // Qt polishes a widget before it is first shown, so a later change of hintHidePause misses
        // widgets already polished; a duration of 0 or more is the widget's own and stays.
        if (event->type() == QEvent::Polish && hintHidePause >= 0 && receiver->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(receiver);
            if (widget->toolTipDuration() < 0) widget->setToolTipDuration(hintHidePause);
        }
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(&error);
    } catch (...) {
        ShowException(nullptr);
    }
    return false;
}

void ShowException(const std::exception* error)
{
    // The exception's bytes are taken as windows-1251, so they pass through UTF-8 to become a
    // QString.
    const QString text = error ? QString::fromStdString(KESL::Cp1251ToUtf8(error->what())) : QString();
    ShowMessage(nullptr, QApplication::applicationDisplayName(), text, TMsgIcon::Error);
}

int RunGuarded(const std::function<int()>& body)
{
    try {
        return body();
    } catch (const std::exception& error) {
        ShowException(&error);
    } catch (...) {
        ShowException(nullptr);
    }
    // A start that failed is no success to whoever started the program.
    return 1;
}

bool ProcessEventsUntil(const std::function<bool()>& done, int boundMs)
{
    QTimer tick;  // wakes the loop to look at the condition again
    // WaitForMoreEvents blocks while nothing arrives; without this 50 ms tick a quiet queue could
    // hold the loop past boundMs.
    tick.start(50);
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < boundMs) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Asked afresh, so a condition met in the last round counts even when the time has run out.
    return done();
}
