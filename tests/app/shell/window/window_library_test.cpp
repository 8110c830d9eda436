// The window library as the program's windows use it, with the shipped
// languages and examples at the tester's window size: buttons of hidden
// actions, splitter bars on either side of their control with the layout
// they keep, column widths that hold their texts in English and Russian,
// and pictures of the task, solution and report pages in both. A program
// of its own: it starts from a fresh application, as a user's start does.
#include "app/shell/main_form.h"

#include "app/alerts/alert_form.h"
#include "app/calc/q6d_thread.h"
#include "app/platform/action.h"
#include "app/platform/application.h"
#include "app/platform/caption_panel.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/html_tree.h"
#include "app/platform/pager.h"
#include "app/platform/registry.h"
#include "app/platform/splitter.h"
#include "app/platform/timer.h"
#include "app/report_pages/rep_frame.h"
#include "app/solution/sol_frame.h"
#include "support/scripted_modal.h"

#include <QApplication>
#include <QListWidget>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <iostream>
#include <string>
#include <vector>

namespace {

const std::string kShipped = QUADROVA_PROGRAM_DIR "/lang";
const std::string kExamples = QUADROVA_PROGRAM_DIR "/examp/";

void ClearSettings() { QSettings(TRegistry().FileName(), QSettings::IniFormat).clear(); }

struct CleanSettings {
    CleanSettings() { ClearSettings(); }
    ~CleanSettings() { ClearSettings(); }
};

bool Settle(const std::function<bool()>& done) { return ProcessEventsUntil(done, 300000); }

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

// Every title row and the first row below them, column by column, against
// the room the column gives.
void CollectCuts(const char* name, TGridView* view, std::vector<std::string>& cuts)
{
    TGrid& grid = view->Grid();
    const int rows = std::min(grid.FixedRows() + 1, grid.AllRowCount());
    for (int row = 0; row < rows; ++row) {
        if (grid.IsRowHidden(row)) continue;
        for (int col = 0; col < grid.AllColCount(); ++col) {
            if (grid.IsColumnHidden(col) || grid.ColWidth(col) <= 0) continue;
            const int needs = view->TextWidth(col, row);
            const int has = view->TextRect(col, row).width();
            if (needs > has)
                cuts.push_back(std::string(name) + "[" + std::to_string(col) + "," + std::to_string(row) + "] \"" +
                               TGridView::ScreenText(grid.Text(col, row)).toStdString() + "\" needs " +
                               std::to_string(needs) + " has " + std::to_string(has));
        }
    }
}

class ColumnWidths : public WindowLibraryTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ColumnWidths, TitlesAndFirstCellsOfTheTaskAndResultGridsAreNotCut)
{
    const std::string code = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start(code));
    for (const char* example : {"boxes", "drums"}) {
        SCOPED_TRACE(example);
        TFrameSol* sol = OpenExample(code, example);
        ASSERT_TRUE(sol);
        std::vector<std::string> cuts;
        CollectCuts("gridAlg", form.gridAlg, cuts);
        CollectCuts("gridVeh", form.gridVeh, cuts);
        CollectCuts("gridItm", form.gridItm, cuts);
        CollectCuts("gridSolResume", sol->gridSolResume, cuts);
        CollectCuts("gridSolTable", sol->gridSolTable, cuts);
        CollectCuts("gridRestVeh", sol->gridRestVeh, cuts);
        CollectCuts("gridRestItm", sol->gridRestItm, cuts);
        EXPECT_EQ(cuts, std::vector<std::string>{});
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
