/*
 * Builds real main windows and checks what they hold at the start: actions, menus, tool bar, grid
 * managers, captions and stored texts, and then how they close. Most tests take the default
 * managers; two pass a counting maker to the constructor, whose managers write their life into a
 * log that the test reads during and after the window's life. The global MainForm points to the
 * window while it lives and is null afterwards. Tests that depend on visibility, height or
 * keyboard input show the window and wait for it first, because a form that was merely constructed
 * has no settled layout.
 */
#include "app/shell/main_form.h"

#include "app/alerts/alert_set_form.h"
#include "app/grids/gmng_alg.h"
#include "app/grids/gmng_items.h"
#include "app/grids/gmng_vehicles.h"
#include "app/grids/grid_objects.h"
#include "app/grids/grid_texts.h"
#include "app/platform/caption_panel.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/splitter.h"
#include "app/platform/timer.h"
#include "app/report_pages/report_nodes.h"
#include "app/shell/grid_mng_maker.h"
#include "model/vehicle_kind.h"
#include "support/scripted_modal.h"
#include "support/event_wait.h"
#include "support/vehicle_doubles.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <tuple>
#include <vector>

namespace {

// Managers that log their making, their advanced state and their deletion.
struct MakerLog {
    // Names in the order of construction, which the construction test compares exactly.
    std::vector<std::string> made;
    std::vector<std::string> deleted;
    // One entry for each ShowAdvanced call, so {true} means a single call with true, and an empty
    // list means no call.
    std::map<std::string, std::vector<bool>> advanced;
    // The pointers in these maps are borrowed: grids, panels and jobs belong to others and may be
    // compared while the window lives, not followed after it.
    std::map<std::string, TGrid*> grids;
    std::map<std::string, IGridPanel*> panels;
    std::map<std::string, KESL::Q6D::Objective*> jobs;
};

// The log is held by reference and written to again in the destructor, so it has to outlive every
// manager that uses it.
class CountingMng : public PlainGridMng {
public:
    CountingMng(MakerLog& log, IGridHost& host, Ptr<KESL::Q6D::Objective> job_, TGrid& grid_, IGridPanel* panel,
                const char* name_)
        : PlainGridMng(host, job_, grid_, panel, name_, kMaskItm, name_), log_(log)
    {
        log_.made.push_back(name_);
        // The maps are keyed by name: a second manager of the same name would add to the list of
        // made ones but replace the entries here.
        log_.grids[name_] = &grid_;
        log_.panels[name_] = panel;
        log_.jobs[name_] = job_.get();
    }
    // The inherited name can still be read here, because a derived destructor's body runs before
    // the base part is destroyed.
    ~CountingMng() override { log_.deleted.push_back(name); }
    // Records the call without passing it on to the base class. The first call for a name creates
    // its list.
    void ShowAdvanced(bool show) override { log_.advanced[name].push_back(show); }

private:
    MakerLog& log_;
};

// Takes the place of the default maker when handed to the window. It owns the log, so it must be
// declared before the window: locals die in reverse order, and the managers still write to the log
// as the window deletes them.
class CountingMaker : public GridMngMaker {
public:
    GridMng* MakeItems(IGridHost& host, Ptr<KESL::Q6D::Objective> job, TGrid& grid, IGridPanel* panel) override
    {
        // The caller takes over the new manager; the construction test sees it deleted together
        // with the window.
        return new CountingMng(log, host, job, grid, panel, "Items");
    }
    GridMng* MakeVehicles(IGridHost& host, Ptr<KESL::Q6D::Objective> job, TGrid& grid, IGridPanel* panel) override
    {
        return new CountingMng(log, host, job, grid, panel, "Vehicles");
    }
    GridMng* MakeAlg(IGridHost& host, Ptr<KESL::Q6D::Objective> job, TGrid& grid, IGridPanel* panel) override
    {
        return new CountingMng(log, host, job, grid, panel, "AlgSettings");
    }
    MakerLog log;
};

// Counts its destructions in an integer of the test, which must outlive the object.
class CountedDrag : public TDragForGridObject {
public:
    explicit CountedDrag(int& freed) : TDragForGridObject(nullptr), freed_(freed) {}
    ~CountedDrag() override { ++freed_; }

private:
    int& freed_;
};

// What a menu shows, separators as "-", hidden entries in brackets.
QStringList Entries(TMenuItem* menu)
{
    // Goes one level deep: a submenu appears by its own name and needs a call of its own to list
    // what is in it.
    QStringList entries;
    for (int i = 0; i < menu->Count(); ++i) {
        TMenuItem* item = menu->Items(i);
        // An action's name wins over the entry's own, so the entry that shows actSave is listed as
        // "actSave". A caption of "-" gives "-", and whatever is left, such as mnImport, gives the
        // component name.
        QString text = item->Action() ? item->Action()->Name() : item->Caption() == "-" ? "-" : item->Name();
        entries << (item->Visible() ? text : "(" + text + ")");
    }
    return entries;
}

}  // namespace

TEST(MainForm, ShowsItsCaptionMenusAndTaskPage)
{
    TMainForm form;
    EXPECT_EQ(MainForm, &form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), QString("quadrova-solo"));

    QStringList menus;
    // The text is a copy, so dropping the accelerator marks leaves the menu itself alone. With
    // them "&File" would not equal "File".
    for (QAction* entry : form.menuBar()->actions()) menus << entry->text().remove('&');
    EXPECT_EQ(menus, QStringList({"File", "View", "Edit", "Run", "Language", "Help"}));
    ASSERT_EQ(form.pagerMain->PageCount(), 1);
    EXPECT_EQ(form.pagerMain->Pages(0), form.pageTask);
    EXPECT_EQ(form.pageTask->Caption(), QString("Task"));
}

TEST(MainForm, EveryActionHasItsCategoryShortcutAndStateAtStart)
{
    TMainForm form;
    // The table describes the states after an explicit update, not those the constructor alone
    // leaves behind.
    form.mainActionManager->UpdateActions();
    struct Row {
        // One or more action names parted by single spaces; they share the other values of the
        // row.
        const char* names;
        const char* category;
        const char* shortcut;
        bool visible;
        bool enabled;
        int checked;  // -1: not checkable
    };
    const Row rows[] = {
        {"actNewTask", "File", "Ctrl+N", true, true, -1},
        {"actOpen", "File", "Ctrl+O", true, true, -1},
        {"actSave", "File", "Ctrl+S", true, true, -1},
        {"actOpenAlg actOpenVeh actOpenItm actSaveAlg actSaveVeh actSaveItm", "File", "", true, true, -1},
        {"actOpenPal actSavePal actOpenRes actSaveRes actSaveRes2", "File", "", false, true, -1},
        {"actSaveAs actExit", "File", "", true, true, -1},
        {"actNewVehicle actCloneVehicle actDelVehicle actClearVehicles actDefVehicles", "Vehicles", "", true, true,
         -1},
        {"actAdvVehicle", "Vehicles", "", false, true, 1},
        {"actAdvItem", "Items", "", false, true, 1},
        {"actNewItem actCloneItem actDelItem actClearItems actDefItems", "Items", "", true, true, -1},
        {"actNewItmGroup0 actNewItmGroup1 actNewItmGroup2", "Items", "", false, false, -1},
        {"actAdvPallet", "Pallets", "", false, false, -1},
        {"actNewPallet actClonePallet actDelPallet actClearPallets actDefPallets", "Pallets", "", true, true, -1},
        {"actDefAlg actSettings actSetAlert", "Edit", "", true, true, -1},
        {"actEditUndo", "Edit", "Ctrl+Z", true, false, -1},
        {"actEditRedo", "Edit", "Ctrl+Y", true, false, -1},
        {"actSetServer", "Edit", "", false, true, -1},
        {"actViewDB actViewOnlineTbar", "View", "", false, true, -1},
        {"actDebugCheck", "Solution", "", false, true, -1},
        {"actServer", "Run", "", false, true, 0},
        // The run rule enables Run while no shown page is unfinished; adding
        // to a loading needs a finished result page.
        {"actRun", "Run", "F5", true, true, -1},
        {"actRunAndRec actRunSelect", "Run", "", false, true, -1},
        {"actRunAddPack", "Run", "", false, false, -1},
        {"actRestoreTask actBuildReport actStepStyle", "Solution", "", true, true, -1},
        {"actBuildReportDef", "Solution", "", false, true, -1},
        // Print needs a finished report page in front.
        {"actPrintReport", "Report", "Ctrl+P", true, false, -1},
        {"actRepHTM actRebuildReport actLoadRTemplate actSaveRTemplate", "Report", "", false, false, -1},
        {"actTextEdit", "Language", "Ctrl+Shift+T", true, true, -1},
        // Only with the current language's help; the tests' data folder has none.
        {"actHelp", "Help", "F1", true, false, -1},
        {"actHelpContext", "Help", "", true, false, -1},
        {"actHelpStart actAbout", "Help", "", true, true, -1},
        // Only while an examples window holds its page; there is none here.
        {"actHelpExamp", "Help", "", true, false, -1},
        {"actViewToolBar", "View", "", true, true, 1},
    };
    // Counts the names looked up. Compared with the number of actions at the end, it makes the
    // test fail when an action is added to the window without a row here.
    int covered = 0;
    for (const Row& row : rows) {
        for (const QString& name : QString(row.names).split(' ')) {
            SCOPED_TRACE(name.toStdString());
            TAction* action = form.mainActionManager->Find(name);
            // Stops the test at an unknown name, as the pointer is used right below.
            ASSERT_NE(action, nullptr);
            ++covered;
            EXPECT_EQ(action->Category(), QString(row.category));
            EXPECT_EQ(action->shortcut(), QKeySequence(QString(row.shortcut)));
            EXPECT_EQ(action->isVisible(), row.visible);
            // Qt reports a hidden action as disabled: its own state shows
            // once it is shown.
            if (!row.visible) action->setVisible(true);
            EXPECT_EQ(action->isEnabled(), row.enabled);
            // Hidden again, so that the look at its state leaves the window as it was.
            if (!row.visible) action->setVisible(false);
            // With 1 the action must be checked, as actAdvVehicle is, and with 0 unchecked, as
            // actServer is. Rows with -1 skip the check.
            if (row.checked >= 0) {
                EXPECT_EQ(action->Checked(), row.checked == 1);
            }
        }
    }
    EXPECT_EQ(covered, static_cast<int>(form.mainActionManager->Actions().size()));
    EXPECT_EQ(form.actEditUndo->Hint(), QString("Undo last action"));
    EXPECT_EQ(form.actEditRedo->ImageIndex(), 63);
}

TEST(MainForm, MenusAndToolBarComeInTheirOrder)
{
    TMainForm form;
    EXPECT_EQ(Entries(form.mnFile),
              QStringList({"actNewTask", "actOpen", "-", "actSave", "actSaveAs", "-", "mnImport", "mnExport",
                           "(mnReport)", "-", "actPrintReport", "mnRecentFiles", "-", "actExit"}));
    EXPECT_EQ(Entries(form.mnImport),
              QStringList({"actOpenAlg", "actOpenVeh", "(actOpenPal)", "actOpenItm", "(actOpenRes)"}));
    EXPECT_EQ(Entries(form.mnExport),
              QStringList({"actSaveAlg", "actSaveVeh", "(actSavePal)", "actSaveItm", "(actSaveRes)"}));
    EXPECT_EQ(Entries(form.mnReport), QStringList({"(actRepHTM)"}));
    EXPECT_EQ(Entries(form.mnView), QStringList({"(actViewDB)", "actViewToolBar", "(actViewOnlineTbar)"}));
    EXPECT_EQ(Entries(form.mnEdit), QStringList({"actEditUndo", "actEditRedo", "-", "actDefAlg", "mitmVehicles",
                                                 "(mitmPallets)", "mitmItems", "-", "mitmSettings"}));
    EXPECT_EQ(Entries(form.mitmVehicles), QStringList({"(actAdvVehicle)", "actNewVehicle", "actCloneVehicle",
                                                       "actDelVehicle", "actClearVehicles", "actDefVehicles"}));
    EXPECT_EQ(Entries(form.mitmPallets), QStringList({"(actAdvPallet)", "actNewPallet", "actClonePallet",
                                                      "actDelPallet", "actClearPallets", "actDefPallets"}));
    EXPECT_EQ(Entries(form.mitmItems),
              QStringList({"(actAdvItem)", "actNewItem", "actCloneItem", "actDelItem", "actClearItems", "actDefItems",
                           "(actNewItmGroup0)", "(actNewItmGroup1)", "(actNewItmGroup2)"}));
    EXPECT_EQ(Entries(form.mitmSettings), QStringList({"actSetAlert", "(actSetServer)"}));
    EXPECT_EQ(Entries(form.mnRun), QStringList({"actRun", "(actRunAddPack)", "(actRunAndRec)", "(actRunSelect)",
                                                "(-)", "(actServer)", "(mitemRestore)"}));
    // Counting from 0, the four run actions take places 0 to 3 and the hidden separator place 4.
    // The list above shows it just as "(-)", so this line ties that place to the component.
    EXPECT_EQ(form.mnRun->Items(4), form.mitemRestoreSeparator);
    EXPECT_EQ(form.mitemRestore->Caption(), QString("R&estore"));
    EXPECT_EQ(Entries(form.mnHelp), QStringList({"actHelp", "actHelpContext", "actHelpStart", "actHelpExamp", "-",
                                                 "actAbout"}));

    QStringList bar;
    for (QAction* entry : form.tbarMain->actions()) {
        auto* button = qobject_cast<QToolButton*>(form.tbarMain->widgetForAction(entry));
        // Separators are sorted out before the button is used. A widget that is no tool button
        // would show up as "?". Hidden entries get no brackets here, which is why actRunAddPack
        // and actServer look like the rest.
        bar << (entry->isSeparator() ? QString("-") : button ? button->defaultAction()->objectName() : QString("?"));
    }
    EXPECT_EQ(bar, QStringList({"actNewTask", "actOpen", "actSave", "-", "actSaveAs", "-", "actEditRedo",
                                "actEditUndo", "-", "actRun", "actRunAddPack", "-", "actHelp", "actHelpContext", "-",
                                "actAbout", "actPrintReport", "-", "actServer", "actHelpExamp"}));
    // Finds the tool button by the action it shows, and gives null when the bar has none for it.
    auto button = [&](TAction* action) {
        for (QAction* entry : form.tbarMain->actions()) {
            auto* tool = qobject_cast<QToolButton*>(form.tbarMain->widgetForAction(entry));
            if (tool && tool->defaultAction() == action) return tool;
        }
        // The cast gives both return statements the same type; a bare nullptr would keep the
        // lambda's return type from being deduced.
        return static_cast<QToolButton*>(nullptr);
    };
    // The undo and redo buttons open the very menu objects of their popup components, hence the
    // comparison of pointers.
    EXPECT_EQ(button(form.actEditUndo)->menu(), form.pmenuUndo->Menu());
    EXPECT_EQ(button(form.actEditRedo)->menu(), form.pmenuRedo->Menu());
    EXPECT_EQ(button(form.actHelpExamp)->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_EQ(button(form.actSave)->toolButtonStyle(), Qt::ToolButtonIconOnly);
}

TEST(MainForm, TextEditShortcutWorksWithoutAMenuEntry)
{
    TMainForm form;
    int runs = 0;
    // Replaces the action's own handler, so the key press is counted and no editor opens.
    form.actTextEdit->OnExecute = [&](TAction*) { ++runs; };
    form.show();
    form.activateWindow();
    // Qt passes a window's shortcuts on while that window is active; being exposed is not enough.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(runs, 1);
}

TEST(MainForm, ConstructionMakesTheManagersAndHidesThePallets)
{
    // The maker and the counter stand outside the inner block so that they can be read once the
    // window is gone.
    CountingMaker maker;
    int dragsFreed = 0;
    {
        TMainForm form(nullptr, &maker);
        EXPECT_EQ(maker.log.made, (std::vector<std::string>{"Items", "Vehicles", "AlgSettings"}));
        // Four tables with two keys each, the grid and its task panel. Six keys lead to the three
        // managers and the two pallet keys hold null, which makes eight.
        EXPECT_EQ(form.gridMngs.size(), 8u);
        const std::pair<QObject*, const char*> homes[] = {
            {form.gridItm, "Items"},      {form.pnlTaskItm, "Items"},      {form.gridVeh, "Vehicles"},
            {form.pnlTaskVeh, "Vehicles"}, {form.gridAlg, "AlgSettings"}, {form.pnlTaskAlg, "AlgSettings"}};
        // Both keys of a table must lead to a manager of the same name. A key that is missing
        // altogether makes at() throw.
        for (const auto& [component, name] : homes) {
            SCOPED_TRACE(name);
            ASSERT_NE(form.gridMngs.at(component), nullptr);
            EXPECT_EQ(form.gridMngs.at(component)->name, name);
        }
        EXPECT_EQ(form.gridMngs.at(form.gridPal), nullptr);
        EXPECT_EQ(form.gridMngs.at(form.pnlTaskPal), nullptr);
        // The manager works on the grid inside the view, not on the view widget that serves as the
        // key.
        EXPECT_EQ(maker.log.grids["Items"], &form.gridItm->Grid());
        EXPECT_EQ(maker.log.grids["Vehicles"], &form.gridVeh->Grid());
        EXPECT_EQ(maker.log.grids["AlgSettings"], &form.gridAlg->Grid());
        for (const char* name : {"Items", "Vehicles", "AlgSettings"}) {
            EXPECT_EQ(maker.log.jobs[name], form.job.get()) << name;
            EXPECT_NE(maker.log.panels[name], nullptr) << name;
        }
        // Items and vehicles get exactly one call, with true. The algorithm manager gets none.
        EXPECT_EQ(maker.log.advanced["Items"], std::vector<bool>{true});
        EXPECT_EQ(maker.log.advanced["Vehicles"], std::vector<bool>{true});
        EXPECT_TRUE(maker.log.advanced["AlgSettings"].empty());

        // The pallet panel is left out: the three used slots run from the algorithm panel to the
        // items, and the fourth stays null.
        EXPECT_EQ(form.taskPanelCount, 3);
        EXPECT_EQ(form.taskPanels[0], form.pnlTaskAlg);
        EXPECT_EQ(form.taskPanels[1], form.pnlTaskVeh);
        EXPECT_EQ(form.taskPanels[2], form.pnlTaskItm);
        EXPECT_EQ(form.taskPanels[3], nullptr);
        // The window is not shown in this test, so isVisible() would be false for all its
        // children. isHidden() tells which of them were hidden themselves.
        for (QWidget* hidden : std::initializer_list<QWidget*>{form.gridPal, form.pnlTaskPal, form.splitterPal,
                                                               form.calDB, form.edtSolName, form.tbarOnline})
            EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
        EXPECT_FALSE(form.mitmPallets->Visible());
        EXPECT_FALSE(form.mitemRestore->Visible());
        EXPECT_FALSE(form.mitemRestoreSeparator->Visible());
        EXPECT_EQ(form.edtSolName->text(), QString("Result"));
        EXPECT_EQ(ReportNodeDescriptors::Entries().size(), 36u);
        EXPECT_EQ(GetRepNodeHint(tnXDirection), "Pack steps along X direction.");
        EXPECT_TRUE(mainFormReady);
        EXPECT_FALSE(form.undoLock);
        EXPECT_FALSE(form.contextHelpMode);
        EXPECT_EQ(form.modified, 0);
        EXPECT_EQ(form.solPageCount, 0);
        EXPECT_EQ(form.debugLevel, 0);
        EXPECT_FALSE(form.exeDir.empty());
        // The folder is kept without a closing slash, so a path built from it has to bring its
        // own.
        EXPECT_NE(form.exeDir.back(), '/');
        // The window takes over the drag object; its one destruction is counted after the block.
        form.dragObject = new CountedDrag(dragsFreed);
        EXPECT_TRUE(maker.log.deleted.empty());
    }
    std::vector<std::string> deleted = maker.log.deleted;
    // Sorted because the order of deletion is not part of the check; what counts is that each
    // manager goes exactly once.
    std::sort(deleted.begin(), deleted.end());
    EXPECT_EQ(deleted, (std::vector<std::string>{"AlgSettings", "Items", "Vehicles"}));
    EXPECT_EQ(dragsFreed, 1);
    // The window's end also clears the global pointer, so code that runs later can tell that there
    // is no window.
    EXPECT_EQ(MainForm, nullptr);
}

TEST(MainForm, DefaultManagersServeTheirTables)
{
    TMainForm form;
    // For each grid, the manager's name and the short id it gives for its table.
    const std::pair<QObject*, std::pair<const char*, const char*>> managers[] = {
        {form.gridItm, {"Items", "itm"}}, {form.gridVeh, {"Vehicles", "veh"}}, {form.gridAlg, {"AlgSettings", "alg"}}};
    for (const auto& [grid, names] : managers) {
        GridMng* manager = form.gridMngs.at(grid);
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->name, names.first);
        EXPECT_EQ(manager->GetGridId(), names.second);
        EXPECT_EQ(manager->job.get(), form.job.get());
    }
    EXPECT_NE(dynamic_cast<GridMngItems*>(form.gridMngs.at(form.gridItm)), nullptr);
    EXPECT_NE(dynamic_cast<GridMngVehicles*>(form.gridMngs.at(form.gridVeh)), nullptr);
    EXPECT_NE(dynamic_cast<GridMngAlg*>(form.gridMngs.at(form.gridAlg)), nullptr);
    // The algorithm grid's rows, and no buttons: no shown action is of its
    // category.
    EXPECT_EQ(form.gridAlg->Grid().AllRowCount(), 8);
    EXPECT_TRUE(form.gridMngs.at(form.gridAlg)->buttons.empty());
    // The speed buttons of the table's shown actions.
    const GridMng& items = *form.gridMngs.at(form.gridItm);
    // These are the five shown actions of the Items category, from actNewItem to actDefItems. The
    // advanced and the group actions are hidden and get no button.
    ASSERT_EQ(items.buttons.size(), 5u);
    EXPECT_EQ(items.buttons[0]->Action(), form.actNewItem);
    const TGrid& grid = form.gridItm->Grid();
    EXPECT_EQ(grid.FixedRows(), 2);
    EXPECT_EQ(grid.FloatFormat(), "%.3f");
    EXPECT_EQ(grid.DefaultEditor(), edPositiveNumeric);
    EXPECT_EQ(form.gridVeh->Grid().FloatFormat(), "%.3f");
    // The history reaches the undo actions.
    EXPECT_NE(form.undoRedo.Host(), nullptr);
}

TEST(MainForm, ShownAfterCreationWithTwoPanelsCollapsed)
{
    TMainForm form;
    // The start-up tick comes 100 ms later, once.
    EXPECT_TRUE(form.timerInit->Enabled());
    EXPECT_EQ(form.timerInit->Interval(), 100);
    EXPECT_EQ(form.timerContextHelp->Interval(), 250);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Lets pending layout and resize events run before the heights are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(form.windowTitle(), QString("quadrova-solo"));
    // A collapsed panel is 20 pixels high, and an open one must be higher. The pallet panel is
    // collapsed too, although it is hidden.
    EXPECT_EQ(form.pnlTaskAlg->height(), 20);
    EXPECT_EQ(form.pnlTaskPal->height(), 20);
    EXPECT_TRUE(form.pnlTaskAlg->Collapsed());
    EXPECT_TRUE(form.pnlTaskPal->Collapsed());
    EXPECT_FALSE(form.pnlTaskVeh->Collapsed());
    EXPECT_FALSE(form.pnlTaskItm->Collapsed());
    EXPECT_GT(form.pnlTaskVeh->height(), 20);
    EXPECT_GT(form.pnlTaskItm->height(), 20);
    EXPECT_FALSE(form.contextHelpMode);
    // The tick switches its own timer off, so a disabled timer is the sign that it has run. The
    // wait ends as soon as that happens and gives up at the bound.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.timerInit->Enabled(); }, testsupport::kEventBoundMs));
    EXPECT_TRUE(form.gridItm->property(kDragImageProperty).toBool());
    EXPECT_TRUE(form.pnlTaskTop->property(kDragImageProperty).toBool());
    // The grids lie in their open panels.
    EXPECT_TRUE(form.gridVeh->isVisible());
    EXPECT_TRUE(form.gridItm->isVisible());
    EXPECT_GT(form.gridItm->height(), 0);
}

TEST(MainForm, CaptionFollowsTheFileNameAndTheModifiedState)
{
    TMainForm form;
    struct Step {
        const char* fileName;  // null: keep
        // What is passed to SetModified: 0 marks the task as unchanged, other values mark a
        // change.
        std::uint8_t kind;
        const char* caption;
        int modified;
    };
    // The first change after 0 keeps its kind, and one more on top gives 6: 2 then 3 gives 6, and
    // so does 3 then 3. The caption shows the last part of the path, after a slash or a backslash,
    // so C:\loads\b.q6d becomes [b.q6d]. A star follows while the state is not 0.
    const std::vector<std::vector<Step>> runs = {
        {{"", 0, "quadrova-solo", 0}, {nullptr, 3, "quadrova-solo*", 3}},
        {{"/data/loads/load.q6d", 0, "quadrova-solo [load.q6d]", 0}},
        {{"C:\\loads\\b.q6d", 0, "quadrova-solo [b.q6d]", 0}},
        {{"load.q6d", 0, "quadrova-solo [load.q6d]", 0}, {nullptr, 1, "quadrova-solo [load.q6d]*", 1}},
        {{"", 2, "quadrova-solo*", 2}, {nullptr, 3, "quadrova-solo*", 6}, {nullptr, 0, "quadrova-solo", 0}},
        {{"", 3, "quadrova-solo*", 3}, {nullptr, 3, "quadrova-solo*", 6}},
        {{"", 5, "quadrova-solo*", 5}, {nullptr, 0, "quadrova-solo", 0}},
    };
    for (const auto& run : runs) {
        // One window serves all the runs, so the state left by the run before is cleared. The file
        // name needs no reset, since each run sets it in its first step.
        form.SetModified(0);
        for (const Step& step : run) {
            // The name is set before the state, because the caption is checked as SetModified
            // leaves it.
            if (step.fileName) form.fileName = step.fileName;
            form.SetModified(step.kind);
            SCOPED_TRACE(step.caption);
            EXPECT_EQ(form.windowTitle(), QString(step.caption));
            EXPECT_EQ(form.modified, step.modified);
            if (step.kind != 0) {
                EXPECT_TRUE(form.actSave->isEnabled());
            }
        }
    }

    // Saved under a name: Save waits for the next change.
    form.fileName = "/data/loads/load.q6d";
    form.SetModified(2);
    form.SetModified(0);
    EXPECT_FALSE(form.actSave->isEnabled());
    // A new task keeps Save as it was, either way.
    form.fileName.clear();
    // Both values are tried, since with one alone a call that sets Save to that value would pass
    // unnoticed.
    for (bool enabled : {false, true}) {
        form.actSave->setEnabled(enabled);
        form.SetModified(0);
        EXPECT_EQ(form.actSave->isEnabled(), enabled);
    }
    // The managers reach the same state through the window.
    NotifyModified(3);
    EXPECT_EQ(form.modified, 3);
    // Goes through the interface that the managers receive as their host. State 3 followed by kind
    // 1 gives 6, by the same rule as in the steps above.
    static_cast<IGridHost&>(form).NotifyModified(1);
    EXPECT_EQ(form.modified, 6);
}

TEST(MainForm, SmallOperations)
{
    TMainForm form;
    const TextContainer* before = form.langs[form.langs.current].others.Find("soap_error");
    // The text must be missing at first, or the default passed below would not be the one that is
    // returned and stored.
    ASSERT_TRUE(!before || !before->Find("unknown"));
    EXPECT_EQ(SoapErrorText("unknown", "Unknown error."), "Unknown error.");
    EXPECT_EQ(form.langs[form.langs.current].others["soap_error"]["unknown"].name, "Unknown error.");
    // The first default was stored, so a later call with another default gets the stored text
    // back.
    EXPECT_EQ(SoapErrorText("unknown", "Another text."), "Unknown error.");

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(IsControlShown(form.gridVeh));
    // No control at all counts as shown.
    EXPECT_TRUE(IsControlShown(nullptr));
    // Making the pallet grid itself visible is not enough: it no longer counts as hidden, yet
    // IsControlShown still says no, so the answer does not rest on the control's own flag alone.
    form.gridPal->setVisible(true);
    EXPECT_FALSE(form.gridPal->isHidden());
    EXPECT_FALSE(IsControlShown(form.gridPal));

    // The lowest and the third byte change places and the top byte is dropped: 0x112233 becomes
    // 0x332211, with or without 0xFF in front. Applied twice, it gives back a value whose top byte
    // is 0.
    EXPECT_EQ(ColorToRgb(0x00112233u), 0x00332211u);
    EXPECT_EQ(ColorToRgb(0xFF112233u), 0x00332211u);
    EXPECT_EQ(ColorToRgb(ColorToRgb(0x00ABCDEFu)), 0x00ABCDEFu);

    TextSection& others = GridTextLanguage().others;
    EXPECT_EQ(TMainForm::GetVehicleKindName(KESL::Q6D::MakeVehicle(KESL::Q6D::kKindLorry, {})),
              others["vehicles"]["001"].name);
    // A vehicle whose kind has no text of its own, to reach the fallback entry "000".
    class SeventhKind : public vehtest::ForeignVehicle {
    public:
        KESL::Q6D::VehicleKind GetKind() const override { return 7; }
    };
    EXPECT_EQ(TMainForm::GetVehicleKindName(Ptr<KESL::Q6D::IVehicle>(new SeventhKind)),
              others["vehicles"]["000"].name);
    // If both entries held the same text, the two checks above could not tell a known kind from
    // the fallback.
    EXPECT_NE(others["vehicles"]["001"].name, others["vehicles"]["000"].name);
    EXPECT_EQ(TMainForm::GetItemKindName({}), others["items"]["000"].name);
}

TEST(MainForm, SettingsActionsEachShowTheAlertSettingsOnce)
{
    ScriptedModal modal;
    TMainForm form;
    // Built to learn the title in the current language; this one is never run.
    TAlertSetForm settings(form.langs, &form.ilistMain, &form);
    for (TAction* action : {form.actSettings, form.actSetAlert}) {
        // Emptied for each action, so that the comparison sees just the window this action opened.
        modal.forms.clear();
        EXPECT_TRUE(action->Execute());
        EXPECT_EQ(modal.forms, std::vector<QString>{settings.windowTitle()}) << action->Name().toStdString();
    }
}

TEST(MainForm, PictureOfTheWindowHasItsSizeAndMoreThanOneColour)
{
    TMainForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QCoreApplication::processEvents();

    const QString path = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/main-window.png");
    ASSERT_TRUE(form.grab().save(path, "PNG"));
    std::cout << "main window picture: " << path.toStdString() << std::endl;

    // Read back from the file, so the checks cover what was saved and not the picture in memory.
    const QImage picture(path);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), form.size());
    QSet<QRgb> colours;
    // Looks at every third pixel of every third row and stops after the row in which a second
    // colour turns up. A window that painted nothing but one colour runs through to the end and
    // fails below.
    for (int y = 0; y < picture.height() && colours.size() < 2; y += 3) {
        for (int x = 0; x < picture.width(); x += 3) colours.insert(picture.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 1);
    EXPECT_TRUE(form.menuBar()->isVisible());
    EXPECT_TRUE(form.tbarMain->isVisible());
    for (TCaptionPanel* panel : {form.pnlTaskAlg, form.pnlTaskVeh, form.pnlTaskItm}) EXPECT_TRUE(panel->isVisible());
}

TEST(MainForm, ClosingFromATimerEndsTheEventLoop)
{
    TMainForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    bool closedInLoop = false;
    // A timer of 0 ms fires once the event loop runs, so the close happens inside exec() and not
    // before it.
    QTimer::singleShot(0, &form, [&] {
        closedInLoop = true;
        form.close();
    });
    // Only a guard against a hang: the loop must end from the close. The
    // guard goes with the test, or it would fire in a later one.
    bool hung = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [&] {
        hung = true;
        // Leaves with 1, while closing the last window ends the loop with 0, so the result of
        // exec() tells the two ways out apart.
        QApplication::exit(1);
    });
    guard.start(testsupport::kEventBoundMs);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(closedInLoop);
    EXPECT_FALSE(hung);
    EXPECT_FALSE(form.isVisible());
}

TEST(MainForm, ExitActionClosesTheWindow)
{
    TMainForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_EQ(form.mainActionManager->Find("actExit"), form.actExit);
    EXPECT_EQ(form.mnFile->Items(form.mnFile->Count() - 1)->Action(), form.actExit);
    // Closing takes effect within the call: the window is gone from the screen without an event
    // loop being run.
    EXPECT_TRUE(form.actExit->Execute());
    EXPECT_FALSE(form.isVisible());
}

// Over the empty English store of a test run, the window's step 11 fills its
// container; a second window built over that store changes none of it.
TEST(MainForm, ItsTextsEnterTheStoreAndASecondBuildChangesNone)
{
    // A copy that outlives the first window. The pointer own below leads into it, so it must stay
    // unchanged to the end of the test.
    LangText stored;
    {
        CountingMaker maker;
        TMainForm form(nullptr, &maker);
        stored = form.langs[static_cast<std::size_t>(form.langs.current)];
    }
    ASSERT_EQ(stored.code, "en");
    ASSERT_NE(stored.forms.Find("Actions"), nullptr);
    const TextContainer* own = stored.forms.Find("MainForm");
    ASSERT_NE(own, nullptr);
    // Captions are stored with their accelerator marks, and the descriptions start out empty.
    const std::pair<const char*, const char*> captioned[] = {
        {"mnFile", "&File"},         {"mnImport", "&Import"},           {"mnExport", "&Export"},
        {"mnReport", "Re&port"},     {"mnRecentFiles", "Recent &Files"}, {"mnView", "&View"},
        {"mnEdit", "&Edit"},         {"mitmVehicles", "&Vehicles"},     {"mitmPallets", "&Pallets"},
        {"mitmItems", "&Items"},     {"mitmSettings", "&Settings"},     {"mnRun", "&Run"},
        {"mitemRestore", "R&estore"}, {"mitmLang", "&Language"},        {"mnHelp", "&Help"},
        {"pnlTaskTop", ""},
    };
    for (const auto& [key, caption] : captioned) {
        const TextElement* element = own->Find(key);
        ASSERT_NE(element, nullptr) << key;
        EXPECT_EQ(element->name, caption) << key;
        EXPECT_EQ(element->desc, "") << key;
    }
    for (const char* key :
         {"pagerMain", "edtUserList", "edtSolName", "gridAlg", "gridVeh", "gridPal", "gridItm", "treeDB"})
        EXPECT_NE(own->Find(key), nullptr) << key;
    // Separators, entries that show an action, actions and what no handler takes.
    for (const char* key : {"N1", "mitemRestoreSeparator", "mitmNewTask", "actNewTask", "tbarMain", "pageTask",
                            "splitterAlg", "timerInit", "pmenuUndo", "menuMain"})
        EXPECT_EQ(own->Find(key), nullptr) << key;

    CountingMaker maker;
    TMainForm again(nullptr, &maker);
    // A second copy, so that applying and collecting cannot touch the texts it is compared with.
    LangText store = stored;
    store.ApplyForm(again.textComponents).CollectForm(again.textComponents);
    const TextContainer& after = store.forms["MainForm"];
    // Equal sizes, together with every old key being found again, mean that no key was added or
    // lost.
    ASSERT_EQ(after.size(), own->size());
    for (const auto& [key, element] : *own) {
        const TextElement* now = after.Find(key);
        ASSERT_NE(now, nullptr) << key;
        EXPECT_EQ(std::tie(now->name, now->desc, now->img, now->charset),
                  std::tie(element.name, element.desc, element.img, element.charset))
            << key;
    }
    EXPECT_EQ(again.mnFile->Caption(), QString("&File"));
}
