#pragma once
// A tool bar of action buttons; a button may drop down a menu of its own
// (undo, redo, report templates) while its main part executes the action.
#include <QToolBar>

class QToolButton;
class TAction;
class TMenuItem;

class TToolBar : public QToolBar {
public:
    TToolBar(QWidget* parent, const QString& name);

    // dropDown is a pop-up item whose menu the button's arrow shows; with
    // showCaption the button shows the action's caption beside its image.
    QToolButton* AddButton(TAction* action, TMenuItem* dropDown = nullptr, bool showCaption = false);
    void AddSeparator() { addSeparator(); }
};
