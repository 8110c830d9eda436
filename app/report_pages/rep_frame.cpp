#include "app/report_pages/rep_frame.h"

#include "app/calc/thr_frame.h"
#include "app/platform/pager.h"
#include "app/solution/sol_frame.h"

using KESL::Q6D::Report;
using KESL::Q6D::Solution;
using KESL::Q6D::StepStyle;

TFrameRep::TFrameRep(QWidget* owner, TFrameSol* sourceFrame, const std::string& name, const Ptr<Report>& rep)
    : QWidget(owner), source(sourceFrame), templateName(name), report(rep)
{
    setObjectName(QStringLiteral("FrameRep"));
    hide();
    // Without a page to own it, the progress frame goes with this frame.
    frameThr = new TFrameThr(owner ? owner : this, this);
    frameThr->hide();
}

TFrameRep::~TFrameRep()
{
    // Nothing of a worker still running reaches this frame any more.
    if (frameThr) frameThr->owner = nullptr;
}

QString TFrameRep::GetLogName()
{
    auto* page = dynamic_cast<TPagerPage*>(parentWidget());
    return page ? page->Caption() : QString();
}

int TFrameRep::OnProgress(int, int) { return 0; }
void TFrameRep::OnCancelled(int) {}
void TFrameRep::OnDepth(int, int) {}
void TFrameRep::OnLogLine(const std::string&, char) {}
void TFrameRep::OnServerError(const SoapError&) {}

void TFrameRep::Start(Solution* handedSolution, Report* handedReport)
{
    const Ptr<Solution> ignoredSolution(handedSolution);
    const Ptr<Report> ignoredReport(handedReport);
    if (state == q6dStateFinished || state == q6dStateCancelled || !frameThr || !report) return;
    const Ptr<Solution> solution = GetFinishedSolution(this);
    if (!solution) return;
    hide();
    frameThr->show();
    // The worker builds from a copy of its own; the report goes over to it.
    frameThr->Start(solution.get(), GiveUp(report));
}

void TFrameRep::Cancel()
{
    if (state == q6dStateFinished || state == q6dStateCancelled) {
        auto* page = dynamic_cast<TPagerPage*>(parentWidget());
        if (!page) return;
        page->SetTabVisible(false);
        page->Pager()->SetActivePageIndex(0);
        return;
    }
    if (frameThr) frameThr->Cancel();
}

void TFrameRep::Stop()
{
    if (frameThr) frameThr->Stop();
}

void TFrameRep::Finish(const std::string&)
{
    if (state == q6dStateCancelled) return;
    if (frameThr) frameThr->hide();
    show();
    if (report) SetState(q6dStateFinished);
}

void TFrameRep::OnResult(Solution* copy, Report* built, int)
{
    // The worker's copy of the solution is let go here.
    const Ptr<Solution> worked(copy);
    report = built;
    // The report speaks of the page's solution, not of the worker's copy.
    if (report && source && source->GetSolution()) report->sol = source->GetSolution();
}

void TFrameRep::OnPicture(const std::string&, int, int, const StepStyle&, double) {}

Ptr<Solution> GetFinishedSolution(const TFrameRep* frame)
{
    if (!frame || !frame->source || frame->source->GetState() != q6dStateFinished) return {};
    return frame->source->GetSolution();
}
