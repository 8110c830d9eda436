#include "app/platform/tool_bar.h"

#include "app/platform/action.h"
#include "app/platform/menu.h"

#include <QMenu>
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
    addWidget(button);
    return button;
}
