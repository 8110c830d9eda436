// The window library as the program's windows use it, with the shipped
// languages and examples at the tester's window size: buttons of hidden
// actions, splitter bars on either side of their control with the layout
// they keep, column widths that hold their English texts, stay as the user
// drags them and fit on a double click, hints with the whole of a cut
// text, the speed chosen in its cell, the steps page and box tree as a
// result page opens, and pictures of the task, solution and report pages
// in both languages. A program
// of its own: it starts from a fresh application, as a user's start does.
#include "app/shell/main_form.h"
#include "support/event_wait.h"
#include "app/shell/program_start.h"

#include "app/alerts/alert_form.h"
#include "app/calc/q6d_thread.h"
#include "app/platform/action.h"
#include "app/platform/application.h"
#include "app/platform/caption_panel.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/html_tree.h"
#include "app/platform/html_view.h"
#include "app/platform/menu.h"
#include "app/platform/pager.h"
#include "app/platform/registry.h"
#include "app/platform/splitter.h"
#include "app/platform/timer.h"
#include "app/report_pages/rep_frame.h"
#include "app/solution/sol_frame.h"
#include "support/clean_settings.h"
#include "support/scripted_modal.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <iostream>
#include <string>
#include <vector>

namespace {

using testsupport::CleanSettings;
const std::string kShipped = QUADROVA_PROGRAM_DIR "/lang";
const std::string kExamples = QUADROVA_PROGRAM_DIR "/examp/";

bool Settle(const std::function<bool()>& done) { return ProcessEventsUntil(done, testsupport::kWorkBoundMs); }

class WindowLibraryTest : public ::testing::Test {
protected:
    ~WindowLibraryTest() override
    {
        form.CloseResultPages();
        TQ6DThread::StopAll();
    }

    // The window of the shipped languages in the one asked for, shown at
    // the size the faults were seen at.
    void Start(const std::string& code)
    {
        form.timerInit->SetEnabled(false);
        form.langs.baseFolder = kShipped;
        form.langs.LoadLanguages(kShipped);
        form.langs.OnBuildLanguageMenu();
        form.langMenuClick(nullptr);
        for (int i = 0; i < form.mitmLang->Count(); ++i)
            if (form.langs[static_cast<std::size_t>(i)].code == code && form.langs.GetCurrentCode() != code)
                form.langMenuClick(form.mitmLang->Items(i));
        ASSERT_EQ(form.langs.GetCurrentCode(), code);
        form.resize(1600, 1000);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QCoreApplication::processEvents();
    }
    // The example of the language with its result page in front: the one
    // it holds, or one calculated here (the boxes example holds none).
    TFrameSol* OpenExample(const std::string& code, const std::string& name)
    {
        form.OpenExample(kExamples + code + "/" + name + ".q6d");
        QCoreApplication::processEvents();
        if (TFrameSol* held = form.FindFrameSol()) return held;
        if (!form.actRun->Execute()) return nullptr;
        TFrameSol* sol = form.FindFrameSol();
        if (!sol || !Settle([sol] { return sol->GetState() == q6dStateFinished; })) return nullptr;
        QCoreApplication::processEvents();
        return sol;
    }
    // A report page of the page in front, built.
    TFrameRep* BuildReport()
    {
        if (!form.actBuildReport->Execute()) return nullptr;
        TFrameRep* rep = form.FindFrameRep();
        if (!rep || !Settle([rep] { return rep->GetState() == q6dStateFinished; })) return nullptr;
        QCoreApplication::processEvents();
        return rep;
    }
    void Picture(const std::string& name)
    {
        QCoreApplication::processEvents();
        const QString path = QString::fromStdString(QUADROVA_TEST_OUTPUT_DIR "/" + name + ".png");
        ASSERT_TRUE(form.grab().save(path, "PNG"));
        std::cout << "window picture: " << path.toStdString() << std::endl;
    }

    CleanSettings clean;
    ScriptedModal modal;
    TMainForm form;
    TAlertForm alerts{form.langs, &form.ilistMain};
};

TAction* ActionOf(const QToolButton* button)
{
    if (auto* action = dynamic_cast<TAction*>(button->defaultAction())) return action;
    return LinkedAction(button);
}

TEST_F(WindowLibraryTest, NoButtonOfAHiddenActionShows)
{
    ASSERT_NO_FATAL_FAILURE(Start("en"));
    ASSERT_TRUE(OpenExample("en", "boxes"));
    ASSERT_TRUE(BuildReport());
    TActionList::UpdateAll();
    QCoreApplication::processEvents();

    QStringList hiddenShown;
    QStringList hidden;
    int shown = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (QToolButton* button : top->findChildren<QToolButton*>()) {
            TAction* action = ActionOf(button);
            if (!action) continue;
            // Hidden by itself, not merely on a page behind another.
            if (action->isVisible()) {
                shown += button->isHidden() ? 0 : 1;
                continue;
            }
            hidden << action->Name();
            if (!button->isHidden()) hiddenShown << top->objectName() + "/" + action->Name();
        }
    }
    EXPECT_EQ(hiddenShown, QStringList());
    // The hidden actions of the main tool bar and of both pages were seen.
    for (const char* name : {"actRunAddPack", "actServer", "actBuildReportDef", "actDebugCheck"})
        EXPECT_TRUE(hidden.contains(QLatin1String(name))) << name;
    EXPECT_GT(shown, 10);
}

struct Bar {
    const char* name;
    TSplitter* splitter;
    QWidget* control;
    bool after;
};

int SizeOf(const Bar& bar)
{
    return bar.splitter->Orientation() == Qt::Vertical ? bar.control->height() : bar.control->width();
}

// A press on the bar, one move by that many pixels across it, a release.
void Drag(TSplitter* splitter, int by)
{
    const QPoint middle(splitter->width() / 2, splitter->height() / 2);
    QTest::mousePress(splitter, Qt::LeftButton, {}, middle);
    const QPointF to = splitter->Orientation() == Qt::Vertical ? QPointF(middle.x(), middle.y() + by)
                                                                : QPointF(middle.x() + by, middle.y());
    QMouseEvent move(QEvent::MouseMove, to, splitter->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(splitter, &move);
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, to.toPoint());
    QCoreApplication::processEvents();
}

// Dragged away from its control the bar makes it larger, dragged towards
// it smaller, by what the pointer moved.
void DragBothWays(const Bar& bar)
{
    SCOPED_TRACE(bar.name);
    ASSERT_TRUE(bar.splitter->isVisible());
    EXPECT_EQ(bar.splitter->ControlAfter(), bar.after);
    const int away = bar.after ? -1 : 1;
    const int before = SizeOf(bar);
    Drag(bar.splitter, 30 * away);
    EXPECT_EQ(SizeOf(bar), before + 30);
    Drag(bar.splitter, -50 * away);
    EXPECT_EQ(SizeOf(bar), before - 20);
    Drag(bar.splitter, 40 * away);
    EXPECT_EQ(SizeOf(bar), before + 20);
}

TEST_F(WindowLibraryTest, SplittersSizeTheControlOnTheirSideAndTheLayoutReloads)
{
    ASSERT_NO_FATAL_FAILURE(Start("en"));
    TFrameSol* sol = OpenExample("en", "boxes");
    ASSERT_TRUE(sol);
    const struct {
        TPagerPage* page;
        Bar bar;
    } solBars[] = {
        {sol->pageSolResume, {"splitterResume", sol->splitterResume, sol->gridSolResume, true}},
        {sol->pageRest, {"splitterRest", sol->splitterRest, sol->gridRestVeh, false}},
        {sol->pageSolSteps, {"splitterSteps", sol->splitterSteps, sol->pnlSolSteps, false}},
        {sol->pageSol3dView, {"splitter3dView", sol->splitter3dView, sol->pnlSol3dView, false}},
    };
    for (const auto& s : solBars) {
        sol->pagerSol->SetActivePageIndex(s.page->PageIndex());
        QCoreApplication::processEvents();
        DragBothWays(s.bar);
    }
    // Saved with the View page in front, as the tree's width is.
    const int gridHeight = sol->gridSolResume->height();
    const int treeWidth = sol->pnlSol3dView->width();
    sol->SaveLayout();
    sol->gridSolResume->setFixedHeight(gridHeight - 25);
    sol->pnlSol3dView->setFixedWidth(treeWidth + 25);
    sol->LoadLayout();
    QCoreApplication::processEvents();
    EXPECT_EQ(sol->gridSolResume->height(), gridHeight);
    sol->pagerSol->SetActivePageIndex(sol->pageSol3dView->PageIndex());
    EXPECT_EQ(sol->pnlSol3dView->width(), treeWidth);

    TFrameRep* rep = BuildReport();
    ASSERT_TRUE(rep);
    if (rep->pnlEditReport->isHidden()) rep->ToggleEditor();
    QCoreApplication::processEvents();
    const Bar repBars[] = {
        {"splitterTree", rep->splitterTree, rep->treeReport, false},
        {"splitterEdit", rep->splitterEdit, rep->pnlEditReport, false},
        {"Splitter2", rep->Splitter2, rep->listKeywords, true},
    };
    for (const Bar& bar : repBars) DragBothWays(bar);
    std::vector<int> sizes;
    for (const Bar& bar : repBars) sizes.push_back(SizeOf(bar));
    rep->SaveLayout();
    for (const Bar& bar : repBars) Drag(bar.splitter, bar.after ? -15 : 15);
    rep->LoadLayout();
    QCoreApplication::processEvents();
    for (std::size_t i = 0; i < std::size(repBars); ++i) EXPECT_EQ(SizeOf(repBars[i]), sizes[i]) << repBars[i].name;
}

// The right edge of a column's title, where it is sized.
QPoint TitleEdge(TGridView* view, int col)
{
    const QRect title = view->visualRect(view->model()->index(0, col));
    return QPoint(view->columnViewportPosition(col) + view->columnWidth(col), title.center().y());
}

// A press on a column's title edge, a move to that x, a release.
void DragTitleEdge(TGridView* view, int col, int x)
{
    QWidget* port = view->viewport();
    const QPoint from = TitleEdge(view, col);
    QTest::mousePress(port, Qt::LeftButton, {}, from);
    const QPointF to(x, from.y());
    QMouseEvent move(QEvent::MouseMove, to, port->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(port, &move);
    QTest::mouseRelease(port, Qt::LeftButton, {}, to.toPoint());
    QCoreApplication::processEvents();
}

// One piece of a stored column-width text.
QString StoredWidth(const char* value, int col)
{
    TRegistry registry;
    if (!registry.OpenKey(QStringLiteral("\\Software\\quadrova-solo\\TableState"), false)) return {};
    return registry.ReadString(QString::fromLatin1(value)).value_or(QString()).split(QLatin1Char(',')).value(col);
}

TEST_F(WindowLibraryTest, AColumnIsAsWideAsDraggedAndADoubleClickOnItsEdgeFitsItsTexts)
{
    ASSERT_NO_FATAL_FAILURE(Start("en"));
    ASSERT_TRUE(OpenExample("en", "boxes"));
    form.pagerMain->SetActivePageIndex(0);
    QCoreApplication::processEvents();
    TGridView* view = form.gridItm;
    TGrid& grid = view->Grid();
    constexpr int kName = 3;
    const int row = grid.FixedRows();
    const QFontMetrics metrics(view->font());
    ASSERT_GT(metrics.horizontalAdvance(TGridView::ScreenText(grid.Text(kName, row))), 24);

    // Narrower than the title and the names: what shows, what is kept and
    // what is stored.
    DragTitleEdge(view, kName, view->columnViewportPosition(kName) + 24);
    EXPECT_EQ(view->columnWidth(kName), 24);
    EXPECT_EQ(grid.ColWidth(kName), 24);
    form.SaveSettings();
    EXPECT_EQ(StoredWidth("ItmColumns", kName), QStringLiteral("24"));

    // A long name does not widen it; the whole texts are in the hints.
    const std::string name = "A name far longer than the column it stands in";
    view->Driver().Edit(kName, row, name);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->columnWidth(kName), 24);
    const QString cellHint = view->ToolTipAt(view->CellRect(kName, row).center());
    EXPECT_TRUE(cellHint.startsWith(QString::fromStdString(name))) << cellHint.toStdString();
    const QString titleHint = view->ToolTipAt(view->CellRect(kName, 0).center());
    EXPECT_TRUE(titleHint.startsWith(QStringLiteral("Name\n"))) << titleHint.toStdString();
    EXPECT_TRUE(titleHint.contains(QStringLiteral("Name of item."))) << titleHint.toStdString();
    ASSERT_NO_FATAL_FAILURE(Picture("column-dragged-narrow"));

    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, TitleEdge(view, kName));
    QCoreApplication::processEvents();
    const int needs = metrics.horizontalAdvance(QString::fromStdString(name));
    EXPECT_GE(view->TextRect(kName, row).width(), needs);
    EXPECT_LE(view->columnWidth(kName), needs + 12);
    EXPECT_EQ(grid.ColWidth(kName), view->columnWidth(kName));
    EXPECT_FALSE(view->ToolTipAt(view->CellRect(kName, row).center()).contains(QString::fromStdString(name)));
    ASSERT_NO_FATAL_FAILURE(Picture("column-fitted"));
}

TEST_F(WindowLibraryTest, TheSpeedIsChosenInItsOwnCell)
{
    ASSERT_NO_FATAL_FAILURE(Start("en"));
    TGridView* view = form.gridAlg;
    TGrid& grid = view->Grid();
    constexpr int kValue = 2;
    ASSERT_FALSE(grid.NodeExpanded(0));
    // A click opens the group of the levels.
    view->Driver().ClickCell(kValue, 0);
    ASSERT_TRUE(grid.NodeExpanded(0));
    view->Driver().ClickRadio(kValue, 1);
    EXPECT_EQ(grid.Text(kValue, 0), "fast");

    // The cell's editor, as a double click opens it, is a drop-down of the
    // levels.
    view->edit(view->model()->index(0, kValue));
    auto* combo = qobject_cast<QComboBox*>(view->indexWidget(view->model()->index(0, kValue)));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->currentText(), QStringLiteral("fast"));
    ASSERT_EQ(combo->itemText(2), QStringLiteral("slow"));
    Q_EMIT combo->activated(2);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(grid.Text(kValue, 0), "slow");
    EXPECT_TRUE(grid.RadioState(kValue, 3));
    EXPECT_FALSE(grid.RadioState(kValue, 1));
    form.StoreGridsToTask();
    EXPECT_EQ(form.job->GetSpeed(), 2);
    // One step each: the group opened, the radio's level, the drop-down's.
    EXPECT_EQ(form.undoRedo.Count(), 3);
}

TEST_F(WindowLibraryTest, TheStepsPageOpensOnTheFirstStepAndTheStyleMenusCheckTheCurrentStyle)
{
    ASSERT_NO_FATAL_FAILURE(Start("en"));
    TFrameSol* sol = OpenExample("en", "boxes");
    ASSERT_TRUE(sol);
    sol->pagerSol->SetActivePageIndex(sol->pageSolSteps->PageIndex());
    QCoreApplication::processEvents();
    const QString steps = sol->htmlSolSteps->toPlainText();
    EXPECT_TRUE(steps.contains(QStringLiteral("Step 1: "))) << steps.toStdString();
    ASSERT_NO_FATAL_FAILURE(Picture("steps-page"));

    TMenuItem* menu = form.pmenuSStyle;
    const auto checked = [menu] {
        QStringList names;
        for (int i = 0; i < menu->Count(); ++i) {
            if (menu->Items(i)->Checked()) names << menu->Items(i)->Name();
        }
        return names;
    };
    sol->toolSStyleLevel->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(checked(), QStringList{QStringLiteral("ss0")});
    EXPECT_TRUE(menu->Items(1)->Shown()->font().bold());
    EXPECT_FALSE(menu->Items(0)->Shown()->font().bold());
    const QString picture = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/step-style-menu.png");
    EXPECT_TRUE(menu->Menu()->grab().save(picture, "PNG"));
    std::cout << "window picture: " << picture.toStdString() << std::endl;
    menu->Menu()->hide();
    sol->toolSStyleDir->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(checked(), QStringList{QStringLiteral("sd0")});
    menu->Menu()->hide();
}

TEST_F(WindowLibraryTest, TheBoxTreeKeepsItsWidthOnANewRunAndOnAPageOpenedFromAFile)
{
    ASSERT_NO_FATAL_FAILURE(Start("en"));
    TFrameSol* sol = OpenExample("en", "boxes");
    ASSERT_TRUE(sol);
    sol->pagerSol->SetActivePageIndex(sol->pageSol3dView->PageIndex());
    QCoreApplication::processEvents();
    const int narrow = sol->pnlSol3dView->width();
    Drag(sol->splitter3dView, 120);
    const int set = sol->pnlSol3dView->width();
    ASSERT_EQ(set, narrow + 120);
    // What closing the program writes; then the pages begin anew.
    form.SaveSettings();
    sol->SaveLayout();
    form.CloseResultPages();

    const auto shown = [](TFrameSol* page) {
        page->pagerSol->SetActivePageIndex(page->pageSol3dView->PageIndex());
        QCoreApplication::processEvents();
        const int view = page->pnlSol3dView->width();
        page->pagerSol->SetActivePageIndex(page->pageSolSteps->PageIndex());
        QCoreApplication::processEvents();
        return std::make_pair(view, page->pnlSolSteps->width());
    };
    TFrameSol* run = OpenExample("en", "boxes");
    ASSERT_TRUE(run);
    EXPECT_EQ(shown(run), std::make_pair(set, set));
    form.CloseResultPages();
    TFrameSol* held = OpenExample("en", "drums");
    ASSERT_TRUE(held);
    EXPECT_EQ(shown(held), std::make_pair(set, set));
}

// Two starts of the program, one after the other, on one settings file: the
// tree's width the first one closed with is the second one's first run's.
TEST(WindowRestart, TheBoxTreeIsAsWideAsThePreviousStartLeftIt)
{
    CleanSettings clean;
    ScriptedModal modal;
    int set = 0;
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        const std::unique_ptr<TProgramWindows> program = CreateProgramWindows();
        TMainForm& form = *program->mainForm;
        form.timerInit->SetEnabled(false);
        form.resize(1600, 1000);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.OpenExample(kExamples + "en/boxes.q6d");
        ASSERT_TRUE(form.actRun->Execute());
        TFrameSol* sol = form.FindFrameSol();
        ASSERT_TRUE(sol && Settle([sol] { return sol->GetState() == q6dStateFinished; }));
        sol->pagerSol->SetActivePageIndex(sol->pageSol3dView->PageIndex());
        QCoreApplication::processEvents();
        if (start == 0) {
            Drag(sol->splitter3dView, 120);
            set = sol->pnlSol3dView->width();
            // What closing does: the pages go, then the settings are written.
            form.CloseResultPages();
            form.SaveSettings();
        } else {
            EXPECT_EQ(sol->pnlSol3dView->width(), set);
            form.CloseResultPages();
        }
        TQ6DThread::StopAll();
    }
}

// Every title row and the first row below them, column by column: the
// titles the column cuts, and the cut texts whose hint does not begin with
// the whole text.
void CollectCuts(const char* name, TGridView* view, std::vector<std::string>& cuts, std::vector<std::string>& unhinted)
{
    TGrid& grid = view->Grid();
    const int rows = std::min(grid.FixedRows() + 1, grid.AllRowCount());
    for (int row = 0; row < rows; ++row) {
        if (grid.IsRowHidden(row)) continue;
        for (int col = 0; col < grid.AllColCount(); ++col) {
            if (grid.IsColumnHidden(col) || grid.ColWidth(col) <= 0) continue;
            const int needs = view->TextWidth(col, row);
            const int has = view->TextRect(col, row).width();
            if (needs <= has) continue;
            const std::string cut = std::string(name) + "[" + std::to_string(col) + "," + std::to_string(row) +
                                    "] \"" + TGridView::ScreenText(grid.Text(col, row)).toStdString() + "\" needs " +
                                    std::to_string(needs) + " has " + std::to_string(has);
            if (row < grid.FixedRows()) cuts.push_back(cut);
            std::cout << "cut: " << cut << std::endl;
            const QString whole = view->WholeText(col, row);
            if (whole.isEmpty() || !view->ToolTipAt(view->CellRect(col, row).center()).startsWith(whole))
                unhinted.push_back(cut);
        }
    }
}

class ColumnWidths : public WindowLibraryTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ColumnWidths, EnglishTitlesFitAndCutTitlesAndCellsShowWholeInTheirHints)
{
    const std::string code = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start(code));
    for (const char* example : {"boxes", "drums"}) {
        SCOPED_TRACE(example);
        TFrameSol* sol = OpenExample(code, example);
        ASSERT_TRUE(sol);
        std::vector<std::string> cuts;
        std::vector<std::string> unhinted;
        CollectCuts("gridAlg", form.gridAlg, cuts, unhinted);
        CollectCuts("gridVeh", form.gridVeh, cuts, unhinted);
        CollectCuts("gridItm", form.gridItm, cuts, unhinted);
        CollectCuts("gridSolResume", sol->gridSolResume, cuts, unhinted);
        CollectCuts("gridSolTable", sol->gridSolTable, cuts, unhinted);
        CollectCuts("gridRestVeh", sol->gridRestVeh, cuts, unhinted);
        CollectCuts("gridRestItm", sol->gridRestItm, cuts, unhinted);
        // The widths were made for the English titles in this font; names
        // are the user's and may be longer.
        if (code == "en") {
            EXPECT_EQ(cuts, std::vector<std::string>{});
        }
        EXPECT_EQ(unhinted, std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ColumnWidths, ::testing::Values("en", "ru"));

class WindowPictures : public WindowLibraryTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(WindowPictures, TheTaskSolutionAndReportPages)
{
    const std::string code = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start(code));
    TFrameSol* sol = OpenExample(code, "boxes");
    ASSERT_TRUE(sol);
    form.pagerMain->SetActivePageIndex(0);
    ASSERT_NO_FATAL_FAILURE(Picture("window-" + code + "-task"));
    form.pagerMain->SetActivePageIndex(1);
    sol->pagerSol->SetActivePageIndex(sol->pageSolResume->PageIndex());
    ASSERT_NO_FATAL_FAILURE(Picture("window-" + code + "-solution"));
    sol->pagerSol->SetActivePageIndex(sol->pageSolTable->PageIndex());
    ASSERT_NO_FATAL_FAILURE(Picture("window-" + code + "-solution-table"));
    ASSERT_TRUE(BuildReport());
    ASSERT_NO_FATAL_FAILURE(Picture("window-" + code + "-report"));
}

INSTANTIATE_TEST_SUITE_P(Shipped, WindowPictures, ::testing::Values("en", "ru"));

}  // namespace
