#include "app/calc/q6d_thread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QMetaObject>
#include <QTimer>
#include <set>

#include "app/calc/log_texts.h"
#include "app/platform/folders.h"

using KESL::Q6D::Report;
using KESL::Q6D::Solution;
using KESL::Q6D::StepStyle;

namespace {

// How often the window thread takes what the worker kept: the frame shows
// it once a second, a debug log wants it sooner.
constexpr int kShowIntervalMs = 200;
// Lines kept before the worker waits for them to be shown, which bounds the
// memory a fast logger can take.
constexpr std::size_t kMaxKeptLines = 1 << 16;

// Workers started and not yet ended; touched on the window thread only.
std::set<TQ6DThread*>& Workers()
{
    static std::set<TQ6DThread*> workers;
    return workers;
}

// The page's caption as a plain file name: no folder separators, no control
// characters and no "..", so the file always lies in the log folder.
QString PlainFileName(const QString& name)
{
    QString plain;
    plain.reserve(name.size());
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        plain += (u == '/' || u == '\\' || u < 0x20 || u == 0x7F || c.category() == QChar::Other_Control) ? QChar('_')
                                                                                                       : c;
    }
    while (plain.contains(QLatin1String(".."))) plain.replace(QLatin1String(".."), QLatin1String("_"));
    return plain;
}

}  // namespace

// --- the logger ---------------------------------------------------------

TQ6DThread::ThreadLogger::~ThreadLogger()
{
    if (closed || !thread) return;
    closed = true;
    try {
        Close(true, false, false);
    } catch (...) {
        // Nothing may leave a destructor; the page has what it got.
    }
}

void TQ6DThread::ThreadLogger::Message(const std::string& text, const char* key)
{
    if (lines)
        XmlLogger::Message(text, key);
    else if (!closed && thread)
        // Still a report: pause and stop act here as they did.
        thread->OnMessage(std::string(), q6dLogMessage);
}

void TQ6DThread::ThreadLogger::Warning(const std::string& text, const char* key)
{
    std::string shown = text;
    // A noted warning came as its figures: kept, and said in the language.
    if (thread && RunNoteFormat(key)) {
        if (const std::optional<RunNote> note = ReadRunNote(key, text)) {
            thread->Note(*note);
            shown = RunNoteText(*note, thread->logTexts_);
        }
    }
    if (lines)
        XmlLogger::Warning(shown, key);
    else if (!closed && thread)
        // Warnings are few and the page shows them after the run: kept as
        // written, without the prefix of a log line.
        thread->OnMessage(shown, q6dLogWarning);
}

std::string TQ6DThread::ThreadLogger::Translate(const char* key, const char* text)
{
    if (const char* figures = RunNoteFormat(key)) return figures;
    if (thread && key) {
        const auto it = thread->logTexts_.find(key);
        if (it != thread->logTexts_.end()) return it->second;
    }
    return XmlLogger::Translate(key, text);
}

void TQ6DThread::ThreadLogger::ProcStart(const std::string& name, double part)
{
    if (lines) {
        XmlLogger::ProcStart(name, part);
        return;
    }
    // As the base does it, without the element: no channel holds it.
    PushProc(name, part);
    Progress(0.0);
}

bool TQ6DThread::ThreadLogger::ProcFinish()
{
    if (lines || procs_.empty()) return XmlLogger::ProcFinish();
    Progress(1.0);
    const bool ok = procs_.back().errors == 0;
    PopProc();
    return ok;
}

void TQ6DThread::ThreadLogger::Progress(double part)
{
    if (closed) return;
    XmlLogger::Progress(part);
    if (thread) thread->OnProgress();
}

void TQ6DThread::ThreadLogger::WriteLog(const std::string& line)
{
    if (!closed && thread) thread->OnMessage(line, q6dLogMessage);
}

void TQ6DThread::ThreadLogger::WriteWarning(const std::string& line)
{
    if (!closed && thread) thread->OnMessage(line, q6dLogWarning);
}

void TQ6DThread::ThreadLogger::WriteError(const std::string& line)
{
    if (!closed && thread) thread->OnMessage(line, q6dLogError);
}

// --- the thread ---------------------------------------------------------

TQ6DThread::TQ6DThread(Q6DCallback* receiver, int page, int debugLevel, QObject* parent)
    : QThread(parent), debug(debugLevel != 0), pageId(page), callback(receiver)
{
    // Queued: the end handler runs on the window thread, after Execute.
    connect(this, &QThread::finished, this, &TQ6DThread::Finished, Qt::QueuedConnection);
    // A child of this object, which lives on the window thread: so does the timer.
    showTimer_ = new QTimer(this);
    showTimer_->setInterval(kShowIntervalMs);
    connect(showTimer_, &QTimer::timeout, this, [this] { Show(); });
}

TQ6DThread::~TQ6DThread()
{
    // The thread has emitted its end already; this only joins it.
    wait();
    Workers().erase(this);
}

void TQ6DThread::SetJob(const Ptr<Solution>& sol, const Ptr<Report>& rep)
{
    report = rep;
    solution = sol;
    if (report) {
        // One thread at a time may use an object graph: the page keeps the
        // original, the build gets a copy.
        if (sol) solution = KESL::CopyAs<Solution>(sol);
        report->picture_callback = &TQ6DThread::PictureCallback;
        report->picture_context = this;
    }
}

void TQ6DThread::Launch()
{
    logTexts_ = CurrentLogTexts();
    Workers().insert(this);
    showTimer_->start();
    // Linux may not honour it for ordinary threads.
    start(QThread::HighPriority);
}

void TQ6DThread::Pause()
{
    std::lock_guard<std::mutex> lock(gateMutex_);
    if (!stopped_) {
        paused_ = true;
        attention_.store(true, std::memory_order_release);
    }
}

void TQ6DThread::Resume()
{
    {
        std::lock_guard<std::mutex> lock(gateMutex_);
        paused_ = false;
        attention_.store(stopped_ || !attached_, std::memory_order_release);
    }
    gate_.notify_all();
}

void TQ6DThread::Stop()
{
    {
        std::lock_guard<std::mutex> lock(gateMutex_);
        stopped_ = true;
        paused_ = false;
        attention_.store(true, std::memory_order_release);
    }
    gate_.notify_all();
}

void TQ6DThread::Detach()
{
    callback = nullptr;
    {
        std::lock_guard<std::mutex> lock(gateMutex_);
        attached_ = false;
        attention_.store(true, std::memory_order_release);
    }
    gate_.notify_all();
}

bool TQ6DThread::IsPaused() const
{
    std::lock_guard<std::mutex> lock(gateMutex_);
    return paused_;
}

bool TQ6DThread::IsStopped() const
{
    std::lock_guard<std::mutex> lock(gateMutex_);
    return stopped_;
}

int TQ6DThread::Running() { return static_cast<int>(Workers().size()); }

void TQ6DThread::StopAll()
{
    for (TQ6DThread* worker : Workers()) worker->Stop();
    // The workers' reports and ends are events of this thread. Processed
    // here, waiting while there are none: an event loop would return at once
    // once the program has been asked to quit, and nothing would reach us.
    while (!Workers().empty()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TQ6DThread::Finished()
{
    showTimer_->stop();
    wait();
    Workers().erase(this);
    Q_EMIT Ended(this);
    deleteLater();
}

template <class Part>
bool TQ6DThread::Deliver(Part part)
{
    for (;;) {
        WaitGate();
        {
            std::lock_guard<std::mutex> lock(gateMutex_);
            if (!attached_) return false;
        }
        bool delivered = false, ran = false;
        QMetaObject::invokeMethod(
            this,
            [&] {
                std::unique_lock<std::mutex> lock(gateMutex_);
                // Paused after the call was sent: the worker waits at the
                // gate and sends it again.
                if (paused_ && !stopped_ && attached_) return;
                const bool attached = attached_;
                lock.unlock();
                delivered = true;
                if (attached) part();
                ran = attached;
            },
            Qt::BlockingQueuedConnection);
        if (delivered) return ran;
    }
}

void TQ6DThread::WaitGate()
{
    std::unique_lock<std::mutex> lock(gateMutex_);
    // Seen by others only while it really waits.
    held_ = true;
    gate_.wait(lock, [this] { return !paused_ || stopped_ || !attached_; });
    held_ = false;
}

bool TQ6DThread::IsHeld() const
{
    std::lock_guard<std::mutex> lock(gateMutex_);
    return held_;
}

void TQ6DThread::CheckTerminated()
{
    if (unwinding_) return;
    if (IsStopped()) throw Q6DTerminated();
}

void TQ6DThread::OnMessage(const std::string& line, char level)
{
    if (logger) depth_.store(static_cast<int>(logger->Depth()), std::memory_order_relaxed);
    if (keepLines_ || level == q6dLogError || level == q6dLogWarning) KeepLine(line, level);
    PassGate();
}

void TQ6DThread::OnProgress()
{
    if (logger) {
        progress_.store(static_cast<int>(logger->GetProgress() * 100.0), std::memory_order_relaxed);
        depth_.store(static_cast<int>(logger->Depth()), std::memory_order_relaxed);
    }
    PassGate();
}

void TQ6DThread::Note(const RunNote& note)
{
    std::lock_guard<std::mutex> lock(linesMutex_);
    // The first of each key: later runs of the same bound say no more.
    for (const RunNote& kept : notes_)
        if (kept.key == note.key) return;
    notes_.push_back(note);
}

std::vector<RunNote> TQ6DThread::Notes() const
{
    std::lock_guard<std::mutex> lock(linesMutex_);
    return notes_;
}

void TQ6DThread::KeepLine(const std::string& line, char level)
{
    if (line.empty()) return;
    bool full = false;
    {
        std::lock_guard<std::mutex> lock(linesMutex_);
        kept_.push_back({line, level});
        full = kept_.size() >= kMaxKeptLines;
    }
    if (full) Flush();
}

void TQ6DThread::Flush()
{
    for (;;) {
        bool done = false;
        // A receiver may pause in the middle: the rest waits for Play.
        if (!Deliver([this, &done] {
                Show();
                done = NothingToShow();
            })) {
            // Detached: nobody will take them.
            std::lock_guard<std::mutex> lock(linesMutex_);
            kept_.clear();
            return;
        }
        if (done) return;
    }
}

void TQ6DThread::RequestPicture(const std::string& name, int width, int height, double scale)
{
    if (name.empty()) return;
    pictureName = name;
    pictureWidth = width;
    pictureHeight = height;
    pictureScale = scale;
    Flush();
    Deliver([this] { SyncPicture(); });
}

std::string TQ6DThread::PictureCallback(const std::string& source, int width, int height, double scale,
                                        const StepStyle& style, void* context)
{
    // The style comes from the report itself when the request is delivered.
    (void)style;
    if (context) static_cast<TQ6DThread*>(context)->RequestPicture(source, width, height, scale);
    return std::string();
}

void TQ6DThread::run() { Execute(); }

void TQ6DThread::Run()
{
    if (!solution) return;
    // Emptied before the logger's first line, so the file holds the whole
    // document.
    bool logFile = false;
    Deliver([this, &logFile] { logFile = WriteLog(std::string(), q6dLogReset); });
    // Without a file or a debug level the page shows only the warnings and
    // the errors.
    keepLines_ = logFile || debug;
    MakeLogger(keepLines_);
    runState = 1;

    if (!report) {
        solution->SetLogger(logger);
        solution->Calculate();
        solution->SetLogger(Ptr<ILogger>());
    } else {
        report->sol = solution;
        report->SetLogger(logger);
        report->Build();
        report->SetLogger(Ptr<ILogger>());
    }

    // A stop during the closing lines still lets the document end.
    unwinding_ = true;
    CloseLogger();
    unwinding_ = false;
    CheckTerminated();
}

void TQ6DThread::MakeLogger(bool lines)
{
    logger = Ptr<ThreadLogger>(new ThreadLogger(this));
    logger->lines = lines;
    logger->Open(true, false, false);
    if (debug) {
        logger->SetDepthLimit(1);
        logger->SetPrefixMode(BaseLogger::kPrefixProcLines);
        logger->SetShowTime(false);
    }
}

void TQ6DThread::CloseLogger()
{
    if (!logger) return;
    if (!logger->closed) {
        try {
            logger->Close(true, false, false);
        } catch (const Q6DTerminated&) {
            // Not thrown while unwinding; a stop is noticed by the caller.
        }
    }
    logger->closed = true;
    logger->thread = nullptr;
    // Lent to the job, which an exception may have left holding it.
    if (solution && solution->GetLogger() == logger) solution->SetLogger(Ptr<ILogger>());
    if (report && report->GetLogger() == logger) report->SetLogger(Ptr<ILogger>());
    logger.reset();
}

void TQ6DThread::Failed(const std::string& text)
{
    const std::string line = "Calculation stopped by an exception: " + text;
    if (logger && !logger->closed) {
        logger->Error(line, "Q6DThread_exception");
        return;
    }
    KeepLine(line, q6dLogError);
}

void TQ6DThread::Execute()
{
    bool terminated = false;
    try {
        try {
            Run();
        } catch (const Q6DTerminated&) {
            throw;
        } catch (const std::exception& e) {
            // An exception leaving the thread would end the program: the
            // page gets its text as an error and keeps its objects.
            Failed(e.what());
        } catch (...) {
            Failed("unknown exception");
        }
    } catch (const Q6DTerminated&) {
        terminated = true;
    }

    // The closing element reaches the file and the page before the end.
    unwinding_ = true;
    CloseLogger();
    Flush();
    if (terminated) {
        if (solution) solution->SetCanceled();
        Deliver([this] { SyncCancelled(); });
        runState = q6dStateCancelled;
    } else {
        Deliver([this] { SyncResult(); });
    }
    if (runState != q6dStateCancelled) runState = q6dStateFinished;
    // What is still held goes with the thread object, on the window thread,
    // where the page's other objects live.
}

// --- window thread -------------------------------------------------------

bool TQ6DThread::Held() const
{
    std::lock_guard<std::mutex> lock(gateMutex_);
    return !attached_ || (paused_ && !stopped_);
}

void TQ6DThread::Show()
{
    // A receiver that processes events must not see a line twice.
    if (showing_ || Held()) return;
    showing_ = true;
    SyncLogLine();
    // Paused by the receiver during the lines: the rest waits for Play.
    if (batchNext_ >= batch_.size() && !Held()) {
        SyncProgress();
        SyncDepth();
    }
    showing_ = false;
}

bool TQ6DThread::NothingToShow()
{
    // Inside a receiver's own event loop: the outer showing goes on later.
    if (!callback || showing_) return true;
    if (batchNext_ < batch_.size()) return false;
    if (progress_.load(std::memory_order_relaxed) != shownProgress_) return false;
    if (depth_.load(std::memory_order_relaxed) != shownDepth_) return false;
    std::lock_guard<std::mutex> lock(linesMutex_);
    return kept_.empty();
}

void TQ6DThread::SyncDepth()
{
    const int depth = depth_.load(std::memory_order_relaxed);
    if (!callback || depth == shownDepth_) return;
    shownDepth_ = depth;
    callback->OnDepth(depth, pageId);
}

void TQ6DThread::SyncProgress()
{
    const int percent = progress_.load(std::memory_order_relaxed);
    if (!callback || percent == shownProgress_) return;
    shownProgress_ = percent;
    callback->OnProgress(percent, pageId);
}

void TQ6DThread::SyncLogLine()
{
    if (batchNext_ >= batch_.size()) {
        batch_.clear();
        batchNext_ = 0;
        {
            std::lock_guard<std::mutex> lock(linesMutex_);
            batch_.swap(kept_);
        }
        if (!callback) batch_.clear();
        WriteLines(batch_);
    }
    while (batchNext_ < batch_.size() && callback) {
        const LogLine& line = batch_[batchNext_++];
        callback->OnLogLine(line.text, line.level);
        if (Held()) return;
    }
}

void TQ6DThread::SyncResult()
{
    if (!callback) return;
    Report* rep = GiveUp(report);
    Solution* sol = GiveUp(solution);
    callback->OnResult(sol, rep, pageId);
}

void TQ6DThread::SyncPicture()
{
    if (!callback) return;
    const StepStyle style = report ? report->GetStepStyle() : StepStyle();
    callback->OnPicture(pictureName, pictureWidth, pictureHeight, style, pictureScale);
}

void TQ6DThread::SyncCancelled()
{
    if (callback) callback->OnCancelled(pageId);
}

QString TQ6DThread::LogFilePath(const QString& logName)
{
    return UserDataFolder() + QStringLiteral("/log/") + PlainFileName(logName) + QStringLiteral(".log");
}

bool TQ6DThread::WriteLog(const std::string& text, char level)
{
    if (!callback) return false;
    const QString name = callback->GetLogName();
    if (name.isEmpty()) return false;
    // The log folder is not created: logging is on while it exists.
    QFile file(LogFilePath(name));
    if (level == q6dLogReset) {
        // Nothing written: the declaration must open the document.
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
    if (text.empty() || !file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    file.write(text.data(), static_cast<qint64>(text.size()));
    file.write("\n", 1);
    return true;
}

void TQ6DThread::WriteLines(const std::vector<LogLine>& lines)
{
    if (lines.empty() || !callback) return;
    const QString name = callback->GetLogName();
    if (name.isEmpty()) return;
    QFile file(LogFilePath(name));
    // One opening for the batch; the file buffers the writes.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    for (const LogLine& line : lines) {
        file.write(line.text.data(), static_cast<qint64>(line.text.size()));
        file.write("\n", 1);
    }
}
