#pragma once
// The frame a calculation page shows while its job runs: it runs the page's
// worker, shows progress and procedure depth (refreshed once a second),
// offers Play, Pause and Cancel, and checks for errors before it hands the
// finished job to its owner, the page frame. With the depth bar hidden it
// shows a job that runs on a server: a queue text in place of the bar and a
// Cancel that asks the server to cancel.
#include <QWidget>
#include <string>
#include <vector>

#include "app/calc/log_texts.h"
#include "app/calc/q6d_callback.h"
#include "app/calc/soap_error.h"
#include "app/translation/component_registry.h"

class QLabel;
class QToolButton;
class TProgressBar;
class TQ6DThread;
class TTimer;

class TFrameThr : public QWidget, public Q6DProcess, public TextHooks {
public:
    // The owner page is not owned; the frame's parent widget is the owner
    // component's page.
    TFrameThr(QWidget* parent, Q6DProcess* ownerPage);
    // Stops and lets go of a worker still running without waiting for it;
    // nothing of it reaches the frame or its owner afterwards.
    ~TFrameThr() override;

    // Components.
    QLabel* labOnServer;
    QWidget* pnlProgress;
    QLabel* labProgress;
    // Colours by level.
    TProgressBar* pbarProgress;
    TProgressBar* pbarDeep;
    QToolButton* btnPlay;
    QToolButton* btnPause;
    QToolButton* btnCancel;
    TTimer* timerUpdate;
    // The components the language texts reach, in design order.
    TComponentRegistry textComponents{this, this};

    // Fields.
    TQ6DThread* thread = nullptr;
    Q6DProcess* owner;
    int depth = 0;
    // Also the result code: kQ6DCancelRemote after the user cancelled a
    // remote job, above kQ6DProgressFailed when it failed, 1000 once an error
    // was shown.
    int progress = 0;
    // The text of the last error line, windows-1251.
    std::string lastError;
    // An empty address means no server error.
    SoapError serverError;
    // The noted warnings of the last run, taken when its worker ended.
    std::vector<RunNote> runNotes;

    // Q6DProcess.
    QString GetLogName() override;
    void OnCancelled(int pageId) override;
    int OnProgress(int percent, int pageId) override;
    void OnDepth(int value, int pageId) override;
    void OnLogLine(const std::string& line, char level) override;
    void OnServerError(const SoapError& error) override;
    void OnResult(KESL::Q6D::Solution* solution, KESL::Q6D::Report* report, int pageId) override;
    void OnPicture(const std::string& source, int width, int height, const KESL::Q6D::StepStyle& style,
                   double scale) override;
    char GetState() override;
    void SetState(char state) override;
    void Start(KESL::Q6D::Solution* solution, KESL::Q6D::Report* report) override;
    void Cancel() override;
    void Stop() override;
    // The error alerts of the run, then the owner's Finish.
    void Finish(const std::string& text) override;

    // Handlers.
    void btnPlayClick(QObject* sender);
    void btnPauseClick(QObject* sender);
    // A sender is the user's click; Cancel() passes none.
    void btnCancelClick(QObject* sender);
    void FrameResize(QObject* sender);
    void onThreadTerminate(TQ6DThread* sender);
    void timerUpdateTimer(QObject* sender);

    // The translation store's hooks.
    void CollectTexts(TextContainer& container) override;
    void ApplyTexts(TextContainer& container) override;

    // The remote display has the depth bar hidden.
    bool RemoteDisplay() const;

    // The default of the frame's container name (hint text 29).
    static constexpr int kTitleHint = 29;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The shown top-aligned controls of the panel, one under the other.
    void ArrangePanel();

    bool launched_ = false;
};

// The text of a log line: the character data of the logger's element, or
// the line itself when it is none. Windows-1251 in and out.
std::string LogLineText(const std::string& line);
