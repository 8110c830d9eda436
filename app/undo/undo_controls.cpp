/*
 * Puts the undo history's state on the window's Qt controls and sends menu choices back as an
 * entry index. Both menus go through one filler, which is told by a member pointer which of the
 * two callbacks its items report to. The controls are held in QPointers, so one that was never
 * given or has since been destroyed reads as null and is skipped.
 */
#include "app/undo/undo_controls.h"

#include "app/platform/action.h"
#include "app/platform/menu.h"
#include "io/cp1251.h"

#include <QCursor>
#include <QGuiApplication>

namespace {
QString FromEngine(const std::string& text) { return QString::fromStdString(KESL::Cp1251ToUtf8(text)); }
}  // namespace

TUndoControls::TUndoControls(TAction* undo, TAction* redo, TMenuItem* undoMenu, TMenuItem* redoMenu)
    : undo_(undo), redo_(redo), undoMenu_(undoMenu), redoMenu_(redoMenu)
{
}

void TUndoControls::EnableActions(bool undo, bool redo)
{
    if (undo_) undo_->setEnabled(undo);
    if (redo_) redo_->setEnabled(redo);
}

void TUndoControls::SetUndoMenu(const std::vector<UndoMenuEntry>& entries)
{
    Fill(undoMenu_, entries, &TUndoControls::OnUndoChoice);
}

void TUndoControls::SetRedoMenu(const std::vector<UndoMenuEntry>& entries)
{
    Fill(redoMenu_, entries, &TUndoControls::OnRedoChoice);
}

void TUndoControls::Fill(TMenuItem* menu, const std::vector<UndoMenuEntry>& entries, Choice TUndoControls::*choice)
{
    if (!menu) return;
    menu->Clear();
    for (const UndoMenuEntry& entry : entries) {
        auto* item = new TMenuItem(menu);
        item->SetCaption(FromEngine(entry.caption));
        item->SetHint(FromEngine(entry.hint));
        item->SetImageIndex(entry.image);
        // The item keeps the member pointer, not the callback, so a callback assigned after the
        // menu was filled still runs.
        item->OnClick = [this, choice](TMenuItem* sender) {
            // The choice rebuilds this menu and so deletes the sender and
            // this handler: nothing of either is touched after the call.
            const int index = sender->MenuIndex();
            const Choice handler = this->*choice;
            if (handler) handler(index);
        };
        menu->Add(item);
    }
}

// Qt stacks override cursors: each call pushes one and EndWait pops one, so nested waits need
// equal numbers of both.
void TUndoControls::BeginWait() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

void TUndoControls::EndWait() { QGuiApplication::restoreOverrideCursor(); }
