#pragma once
// A tool bar of action buttons; a button may drop down a menu of its own
// (undo, redo, report templates) while its main part executes the action.
// A close button, where shown, ends the bar: it hides the bar and then
// raises the close event.
#include <QToolBar>
#include <functional>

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

    void SetShowClose(bool show);
    // Null until the close button was asked for.
    QToolButton* CloseButton() const { return close_; }
    std::function<void(TToolBar* sender)> OnClose;

private:
    QToolButton* close_ = nullptr;
    QAction* closeEntry_ = nullptr;
};
