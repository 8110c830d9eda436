/*
 * Runs a history against real menu controls in a bare window and checks what they show: captions,
 * images, hints, enabled states and the cursor. The fixture makes the controls the manager's host,
 * so adding or undoing an action rebuilds the menus. Control also runs the other way: a triggered
 * menu entry calls a choice callback, which asks the manager for that many steps and so causes the
 * next rebuild.
 */
#include "app/platform/action.h"
#include "app/platform/image_list.h"
#include "app/platform/menu.h"
#include "app/undo/undo_controls.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// An action with its own caption, hint and image, as the grids' actions have.
class ShownAction : public URAction {
public:
    ShownAction(std::string text, int image = -1) : text_(std::move(text)), image_(image) {}
    void Undo() override { ++undone; }
    void Redo() override {}
    std::string GetText() override { return text_; }
    // A negative image stands for the base class's index, which the menu test sees as 64.
    int GetImageIndex() const override { return image_ < 0 ? URAction::GetImageIndex() : image_; }
    int undone = 0;

private:
    std::string text_;
    int image_;
};

// The main window's four controls, in a bare window.
class UndoControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        list = std::make_unique<TActionList>(&window, &images);
        undo = new TAction(list.get(), "actEditUndo", "Edit");
        redo = new TAction(list.get(), "actEditRedo", "Edit");
        undoMenu = new TMenuItem(&window, "pmenuUndo");
        redoMenu = new TMenuItem(&window, "pmenuRedo");
        undoMenu->SetImages(&images);
        redoMenu->SetImages(&images);
        controls = std::make_unique<TUndoControls>(undo, redo, undoMenu, redoMenu);
        // Entries are indexed from 0, newest first, so index 1 means two steps: the chosen action
        // and the one done after it.
        controls->OnUndoChoice = [this](int index) {
            chosen = index;
            manager.Undo(index + 1);
        };
        controls->OnRedoChoice = [this](int index) { manager.Redo(index + 1); };
        manager.SetHost(controls.get());
    }
    void TearDown() override { manager.SetHost(nullptr); }

    // The list is built on the images and the window, so both are declared first: members are
    // destroyed in reverse order, and the list goes before them.
    TImageList images;
    QWidget window;
    std::unique_ptr<TActionList> list;
    TAction* undo = nullptr;
    TAction* redo = nullptr;
    TMenuItem* undoMenu = nullptr;
    TMenuItem* redoMenu = nullptr;
    std::unique_ptr<TUndoControls> controls;
    URManager manager;
    int chosen = -1;
};

TEST_F(UndoControlsTest, MenusShowTheActionsNewestFirst)
{
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_EQ(undoMenu->Count(), 0);

    // ShownAction gives no hint of its own, so the hint comes from description 0.
    manager.GetDescriptions()[0].hint = "step hint";
    manager.Add(new ShownAction("first", 7));
    manager.Add(new ShownAction("second"));
    // "Правка" in windows-1251.
    manager.Add(new ShownAction("\xCF\xF0\xE0\xE2\xEA\xE0", 12));

    ASSERT_EQ(undoMenu->Count(), 3);
    EXPECT_EQ(undoMenu->Items(0)->Caption(), QString::fromUtf8("Правка"));
    EXPECT_EQ(undoMenu->Items(1)->Caption(), "second");
    EXPECT_EQ(undoMenu->Items(2)->Caption(), "first");
    EXPECT_EQ(undoMenu->Items(0)->ImageIndex(), 12);
    EXPECT_EQ(undoMenu->Items(1)->ImageIndex(), 64);
    EXPECT_EQ(undoMenu->Items(2)->ImageIndex(), 7);
    EXPECT_EQ(undoMenu->Items(1)->Hint(), "step hint");
    EXPECT_FALSE(undoMenu->Items(1)->Shown()->icon().isNull());
    EXPECT_EQ(redoMenu->Count(), 0);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
}

// Choosing an entry goes through the entry's own menu action, which the
// rebuild then deletes.
TEST_F(UndoControlsTest, ChoosingAnEntryTakesThatManySteps)
{
    for (const char* text : {"a1", "a2", "a3"}) manager.Add(new ShownAction(text));

    // The cursor stands at 3 and index 1 asks for two steps, so a3 and a2 are undone and the
    // cursor stops at 1.
    undoMenu->Items(1)->Shown()->trigger();
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(manager.Cursor(), 1);
    ASSERT_EQ(undoMenu->Count(), 1);
    EXPECT_EQ(undoMenu->Items(0)->Caption(), "a1");
    ASSERT_EQ(redoMenu->Count(), 2);
    EXPECT_EQ(redoMenu->Items(0)->Caption(), "a2");
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());

    // The redo menu lists the nearest step first, so index 1 takes a2 and a3.
    redoMenu->Items(1)->Shown()->trigger();
    EXPECT_EQ(manager.Cursor(), 3);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    manager.Undo(3);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());
}

class CursorAction : public URAction {
public:
    explicit CursorAction(bool fail) : fail_(fail) {}
    void Undo() override
    {
        // No override cursor counts as the arrow. The shape is stored before the throw, so a
        // failing action can be asked for it too.
        const QCursor* cursor = QGuiApplication::overrideCursor();
        shape = cursor ? cursor->shape() : Qt::ArrowCursor;
        if (fail_) throw std::runtime_error("undo failed");
    }
    void Redo() override {}
    Qt::CursorShape shape = Qt::ArrowCursor;

private:
    bool fail_;
};

TEST_F(UndoControlsTest, WaitCursorOnlyWhileActionsWork)
{
    // The manager owns both, but an undone action stays in the history for redo, so the pointers
    // can still be read after the undo.
    auto* good = new CursorAction(false);
    auto* bad = new CursorAction(true);
    manager.Add(good);
    manager.Add(bad);

    // The action added last is undone first. Although it throws, the cursor has passed it, so the
    // next Undo(1) reaches the good one.
    EXPECT_THROW(manager.Undo(1), std::runtime_error);
    EXPECT_EQ(bad->shape, Qt::WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    EXPECT_EQ(manager.Undo(1), 1);
    EXPECT_EQ(good->shape, Qt::WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(redoMenu->Count(), 2);
}

}  // namespace
