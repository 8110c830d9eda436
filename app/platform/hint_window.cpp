#include "app/platform/hint_window.h"

#include "app/platform/html_resources.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

THintWindow::THintWindow(QWidget* window, const QString& name) : QObject(window), window_(window)
{
    setObjectName(name);
    // The filter goes with this object.
    qApp->installEventFilter(this);
}

bool THintWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip || !window_) return false;
    auto* control = qobject_cast<QWidget*>(watched);
    if (!control || (control != window_ && !window_->isAncestorOf(control))) return false;
    // A control without a hint of its own passes the event to its parent.
    QString hint = control->toolTip();
    if (hint.isEmpty()) return false;
    THintInfo info{control, static_cast<QHelpEvent*>(event)->globalPos()};
    bool canShow = true;
    if (OnShowHint) OnShowHint(hint, canShow, info);
    if (canShow && !hint.isEmpty())
        QToolTip::showText(info.pos, SafeToolTip(hint), control);
    else
        QToolTip::hideText();
    return true;
}
