// The result pages of the main window: Run on a real task through the page's
// worker, the run rule, the lookups of a page's frames, collecting results
// into the job, closing, hiding and restoring pages, giving a result's task
// back, and the window's close.
#include "app/shell/main_form.h"

#include "app/alerts/alert_form.h"
#include "app/calc/q6d_thread.h"
#include "app/calc/thr_frame.h"
#include "app/platform/registry.h"
#include "app/platform/timer.h"
#include "app/report_pages/rep_frame.h"
#include "app/shell/grid_mng_maker.h"
#include "app/solution/sol_frame.h"
#include "model/axles.h"
#include "model/item_impl.h"
#include "model/vehicle_kind.h"
#include "support/clean_settings.h"
#include "support/event_wait.h"
#include "support/scripted_modal.h"

#include <QPointer>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <vector>

namespace {

using namespace KESL::Q6D;
using testsupport::ClearSettings;
using testsupport::CleanSettings;

// An upper bound and not a pause: a wait ends as soon as its condition holds, so a larger value
// only delays the report of a test that hangs.
constexpr int kHangMs = testsupport::kWorkBoundMs;

// The condition is checked while events are processed, because a worker's reports reach its page
// through the event loop; sleeping here would leave the page unfinished. Callers assert the
// result, so a condition that is not met in time fails the test.
bool WaitUntil(const std::function<bool()>& done) { return ProcessEventsUntil(done, kHangMs); }

// Managers with no rows of their own: correct or not as the test says, and
// counting their reloads.
class PlainMng : public PlainGridMng {
public:
    using PlainGridMng::PlainGridMng;
    // Setting this to false on the items manager makes Run stop with the table message.
    bool correct = true;
    // Read it as a difference around the step under test, since the window may already have loaded
    // its grids before the test begins.
    int loads = 0;
    bool IsCorrect() override { return correct; }
    void LoadFromTask() override { ++loads; }
};

// Stands in for the window's own manager factory. The window is given its address, so it has to be
// declared before the window and outlive it.
class PlainMaker : public GridMngMaker {
public:
    GridMng* MakeItems(IGridHost& host, Ptr<Objective> job, TGrid& grid, IGridPanel* panel) override
    {
        // Assigns and returns in one step, so the test and the window hold the same manager, and a
        // change to `items->correct` is what the next Run sees.
        return items = new PlainMng(host, job, grid, panel, "Items", GridMng::kMaskItm, "Items");
    }
    GridMng* MakeVehicles(IGridHost& host, Ptr<Objective> job, TGrid& grid, IGridPanel* panel) override
    {
        return new PlainMng(host, job, grid, panel, "Vehicles", GridMng::kMaskVeh, "Vehicles");
    }
    GridMng* MakeAlg(IGridHost& host, Ptr<Objective> job, TGrid& grid, IGridPanel* panel) override
    {
        return new PlainMng(host, job, grid, panel, "AlgSettings", GridMng::kMaskAlg, "AlgSettings");
    }
    // Null until a window has asked for its items manager; the fixture's tests may use it at once
    // because the window is built by then.
    PlainMng* items = nullptr;
};

// A job that keeps every calculation it made.
class RecordingJob : public Objective {
public:
    // Each entry holds a counted reference, so a calculation can still be examined after its page
    // has handed it to the worker and reports no solution itself. The page helpers below also make
    // calculations through the job, so tests that count a run's own entries clear this first.
    std::vector<Ptr<Solution>> made;
    bool refuse = false;
    Ptr<Solution> NewSolution(const char* name) override
    {
        // The refusal comes before the base call, so nothing is made or recorded and the caller
        // gets an empty pointer.
        if (refuse) return {};
        made.push_back(Objective::NewSolution(name));
        return made.back();
    }
};

// One container, or a lorry whose axles rule out compaction, or none; one
// line of three boxes.
enum class Vehicles { container, lorry, none };
// Both lists are emptied first, so one job can be refilled case after case without gathering
// lines. With `none` the box line is still added, which leaves the lack of a vehicle as the only
// reason for Run to stop.
void FillTask(Objective& job, Vehicles vehicles)
{
    job.GetItems()->Clear();
    job.GetVehicles()->Clear();
    job.GetItems()->push_back(Ptr<IItem>(new Item3dImpl("box", 400, 300, 200, 3, 0x112233, 2.5)));
    if (vehicles == Vehicles::none) return;
    Ptr<IVehicle> vehicle = MakeVehicle(vehicles == Vehicles::container ? kKindContainer : kKindLorry, {});
    vehicle->SetQuantity(1);
    // The cast is to a reference, so a lorry without the axle interface throws and fails the test
    // instead of going on without the axle load.
    if (vehicles == Vehicles::lorry) dynamic_cast<IVehAxles&>(*vehicle).SetFrontAxleTon(5000.0);
    job.GetVehicles()->push_back(vehicle);
}

// A result page as a run or a file leaves it: the shown frame is the
// progress frame until the page is finished or cancelled.
TPagerPage* NewPage(TMainForm& form, bool shown)
{
    auto* page = new TPagerPage(&form, form.pagerMain);
    page->SetCaption(QStringLiteral("Result"));
    page->SetTabVisible(shown);
    return page;
}
// Shows exactly one of the two frames. Running and paused both count as unfinished and show the
// progress frame; finished and cancelled show the result. The window's lookups go by which frame
// is shown, so the state and the visibility have to be set together. Most tests never show the
// window itself, so what matters is each frame's own shown flag.
void ShowFrames(QWidget* frame, TFrameThr* progress, char state)
{
    const bool done = state == q6dStateFinished || state == q6dStateCancelled;
    frame->setVisible(done);
    progress->setVisible(!done);
}
// Builds a page without starting a worker, so a test can put it straight into any state. `shown`
// governs the tab alone: a hidden page stays in the pager and keeps its index.
TFrameSol* AddSolPage(TMainForm& form, char state, bool shown = true)
{
    // The frame takes the counter's present value and the counter moves on afterwards. A test that
    // needs a known number for the next page must therefore set `solPageCount` after its last call
    // of this helper.
    auto* frame = new TFrameSol(NewPage(form, shown), form.job->NewSolution("Result"), form.solPageCount++);
    frame->SetState(state);
    ShowFrames(frame, frame->frameThr, state);
    return frame;
}
// The report is tied to its solution frame through `source`, which decides what closing, restoring
// and collecting do with it. It may be null here and be set later, when the solution page has to
// come after the report's.
TFrameRep* AddRepPage(TMainForm& form, TFrameSol* source, char state, bool shown = true)
{
    auto* frame = new TFrameRep(NewPage(form, shown), source, "default", Ptr<Report>(new Report));
    frame->SetState(state);
    ShowFrames(frame, frame->frameThr, state);
    return frame;
}
// Relies on each frame being a direct child of its page; the result is null when the parent is
// some other widget.
TPagerPage* PageOf(const QWidget* frame) { return dynamic_cast<TPagerPage*>(frame->parentWidget()); }

// Runs the window with plain managers and a recording job. The members are built in the order they
// are declared and destroyed in reverse: settings are cleared before the window exists, the maker
// outlives the window, and the alert form, which refers to the window's languages and images, goes
// before it.
class PagesTest : public ::testing::Test {
protected:
    PagesTest()
    {
        // The start's own run would replace the task with the default one
        // as soon as a wait lets its timer fire.
        form.timerInit->SetEnabled(false);
        // From here the window's pointer owns the job. The raw `job` member is only a typed view
        // of it, valid as long as the window keeps this job.
        form.job = Ptr<Objective>(job);
        FillTask(*job, Vehicles::container);
        // Hidden actions read as disabled: shown, their rule can be seen.
        for (TAction* action : {form.actRunAndRec, form.actRunSelect, form.actRunAddPack}) action->setVisible(true);
    }
    ~PagesTest() override
    {
        // The body of the destructor runs while all members still exist, so pages and workers end
        // before the window, the modal script and the settings they may use.
        form.CloseResultPages();
        TQ6DThread::StopAll();
    }
    // Not the opposite of RunDisabled: when the three actions disagree both return false. Tests
    // that check both thereby also check that the actions change together.
    bool RunEnabled() const
    {
        return form.actRun->isEnabled() && form.actRunAndRec->isEnabled() && form.actRunSelect->isEnabled();
    }
    bool RunDisabled() const
    {
        return !form.actRun->isEnabled() && !form.actRunAndRec->isEnabled() && !form.actRunSelect->isEnabled();
    }
    // Sends the pager's own close request, so the window's handler runs as it does for a click on
    // the tab. The index counts hidden pages too.
    void ClosePage(int index) { Q_EMIT form.pagerMain->tabCloseRequested(index); }

    CleanSettings clean;
    ScriptedModal modal;
    PlainMaker maker;
    TMainForm form{nullptr, &maker};
    TAlertForm alerts{form.langs, &form.ilistMain};
    // Made with plain `new` and not deleted by the fixture; the constructor hands it to the
    // window.
    RecordingJob* job = new RecordingJob;
};

// Uses no maker, so the window has its own grid managers, and a real worker calculates the task
// from start to finish.
TEST(MainFormRun, RunCalculatesTheTaskOnANewPageOfTheWindow)
{
    CleanSettings clean;
    ScriptedModal modal;
    TMainForm form;
    // The start's own run would replace the task with the default one.
    form.timerInit->SetEnabled(false);
    TAlertForm alerts{form.langs, &form.ilistMain};
    FillTask(*form.job, Vehicles::container);
    // The task was filled behind the window's back, so the grids have to be told to read it again.
    form.LoadGridsFromTask();
    form.resize(900, 640);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    ASSERT_TRUE(form.actRun->Execute());
    ASSERT_EQ(form.pagerMain->PageCount(), 2);
    TPagerPage* page = form.pagerMain->Pages(1);
    EXPECT_EQ(page->Caption(), QStringLiteral("Result"));
    EXPECT_EQ(page->ImageIndex(), 73);
    EXPECT_EQ(form.pagerMain->ActivePage(), page);
    TFrameSol* frame = form.FindFrameSol(page);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(form.FindFrameThr(page));
    // No event has been processed since Run started, so the page cannot have finished yet and this
    // check does not race with the worker.
    EXPECT_FALSE(form.actRun->isEnabled());

    ASSERT_TRUE(WaitUntil([&] { return frame->GetState() == q6dStateFinished; }));
    ASSERT_TRUE(frame->GetSolution());
    EXPECT_EQ(frame->GetSolution()->GetStatus(), Solution::kPacked);
    EXPECT_FALSE(frame->GetSolution()->GetElements().empty());
    EXPECT_TRUE(form.actRun->isEnabled());
    EXPECT_NE(form.modified, 0);
    // An alert would have been recorded here, so an empty list shows the run asked nothing.
    EXPECT_TRUE(modal.forms.empty());

    const QString path = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/main-window-result.png");
    ASSERT_TRUE(form.grab().save(path, "PNG"));
    std::cout << "main window with a result page: " << path.toStdString() << std::endl;
    // A finished page does not mean its thread has ended; waiting for the count to drop keeps the
    // worker from outliving the window.
    ASSERT_TRUE(WaitUntil([] { return TQ6DThread::Running() == 0; }));
}

// Four pages are made and two are collected: the finished solution and its report. The running
// page and the hidden finished page are left out.
TEST_F(PagesTest, FinishedShownResultsAreCollectedInPageOrderWithTheirReports)
{
    TFrameSol* s1 = AddSolPage(form, q6dStateFinished);
    TFrameRep* r1 = AddRepPage(form, s1, q6dStateFinished);
    AddSolPage(form, q6dStateRunning);
    AddSolPage(form, q6dStateFinished, false);
    // The report stands for a copy of the solution until it is collected.
    r1->GetReport()->sol = job->NewSolution("copy");
    // An entry from before the collection. The size of 2 checked below shows that collecting
    // replaces the list instead of adding to it.
    job->GetEntries().push_back(Ptr<KESL::IStorage>(job->NewSolution("stale")));

    form.CollectResultPages();
    // A reference to the job's own list, so it also shows the outcome of the second collection
    // further down.
    const Objective::Entries& entries = job->GetEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.front().get(), static_cast<KESL::IStorage*>(s1->GetSolution().get()));
    EXPECT_EQ(entries.back().get(), static_cast<KESL::IStorage*>(r1->GetReport().get()));
    // Collecting ties the report to the very solution object in the list, in place of the copy set
    // above.
    EXPECT_EQ(r1->GetReport()->sol.get(), s1->GetSolution().get());
    EXPECT_EQ(GetFinishedSolution(r1).get(), s1->GetSolution().get());

    // A report whose solution page comes later is left out.
    form.CloseResultPages();
    // The report page has to be made first to stand left of its solution, so its source is filled
    // in once the solution page exists.
    TFrameRep* early = AddRepPage(form, nullptr, q6dStateFinished);
    TFrameSol* later = AddSolPage(form, q6dStateFinished);
    early->source = later;
    // The link itself is good, so only the order of the pages can be why the report is missing
    // from the list.
    ASSERT_EQ(GetFinishedSolution(early).get(), later->GetSolution().get());
    form.CollectResultPages();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.front().get(), static_cast<KESL::IStorage*>(later->GetSolution().get()));
}

TEST_F(PagesTest, LookupsFindTheShownFrameOfAPage)
{
    TFrameSol* done = AddSolPage(form, q6dStateFinished);
    TFrameSol* running = AddSolPage(form, q6dStateRunning);
    TFrameRep* report = AddRepPage(form, done, q6dStateFinished);

    EXPECT_EQ(form.FindFrameThr(PageOf(done)), nullptr);
    EXPECT_EQ(form.FindFrameThr(PageOf(running)), running->frameThr);
    EXPECT_EQ(form.FindProcess(PageOf(done)), static_cast<Q6DProcess*>(done));
    EXPECT_EQ(form.FindProcess(PageOf(running)), static_cast<Q6DProcess*>(running->frameThr.data()));
    // The solution frame is hidden behind its progress frame here, and a hidden frame does not
    // count as the process of a control.
    EXPECT_EQ(TMainForm::ProcessOfControl(running), nullptr);
    EXPECT_EQ(form.FindFrameRep(PageOf(done)), nullptr);
    EXPECT_EQ(form.FindFrameSol(PageOf(report)), nullptr);

    // Pairs the page made active with the object expected for it: the window for the task page,
    // the progress frame while running, the result frame once finished.
    const struct {
        QWidget* active;
        QObject* object;
    } cases[] = {
        {form.pageTask, &form},
        {PageOf(running), running->frameThr},
        {PageOf(done), done},
        {PageOf(report), report},
    };
    for (const auto& c : cases) {
        form.pagerMain->setCurrentWidget(c.active);
        EXPECT_EQ(form.ActivePageObject(), c.object) << form.pagerMain->currentIndex();
    }
    // The active page is the default page of a lookup.
    EXPECT_EQ(form.FindFrameRep(), report);
}

// Checked first with nothing to remove, then with one hidden and one shown page. The guarded
// pointers turn null when their frames are destroyed, so they show that the pages are deleted and
// not just hidden.
TEST_F(PagesTest, RemovingTheResultPagesKeepsTheTaskPage)
{
    form.CloseResultPages();
    EXPECT_EQ(form.pagerMain->PageCount(), 1);
    EXPECT_EQ(form.pagerMain->Pages(0), form.pageTask);
    EXPECT_EQ(form.pagerMain->ActivePageIndex(), 0);

    const QPointer<TFrameSol> hidden = AddSolPage(form, q6dStateFinished, false);
    const QPointer<TFrameSol> shown = AddSolPage(form, q6dStateFinished);
    form.CloseResultPages();
    EXPECT_EQ(form.pagerMain->PageCount(), 1);
    EXPECT_FALSE(hidden);
    EXPECT_FALSE(shown);
}

TEST_F(PagesTest, RunReplacesTheFinishedPageAndStartsTheNewOne)
{
    const QPointer<TFrameSol> old = AddSolPage(form, q6dStateFinished);
    // Set after the old page was added, as that moved the counter. The run then names its frame
    // with 7 and leaves 8 for the next.
    form.solPageCount = 7;
    form.SetModified(0);
    job->made.clear();

    form.actRunExecute(form.actRun);
    // The old frame is gone as soon as the call returns, without any event being processed.
    EXPECT_FALSE(old);
    ASSERT_EQ(form.pagerMain->PageCount(), 2);
    TFrameSol* frame = form.FindFrameSol(form.pagerMain->Pages(1));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->objectName(), QStringLiteral("FrameSol7"));
    EXPECT_EQ(form.solPageCount, 8);
    EXPECT_EQ(form.modified, 4);
    EXPECT_TRUE(form.windowTitle().endsWith('*'));
    // Started: running, with the solution handed to the worker.
    EXPECT_EQ(frame->GetState(), q6dStateRunning);
    EXPECT_FALSE(frame->GetSolution());
    ASSERT_EQ(job->made.size(), 1u);
    EXPECT_EQ(job->made[0]->GetName(), "Result");
}

// The options are built from two parts: `-r` for the action that records, then ` --debug=N` when
// the level is not 0. So level 20 with plain Run gives the text with its leading space, and level
// 0 with actRunSelect gives an empty text.
TEST_F(PagesTest, TheOptionsTextFollowsTheActionAndTheDebugLevel)
{
    const struct {
        TAction* action;
        std::int32_t debug;
        const char* options;
    } cases[] = {
        {form.actRun, 20, " --debug=20"},
        {form.actRunAndRec, 5, "-r --debug=5"},
        {form.actRunSelect, 0, ""},
        {form.actRunAndRec, 0, "-r"},
    };
    for (const auto& c : cases) {
        form.debugLevel = c.debug;
        job->made.clear();
        form.actRunExecute(c.action);
        ASSERT_EQ(job->made.size(), 1u) << c.options;
        EXPECT_EQ(job->made[0]->func_value, c.options);
        // The run just started is still unfinished, so its page is removed before the next case.
        form.CloseResultPages();
    }
}

// No page and no recorded calculation together show that the tables are checked before anything is
// made.
TEST_F(PagesTest, AnIncorrectTableStopsTheRunBeforeAnyPage)
{
    maker.items->correct = false;
    form.actRunExecute(form.actRun);
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_EQ(modal.messages[0].text.toStdString(),
              CurrentLanguage(form.langs)->others["alert"]["table_error"].name);
    EXPECT_EQ(form.pagerMain->PageCount(), 1);
    EXPECT_TRUE(job->made.empty());
}

// Run settles everything that can stop it before it removes the old pages. Each case starts with
// three pages: the task, a shown result and a hidden one. A stopped run leaves all three; a run
// that goes ahead removes both results and adds its own, which makes two.
TEST_F(PagesTest, ARunThatStopsLeavesThePreviousResultsAsTheyWere)
{
    const struct {
        const char* what;
        Vehicles vehicles;
        // The alert shown and its answer; none for a run that asks nothing.
        const char* key;
        int answer;
        bool refused;
        bool replaced;
    } cases[] = {
        {"no vehicles", Vehicles::none, "run_no_vehicles", kAnswerOk, false, false},
        {"axles, No", Vehicles::lorry, "run_compact_vs_axles", kAnswerNo, false, false},
        {"axles, Yes", Vehicles::lorry, "run_compact_vs_axles", kAnswerYes, false, true},
        {"no calculation made", Vehicles::container, nullptr, 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Keeps anything an earlier case stored in the settings from affecting the next one.
        ClearSettings();
        form.CloseResultPages();
        const QPointer<TFrameSol> old = AddSolPage(form, q6dStateFinished);
        const QPointer<TFrameSol> hidden = AddSolPage(form, q6dStateFinished, false);
        FillTask(*job, c.vehicles);
        modal.forms.clear();
        modal.formAnswers = {c.answer};
        // Set only after the old pages are built, because they get their solutions from the same
        // job and a refusal would leave them without one.
        job->refuse = c.refused;

        form.actRunExecute(form.actRun);
        EXPECT_EQ(modal.forms.size(), c.key ? 1u : 0u);
        if (c.key) {
            EXPECT_TRUE(CurrentLanguage(form.langs)->others.Find("alert")->Find(c.key));
        }
        // A guarded pointer converts to false once its frame is destroyed, so this reads as the
        // old page surviving exactly when the run was stopped.
        EXPECT_EQ(bool(old), !c.replaced);
        EXPECT_EQ(bool(hidden), !c.replaced);
        EXPECT_EQ(form.pagerMain->PageCount(), c.replaced ? 2 : 3);
    }
}

// Run is off as long as any shown page is not finished, and a cancelled page counts as not
// finished. Hidden pages do not count, not even running ones. actRunAddPack needs more: Run must
// be allowed and the active page must be a finished solution, so neither the task page nor a
// report page will do.
TEST_F(PagesTest, RunIsDisabledWhileAShownPageIsUnfinished)
{
    struct Page {
        bool report;
        char state;
        bool shown;
    };
    const struct {
        const char* what;
        std::vector<Page> pages;
        // The page made active, 0 the task page.
        int active;
        bool run;
        bool addPack;
    } cases[] = {
        {"none", {}, 0, true, false},
        {"shown cancelled", {{false, q6dStateCancelled, true}}, 0, false, false},
        {"hidden running", {{false, q6dStateRunning, false}}, 0, true, false},
        {"shown report building", {{false, q6dStateFinished, true}, {true, q6dStateRunning, true}}, 1, false, false},
        {"finished active", {{false, q6dStateFinished, true}}, 1, true, true},
        {"finished, task active", {{false, q6dStateFinished, true}}, 0, true, false},
        {"finished active, another running",
         {{false, q6dStateFinished, true}, {false, q6dStatePaused, true}},
         1,
         false,
         false},
        {"report active", {{false, q6dStateFinished, true}, {true, q6dStateFinished, true}}, 2, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        form.CloseResultPages();
        // Remembers the latest solution page, so a report in the list belongs to the solution
        // listed before it.
        TFrameSol* last = nullptr;
        for (const Page& p : c.pages) {
            if (p.report) {
                AddRepPage(form, last, p.state, p.shown);
            } else {
                last = AddSolPage(form, p.state, p.shown);
            }
        }
        form.pagerMain->SetActivePageIndex(c.active);
        // The only update called by hand in this loop, though the three Run actions are checked
        // after it as well.
        form.actRunAddPackUpdate(nullptr);
        EXPECT_EQ(RunEnabled(), c.run);
        EXPECT_EQ(RunDisabled(), !c.run);
        EXPECT_EQ(form.actRunAddPack->isEnabled(), c.addPack);
    }

    // Closing the cancelled page lets Run again.
    form.CloseResultPages();
    TFrameSol* cancelled = AddSolPage(form, q6dStateCancelled);
    form.actRunUpdate(nullptr);
    ASSERT_TRUE(RunDisabled());
    ClosePage(PageOf(cancelled)->PageIndex());
    // Closing only hides the page. It still exists in its cancelled state, but being hidden it no
    // longer holds Run back.
    EXPECT_FALSE(PageOf(cancelled)->TabVisible());
    form.actRunUpdate(nullptr);
    EXPECT_TRUE(RunEnabled());
}

// The indexes are 0 task, 1 first, 2 second (hidden), 3 third, 4 the last. Closing 3 while it is
// active looks left, passes the hidden 2 and stops at 1.
TEST_F(PagesTest, ClosingATabHidesItsPageAndShowsTheNearestShownPageToItsLeft)
{
    TFrameSol* first = AddSolPage(form, q6dStateFinished);
    TFrameSol* second = AddSolPage(form, q6dStateFinished, false);
    TFrameSol* third = AddSolPage(form, q6dStateFinished);
    AddSolPage(form, q6dStateFinished);

    form.pagerMain->SetActivePageIndex(3);
    // The task page cannot be closed: the request leaves both its tab and the active page as they
    // were.
    ClosePage(0);
    EXPECT_TRUE(form.pageTask->TabVisible());
    EXPECT_EQ(form.pagerMain->ActivePageIndex(), 3);

    ClosePage(3);
    EXPECT_FALSE(PageOf(third)->TabVisible());
    EXPECT_EQ(form.pagerMain->ActivePage(), PageOf(first));
    // The pager keeps every page.
    EXPECT_EQ(form.pagerMain->PageCount(), 5);

    // After the cancel, page 1 is no longer a place to land: closing 4 passes 3, 2 and 1 and ends
    // at the task page.
    first->Cancel();
    form.pagerMain->SetActivePageIndex(4);
    ClosePage(4);
    EXPECT_EQ(form.pagerMain->ActivePageIndex(), 0);
    EXPECT_EQ(form.pagerMain->PageCount(), 5);
    (void)second;
}

// Reports follow their own source and not their position: closing the first solution takes the
// pages of `own` and `building`, while `foreign`, built from the other solution, stays.
TEST_F(PagesTest, ClosingASolutionPageTakesItsShownReportsAlong)
{
    TFrameSol* solution = AddSolPage(form, q6dStateFinished);
    TFrameSol* other = AddSolPage(form, q6dStateFinished);
    TFrameRep* own = AddRepPage(form, solution, q6dStateFinished);
    TFrameRep* building = AddRepPage(form, solution, q6dStatePaused);
    TFrameRep* foreign = AddRepPage(form, other, q6dStateFinished);

    ClosePage(PageOf(solution)->PageIndex());
    EXPECT_FALSE(PageOf(solution)->TabVisible());
    EXPECT_FALSE(PageOf(own)->TabVisible());
    // A build still running is cancelled: its progress frame hides the page.
    EXPECT_FALSE(PageOf(building)->TabVisible());
    EXPECT_TRUE(PageOf(foreign)->TabVisible());
    EXPECT_TRUE(PageOf(other)->TabVisible());
}

// Follows one real worker through closing, restoring, closing again and the end of the window.
// Closing a running page pauses the calculation so that it can be resumed; only the window's close
// ends it.
TEST_F(PagesTest, AClosedRunningPageIsPausedAndTheWindowsCloseEndsItsWorker)
{
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.actRunExecute(form.actRun);
    TPagerPage* page = form.pagerMain->Pages(1);
    ASSERT_TRUE(page);
    TFrameSol* frame = form.FindFrameSol(page);
    ASSERT_EQ(frame->GetState(), q6dStateRunning);
    ASSERT_EQ(TQ6DThread::Running(), 1);

    // No event ran since the start: the worker waits at its first report.
    ClosePage(1);
    EXPECT_EQ(frame->GetState(), q6dStatePaused);
    EXPECT_FALSE(page->TabVisible());
    EXPECT_EQ(form.pagerMain->ActivePageIndex(), 0);
    EXPECT_EQ(form.pagerMain->PageCount(), 2);
    // The paused page is hidden now, so a new run is allowed although the worker still exists.
    form.actRunUpdate(nullptr);
    EXPECT_TRUE(form.actRun->isEnabled());

    // Restored, it runs on.
    form.RestorePage(page);
    EXPECT_TRUE(page->TabVisible());
    EXPECT_EQ(frame->GetState(), q6dStateRunning);
    EXPECT_EQ(form.pagerMain->ActivePage(), page);
    ClosePage(1);
    ASSERT_EQ(frame->GetState(), q6dStatePaused);

    // The worker is paused at this point, so the close has to end a thread that is waiting, not
    // one about to finish by itself.
    form.close();
    EXPECT_EQ(form.pagerMain->PageCount(), 1);
    EXPECT_TRUE(WaitUntil([] { return TQ6DThread::Running() == 0; }));
}

// Making the page active clears the drag on one frame only. The hidden frame comes first among the
// children and is passed over, and the second shown frame keeps its drag.
TEST_F(PagesTest, TheNewPagesFirstShownSolutionFrameLosesItsDrag)
{
    TPagerPage* page = NewPage(form, true);
    // In child order: a hidden frame, then two shown ones.
    auto* hidden = new TFrameSol(page, job->NewSolution("Result"), 1);
    auto* shown = new TFrameSol(page, job->NewSolution("Result"), 2);
    auto* next = new TFrameSol(page, job->NewSolution("Result"), 3);
    shown->show();
    next->show();
    for (TFrameSol* frame : {hidden, shown, next}) frame->dragging = true;

    form.pagerMain->setCurrentWidget(page);
    EXPECT_TRUE(hidden->dragging);
    EXPECT_FALSE(shown->dragging);
    EXPECT_TRUE(next->dragging);
}

TEST_F(PagesTest, RestoreTaskGivesDeepCopiesOfTheResultsTaskToTheGrids)
{
    TFrameSol* frame = AddSolPage(form, q6dStateFinished);
    const Ptr<Solution> solution = frame->GetSolution();
    // Holds the task by its own reference, so it survives being taken out of the solution below
    // and can be put back.
    const Ptr<ITask> ownTask = solution->task;
    const Ptr<ITask> jobTask = job->GetTask();
    const Ptr<IQuadrova> jobAlg = job->GetAlg();
    form.SetModified(0);
    const int loads = maker.items->loads;

    // Without a task nothing changes.
    solution->task = Ptr<ITask>();
    // Restore acts on the result of the active page, so that page is chosen first; the call
    // without a task must also leave it active.
    form.pagerMain->SetActivePageIndex(PageOf(frame)->PageIndex());
    form.actRestoreTaskExecute(form.actRestoreTask);
    EXPECT_EQ(job->GetTask(), jobTask);
    EXPECT_EQ(form.modified, 0);
    EXPECT_EQ(maker.items->loads, loads);
    EXPECT_EQ(form.pagerMain->ActivePageIndex(), 1);

    solution->task = ownTask;
    // Empties the job's items, so that the single line found afterwards can only have come from
    // the result's task.
    job->GetItems()->Clear();
    form.actRestoreTaskExecute(form.actRestoreTask);
    ASSERT_TRUE(job->GetTask());
    ASSERT_TRUE(job->GetAlg());
    // The restored task is neither the result's object nor the job's former one, so later edits in
    // the grids leave the result as it was calculated.
    EXPECT_NE(job->GetTask(), ownTask);
    EXPECT_NE(job->GetTask(), jobTask);
    EXPECT_NE(job->GetAlg(), solution->alg);
    EXPECT_NE(job->GetAlg(), jobAlg);
    EXPECT_EQ(job->GetItems()->size(), 1u);
    EXPECT_EQ(solution->task, ownTask);
    EXPECT_EQ(maker.items->loads, loads + 1);
    EXPECT_EQ(form.modified, 6);
    EXPECT_TRUE(form.windowTitle().endsWith('*'));
    EXPECT_EQ(form.pagerMain->ActivePageIndex(), 0);
}

// The report's solution page returns with it, as the report depends on it, but the report's page
// is the one made active.
TEST_F(PagesTest, RestoringAReportPageBringsItsSolutionPageBack)
{
    TFrameSol* done = AddSolPage(form, q6dStateFinished, false);
    TFrameRep* report = AddRepPage(form, done, q6dStateFinished, false);
    // The Restore menu's items are owned by the pages they restore.
    auto* item = new TMenuItem(PageOf(done));
    form.mitemRestore->Add(item);
    const QPointer<TMenuItem> kept = item;

    form.RestorePage(PageOf(report));
    EXPECT_TRUE(PageOf(report)->TabVisible());
    EXPECT_TRUE(PageOf(done)->TabVisible());
    // The menu item of the solution page is deleted although only the report was asked for, so the
    // menu does not go on offering a page that is already back.
    EXPECT_FALSE(kept);
    EXPECT_EQ(form.pagerMain->ActivePage(), PageOf(report));

    EXPECT_EQ(form.modified, 6);

    // These items belong to the window and not to a page, so restoring pages would not remove
    // them; ClearRestoreMenu has to.
    for (int i = 0; i < 3; ++i) form.mitemRestore->Add(new TMenuItem(&form));
    form.ClearRestoreMenu();
    EXPECT_EQ(form.mitemRestore->Count(), 1);
    // Both pages are shown again by now, so opening the menu finds nothing to add and the count
    // stays at one.
    form.restoreMenuClick(&form);
    EXPECT_EQ(form.mitemRestore->Count(), 1);
}

// Sees what the close did before the settings are written.
class ClosingForm : public TMainForm {
public:
    using TMainForm::TMainForm;
    // Starts at -1 so that a close that never saved the settings can be told from one that found
    // some number of pages.
    int pagesBeforeSettings = -1;
    bool languageBeforeSettings = false;
    void SaveSettings() override
    {
        pagesBeforeSettings = pagerMain->PageCount();
        TRegistry registry;
        registry.OpenKey(QString::fromLatin1(TRegistry::kProductKey), false);
        // Read before the base class writes anything, so a value found here was stored by an
        // earlier step of the close.
        languageBeforeSettings = registry.ReadString(QStringLiteral("lang")).has_value();
        TMainForm::SaveSettings();
    }
};

TEST(MainFormClose, ResultPagesGoFirstThenTheLanguageAndTheSettings)
{
    CleanSettings clean;
    ScriptedModal modal;
    PlainMaker maker;
    ClosingForm form{nullptr, &maker};
    // Gives the window a description under number 41; after the close it is looked up in the
    // language under the three-digit key `041`.
    form.undoRedo.AddDesc(41, "Switch check box", "");
    const QPointer<TFrameSol> frame = AddSolPage(form, q6dStateFinished);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Removes what was stored up to now, so the language and the width found later must come from
    // the close itself.
    ClearSettings();

    form.close();
    EXPECT_FALSE(frame);
    EXPECT_EQ(form.pagesBeforeSettings, 1);
    EXPECT_TRUE(form.languageBeforeSettings);
    EXPECT_FALSE(CurrentLanguage(form.langs)->others["undo_redo"]["041"].name.empty());
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(QString::fromLatin1(TRegistry::kProductKey) + QStringLiteral("\\Location"), false));
    EXPECT_EQ(registry.ReadInteger(QStringLiteral("MainWidth")), form.width());
}

}  // namespace
