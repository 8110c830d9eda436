// Details a planner meets in an hour of planning: the speed group shows its
// four levels on screen and each chooses its level, the Import dialog offers
// the workbook first, numbers read from a workbook show in their column's
// format at once, Save As starts beside the open document, an example is a
// task made now, the help window lies within the screen, and the built help
// names no entry "%s".
#include "app/shell/main_form.h"
#include "support/event_wait.h"

#include "app/calc/q6d_thread.h"
#include "app/grids/gmng_items.h"
#include "app/help/help_form.h"
#include "app/platform/application.h"
#include "app/platform/caption_panel.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/registry.h"
#include "app/platform/timer.h"
#include "app/solution/sol_frame.h"
#include "job/solution.h"
#include "job/task.h"
#include "model/item_impl.h"
#include "model/vehicle_kind.h"
#include "support/scratch_dir.h"
#include "support/scripted_main_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace {


using namespace KESL::Q6D;
namespace fs = std::filesystem;

// The tests work on a live main form that the fixture's base supplies, and judge an action by what
// the grids, the job and the recorded dialog requests hold afterwards. File dialogs take their
// answers from a queue, so a path has to be queued before the action that asks for it runs, while
// modal.files keeps what each dialog was opened with. The fixture turns the start timer off before
// a test and ends pages and calculation threads after it. The last two tests need no main form and
// look at the help window and the shipped help pages.
class PlanningDetailsTest : public ::testing::Test, protected testsupport::ScriptedMainWindow {
protected:
    PlanningDetailsTest() { form.timerInit->SetEnabled(false); }
    ~PlanningDetailsTest() override
    {
        // This runs in the destructor body, while the form in the base still exists; pages close
        // first, then the threads are stopped.
        form.CloseResultPages();
        TQ6DThread::StopAll();
    }
    void ChooseFile(const std::string& path) { modal.fileAnswers.push_back(QString::fromStdString(path)); }

    // As a member it is destroyed after the destructor body, so the folder outlasts the closing of
    // the pages and the stopping of the threads.
    testsupport::ScratchDir dir{"planning-details"};
};

TEST_F(PlanningDetailsTest, TheOpenedSpeedGroupShowsItsFourLevelsAndEachChoosesItsOwn)
{
    // The clicks below go to rectangles on screen, so the window must be shown and exposed before
    // any of them is asked for.
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.pnlTaskAlg->SetCollapsed(false);
    TGridView& view = *form.gridAlg;
    QApplication::processEvents();
    const QRect node = view.NodeButtonRect(0, 0);
    ASSERT_FALSE(node.isNull());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, node.center());
    QApplication::processEvents();
    ASSERT_TRUE(view.Grid().NodeExpanded(0));
    // Row 0 is the group's own node, so level n sits in row n + 1: the loop clicks level 3 in row
    // 4 first and level 0 in row 1 last.
    for (int level = 3; level >= 0; --level) {
        SCOPED_TRACE(level);
        const QRect button = view.ControlRect(2, level + 1);
        ASSERT_FALSE(button.isNull());
        EXPECT_TRUE(view.viewport()->rect().contains(button)) << "on screen, whole";
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, button.center());
        EXPECT_TRUE(view.Grid().RadioState(2, level + 1));
        // The click is made in the grid; storing the grids carries the choice to the job, where
        // GetSpeed can see it.
        form.StoreGridsToTask();
        EXPECT_EQ(form.job->GetSpeed(), level);
    }
}

TEST_F(PlanningDetailsTest, TheImportDialogsOfferTheWorkbookFirst)
{
    for (TAction* action : {form.actOpenItm, form.actOpenVeh}) {
        SCOPED_TRACE(action->Name().toStdString());
        // Emptied in each round, so that the count of one below speaks for this action alone. No
        // answer is queued, as only the offered filters matter.
        modal.files.clear();
        action->Execute();
        ASSERT_EQ(modal.files.size(), 1u);
        ASSERT_FALSE(modal.files[0].filters.isEmpty());
        EXPECT_TRUE(modal.files[0].filters[0].patterns.contains(QStringLiteral("*.xlsx")));
    }
}

TEST_F(PlanningDetailsTest, NumbersReadFromAWorkbookShowInTheColumnsFormatAtOnce)
{
    form.job->GetItems()->clear();
    form.job->GetItems()->push_back(Ptr<IItem>(new Item3dImpl("crate", 500, 400, 300, 2, 0x445566, 18.0)));
    form.LoadGridsFromTask();
    TGrid& grid = form.gridItm->Grid();
    const int row = grid.FixedRows();
    // Fixes the expected text before the round trip: a mass of 18.0 reads "18.000", and must read
    // the same after export and import.
    ASSERT_EQ(grid.Text(icMass, row), "18.000") << "as loaded";
    const std::string workbook = dir.File("items.xlsx");
    ChooseFile(workbook);
    form.actSaveItm->Execute();
    ASSERT_TRUE(fs::exists(workbook));
    ChooseFile(workbook);
    form.actOpenItm->Execute();
    EXPECT_TRUE(modal.messages.empty());
    ASSERT_EQ(grid.Text(icName, row), "crate");
    EXPECT_EQ(grid.Text(icMass, row), "18.000");
}

TEST_F(PlanningDetailsTest, SaveAsStartsBesideTheOpenDocument)
{
    const std::string folder = dir.File("elsewhere");
    fs::create_directories(folder);
    const std::string document = folder + "/task.q6d";
    ChooseFile(document);
    ASSERT_TRUE(form.actSaveAs->Execute());
    ASSERT_TRUE(fs::exists(document));
    ASSERT_EQ(form.fileName, document);
    // Opened again, as from Recent Files, then Save As.
    form.RecentFileClick(form.mnRecentFiles->Items(0));
    // Drops the request of the first Save As, so files[0] is the one made after reopening.
    modal.files.clear();
    form.actSaveAs->Execute();
    ASSERT_EQ(modal.files.size(), 1u);
    EXPECT_EQ(modal.files[0].directory.toStdString(), folder);
    // A new task starts in the documents folder, which exists.
    form.actNewTask->Execute();
    modal.files.clear();
    form.actSaveAs->Execute();
    ASSERT_EQ(modal.files.size(), 1u);
    EXPECT_TRUE(QFileInfo(modal.files[0].directory).isDir()) << modal.files[0].directory.toStdString();
}

TEST_F(PlanningDetailsTest, AnExampleOpenedAsANewTaskIsMadeNow)
{
    form.OpenExample(QUADROVA_PROGRAM_DIR "/examp/en/boxes.q6d");
    // Read after the example is opened and before the run, so the two creation times compared with
    // it may lie on either side; hence the absolute difference, with a minute allowed.
    const long long now = static_cast<long long>(std::time(nullptr));
    EXPECT_LE(std::llabs(static_cast<long long>(form.job->GetTask()->GetCreateTime()) - now), 60);
    ASSERT_TRUE(form.actRun->Execute());
    TFrameSol* frame = form.FindFrameSol(form.pagerMain->ActivePage());
    ASSERT_TRUE(frame);
    ASSERT_TRUE(ProcessEventsUntil([&] { return frame->GetState() == q6dStateFinished; }, testsupport::kWorkBoundMs));
    ASSERT_TRUE(frame->GetSolution() && frame->GetSolution()->task);
    EXPECT_LE(std::llabs(static_cast<long long>(frame->GetSolution()->task->GetCreateTime()) - now), 60);
    // The finished state alone is not taken as the end of the worker, so the test also waits until
    // no thread is counted as running.
    ASSERT_TRUE(ProcessEventsUntil([] { return TQ6DThread::Running() == 0; }, testsupport::kWorkBoundMs));
}

// An owner low on the screen: the help window still lies within the
// screen's available area, its frame included.
TEST(HelpPlace, TheHelpWindowLiesWithinTheScreen)
{
    QWidget owner;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The owner's top is 150 pixels above the bottom edge and it is 100 high, which leaves about
    // 50 pixels under it, too few for a window simply placed below.
    owner.setGeometry(area.left() + 10, area.bottom() - 150, 300, 100);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    THelpForm help(&owner);
    help.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
    EXPECT_TRUE(area.contains(help.frameGeometry()))
        << help.frameGeometry().y() << "+" << help.frameGeometry().height() << " in " << area.height();
}

TEST(ShippedHelp, NoEntryIsTitledWithAFormat)
{
    int pages = 0;
    // Without the option the iterator would not descend into language folders that are symbolic
    // links.
    for (const auto& entry : fs::recursive_directory_iterator(QUADROVA_PROGRAM_DIR "/lang", fs::directory_options::follow_directory_symlink)) {
        if (entry.path().extension() != ".htm") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        // The parentheses around the first iterator keep this from being parsed as a function
        // declaration.
        const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(page.find("<b>%s</b>"), std::string::npos) << entry.path();
        ++pages;
    }
    // Had no page been found, the loop would have checked nothing and the test would still pass.
    EXPECT_GT(pages, 0);
}

}  // namespace
