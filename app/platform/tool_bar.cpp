/*
 * Builds a fixed tool bar whose buttons take their text, image and triggering from actions, and
 * whose close button is made on the first request to show it. From then on AddButton inserts
 * before the close button's entry instead of appending, so that entry has to be kept along with
 * the button.
 */
#include "app/platform/tool_bar.h"

#include "app/platform/action.h"
#include "app/platform/menu.h"

#include <QMenu>
#include <QStyle>
#include <QToolButton>

TToolBar::TToolBar(QWidget* parent, const QString& name) : QToolBar(parent)
{
    setObjectName(name);
    setMovable(false);
    setIconSize(QSize(16, 16));
}

QToolButton* TToolBar::AddButton(TAction* action, TMenuItem* dropDown, bool showCaption)
{
    auto* button = new QToolButton(this);
    button->setObjectName(action->Name());
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setToolButtonStyle(showCaption ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    if (dropDown) {
        button->setMenu(dropDown->Menu());
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    // Buttons come before the close button.
    QAction* entry = closeEntry_ ? insertWidget(closeEntry_, button) : addWidget(button);
    // A tool bar shows or hides its widgets through their entries; the
    // button goes and comes with its action, as the window library's did.
    entry->setVisible(action->isVisible());
    // The entry is the connection's context, so the connection ends with it and the lambda cannot
    // reach a destroyed entry.
    connect(action, &QAction::visibleChanged, entry, [entry, action] { entry->setVisible(action->isVisible()); });
    return button;
}

void TToolBar::SetShowClose(bool show)
{
    // Hiding a close button that was never asked for creates nothing; once made, the button stays
    // and only its entry is switched.
    if (!close_) {
        if (!show) return;
        close_ = new QToolButton(this);
        close_->setObjectName(QStringLiteral("closeButton"));
        close_->setAutoRaise(true);
        close_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
        connect(close_, &QToolButton::clicked, this, [this] {
            hide();
            if (OnClose) OnClose(this);
        });
        closeEntry_ = addWidget(close_);
    }
    closeEntry_->setVisible(show);
}
