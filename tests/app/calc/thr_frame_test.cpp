/*
 * Exercises TFrameThr, the progress frame between a TQ6DThread worker and its owning page, with
 * real workers and with direct handler calls. Start, Cancel, Stop and button clicks go into the
 * frame, which steers the worker and reports each change of state through the owner's SetState.
 * Log lines and results pass on to the owner, while progress and depth stay in the frame until a
 * timer tick relays them. Alerts travel through FakeHost to the alert window, where AlertRunner
 * answers. Worker reports arrive as events are processed, so the tests wait by pumping events.
 */
#include "app/calc/thr_frame.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QSet>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/alerts/alert_form.h"
#include "app/calc/calc_host.h"
#include "app/calc/q6d_thread.h"
#include "app/grids/grid_texts.h"
#include "app/lang/lang.h"
#include "app/platform/folders.h"
#include "app/platform/html_label.h"
#include "app/platform/image_list.h"
#include "app/platform/pager.h"
#include "app/platform/progress_bar.h"
#include "app/platform/timer.h"
#include "core/method.h"
#include "core/xmllogger.h"
#include "support/last_reports.h"
#include "job/objective.h"
#include "support/scripted_modal.h"
#include "support/event_wait.h"
#include "support/alert_runner.h"
#include "support/held_alg.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;

// An upper bound for a wait, not an expected duration: the waits below end as soon as their
// condition holds.
constexpr int kHangMs = testsupport::kWorkBoundMs;

// The solution or report page: keeps the state and records what reaches it.
class FakeOwner final : public Q6DProcess {
public:
    // Not owned. Start, Cancel and Stop use it without a check, so it has to point to a live frame
    // whenever one of them is called.
    TFrameThr* frame = nullptr;
    char state = q6dStateNew;
    std::vector<char> states;
    std::vector<std::string> lines;
    // Pairs of value and page id, in order of arrival. The frame fills them on its timer ticks,
    // not when the worker reports.
    std::vector<std::pair<int, int>> progress, depths;
    std::vector<std::string> finished;
    int results = 0;
    Ptr<Solution> solution;
    Ptr<Report> report;
    std::function<void()> onLine;

    QString GetLogName() override { return QStringLiteral("frame"); }
    void OnCancelled(int) override {}
    int OnProgress(int percent, int pageId) override
    {
        progress.emplace_back(percent, pageId);
        return 0;
    }
    void OnDepth(int depth, int pageId) override { depths.emplace_back(depth, pageId); }
    void OnLogLine(const std::string& line, char) override
    {
        lines.push_back(line);
        // Runs after the line is stored, so a callback that looks at lines.size() already counts
        // the current line. The callback may act on the frame, as the pausing tests do.
        if (onLine) onLine();
    }
    void OnServerError(const SoapError&) override {}
    void OnResult(Solution* sol, Report* rep, int) override
    {
        // Held in Ptr members, so a test can still look at both objects after the worker has gone.
        solution = sol;
        report = rep;
        ++results;
    }
    void OnPicture(const std::string&, int, int, const StepStyle&, double) override {}
    char GetState() override { return state; }
    void SetState(char s) override
    {
        state = s;
        // Each call is recorded, even one that repeats the state, so a test can compare the whole
        // path and not just where it ended.
        states.push_back(s);
    }
    // As a page frame: shows its progress frame and starts it.
    void Start(Solution* sol, Report* rep) override
    {
        frame->show();
        frame->Start(sol, rep);
    }
    void Cancel() override { frame->Cancel(); }
    void Stop() override { frame->Stop(); }
    void Finish(const std::string& text) override { finished.push_back(text); }

    // What the worker sends; the timer's relays are not counted.
    size_t Reports() const { return lines.size() + static_cast<size_t>(results); }
};

// One call of CalcAlert with its arguments, kept apart from what the alert window showed.
struct Alert {
    std::string key, text;
    std::int32_t type;
};

// The main window's part: the toggle, and alerts through the alert window.
class FakeHost final : public ICalcHost {
public:
    // The host registers itself for its lifetime and takes itself out on destruction, so one
    // FakeHost at a time may exist.
    FakeHost() { SetCalcHost(this); }
    ~FakeHost() { SetCalcHost(nullptr); }
    bool server = false;
    // With a debug level every line reaches the owner.
    std::int32_t debugLevel = 0;
    std::vector<Alert> alerts;

    bool ServerToggled() override { return server; }
    std::int32_t CalcDebugLevel() override { return debugLevel; }
    std::int32_t CalcAlert(const std::string& key, const std::string& text, std::int32_t type) override
    {
        alerts.push_back({key, text, type});
        // The alert is recorded first, so it counts even without an alert window; in that case the
        // answer is Cancel, the one that agrees to nothing.
        return AlertForm ? AlertForm->Execute(key, text, type) : kAnswerCancel;
    }
    std::string ServerErrorText(const std::string&, const std::string& defaultText) override { return defaultText; }
};

// Pumps the event loop while waiting. A plain sleep on this thread would keep the worker's reports
// from being delivered, and the condition might never come true.
bool WaitUntil(const std::function<bool()>& done, int ms = kHangMs) { return ProcessEventsUntil(done, ms); }

// The frame's own thread pointer cannot serve here, because a worker may still be winding down
// after its frame has been destroyed.
bool WaitNoWorker()
{
    return WaitUntil([] { return TQ6DThread::Running() == 0; });
}

// Gives each test a fresh host, alert window, page, owner and loaded task. The frames are locals
// of the tests, so they are destroyed before the page and owner they refer to.
class FrameThrTest : public ::testing::Test {
protected:
    FrameThrTest()
    {
        // As the main window does at start: the hints' English defaults.
        RegisterGridTexts();
        langs.emplace_back("en");
        langs.current = 0;
        job = Ptr<Objective>(new Objective);
        // A fatal ASSERT cannot be used in a constructor, so a failed load is reported here and
        // the test body still runs.
        EXPECT_EQ(job->Load(QUADROVA_ENGINE_TEST_DATA "/small_task.q6d", kPartData), kStreamOk);
    }
    // The destructor body runs before the members are destroyed, so the workers are told to stop
    // while host, owner and task still exist.
    ~FrameThrTest() override { TQ6DThread::StopAll(); }

    // A frame of the owner on a plain page.
    std::unique_ptr<TFrameThr> MakeFrame(QWidget* parent = nullptr)
    {
        // The frame has a Qt parent and a unique_ptr at once. That works because the pointer goes
        // first: a deleted child takes itself out of its parent's list, so the page does not
        // delete it again.
        auto frame = std::make_unique<TFrameThr>(parent ? parent : &page, &owner);
        // The newest frame becomes the one that the owner's Start, Cancel and Stop reach.
        owner.frame = frame.get();
        return frame;
    }
    // With a deadline that only a hang passes.
    Ptr<Solution> NewCalculation()
    {
        const Ptr<Solution> calc = job->NewSolution("frame");
        calc->SetDeadline(CurrentTime() + 600);
        return calc;
    }
    // One that runs until it is stopped, so the test acts while it runs.
    Ptr<Solution> HeldCalculation()
    {
        const Ptr<Solution> calc = NewCalculation();
        // The solution shares the fixture's heldAlg, which lets the test read its report counter
        // while the worker is running.
        calc->alg = heldAlg;
        return calc;
    }

    // Members are destroyed in reverse order, so the host, declared first, goes last and stays
    // registered while the alert window, page and owner are taken down.
    FakeHost host;
    AlertRunner runner;
    LangMulti langs;
    TImageList images;
    TAlertForm alertForm{langs, &images};
    QWidget page;
    FakeOwner owner;
    Ptr<Objective> job;
    Ptr<testsupport::HeldAlg> heldAlg{new testsupport::HeldAlg};
};

TEST_F(FrameThrTest, RunsToTheEndAndHandsTheResultToTheOwner)
{
    // Without a debug level no lines would reach the owner, and the check for received lines at
    // the end would fail.
    host.debugLevel = 1;
    page.resize(451, 304);
    page.show();
    std::unique_ptr<TFrameThr> frame = MakeFrame();
    // Hidden on purpose, so that the visibility check below proves that the start showed it.
    frame->hide();
    const Ptr<Solution> calc = NewCalculation();
    owner.Start(calc.get(), nullptr);
    EXPECT_TRUE(frame->isVisible());
    ASSERT_TRUE(frame->thread);
    EXPECT_FALSE(frame->btnPause->isHidden());
    EXPECT_TRUE(frame->btnPlay->isHidden());

    // The frame drops its thread pointer when the run has ended, which makes an empty pointer the
    // sign of completion throughout these tests.
    ASSERT_TRUE(WaitUntil([&] { return !frame->thread; }));
    EXPECT_EQ(owner.states, (std::vector<char>{q6dStateRunning, q6dStateFinished}));
    // Finish is called once with an empty text, and no alert was shown: the run ended without an
    // error.
    EXPECT_EQ(owner.finished, std::vector<std::string>{""});
    EXPECT_EQ(owner.results, 1);
    EXPECT_EQ(owner.solution.get(), calc.get());
    EXPECT_EQ(calc->status_value, Solution::kPacked);
    EXPECT_FALSE(owner.lines.empty());
    EXPECT_TRUE(runner.shown.empty());
    EXPECT_TRUE(WaitNoWorker());
}

TEST_F(FrameThrTest, PauseHoldsPlayContinuesStopEndsCancelled)
{
    host.debugLevel = 1;
    std::unique_ptr<TFrameThr> frame = MakeFrame();
    // With the timer off, whatever reaches the owner comes from the worker.
    frame->timerUpdate->SetEnabled(false);
    owner.onLine = [&] {
        // Pauses from inside the delivery of every third line. The state check keeps a line that
        // arrives during a pause from pausing again.
        if (owner.state == q6dStateRunning && owner.lines.size() % 3 == 0) frame->btnPauseClick(nullptr);
    };
    const Ptr<Solution> calc = HeldCalculation();
    owner.Start(calc.get(), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return owner.state == q6dStatePaused; }));
    size_t held = owner.Reports();
    QTest::qWait(300);
    // The wait processes events, so a report that slipped past the pause would be delivered and
    // counted here.
    EXPECT_EQ(owner.Reports(), held);
    EXPECT_FALSE(frame->btnPlay->isHidden());
    EXPECT_TRUE(frame->btnPause->isHidden());

    frame->btnPlayClick(frame->btnPlay);
    EXPECT_EQ(owner.state, q6dStateRunning);
    ASSERT_TRUE(WaitUntil([&] { return owner.state == q6dStatePaused && owner.Reports() > held; }));

    held = owner.Reports();
    // Stop puts a paused run back to running before it ends. With the callback still in place, the
    // next third line would pause it again and the wait below would not finish.
    owner.onLine = nullptr;
    owner.Stop();
    ASSERT_TRUE(WaitUntil([&] { return !frame->thread; }));
    EXPECT_EQ(owner.state, q6dStateCancelled);
    // Running, paused by a line, continued by Play, paused again, set running by Stop so that the
    // worker can wake, then cancelled: 1, 2, 1, 2, 1, 4.
    EXPECT_EQ(owner.states, (std::vector<char>{1, 2, 1, 2, 1, 4}));
    EXPECT_EQ(calc->status_value, Solution::kCanceled);
    // A cancelled run hands over no result and does not call Finish, unlike one that reaches its
    // end.
    EXPECT_TRUE(owner.finished.empty());
    EXPECT_EQ(owner.results, 0);
    EXPECT_TRUE(host.alerts.empty());
    EXPECT_TRUE(runner.shown.empty());
}


// The frame as the worker's receiver, counting every report that reaches it.
class CountingFrame final : public TFrameThr {
public:
    using TFrameThr::TFrameThr;
    // Raised before the base class sees the report, so it counts what reached the frame whether or
    // not the frame passes it on. Results and server errors are not counted.
    int reports = 0;
    int OnProgress(int percent, int pageId) override
    {
        ++reports;
        return TFrameThr::OnProgress(percent, pageId);
    }
    void OnDepth(int value, int pageId) override
    {
        ++reports;
        TFrameThr::OnDepth(value, pageId);
    }
    void OnLogLine(const std::string& line, char level) override
    {
        ++reports;
        TFrameThr::OnLogLine(line, level);
    }
};

// The user's Pause, Play and the page's Stop on a real worker; then a whole
// run, after which the bars show what the last report said. How long a
// pause and a stop take is calc_thread_bench's figure; here each must act at
// the worker's next report.
TEST_F(FrameThrTest, RealWorkerHoldsAndStopsAtItsNextReportAndEndsWithTheLastReports)
{
    // With a debug level every line reaches the page; on the user's default
    // path (no log folder, no debug level) only progress and depth do.
    for (const bool debugPath : {true, false}) {
        SCOPED_TRACE(debugPath ? "debug level" : "default path");
        host.debugLevel = debugPath ? 1 : 0;
        // A log folder left by an earlier run would take this pass off the default path.
        if (!debugPath) QDir(UserDataFolder() + QStringLiteral("/log")).removeRecursively();
        // The owner lives through both passes, and the first one left it finished.
        owner.state = q6dStateNew;
        page.resize(451, 304);
        page.show();
        auto frame = std::make_unique<CountingFrame>(&page, &owner);
        owner.frame = frame.get();
        // Each pass needs its own algorithm with a fresh report counter, and it has to be in place
        // before HeldCalculation hands it to the solution.
        heldAlg = Ptr<testsupport::HeldAlg>(new testsupport::HeldAlg);
        owner.Start(HeldCalculation().get(), nullptr);
        ASSERT_TRUE(WaitUntil([&] { return frame->reports > 0 && frame->progress > 0; }));

        frame->btnPause->click();
        // The report under way may still pass the gate; the next one holds.
        const int pausedAt = heldAlg->reports;
        EXPECT_EQ(owner.state, q6dStatePaused);
        // Held is no event: looked at as events are processed.
        ASSERT_TRUE(WaitUntil([&] { return frame->thread->IsHeld(); }));
        const int heldAt = heldAlg->reports;
        std::cout << "pause held the worker " << heldAt - pausedAt << " reports later" << std::endl;
        // If the counter read 7 at the click, report 8 may still be made, but a ninth would mean
        // that the pause was missed.
        EXPECT_LE(heldAt, pausedAt + 1);
        const int shown = frame->reports;
        const size_t lines = owner.lines.size();
        QTest::qWait(400);
        // Three counters have to stand still: what the frame received, what the owner was shown
        // and what the worker produced.
        EXPECT_EQ(frame->reports, shown);
        EXPECT_EQ(owner.lines.size(), lines);
        EXPECT_EQ(heldAlg->reports, heldAt);
        EXPECT_TRUE(frame->thread->IsHeld());

        frame->btnPlay->click();
        EXPECT_EQ(owner.state, q6dStateRunning);
        // Lines kept from before the pause may reach the page before the
        // worker has woken: it runs again once it has made a report.
        ASSERT_TRUE(WaitUntil([&] { return frame->reports > shown && heldAlg->reports > heldAt; }));
        EXPECT_FALSE(frame->thread->IsHeld());

        owner.Stop();
        const int stoppedAt = heldAlg->reports;
        ASSERT_TRUE(WaitUntil([&] { return !frame->thread; }));
        std::cout << "stop ended the worker " << heldAlg->reports - stoppedAt << " reports later" << std::endl;
        // The same limit as for the pause: one report may be under way when the stop is asked for,
        // and none may follow it.
        EXPECT_LE(heldAlg->reports, stoppedAt + 1);
        EXPECT_EQ(owner.state, q6dStateCancelled);

        // A whole run of the quick task.
        ASSERT_TRUE(job->SetSpeed(0));
        // The same task is calculated on the test's own thread, with a logger that keeps the last
        // report. Its percent and depth are what the frame has to end with.
        const Ptr<Solution> reference = NewCalculation();
        const Ptr<LastReportsLogger> logger(new LastReportsLogger);
        logger->Open(true, false, false);
        reference->SetLogger(Ptr<ILogger>(logger.get()));
        reference->Calculate();
        // The logger is detached before it is closed, so the solution cannot write to a closed
        // log.
        reference->SetLogger(Ptr<ILogger>());
        logger->Close(true, false, false);
        ASSERT_EQ(logger->last.percent, 100);

        // The first frame is still alive here, so the owner is pointed at the second before it
        // starts anything.
        auto second = std::make_unique<CountingFrame>(&page, &owner);
        owner.frame = second.get();
        owner.state = q6dStateNew;
        owner.Start(NewCalculation().get(), nullptr);
        ASSERT_TRUE(WaitUntil([&] { return !second->thread; }));
        EXPECT_EQ(owner.state, q6dStateFinished);
        EXPECT_EQ(second->progress, logger->last.percent);
        EXPECT_EQ(second->depth, logger->last.depth);
        // The final report may come after the last timer tick, so one tick is made by hand. It
        // moves both bars and also relays the values to the owner.
        second->timerUpdateTimer(second->timerUpdate);
        EXPECT_EQ(second->pbarProgress->Position(), logger->last.percent);
        EXPECT_EQ(second->pbarDeep->Position(), logger->last.depth);
        EXPECT_EQ(owner.progress.back(), std::make_pair(logger->last.percent, kQ6DPageId));
        EXPECT_EQ(owner.depths.back(), std::make_pair(logger->last.depth, kQ6DPageId));
    }
}

TEST_F(FrameThrTest, DestroyedWhileRunningNothingArrivesAfterwards)
{
    host.debugLevel = 1;
    std::unique_ptr<TFrameThr> frame = MakeFrame();
    owner.Start(HeldCalculation().get(), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return owner.lines.size() >= 3; }));
    frame.reset();
    // The owner would otherwise keep a dangling pointer to the destroyed frame.
    owner.frame = nullptr;
    // Taken after the frame is gone: what its destructor may deliver is accepted, and just later
    // arrivals fail the test.
    const size_t reports = owner.Reports();
    const std::vector<char> states = owner.states;
    // Waiting for the worker to end also processes events, so a report still queued for the dead
    // frame would surface before the counts are compared.
    ASSERT_TRUE(WaitNoWorker());
    EXPECT_EQ(owner.Reports(), reports);
    EXPECT_EQ(owner.states, states);
    EXPECT_TRUE(owner.finished.empty());
}

TEST_F(FrameThrTest, ControlsByStateAndCommand)
{
    TPager pager(nullptr, QStringLiteral("pager"), nullptr);
    TPagerPage first(&pager, &pager, QStringLiteral("first"));
    TPagerPage calcPage(&pager, &pager, QStringLiteral("calc"));
    // A plain widget that is no pager page, for the case where Cancel has no tab to hide.
    QWidget offPage;
    std::unique_ptr<TFrameThr> frame = MakeFrame(&calcPage);
    frame->timerUpdate->SetEnabled(false);
    owner.Start(HeldCalculation().get(), nullptr);
    ASSERT_TRUE(frame->thread);

    enum Command { Play, Pause, CancelIt, StopIt };
    // State, command and parent go in; the rest is expected afterwards. The last field tells
    // whether the worker is still paused, and each case starts with it paused.
    struct Case {
        char state;
        Command command;
        bool onPage;
        char after;
        bool playShown;
        bool tabShown;
        bool paused;
    };
    // Only Play from state 2 releases the worker; from 1, 3 or 4 it changes nothing. Pause and
    // Cancel turn 1 into 2 and leave other states alone. Cancel also hides the tab, but only when
    // the frame sits on a pager page.
    const Case cases[] = {
        {1, Play, true, 1, false, true, true},      {3, Play, true, 3, true, true, true},
        {4, Play, true, 4, true, true, true},       {2, Play, true, 1, false, true, false},
        {1, Pause, true, 2, true, true, true},      {0, Pause, true, 0, true, true, true},
        {2, Pause, true, 2, true, true, true},      {3, Pause, true, 3, true, true, true},
        {1, CancelIt, true, 2, true, false, true},  {2, CancelIt, true, 2, true, false, true},
        {3, CancelIt, true, 3, true, false, true},  {1, CancelIt, false, 2, true, true, true},
        {3, StopIt, true, 3, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << int(c.state) << " command " << c.command << " on page "
                                        << c.onPage);
        // Reparenting hides a widget, which is why the checks below use isHidden: it tells whether
        // a button itself was hidden, not whether it can be seen.
        frame->setParent(c.onPage ? static_cast<QWidget*>(&calcPage) : &offPage);
        // A Cancel in the case before may have hidden the tab and moved the pager to its first
        // page.
        calcPage.SetTabVisible(true);
        pager.SetActivePageIndex(calcPage.PageIndex());
        owner.state = c.state;
        // Paused in each case, even for state 1, so that IsPaused afterwards shows whether the
        // command let the worker go.
        frame->thread->Pause();
        // The buttons are set to fit the state by hand, because the state was written straight
        // into the owner and the frame did not see it change.
        frame->btnPlay->setVisible(c.state != q6dStateRunning);
        frame->btnPause->setVisible(c.state == q6dStateRunning);
        switch (c.command) {
        case Play: frame->btnPlayClick(frame->btnPlay); break;
        case Pause: frame->btnPauseClick(frame->btnPause); break;
        case CancelIt: owner.Cancel(); break;
        case StopIt: owner.Stop(); break;
        }
        EXPECT_EQ(owner.state, c.after);
        EXPECT_EQ(!frame->btnPlay->isHidden(), c.playShown);
        EXPECT_EQ(frame->btnPause->isHidden(), c.playShown);
        EXPECT_EQ(calcPage.TabVisible(), c.tabShown);
        // When the calculation's tab is hidden, the pager falls back to page 0.
        EXPECT_EQ(pager.ActivePageIndex(), c.tabShown ? calcPage.PageIndex() : 0);
        EXPECT_EQ(frame->thread->IsPaused(), c.paused);
        EXPECT_FALSE(frame->thread->IsStopped());
    }
    frame->setParent(&page);
    // The last case left state 3, in which Stop does nothing; from the paused state it really ends
    // the worker.
    owner.state = q6dStatePaused;
    owner.Stop();
    // The stop request is visible at once, while the thread itself ends later and is waited for.
    EXPECT_TRUE(frame->thread->IsStopped());
    ASSERT_TRUE(WaitUntil([&] { return !frame->thread; }));
    EXPECT_EQ(owner.state, q6dStateCancelled);

    // Without owner nothing is relayed, and the state reads 0.
    TFrameThr alone(&page, nullptr);
    EXPECT_TRUE(alone.GetLogName().isEmpty());
    EXPECT_EQ(alone.GetState(), q6dStateNew);
    alone.SetState(q6dStateRunning);
    EXPECT_EQ(alone.GetState(), q6dStateNew);
    alone.OnLogLine("<l>line</l>", q6dLogMessage);
    alone.OnResult(nullptr, nullptr, kQ6DPageId);
    alone.OnPicture("q6d:scheme", 10, 10, StepStyle(), 1.0);
    alone.timerUpdateTimer(nullptr);
    alone.Finish("text");
    EXPECT_TRUE(runner.shown.empty());
}

TEST_F(FrameThrTest, BarsMoveOnTicksAndTheLayoutFollowsTheFrame)
{
    std::unique_ptr<TFrameThr> frame = MakeFrame();
    frame->timerUpdate->SetEnabled(false);
    EXPECT_EQ(frame->timerUpdate->Interval(), 1000);
    frame->OnProgress(55, kQ6DPageId);
    frame->OnDepth(13, kQ6DPageId);
    // A report alone moves nothing: the frame keeps 55 and 13, and neither the bars nor the owner
    // learn of them before a tick.
    EXPECT_EQ(frame->pbarProgress->Position(), 0);
    EXPECT_EQ(frame->pbarDeep->Position(), 0);
    EXPECT_TRUE(owner.progress.empty());
    for (int tick = 0; tick < 2; ++tick) frame->timerUpdateTimer(frame->timerUpdate);
    EXPECT_EQ(frame->pbarProgress->value(), 55);
    EXPECT_EQ(frame->pbarDeep->Position(), 13);
    // Position gives the depth itself, while the drawn value has reached the bar's maximum.
    EXPECT_EQ(frame->pbarDeep->value(), frame->pbarDeep->maximum());
    // Each tick relays the stored values again, even unchanged, so two ticks give two equal pairs.
    EXPECT_EQ(owner.progress, (std::vector<std::pair<int, int>>{{55, 0}, {55, 0}}));
    EXPECT_EQ(owner.depths, (std::vector<std::pair<int, int>>{{13, 0}, {13, 0}}));

    // The colour changes at 40 % and at 80 %.
    QSet<QRgb> colours;
    // Each pair holds a percent and another percent that must share its colour: 39 goes with 0, 79
    // with 40, and 80 starts the third level.
    const std::pair<int, int> levels[] = {{39, 0}, {0, 0}, {40, 40}, {79, 40}, {80, 80}};
    for (const auto& [percent, same] : levels) {
        frame->OnProgress(percent, kQ6DPageId);
        frame->timerUpdateTimer(nullptr);
        const QRgb shown = frame->pbarProgress->palette().color(QPalette::Highlight).rgb();
        EXPECT_EQ(shown, TProgressBar::LevelColour(same).rgb()) << percent;
        colours.insert(shown);
    }
    // Five samples but three colours, which proves that the levels also differ from each other.
    EXPECT_EQ(colours.size(), 3);

    frame->resize(451, 304);
    frame->FrameResize(frame.get());
    // The panel is centred with integer division: (451 - 431) / 2 = 10 across and (304 - 129) / 2
    // = 87 down.
    EXPECT_EQ(frame->pnlProgress->geometry(), QRect(10, 87, 431, 129));
    EXPECT_EQ(frame->btnCancel->x(), 220);
    EXPECT_EQ(frame->btnPlay->x(), 49);
    // Play and Pause share one place, since one of them is hidden whenever the other is shown.
    EXPECT_EQ(frame->btnPause->x(), 49);
    frame->resize(451, 100);
    frame->FrameResize(nullptr);
    // Centring in a height of 100 would give a negative top, as the panel is 129 high, so the
    // position stops at 0.
    EXPECT_EQ(frame->pnlProgress->y(), 0);
    frame->resize(451, 304);
    frame->pbarDeep->hide();
    frame->FrameResize(nullptr);
    // Without the depth bar, Cancel stands alone in the middle of the panel: 215 - 80 = 135
    // instead of 220.
    EXPECT_EQ(frame->btnCancel->x(), 431 / 2 - 161 / 2);
}

// The error line as the worker's logger writes it.
std::string ErrorLine(const std::string& text)
{
    // CData takes care of text that itself contains "]]>", which would otherwise end the section
    // early.
    return "\t\t<e time=\"10:00:00\">" + XmlLogger::CData(text) + "</e>";
}

TEST_F(FrameThrTest, ErrorsOfTheRunAreShownBeforeTheOwnerFinishes)
{
    // The handlers are called directly and no worker is started. The key and text are what the
    // host receives, the html what the alert window shows.
    struct Case {
        const char* name;
        std::function<void(TFrameThr&)> run;
        std::string key;
        std::string text;
        QString html;
        int progressAfter;
    };
    SoapError server;
    server.address = "https://calc.other.example/soap";
    server.user = "ann";
    server.text = "Quota used up";
    const Case cases[] = {
        {"two error lines",
         [](TFrameThr& f) {
             // Of two error lines the later one is shown, and the ordinary message between them
             // does not replace an error. Markup in the text is escaped, so the user reads <b> as
             // typed.
             f.OnLogLine(ErrorLine("first failure"), q6dLogError);
             f.OnLogLine("<l><![CDATA[a message]]></l>", q6dLogMessage);
             f.OnLogLine(ErrorLine("bad <b>size</b> & ]]> end"), q6dLogError);
         },
         "", "bad &lt;b&gt;size&lt;/b&gt; &amp; ]]&gt; end",
         QStringLiteral("bad &lt;b&gt;size&lt;/b&gt; &amp; ]]&gt; end"), 1000},
        {"failed progress", [](TFrameThr& f) { f.OnProgress(1000, kQ6DPageId); }, "calc_error",
         "Incorrect result of calculation.", QStringLiteral("Incorrect result of calculation."), 1000},
        {"server error", [&](TFrameThr& f) { f.OnServerError(server); }, "", server.what(),
         QString::fromUtf8(server.what()), 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Host, runner and owner are shared by all cases, so their records are emptied before
        // each.
        host.alerts.clear();
        runner.shown.clear();
        owner.finished.clear();
        // A new frame for each case, as a frame remembers the error it was given.
        std::unique_ptr<TFrameThr> frame = MakeFrame();
        c.run(*frame);
        // Finish brings up the remembered error as a single alert and still passes its own text on
        // to the owner.
        frame->Finish("done");
        ASSERT_EQ(host.alerts.size(), 1u);
        EXPECT_EQ(host.alerts[0].key, c.key);
        EXPECT_EQ(host.alerts[0].text, c.text);
        EXPECT_EQ(host.alerts[0].type, kAlertOk);
        ASSERT_EQ(runner.shown.size(), 1u);
        EXPECT_EQ(runner.shown[0], c.html);
        // Each kind of error leaves the progress at 1000, the same value that itself reports a
        // failed calculation.
        EXPECT_EQ(frame->progress, c.progressAfter);
        EXPECT_EQ(owner.finished, std::vector<std::string>{"done"});
    }
}

TEST_F(FrameThrTest, LogLineTextIsTheElementsCharacterData)
{
    // Both CDATA and entities are decoded, so "&#33;" becomes "!", and attributes are dropped. A
    // line that is no element comes back whole, and an empty element gives an empty text.
    const std::pair<std::string, std::string> cases[] = {
        {ErrorLine("plain"), "plain"},
        {ErrorLine("x]]>y"), "x]]>y"},
        {"<e prg=\" 50.00%\">a &amp; b&#33;</e>", "a & b!"},
        {"Calculation stopped by an exception: broken", "Calculation stopped by an exception: broken"},
        {"<e></e>", ""},
    };
    for (const auto& [line, text] : cases) {
        EXPECT_EQ(LogLineText(line), text) << line;
    }
}

TEST_F(FrameThrTest, ServerToggleQueueTextAndRemoteCancel)
{
    host.server = true;
    std::unique_ptr<TFrameThr> frame = MakeFrame();
    frame->timerUpdate->SetEnabled(false);
    owner.Start(NewCalculation().get(), nullptr);
    // With the server toggle on, starting a solution creates no local worker and leaves the state
    // untouched.
    EXPECT_FALSE(frame->thread);
    EXPECT_EQ(owner.state, q6dStateNew);

    // A report page runs its worker all the same; without a solution it ends at once.
    owner.Start(nullptr, new Report);
    ASSERT_TRUE(frame->thread);
    ASSERT_TRUE(WaitUntil([&] { return !frame->thread; }));
    EXPECT_EQ(owner.state, q6dStateFinished);

    TextSection& others = GridTextLanguage().others;
    // Emptied so that the frame has to put its default text back, which is checked after the loop.
    others["online"]["in_queue"].name.clear();
    // With the toggle on, zero and negative values mean waiting in the queue: the label takes the
    // bar's place, and the value is returned unchanged.
    for (const int queued : {0, -2, 0}) {
        EXPECT_EQ(frame->OnProgress(queued, kQ6DPageId), queued);
        EXPECT_TRUE(frame->pbarProgress->isHidden());
        EXPECT_FALSE(frame->labProgress->isHidden());
        EXPECT_EQ(frame->labProgress->text(), QStringLiteral("task in queue of calculations ..."));
    }
    EXPECT_EQ(others["online"]["in_queue"].name, "task in queue of calculations ...");
    // The first positive percent brings the bar back.
    frame->OnProgress(4, kQ6DPageId);
    EXPECT_FALSE(frame->pbarProgress->isHidden());
    EXPECT_TRUE(frame->labProgress->isHidden());
    host.server = false;
    // The same zero with the toggle off is ordinary progress, so the bar stays.
    frame->OnProgress(0, kQ6DPageId);
    EXPECT_FALSE(frame->pbarProgress->isHidden());

    // The remote display: only the user's Cancel asks, and only Yes cancels.
    frame->pbarDeep->hide();
    // Hiding the depth bar is enough to turn the frame into a remote display.
    ASSERT_TRUE(frame->RemoteDisplay());
    frame->Cancel();
    // Cancel called by the page asks nothing; the question belongs to the button.
    EXPECT_TRUE(host.alerts.empty());
    // Used up in order: the first click is answered with No, the second with Yes.
    runner.formAnswers = {kAnswerNo, kAnswerYes};
    frame->btnCancel->click();
    // After No the progress is still the 0 reported before.
    EXPECT_EQ(frame->progress, 0);
    frame->btnCancelClick(frame->btnCancel);
    ASSERT_EQ(host.alerts.size(), 2u);
    EXPECT_EQ(host.alerts[1].key, "cancel_remote");
    EXPECT_EQ(host.alerts[1].text, "Cancel remote calculation on server?");
    EXPECT_EQ(host.alerts[1].type, kAlertYesNo);
    EXPECT_EQ(frame->progress, kQ6DCancelRemote);
    // Once confirmed, the cancel code sticks: a later 50 does not overwrite it, and the caller
    // gets the code back as the answer to its report.
    EXPECT_EQ(frame->OnProgress(50, kQ6DPageId), kQ6DCancelRemote);
    EXPECT_EQ(frame->progress, kQ6DCancelRemote);
    EXPECT_FALSE(frame->pbarProgress->isHidden());
}

TEST_F(FrameThrTest, TranslationHooksNameTheContainerAndSetTheCharset)
{
    std::unique_ptr<TFrameThr> frame = MakeFrame();
    // Creating the frame is enough to enter its title into the grid texts.
    EXPECT_EQ(GridTextLanguage().forms["FrameThr"].name, GetHintText(TFrameThr::kTitleHint));
    EXPECT_EQ(GetHintText(TFrameThr::kTitleHint), "Progress");
    TextContainer container;
    container.charset = 161;
    frame->ApplyTexts(container);
    // ApplyTexts works both ways: it writes the title into the container and takes the charset
    // from it for the controls' fonts.
    EXPECT_EQ(container.name, "Progress");
    for (QObject* control : std::vector<QObject*>{frame->pbarProgress, frame->pbarDeep, frame->btnCancel,
                                                  frame->btnPlay, frame->btnPause}) {
        EXPECT_EQ(FontCharset(control), 161) << control->objectName().toStdString();
    }
}

TEST_F(FrameThrTest, PictureOfAPausedCalculation)
{
    // The pause below hangs on log lines, which reach the owner only with a debug level here.
    host.debugLevel = 1;
    page.resize(451, 304);
    page.show();
    std::unique_ptr<TFrameThr> frame = MakeFrame();
    frame->timerUpdate->SetEnabled(false);
    owner.onLine = [&] {
        // Waits for some progress and some depth, so that neither bar is empty in the picture.
        if (owner.state == q6dStateRunning && frame->progress >= 10 && frame->depth > 0)
            frame->btnPauseClick(nullptr);
    };
    // Paused from a line the page was shown: the worker is far ahead by
    // then, but never at its end.
    owner.Start(HeldCalculation().get(), nullptr);
    frame->resize(page.size());
    // Also ends when the run is over, so a missed pause fails at the next check instead of using
    // up the whole time limit.
    ASSERT_TRUE(WaitUntil([&] { return owner.state == q6dStatePaused || !frame->thread; }));
    ASSERT_EQ(owner.state, q6dStatePaused);
    // The timer is off, so this tick is what brings the stored values into the bars.
    frame->timerUpdateTimer(nullptr);
    // The button checks below use isVisible, which needs the page really shown, not just its
    // children unhidden.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page, kHangMs));
    QCoreApplication::processEvents();

    const QString path = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/progress-frame.png");
    ASSERT_TRUE(frame->grab().save(path, "PNG"));
    std::cout << "progress frame picture: " << path.toStdString() << std::endl;
    EXPECT_EQ(QImage(path).size(), frame->size());
    EXPECT_GT(frame->pbarProgress->value(), 0);
    EXPECT_GT(frame->pbarDeep->value(), 0);
    EXPECT_TRUE(frame->btnPlay->isVisible());
    EXPECT_TRUE(frame->btnCancel->isVisible());
    EXPECT_FALSE(frame->btnPause->isVisible());
    // Cleared before Stop, which sets the state back to running; a further line would otherwise
    // pause the worker again.
    owner.onLine = nullptr;
    owner.Stop();
    ASSERT_TRUE(WaitUntil([&] { return !frame->thread; }));
}

}  // namespace
