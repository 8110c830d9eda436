#pragma once
// The worker thread of a calculation page: it calculates a solution or builds
// a report. The worker keeps its latest progress and depth and the log lines
// not yet shown where the window thread takes them a few times a second;
// picture requests and the end of the run are blocking calls run on the
// window thread, each after what was kept is shown. Log lines other than
// errors are kept only while the page's log file or a debug level wants them.
// Pause is cooperative: the worker waits at its next report until it is
// resumed, and nothing reaches the page meanwhile. Stop makes the worker's
// logger throw Q6DTerminated at its next report, which unwinds the job.
#include <QThread>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app/calc/log_texts.h"
#include "app/calc/q6d_callback.h"
#include "core/xmllogger.h"
#include "job/solution.h"
#include "reports/report.h"

class QTimer;

// Thrown by the worker's logger once the worker is stopped.
class Q6DTerminated {};

class TQ6DThread : public QThread {
    Q_OBJECT
public:
    // Lent to the job for one run: every line and progress change becomes a
    // report of the thread. A closed logger forwards nothing.
    class ThreadLogger : public XmlLogger {
    public:
        explicit ThreadLogger(TQ6DThread* owner) : thread(owner) {}
        // Closes the log channel unless it is closed; silent once its thread
        // has let it go, and never throws.
        ~ThreadLogger() override;

        // Without lines, messages, warnings and procedure elements are not
        // even formatted: nobody would read them. Errors always are.
        void Message(const std::string& text, const char* key) override;
        void Warning(const std::string& text, const char* key) override;
        // The page's language for the keys it has texts of.
        std::string Translate(const char* key, const char* text) override;
        void ProcStart(const std::string& name, double part) override;
        bool ProcFinish() override;
        void Progress(double part) override;
        void WriteLog(const std::string& line) override;
        void WriteWarning(const std::string& line) override;
        void WriteError(const std::string& line) override;

        TQ6DThread* thread;
        bool closed = false;
        // Set before Open, never changed during the run.
        bool lines = true;
    };

    // Not started; the receiver is not owned and stays until Detach. Any
    // non-zero debug level gives the same quieter logger.
    TQ6DThread(Q6DCallback* callback, int pageId, int debugLevel, QObject* parent = nullptr);
    // Only after the thread has ended (it deletes itself then).
    ~TQ6DThread() override;

    // Window thread, before start. With a report the worker builds it from
    // its own deep copy of the solution, since the page keeps showing the
    // original; the report's solution is that copy until the page sets it back.
    virtual void SetJob(const Ptr<KESL::Q6D::Solution>& solution, const Ptr<KESL::Q6D::Report>& report);
    // Window thread: starts the worker at the priority above normal, with
    // the log texts of the current language. When it has ended, Ended runs
    // on the window thread and the object deletes itself.
    void Launch();

    // Window thread controls.
    void Pause();
    void Resume();
    // Releases a paused worker as well; it unwinds at its next report.
    void Stop();
    // The receiver goes: nothing reaches it afterwards.
    void Detach();
    bool IsPaused() const;
    bool IsStopped() const;
    // The worker waits at its gate while paused, using no processor.
    bool IsHeld() const;
    // 0 before the run, 1 running, 3 finished, 4 cancelled.
    char RunState() const { return runState; }

    // Program end: stops every worker and processes events until all have
    // ended and are deleted.
    static void StopAll();
    // Workers that have not yet ended.
    static int Running();

    // Worker side: a logger line and a progress change; both only record and
    // pass the gate.
    void OnMessage(const std::string& line, char level);
    void OnProgress();
    // A noted warning of the run (log_texts.h), the first of its key.
    void Note(const RunNote& note);
    // Any thread: the notes so far.
    std::vector<RunNote> Notes() const;
    // A report's picture; an empty name goes nowhere.
    void RequestPicture(const std::string& name, int width, int height, double scale);
    static std::string PictureCallback(const std::string& source, int width, int height, double scale,
                                       const KESL::Q6D::StepStyle& style, void* context);

    // The log file of the page: a plain file name in the user's log folder.
    static QString LogFilePath(const QString& logName);

Q_SIGNALS:
    // Window thread, after the worker ended; RunState tells how.
    void Ended(TQ6DThread* thread);

protected:
    void run() override;
    virtual void Execute();
    virtual void Run();
    // Worker thread: makes, sets up and opens the run's logger.
    virtual void MakeLogger(bool lines);
    // Window-thread parts of the reports. Depth and progress go to the
    // receiver when they differ from what it was shown last; the log lines
    // kept so far go out in order, into the log file first.
    virtual void SyncDepth();
    virtual void SyncProgress();
    virtual void SyncLogLine();
    virtual void SyncResult();
    virtual void SyncPicture();
    virtual void SyncCancelled();
    // Window thread: lines into the page's log file; level 3 empties it and
    // answers whether the file could be opened.
    bool WriteLog(const std::string& text, char level);

    struct LogLine {
        std::string text;
        char level = 0;
    };

    bool debug;
    int pageId;
    Q6DCallback* callback;
    Ptr<KESL::Q6D::Solution> solution;
    Ptr<KESL::Q6D::Report> report;
    std::string pictureName;
    int pictureWidth = 0;
    int pictureHeight = 0;
    double pictureScale = 1.0;
    char runState = 0;
    Ptr<ThreadLogger> logger;

private:
    // Runs part on the window thread while the worker waits; held while
    // paused, dropped (false) once detached.
    template <class Part>
    bool Deliver(Part part);
    void WaitGate();
    // Worker thread, at every report: waits while paused, throws when
    // stopped; one load while neither.
    void PassGate()
    {
        if (attention_.load(std::memory_order_acquire)) {
            WaitGate();
            CheckTerminated();
        }
    }
    // Worker thread: keeps a line for the window thread; a long backlog is
    // shown before the worker goes on.
    void KeepLine(const std::string& line, char level);
    // Worker thread: everything kept is shown before a blocking report.
    void Flush();
    // Window thread: shows what was kept, unless held; stops where a
    // receiver pauses in the middle of the lines.
    void Show();
    bool Held() const;
    bool NothingToShow();
    void WriteLines(const std::vector<LogLine>& lines);
    // Throws Q6DTerminated when stopped, unless the run is unwinding.
    void CheckTerminated();
    // The closing element of the log, with the termination check off; the
    // logger is then let go, also by the objects it was lent to.
    void CloseLogger();
    void Failed(const std::string& text);
    void Finished();

    mutable std::mutex gateMutex_;
    std::condition_variable gate_;
    bool paused_ = false;
    bool stopped_ = false;
    bool attached_ = true;
    bool held_ = false;
    // paused, stopped or detached: the worker takes the slow way at its gate
    std::atomic<bool> attention_{false};
    // the end of a run: reports are still delivered, but never throw
    bool unwinding_ = false;

    // Latest percent and depth of the worker's reports; kNone before any.
    static constexpr int kNone = INT_MIN;
    std::atomic<int> progress_{kNone};
    std::atomic<int> depth_{kNone};
    // Lines other than errors are kept (log file or debug level).
    bool keepLines_ = false;
    // Set before the worker starts, only read by it.
    std::map<std::string, std::string> logTexts_;
    mutable std::mutex linesMutex_;
    std::vector<LogLine> kept_;
    std::vector<RunNote> notes_;

    // Window thread: the batch being shown and what the receiver has.
    std::vector<LogLine> batch_;
    std::size_t batchNext_ = 0;
    int shownProgress_ = kNone;
    int shownDepth_ = kNone;
    bool showing_ = false;
    QTimer* showTimer_ = nullptr;
};
