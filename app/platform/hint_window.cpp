#include "app/platform/hint_window.h"

#include "app/platform/tool_tips.h"

#include <QAbstractItemView>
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
    // The items of a view keep their hints.
    if (auto* view = qobject_cast<QAbstractItemView*>(control->parentWidget()); view && view->viewport() == control)
        return false;
    auto* help = static_cast<QHelpEvent*>(event);
    // A control without a hint of its own (a tab's included) passes the
    // event to its parent.
    const TToolTipText tip = ToolTipOf(control, help->pos());
    QString hint = tip.text;
    if (hint.isEmpty()) return false;
    THintInfo info{control, help->globalPos()};
    bool canShow = true;
    if (OnShowHint) OnShowHint(hint, canShow, info);
    if (canShow && !hint.isEmpty())
        ShowToolTip(info.pos, hint, control, tip.format, tip.rect);
    else
        QToolTip::hideText();
    event->accept();
    return true;
}
