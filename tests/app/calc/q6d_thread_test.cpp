#include "app/calc/q6d_thread.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/calc/log_texts.h"
#include "app/platform/folders.h"
#include "core/method.h"
#include "job/objective.h"
#include "managers/block_combiner.h"
#include "support/xmllint.h"
#include "support/event_wait.h"
#include "support/held_alg.h"
#include "support/last_reports.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;

// Generous: only a hang should ever reach it.
constexpr int kHangMs = testsupport::kWorkBoundMs;

struct Event {
    std::string kind;  // depth, line, progress, result, cancelled, picture
    int value = 0;     // depth, percent, level or page id
    std::string text;  // line or picture source
};

// The page: records every report, checks that it runs on the window thread,
// and keeps what OnResult hands over. A hook may act inside a report.
class Recorder final : public Q6DCallback {
public:
    QString logName;
    int logNameCalls = 0;
    std::vector<Event> events;
    bool offWindowThread = false;
    Ptr<Solution> solution;
    Ptr<Report> report;
    bool resultNull = false;
    std::vector<StepStyle> styles;
    // the report whose copy the pictures render from while the worker waits
    Report* building = nullptr;
    size_t elementsSeenByPictures = 0;
    std::function<void(Recorder&)> hook;

    QString GetLogName() override
    {
        Check();
        ++logNameCalls;
        return logName;
    }
    void OnCancelled(int pageId) override { Add({"cancelled", pageId, {}}); }
    int OnProgress(int percent, int) override
    {
        Add({"progress", percent, {}});
        return 0;
    }
    void OnDepth(int depth, int) override { Add({"depth", depth, {}}); }
    void OnLogLine(const std::string& line, char level) override { Add({"line", level, line}); }
    void OnServerError(const SoapError&) override { Add({"server", 0, {}}); }
    void OnResult(Solution* sol, Report* rep, int pageId) override
    {
        solution = sol;
        report = rep;
        resultNull = sol == nullptr;
        Add({"result", pageId, {}});
    }
    void OnPicture(const std::string& source, int, int, const StepStyle& style, double) override
    {
        styles.push_back(style);
        if (building && building->sol) elementsSeenByPictures = building->sol->GetElements().size();
        Add({"picture", 0, source});
    }

    size_t Count(const std::string& kind) const
    {
        size_t n = 0;
        for (const Event& e : events) n += e.kind == kind;
        return n;
    }
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (const Event& e : events)
            if (e.kind == "line") lines.push_back(e.text);
        return lines;
    }

private:
    void Check()
    {
        if (QThread::currentThread() != qApp->thread()) offWindowThread = true;
    }
    void Add(Event e)
    {
        Check();
        events.push_back(std::move(e));
        if (hook) hook(*this);
    }
};

// The user's log folder, made afresh or removed.
QString LogFolder() { return UserDataFolder() + QStringLiteral("/log"); }
void MakeLogFolder(bool exists)
{
    QDir(LogFolder()).removeRecursively();
    if (exists) QDir().mkpath(LogFolder());
}
std::string ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}
std::vector<std::string> FileLines(const QString& path)
{
    std::vector<std::string> lines;
    const std::string text = ReadFile(path);
    size_t from = 0;
    for (size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1)
        lines.push_back(text.substr(from, at - from));
    return lines;
}

Ptr<Objective> SmallJob()
{
    const Ptr<Objective> job(new Objective);
    EXPECT_EQ(job->Load(QUADROVA_ENGINE_TEST_DATA "/small_task.q6d", kPartData), kStreamOk);
    return job;
}

// With a deadline that only a hang passes.
Ptr<Solution> NewCalculation(const Ptr<Objective>& job)
{
    const Ptr<Solution> calc = job->NewSolution("worker");
    calc->SetDeadline(CurrentTime() + 600);
    return calc;
}

LastReports LastReportsOf(const Ptr<Objective>& job)
{
    const Ptr<Solution> calc = NewCalculation(job);
    const Ptr<LastReportsLogger> logger(new LastReportsLogger);
    logger->Open(true, false, false);
    calc->SetLogger(Ptr<ILogger>(logger.get()));
    calc->Calculate();
    calc->SetLogger(Ptr<ILogger>());
    logger->Close(true, false, false);
    return logger->last;
}

// A worker and what its end handler saw.
struct Worker {
    TQ6DThread* thread = nullptr;
    bool ended = false;
    char runState = -1;
};

std::unique_ptr<Worker> Launch(Recorder* receiver, const Ptr<Solution>& sol, const Ptr<Report>& rep = Ptr<Report>(),
                            int debugLevel = 0)
{
    auto run = std::make_unique<Worker>();
    run->thread = new TQ6DThread(receiver, kQ6DPageId, debugLevel);
    run->thread->SetJob(sol, rep);
    Worker* r = run.get();
    QObject::connect(run->thread, &TQ6DThread::Ended, [r](TQ6DThread* t) {
        r->ended = true;
        r->runState = t->RunState();
        r->thread = nullptr;
    });
    run->thread->Launch();
    return run;
}

bool WaitUntil(const std::function<bool()>& done, int ms = kHangMs) { return ProcessEventsUntil(done, ms); }

bool WaitEnd(Worker& run)
{
    return WaitUntil([&] { return run.ended && TQ6DThread::Running() == 0; });
}

class Q6DThreadTest : public ::testing::Test {
protected:
    void SetUp() override { MakeLogFolder(true); }
    // Deletes the ended workers, so the leak check sees only real leaks.
    void TearDown() override { TQ6DThread::StopAll(); }
};

TEST_F(Q6DThreadTest, CalculationReportsInOrderAndHandsOverItsSolution)
{
    Recorder rec;
    rec.logName = QStringLiteral("calc");
    Ptr<Objective> job = SmallJob();
    Solution* original = nullptr;
    std::unique_ptr<Worker> run;
    {
        Ptr<Solution> calc = NewCalculation(job);
        original = calc.get();
        run = Launch(&rec, calc);
    }  // the page gives up its reference when it starts
    ASSERT_TRUE(WaitEnd(*run));

    EXPECT_FALSE(rec.offWindowThread);
    EXPECT_EQ(run->runState, q6dStateFinished);
    ASSERT_FALSE(rec.events.empty());
    EXPECT_EQ(rec.events.back().kind, "result");
    EXPECT_EQ(rec.events.back().value, kQ6DPageId);
    EXPECT_EQ(rec.Count("result"), 1u);
    EXPECT_EQ(rec.Count("cancelled"), 0u);
    int maxPercent = -1, lastPercent = -1, lastDepth = -1;
    for (const Event& e : rec.events) {
        if (e.kind == "line") {
            EXPECT_FALSE(e.text.empty());
            EXPECT_GE(e.value, 0);
            EXPECT_LE(e.value, 2);
        }
        if (e.kind == "progress") {
            maxPercent = std::max(maxPercent, e.value);
            lastPercent = e.value;
        }
        if (e.kind == "depth") lastDepth = e.value;
    }
    EXPECT_EQ(maxPercent, 100);
    // What a receiver of every report would have been shown last.
    const LastReports last = LastReportsOf(job);
    EXPECT_EQ(lastPercent, last.percent);
    EXPECT_EQ(lastDepth, last.depth);

    // Handed over without being destroyed; the page's Ptr keeps it.
    ASSERT_TRUE(rec.solution);
    EXPECT_EQ(rec.solution.get(), original);
    EXPECT_EQ(rec.solution->RefCount(), 1);
    EXPECT_FALSE(rec.report);
    EXPECT_EQ(rec.solution->status_value, Solution::kPacked);
    ASSERT_FALSE(rec.solution->GetElements().empty());
    EXPECT_FALSE(rec.solution->GetLogger());

    // The whole document: declaration first, root last, every line the page
    // got, and well-formed in windows-1251.
    const QString path = TQ6DThread::LogFilePath(rec.logName);
    const std::vector<std::string> fileLines = FileLines(path);
    EXPECT_EQ(fileLines, rec.Lines());
    ASSERT_GE(fileLines.size(), 3u);
    EXPECT_EQ(fileLines.front(), "<?xml version=\"1.0\" encoding=\"windows-1251\"?>");
    EXPECT_EQ(fileLines.back(), "</kesl_log>");
    EXPECT_TRUE(XmllintAcceptsFile(path.toStdString()));

    // A second run of the page empties the file first.
    Recorder again;
    again.logName = rec.logName;
    std::unique_ptr<Worker> second = Launch(&again, NewCalculation(job));
    ASSERT_TRUE(WaitEnd(*second));
    EXPECT_EQ(FileLines(path), again.Lines());
    EXPECT_TRUE(XmllintAcceptsFile(path.toStdString()));
}

// Log file names: none for an empty name or a missing folder, always a plain
// file in the log folder, created under the umask.
TEST_F(Q6DThreadTest, LogFileLiesInTheLogFolderOrNowhere)
{
    struct Case {
        const char* name;
        bool folder;
        const char* file;  // expected file name in the log folder, or null
    };
    const Case cases[] = {
        {"", true, nullptr},
        {"page", false, nullptr},
        {"page", true, "page.log"},
        {"../../x", true, "____x.log"},
        {"a/b\x01" "c", true, "a_b_c.log"},
    };
    const mode_t oldMask = umask(027);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeLogFolder(c.folder);
        QFile::remove(UserDataFolder() + "/../x.log");
        Recorder rec;
        rec.logName = QString::fromUtf8(c.name);
        std::unique_ptr<Worker> run = Launch(&rec, Ptr<Solution>(new Solution));
        ASSERT_TRUE(WaitEnd(*run));
        // Without a file (and without a debug level) nobody wants the lines.
        if (c.file)
            EXPECT_GE(rec.Lines().size(), 3u);
        else
            EXPECT_TRUE(rec.Lines().empty());
        EXPECT_EQ(rec.Count("result"), 1u);
        EXPECT_FALSE(QFile::exists(UserDataFolder() + "/../x.log"));
        if (!c.folder) {
            EXPECT_FALSE(QDir(LogFolder()).exists());
            continue;
        }
        const QStringList files = QDir(LogFolder()).entryList(QDir::Files | QDir::Hidden);
        if (!c.file) {
            EXPECT_TRUE(files.isEmpty()) << files.join(',').toStdString();
            continue;
        }
        ASSERT_EQ(files, QStringList{QString::fromUtf8(c.file)});
        EXPECT_EQ(TQ6DThread::LogFilePath(rec.logName), LogFolder() + "/" + c.file);
        struct stat st {};
        ASSERT_EQ(stat(QFile::encodeName(LogFolder() + "/" + c.file).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u);
        EXPECT_EQ(FileLines(LogFolder() + "/" + c.file), rec.Lines());
    }
    umask(oldMask);
}

// A section that fails as no engine code should.
class BrokenReport : public Report {
public:
    std::string GetValue(const std::string&) override { throw std::runtime_error("broken section"); }
};

// Lines are kept for the page only while a log file or a debug level wants
// them; an error always reaches it (the progress frame shows it after the run).
TEST_F(Q6DThreadTest, LinesReachThePageForALogFileOrADebugLevelErrorsAlways)
{
    struct Case {
        const char* what;
        bool folder;
        int debugLevel;
        bool lines;
    };
    const Case cases[] = {
        {"log file", true, 0, true},
        {"debug level", false, 1, true},
        {"neither", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeLogFolder(c.folder);
        Recorder rec;
        rec.logName = QStringLiteral("wanted");
        std::unique_ptr<Worker> run =
            Launch(&rec, Ptr<Solution>(new Solution), Ptr<Report>(new BrokenReport), c.debugLevel);
        ASSERT_TRUE(WaitEnd(*run));
        size_t errors = 0;
        for (const Event& e : rec.events)
            if (e.kind == "line" && e.value == q6dLogError) ++errors;
        EXPECT_EQ(errors, 1u);
        EXPECT_EQ(rec.Lines().size() > errors, c.lines);
        EXPECT_EQ(rec.events.back().kind, "result");
    }
}

TEST_F(Q6DThreadTest, PausedRightAfterStartNothingArrivesUntilResumed)
{
    Recorder rec;
    rec.logName = QStringLiteral("paused");
    Ptr<Objective> job = SmallJob();
    std::unique_ptr<Worker> run = Launch(&rec, NewCalculation(job));
    run->thread->Pause();
    EXPECT_TRUE(run->thread->IsPaused());
    QTest::qWait(400);
    EXPECT_TRUE(rec.events.empty());
    EXPECT_EQ(rec.logNameCalls, 0);
    EXPECT_FALSE(run->ended);

    run->thread->Resume();
    ASSERT_TRUE(WaitEnd(*run));
    EXPECT_EQ(run->runState, q6dStateFinished);
    ASSERT_TRUE(rec.solution);
    EXPECT_EQ(rec.solution->status_value, Solution::kPacked);
    EXPECT_EQ(rec.events.back().kind, "result");
}

// Stopped while held at a report and while running: cancelled, once, and the
// log still ends as a document.
TEST_F(Q6DThreadTest, StopEndsTheRunCancelled)
{
    for (const bool pausedFirst : {true, false}) {
        SCOPED_TRACE(pausedFirst ? "paused" : "running");
        Recorder rec;
        rec.logName = QStringLiteral("stopped");
        Ptr<Objective> job = SmallJob();
        // Never at its end before the stop.
        Ptr<Solution> calc = NewCalculation(job);
        calc->alg = Ptr<testsupport::HeldAlg>(new testsupport::HeldAlg);
        Solution* sol = calc.get();
        std::unique_ptr<Worker> run = Launch(&rec, calc);
        calc = nullptr;
        // Held by the job's list until the end, so its status can be read.
        job->AddSolution(Ptr<Solution>(sol));
        size_t atStop = 0;
        bool paused = false;
        rec.hook = [&](Recorder& r) {
            if (r.Count("line") != 3 || atStop || paused) return;
            if (pausedFirst) {
                paused = true;
                run->thread->Pause();
            } else {
                run->thread->Stop();
                atStop = r.events.size();
            }
        };
        if (pausedFirst) {
            ASSERT_TRUE(WaitUntil([&] { return paused; }));
            const size_t held = rec.events.size();
            QTest::qWait(200);
            EXPECT_EQ(rec.events.size(), held);
            run->thread->Stop();
            atStop = held;
        }
        ASSERT_TRUE(WaitEnd(*run));
        EXPECT_EQ(run->runState, q6dStateCancelled);
        EXPECT_EQ(sol->status_value, Solution::kCanceled);
        EXPECT_EQ(rec.Count("cancelled"), 1u);
        EXPECT_EQ(rec.Count("result"), 0u);
        EXPECT_EQ(rec.events.back().kind, "cancelled");
        // What the worker kept is shown, then the run unwinds: nothing but
        // lines, progress and depth follow, and never a result.
        ASSERT_GT(atStop, 0u);
        for (size_t i = atStop; i + 1 < rec.events.size(); ++i)
            EXPECT_TRUE(rec.events[i].kind == "depth" || rec.events[i].kind == "line" ||
                        rec.events[i].kind == "progress")
                << i;
        const QString path = TQ6DThread::LogFilePath(rec.logName);
        EXPECT_EQ(FileLines(path), rec.Lines());
        EXPECT_EQ(rec.Lines().back(), "</kesl_log>");
        EXPECT_TRUE(XmllintAcceptsFile(path.toStdString()));
        EXPECT_FALSE(sol->GetLogger());
    }
}

TEST_F(Q6DThreadTest, DetachedReceiverGetsNothingMore)
{
    auto rec = std::make_unique<Recorder>();
    rec->logName = QStringLiteral("detached");
    std::unique_ptr<Worker> run;
    bool detached = false;
    // In the middle of a batch of lines.
    rec->hook = [&](Recorder& r) {
        if (detached || r.Count("line") < 1) return;
        detached = true;
        run->thread->Detach();
    };
    Ptr<Objective> job = SmallJob();
    run = Launch(rec.get(), NewCalculation(job));
    ASSERT_TRUE(WaitUntil([&] { return detached; }));
    EXPECT_EQ(rec->Count("line"), 1u);
    rec.reset();  // the sanitizer catches any later report
    ASSERT_TRUE(WaitEnd(*run));
    EXPECT_EQ(run->runState, q6dStateFinished);
}

// Also after the program was asked to quit with no event loop running,
// when an event loop would return at once.
TEST_F(Q6DThreadTest, ProgramEndStopsAndWaitsForEveryWorker)
{
    for (const bool quitAsked : {false, true}) {
        SCOPED_TRACE(quitAsked ? "quit asked" : "running");
        Recorder a, b;
        Ptr<Objective> job = SmallJob();
        std::unique_ptr<Worker> first = Launch(&a, NewCalculation(job));
        std::unique_ptr<Worker> second = Launch(&b, NewCalculation(job));
        first->thread->Pause();
        EXPECT_EQ(TQ6DThread::Running(), 2);
        if (quitAsked) QCoreApplication::exit(0);
        TQ6DThread::StopAll();
        EXPECT_EQ(TQ6DThread::Running(), 0);
        EXPECT_TRUE(first->ended);
        EXPECT_TRUE(second->ended);
        if (quitAsked) {
            // The application's own loop clears the request when it returns.
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
            QCoreApplication::exec();
            QEventLoop loop;
            QTimer::singleShot(0, &loop, &QEventLoop::quit);
            EXPECT_EQ(loop.exec(), 0);
        }
    }
}

TEST_F(Q6DThreadTest, NoSolutionEndsAtOnceWithANullResult)
{
    Recorder rec;
    rec.logName = QStringLiteral("none");
    std::unique_ptr<Worker> run = Launch(&rec, Ptr<Solution>());
    ASSERT_TRUE(WaitEnd(*run));
    ASSERT_EQ(rec.events.size(), 1u);
    EXPECT_EQ(rec.events[0].kind, "result");
    EXPECT_TRUE(rec.resultNull);
    EXPECT_EQ(rec.logNameCalls, 0);
    EXPECT_FALSE(QFile::exists(TQ6DThread::LogFilePath(rec.logName)));
    EXPECT_EQ(run->runState, q6dStateFinished);
}

TEST_F(Q6DThreadTest, OtherExceptionArrivesAsAnErrorAndEndsTheRun)
{
    Recorder rec;
    rec.logName = QStringLiteral("broken");
    std::unique_ptr<Worker> run = Launch(&rec, Ptr<Solution>(new Solution), Ptr<Report>(new BrokenReport));
    ASSERT_TRUE(WaitEnd(*run));
    EXPECT_EQ(run->runState, q6dStateFinished);
    EXPECT_EQ(rec.events.back().kind, "result");
    bool error = false;
    for (const Event& e : rec.events)
        error = error || (e.kind == "line" && e.value == q6dLogError && e.text.find("broken section") != std::string::npos);
    EXPECT_TRUE(error);
    ASSERT_TRUE(rec.report);
    EXPECT_FALSE(rec.report->GetLogger());
    EXPECT_TRUE(XmllintAcceptsFile(TQ6DThread::LogFilePath(rec.logName).toStdString()));
}

TEST_F(Q6DThreadTest, ReportBuildsFromACopyAndAsksForItsPictures)
{
    Ptr<Objective> job = SmallJob();
    Ptr<Solution> packed = NewCalculation(job);
    packed->Calculate();
    ASSERT_EQ(packed->status_value, Solution::kPacked);
    const size_t elements = packed->GetElements().size();
    ASSERT_GT(elements, 0u);
    const int refs = packed->RefCount();

    Ptr<Report> rep(new Report);
    rep->steps_level = 2;
    rep->steps_dir = 1;
    rep->report += "<img src=''>";
    Recorder rec;
    rec.building = rep.get();
    std::unique_ptr<Worker> run = Launch(&rec, packed, rep);
    ASSERT_TRUE(WaitEnd(*run));
    EXPECT_FALSE(rec.offWindowThread);
    EXPECT_EQ(run->runState, q6dStateFinished);

    ASSERT_GT(rec.Count("picture"), 0u);
    for (const Event& e : rec.events) {
        if (e.kind == "picture") {
            EXPECT_FALSE(e.text.empty());
        }
    }
    for (const StepStyle& s : rec.styles) {
        EXPECT_EQ(s.level, 2);
        EXPECT_EQ(s.direction, 1u);
    }
    // The pictures rendered from the build's copy while the worker waited.
    EXPECT_EQ(rec.elementsSeenByPictures, elements);

    ASSERT_EQ(rec.report.get(), rep.get());
    ASSERT_TRUE(rec.solution);
    EXPECT_NE(rec.solution.get(), packed.get());
    EXPECT_EQ(rep->sol.get(), rec.solution.get());
    EXPECT_NE(rep->html.find("<img"), std::string::npos);
    EXPECT_NE(rep->html.find("<img src=''>"), std::string::npos);
    EXPECT_FALSE(rep->GetLogger());
    // The original is as the page left it.
    EXPECT_EQ(packed->RefCount(), refs);
    EXPECT_EQ(packed->GetElements().size(), elements);
    EXPECT_FALSE(packed->GetLogger());
    EXPECT_EQ(packed->status_value, Solution::kPacked);
}

// A worker that shows the settings of the logger it made.
class SettingsProbe : public TQ6DThread {
public:
    using TQ6DThread::TQ6DThread;
    std::int32_t depthLimit = 0;
    std::uint8_t prefixMode = 0;
    bool showTime = true;

protected:
    void MakeLogger(bool lines) override
    {
        TQ6DThread::MakeLogger(lines);
        depthLimit = logger->GetDepthLimit();
        prefixMode = logger->GetPrefixMode();
        showTime = logger->GetShowTime();
    }
};

TEST_F(Q6DThreadTest, AnyDebugLevelGivesTheSameLoggerSettings)
{
    struct Case {
        int level;
        std::int32_t depthLimit;
        std::uint8_t prefixMode;
    };
    const Case cases[] = {
        {0, BaseLogger::kNoDepthLimit, BaseLogger::kPrefixDepth},
        {1, 1, BaseLogger::kPrefixProcLines},
        {5, 1, BaseLogger::kPrefixProcLines},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Recorder rec;
        auto* probe = new SettingsProbe(&rec, kQ6DPageId, c.level);
        probe->SetJob(Ptr<Solution>(new Solution), Ptr<Report>());
        std::int32_t depthLimit = 0;
        std::uint8_t prefixMode = 0;
        bool showTime = true, ended = false;
        QObject::connect(probe, &TQ6DThread::Ended, [&](TQ6DThread*) {
            depthLimit = probe->depthLimit;
            prefixMode = probe->prefixMode;
            showTime = probe->showTime;
            ended = true;
        });
        probe->Launch();
        ASSERT_TRUE(WaitUntil([&] { return ended; }));
        EXPECT_EQ(depthLimit, c.depthLimit);
        EXPECT_EQ(prefixMode, c.prefixMode);
        EXPECT_FALSE(showTime);
    }
}

// The warnings of both combining bounds go through the worker's logger as
// their figures alone and read back whole, in the language's text, or in
// the built-in one where a translation takes other figures.
TEST(RunNoteTest, TheCombiningBoundsReadBackInTheirLanguage)
{
    const std::string store = BlockCombinerImpl::kStoreBoundKey, work = BlockCombinerImpl::kWorkBoundKey;
    const std::map<std::string, std::string> texts = {
        {work, "built %u or %u, kept %u"},
        {store, "stored %s"},
    };
    struct Case {
        std::string key;
        const char* figures;
        const char* text;  // null: no note
    };
    const Case cases[] = {
        {work, "4000000 400000000 17", "built 4000000 or 400000000, kept 17"},
        {store, "100000 100012",
         "COMBINE: block combining ended at its bound of 100000 stored blocks, whatever the time and enumeration "
         "limits; the run keeps 100012 blocks."},
        {work, "4000000 17", nullptr},
        {store, "100000 100012 5", nullptr},
        {"AlgParam", "1 2", nullptr},
    };
    EXPECT_STREQ(RunNoteFormat(work.c_str()), "%u %u %u");
    EXPECT_STREQ(RunNoteFormat(store.c_str()), "%u %u");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + " " + c.figures);
        const std::optional<RunNote> note = ReadRunNote(c.key.c_str(), c.figures);
        ASSERT_EQ(note.has_value(), c.text != nullptr);
        if (note) {
            EXPECT_EQ(RunNoteText(*note, texts), c.text);
        }
    }
}

}  // namespace
