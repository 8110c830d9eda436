#pragma once
// How a calculation reports to its page, and how a page's calculation is
// read, started and stopped. The worker reaches a Q6DCallback only through
// blocking calls run on the window thread; pages call a Q6DProcess directly.
#include <QString>
#include <string>

#include "core/root.h"
#include "result/pack_result_element.h"

namespace KESL::Q6D {
class Solution;
class Report;
}  // namespace KESL::Q6D

// A calculation server's error (soap_error.h).
class SoapError;

// Empties the pointer and lets go of its reference without destroying the
// object, also when that was the last one: how a page and its worker hand a
// solution or a report over. The receiver takes a reference of its own.
template <class T>
T* GiveUp(Ptr<T>& p)
{
    T* object = p.get();
    if (!object) return nullptr;
    Root* root = object;
    root->AddRef();
    p.reset();
    root->DecRef();
    return object;
}

// Page states; the progress frame keeps none of its own and asks its owner.
enum Q6DPageState : char {
    q6dStateNew = 0,
    q6dStateRunning = 1,
    // the worker is held at its next report
    q6dStatePaused = 2,
    q6dStateFinished = 3,
    q6dStateCancelled = 4,
};

// Levels of a log line; 3 is the worker's own reset of the log file and never
// reaches a receiver.
enum Q6DLogLevel : char {
    q6dLogMessage = 0,
    q6dLogWarning = 1,
    q6dLogError = 2,
    q6dLogReset = 3,
};

// The progress frame runs its worker as page 0 and passes 0 on.
constexpr int kQ6DPageId = 0;
// Progress values: a local worker sends 0 to 100; with remote calculation 0
// or below means queued on the server, above 999 failed. A receiver answering
// kQ6DCancelRemote asks to cancel a remote calculation.
constexpr int kQ6DProgressFailed = 999;
constexpr int kQ6DCancelRemote = -3;

class Q6DCallback {
public:
    // Base name of the log file, without folder and extension; empty for none.
    virtual QString GetLogName() = 0;
    // The run ended through cancellation; sent once.
    virtual void OnCancelled(int pageId) = 0;
    // Answers the receiver's progress code; a local worker ignores it.
    virtual int OnProgress(int percent, int pageId) = 0;
    // Logger procedures open at this moment (0 at top level).
    virtual void OnDepth(int depth, int pageId) = 0;
    // One line as the logger formatted it (windows-1251 XML); never empty.
    virtual void OnLogLine(const std::string& line, char level) = 0;
    virtual void OnServerError(const SoapError& error) = 0;
    // The run ended without cancellation. The worker gave up its references
    // without destroying the objects: a receiver that keeps one holds it in
    // a Ptr of its own.
    virtual void OnResult(KESL::Q6D::Solution* solution, KESL::Q6D::Report* report, int pageId) = 0;
    // A report under construction needs this picture; the worker waits.
    virtual void OnPicture(const std::string& source, int width, int height, const KESL::Q6D::StepStyle& style,
                           double scale) = 0;

protected:
    // Nobody deletes a page through this interface.
    ~Q6DCallback() = default;
};

class Q6DProcess : public Q6DCallback {
public:
    virtual char GetState() = 0;
    virtual void SetState(char state) = 0;
    // With a null report the solution is calculated, else the report built
    // from it; resumes a paused job. The caller hands over its references.
    virtual void Start(KESL::Q6D::Solution* solution, KESL::Q6D::Report* report) = 0;
    virtual void Cancel() = 0;
    // Ends the job for good: a paused worker is released and stopped.
    virtual void Stop() = 0;
    virtual void Finish(const std::string& text) = 0;

protected:
    ~Q6DProcess() = default;
};
