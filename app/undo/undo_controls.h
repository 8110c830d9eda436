#pragma once
// The history's host over the main window's controls: the undo and redo
// actions, the pop-up menus their tool buttons drop down, and the wait
// cursor as Qt's override cursor. The window passes actEditUndo,
// actEditRedo, pmenuUndo and pmenuRedo and routes the choices to its
// undoMenuClick and redoMenuClick.
#include "app/undo/undo_redo.h"

#include <QPointer>
#include <functional>

class TAction;
class TMenuItem;

class TUndoControls : public IUndoHost {
public:
    using Choice = std::function<void(int index)>;

    // Any of the four may be null; what is missing is left out.
    TUndoControls(TAction* undo, TAction* redo, TMenuItem* undoMenu, TMenuItem* redoMenu);

    // The index of the chosen entry in its menu, from 0.
    Choice OnUndoChoice;
    Choice OnRedoChoice;

    void EnableActions(bool undo, bool redo) override;
    void SetUndoMenu(const std::vector<UndoMenuEntry>& entries) override;
    void SetRedoMenu(const std::vector<UndoMenuEntry>& entries) override;
    void BeginWait() override;
    void EndWait() override;

private:
    void Fill(TMenuItem* menu, const std::vector<UndoMenuEntry>& entries, Choice TUndoControls::*choice);

    QPointer<TAction> undo_;
    QPointer<TAction> redo_;
    QPointer<TMenuItem> undoMenu_;
    QPointer<TMenuItem> redoMenu_;
};
