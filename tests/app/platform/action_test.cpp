/*
 * Drives actions with real mouse and key events in a shown window and counts what they run. The
 * fixture puts one TAction on the File menu and on a tool button, so a test can change it in one
 * place and watch both. The counters executed and updated are the shared state: OnExecute raises
 * the first once per trigger, and OnUpdate raises the second before menus open and when the event
 * loop is idle. Further tests cover drop-down menus, visibility, separators and menu items that
 * vanish with their owner.
 */
#include "app/platform/action.h"
#include "app/platform/image_list.h"
#include "app/platform/menu.h"
#include "app/platform/tool_bar.h"
#include "support/event_wait.h"

#include <QEventLoop>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A window with one action on the File menu and on a tool button, shown
// and active so that shortcuts reach it.
class ActionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QMainWindow>();
        list = std::make_unique<TActionList>(window.get(), &images);
        menu = new TMainMenu(window.get(), "menuMain", &images);
        file = new TMenuItem(window.get(), "mnFile");
        file->SetCaption("File");
        menu->Add(file);

        action = new TAction(list.get(), "actSave", "File");
        action->SetCaption("Save");
        action->SetImageIndex(3);
        action->setShortcut(QKeySequence("Ctrl+S"));
        // Checks on each run that the handler receives the action itself, whether a button, a menu
        // or a key started it.
        action->OnExecute = [this](TAction* sender) {
            EXPECT_EQ(sender, action);
            ++executed;
        };
        action->OnUpdate = [this](TAction*) { ++updated; };
        auto* item = new TMenuItem(window.get(), "mitmSave");
        item->SetAction(action);
        file->Add(item);

        auto* bar = new TToolBar(window.get(), "tbarMain");
        window->addToolBar(bar);
        button = bar->AddButton(action);

        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void TearDown() override
    {
        // The list is built on the window and goes first, while the window it was given still
        // exists.
        list.reset();
        window.reset();
    }

    // Opens the menu with popup, which returns at once, so the click can follow. The entry's
    // position is reliable only after the menu is exposed. A failed wait ends this helper but not
    // the calling test, whose counter check then fails as well.
    void ClickInMenu(QMenu* shown, QAction* entry)
    {
        shown->popup(window->mapToGlobal(QPoint(10, 10)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
        QTest::mouseClick(shown, Qt::LeftButton, {}, shown->actionGeometry(entry).center());
    }

    // Declared before the window and the list that are given its address, so it outlives them.
    TImageList images;
    std::unique_ptr<QMainWindow> window;
    std::unique_ptr<TActionList> list;
    // This and the raw pointers below belong to the window or the list and are not deleted here.
    TMainMenu* menu = nullptr;
    TMenuItem* file = nullptr;
    TAction* action = nullptr;
    QToolButton* button = nullptr;
    int executed = 0;
    int updated = 0;
};

}  // namespace

TEST_F(ActionTest, RunsOncePerTriggerFromButtonMenuAndShortcut)
{
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(executed, 1);
    // The action itself is the entry shown in the menu, so it can be used to find the place to
    // click.
    ClickInMenu(file->Menu(), action);
    EXPECT_EQ(executed, 2);
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(executed, 3);
    EXPECT_FALSE(action->icon().isNull());
}

TEST_F(ActionTest, UpdateThatDisablesRunsBeforeTheShortcut)
{
    // The action is still enabled when the key arrives. Only an update that runs before the
    // shortcut is handled can stop it, which leaves executed at 0.
    action->OnUpdate = [](TAction* sender) { sender->setEnabled(false); };
    ASSERT_TRUE(action->isEnabled());
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(executed, 0);
    EXPECT_FALSE(action->isEnabled());
}

TEST_F(ActionTest, UpdatesRunBeforeAMenuOpensAndWhenTheLoopIsIdle)
{
    updated = 0;
    file->Menu()->popup(window->mapToGlobal(QPoint(10, 10)));
    // No events are processed in between, so the update must have run within popup itself. The
    // exact number of updates is left open.
    EXPECT_GE(updated, 1);
    file->Menu()->close();

    // The loop runs until it has been idle once, waiting for events.
    updated = 0;
    EXPECT_TRUE(ProcessEventsUntil([&] { return updated >= 1; }, testsupport::kEventBoundMs));
    EXPECT_GE(updated, 1);
}

TEST_F(ActionTest, CheckedShowsOnMenuAndButtonAndTriggersDoNotToggleIt)
{
    action->SetChecked(true);
    EXPECT_TRUE(file->Items(0)->Checked());
    EXPECT_TRUE(button->isChecked());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(executed, 1);
    // Qt flips a checkable action when it is clicked; here the state has to stay as SetChecked
    // left it, on the action and on the button.
    EXPECT_TRUE(action->Checked());
    EXPECT_TRUE(button->isChecked());

    action->SetChecked(false);
    EXPECT_FALSE(file->Items(0)->Checked());
    EXPECT_FALSE(button->isChecked());
}

TEST_F(ActionTest, ActionOnNoMenuAnswersItsShortcut)
{
    // It has neither a menu entry nor a button, so the shortcut must reach it through the list and
    // its window.
    auto* hidden = new TAction(list.get(), "actTextEdit", "Language");
    hidden->setShortcut(QKeySequence("Ctrl+Shift+T"));
    int runs = 0;
    hidden->OnExecute = [&](TAction*) { ++runs; };
    QTest::keyClick(window.get(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(list->Find("actTextEdit"), hidden);
}

TEST_F(ActionTest, DropDownButtonShowsItsMenuAndExecutesTheAction)
{
    auto* undo = new TAction(list.get(), "actEditUndo", "Edit");
    undo->SetCaption("Undo");
    int undone = 0;
    undo->OnExecute = [&](TAction*) { ++undone; };
    // Lives on the stack and owns its entries, so it is gone before TearDown destroys the window.
    TMenuItem dropDown(window.get(), "pmenuUndo");
    std::vector<QString> clicked;
    for (const char* text : {"typing", "new row"}) {
        auto* entry = new TMenuItem(&dropDown, text);
        entry->SetCaption(text);
        entry->OnClick = [&](TMenuItem* sender) { clicked.push_back(sender->Name()); };
        dropDown.Add(entry);
    }
    auto* bar = window->findChild<TToolBar*>("tbarMain");
    QToolButton* undoButton = bar->AddButton(undo, &dropDown);
    EXPECT_EQ(undoButton->menu(), dropDown.Menu());
    // In this mode the main part of the button runs the action and only the arrow opens the menu,
    // which is why click() below raises undone.
    EXPECT_EQ(undoButton->popupMode(), QToolButton::MenuButtonPopup);

    undoButton->click();
    EXPECT_EQ(undone, 1);
    ClickInMenu(dropDown.Menu(), dropDown.Items(1)->Shown());
    EXPECT_EQ(clicked, std::vector<QString>{"new row"});
    // Choosing an entry calls that entry's OnClick and does not run the button's action as well.
    EXPECT_EQ(undone, 1);
}

TEST_F(ActionTest, MenuItemsKeepPositionsAndGoWithTheirOwner)
{
    auto owner = std::make_unique<QObject>();
    auto* first = new TMenuItem(owner.get(), "file00");
    first->SetCaption("a.q6d");
    auto* second = new TMenuItem(window.get(), "file01");
    second->SetCaption("b.q6d");
    // Inserting gives the item a place but no new owner: first still belongs to owner, second to
    // the window.
    file->Insert(0, first);
    file->Insert(1, second);
    ASSERT_EQ(file->Count(), 3);
    EXPECT_EQ(first->MenuIndex(), 0);
    EXPECT_EQ(file->Items(2)->Action(), action);
    EXPECT_EQ(file->Menu()->actions().at(1), second->Shown());

    // Deleting the owner deletes first, which takes itself out of the menu. The rest moves up, so
    // second goes from position 1 to 0 in the item list and in the Qt menu alike.
    owner.reset();
    ASSERT_EQ(file->Count(), 2);
    EXPECT_EQ(second->MenuIndex(), 0);
    EXPECT_EQ(file->Menu()->actions().size(), 2);
    EXPECT_EQ(file->Menu()->actions().at(0), second->Shown());

    menu->BeginUpdate();
    // An item may also be deleted between BeginUpdate and EndUpdate, and the count must be right
    // afterwards.
    delete second;
    menu->EndUpdate();
    EXPECT_EQ(file->Count(), 1);
}

TEST_F(ActionTest, AButtonGoesAndComesWithItsActionsVisibility)
{
    EXPECT_TRUE(button->isVisible());
    action->setVisible(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(button->isHidden());
    action->setVisible(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(button->isVisible());

    // Hidden before its button is made.
    auto* server = new TAction(list.get(), "actServer", "Run");
    // No change of visibility follows once the button exists, so AddButton has to take over the
    // hidden state by itself.
    server->setVisible(false);
    QToolButton* serverButton = window->findChild<TToolBar*>("tbarMain")->AddButton(server);
    QCoreApplication::processEvents();
    EXPECT_TRUE(serverButton->isHidden());
}

TEST_F(ActionTest, ASeparatorShowsNoText)
{
    auto* separator = new TMenuItem(window.get(), "N1");
    separator->SetCaption("-");
    file->Add(separator);
    EXPECT_TRUE(separator->Shown()->isSeparator());
    // A caption of "-" turns the entry into a separator. Qt can show a separator's text as a
    // heading, so the text stays empty while Caption still returns "-". Another caption turns it
    // back into an ordinary entry.
    EXPECT_TRUE(separator->Shown()->text().isEmpty());
    EXPECT_EQ(separator->Caption(), QString("-"));
    separator->SetCaption("Recent");
    EXPECT_FALSE(separator->Shown()->isSeparator());
    EXPECT_EQ(separator->Caption(), QString("Recent"));
}
