#pragma once
// The report page of a result: it builds its report from the solution of the
// page it was made from, on the worker of its own progress frame, and keeps
// the report once it is built. The page it lies on shows one of the two
// frames at a time and owns both.
#include <QPointer>
#include <QWidget>
#include <string>

#include "app/calc/q6d_callback.h"
#include "core/root.h"
#include "job/solution.h"
#include "reports/report.h"

class TFrameSol;
class TFrameThr;

class TFrameRep : public QWidget, public Q6DProcess {
public:
    // owner is the page that shows the frame, and its parent; source the
    // solution page the report is built from. Starts hidden, in state 0.
    TFrameRep(QWidget* owner, TFrameSol* source, const std::string& templateName,
              const Ptr<KESL::Q6D::Report>& report);
    ~TFrameRep() override;

    // Fields.
    char state = q6dStateNew;
    // Owned by the page; null once the page let it go.
    QPointer<TFrameThr> frameThr;
    // Null once that page is gone.
    QPointer<TFrameSol> source;
    std::string templateName;
    // Empty while the worker builds it.
    Ptr<KESL::Q6D::Report> report;

    // Q6DProcess.
    char GetState() override { return state; }
    void SetState(char value) override { state = value; }
    // The caption of the pager page the frame lies on, "" on none.
    QString GetLogName() override;
    int OnProgress(int percent, int pageId) override;
    void OnCancelled(int pageId) override;
    void OnDepth(int depth, int pageId) override;
    void OnLogLine(const std::string& line, char level) override;
    void OnServerError(const SoapError& error) override;
    // Builds the report from the source page's finished solution; what is
    // passed is let go.
    void Start(KESL::Q6D::Solution* solution, KESL::Q6D::Report* report) override;
    // A built or cancelled page hides its tab; a running build is cancelled.
    void Cancel() override;
    void Stop() override;
    void Finish(const std::string& text) override;
    // Takes the built report back; the solution is the worker's copy.
    void OnResult(KESL::Q6D::Solution* solution, KESL::Q6D::Report* report, int pageId) override;
    void OnPicture(const std::string& source, int width, int height, const KESL::Q6D::StepStyle& style,
                   double scale) override;

    Ptr<KESL::Q6D::Report> GetReport() const { return report; }
    // The page's template tree and printing are not built yet.
    void ReloadTemplate() {}
    void PrintReport() {}
};

// The solution of the page the report was built from while that page is
// finished; empty otherwise.
Ptr<KESL::Q6D::Solution> GetFinishedSolution(const TFrameRep* frame);
