#pragma once
// The worker thread of a calculation page: it calculates a solution or builds
// a report, and reports progress, depth, log lines, picture requests and the
// end to its page through blocking calls run on the window thread. Pause is
// cooperative: the worker waits at its next report until it is resumed.
// Stop makes the worker's logger throw Q6DTerminated right after delivering
// its next report, which unwinds the job.
#include <QThread>
#include <condition_variable>
#include <mutex>
#include <string>

#include "app/calc/q6d_callback.h"
#include "core/xmllogger.h"
#include "job/solution.h"
#include "reports/report.h"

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

        void Progress(double part) override;
        void WriteLog(const std::string& line) override;
        void WriteWarning(const std::string& line) override;
        void WriteError(const std::string& line) override;

        TQ6DThread* thread;
        bool closed = false;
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
    // Window thread: starts the worker at the priority above normal. When it
    // has ended, Ended runs on the window thread and the object deletes itself.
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
    // 0 before the run, 1 running, 3 finished, 4 cancelled.
    char RunState() const { return runState; }

    // Program end: stops every worker and processes events until all have
    // ended and are deleted.
    static void StopAll();
    // Workers that have not yet ended.
    static int Running();

    // Worker side: a logger line and a progress change.
    void OnMessage(const std::string& line, char level);
    void OnProgress();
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
    // Window-thread parts of the reports.
    virtual void SyncDepth();
    virtual void SyncProgress();
    virtual void SyncLogLine();
    virtual void SyncResult();
    virtual void SyncPicture();
    virtual void SyncCancelled();
    // Window thread: a line into the page's log file; level 3 empties it.
    void WriteLog(const std::string& text, char level);

    bool debug;
    int pageId;
    Q6DCallback* callback;
    Ptr<KESL::Q6D::Solution> solution;
    Ptr<KESL::Q6D::Report> report;
    std::string lineText;
    char lineLevel = 0;
    std::string pictureName;
    int pictureWidth = 0;
    int pictureHeight = 0;
    double pictureScale = 1.0;
    char runState = 0;
    Ptr<ThreadLogger> logger;

private:
    // Runs part on the window thread while the worker waits; held while
    // paused, dropped once detached.
    template <class Part>
    void Deliver(Part part);
    void WaitGate();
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
    // the end of a run: reports are still delivered, but never throw
    bool unwinding_ = false;
};
