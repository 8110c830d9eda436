// The result pages of the main pager: Run and its enabling rule, the lookups
// of a page's frames, closing (hiding) and restoring pages, removing them
// all, collecting their results into the job, and giving a result's task
// back to the grids.
#include "app/shell/main_form.h"

#include "app/calc/thr_frame.h"
#include "app/grids/grid_texts.h"
#include "app/platform/grid/grid_view.h"
#include "app/report_pages/rep_frame.h"
#include "app/solution/sol_frame.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <vector>

using KESL::Q6D::Solution;

namespace {

constexpr int kSolutionImage = 73;
constexpr int kSolutionNameHint = 24;

// The page's own controls, in child order.
std::vector<QWidget*> ChildControls(const TPagerPage* page)
{
    std::vector<QWidget*> controls;
    // A null page gives an empty list, which lets the lookups below return null without a test of
    // their own.
    if (!page) return controls;
    for (QObject* child : page->children()) {
        // Children that are not widgets, such as the page's layout, are passed over.
        if (auto* control = qobject_cast<QWidget*>(child)) controls.push_back(control);
    }
    return controls;
}

// Looks at direct children only and finds hidden frames too; callers that care whether a frame is
// showing must ask for it themselves.
template <class Frame>
Frame* FirstFrame(const TPagerPage* page)
{
    for (QWidget* control : ChildControls(page)) {
        if (auto* frame = dynamic_cast<Frame*>(control)) return frame;
    }
    return nullptr;
}

bool Shown(const TPagerPage* page) { return page && page->TabVisible(); }

}  // namespace

void TMainForm::RoutePageEvents()
{
    // The three run actions share one handler and one enabling rule; the sender is what later
    // tells actRunAndRec from the others.
    for (TAction* run : {actRun, actRunAndRec, actRunSelect}) {
        run->OnExecute = [this](TAction* sender) { actRunExecute(sender); };
        run->OnUpdate = [this](TAction* sender) { actRunUpdate(sender); };
    }
    actRunAddPack->OnExecute = [this](TAction* sender) { actRunAddPackExecute(sender); };
    actRunAddPack->OnUpdate = [this](TAction* sender) { actRunAddPackUpdate(sender); };
    actRestoreTask->OnExecute = [this](TAction* sender) { actRestoreTaskExecute(sender); };
    pagerMain->OnClosePage = [this](TPager* sender, int index, bool& allow) {
        pagerMainClosePage(sender, index, allow);
    };
    pagerMain->OnChange = [this](TPager* sender) { pagerMainChange(sender); };
}

// --- lookups -------------------------------------------------------------

TFrameSol* TMainForm::FindFrameSol(TPagerPage* page) const
{
    // A null page means the active one, here and in the other Find lookups.
    return FirstFrame<TFrameSol>(page ? page : pagerMain->ActivePage());
}

TFrameRep* TMainForm::FindFrameRep(TPagerPage* page) const
{
    return FirstFrame<TFrameRep>(page ? page : pagerMain->ActivePage());
}

// Reaches the progress frame through its solution frame and returns it only while it is not
// hidden, so a non-null result means progress is on display.
TFrameThr* TMainForm::FindFrameThr(TPagerPage* page) const
{
    const TFrameSol* frame = FindFrameSol(page);
    if (!frame || !frame->frameThr || frame->frameThr->isHidden()) return nullptr;
    return frame->frameThr;
}

Q6DProcess* TMainForm::ProcessOfControl(QWidget* control)
{
    // A hidden control does not count as a process. This lets FindProcess pick whichever of a
    // solution frame and its progress frame is showing on the page they share.
    if (!control || control->isHidden()) return nullptr;
    if (auto* progress = dynamic_cast<TFrameThr*>(control)) return progress;
    if (auto* solution = dynamic_cast<TFrameSol*>(control)) return solution;
    if (auto* report = dynamic_cast<TFrameRep*>(control)) return report;
    return nullptr;
}

Q6DProcess* TMainForm::FindProcess(TPagerPage* page) const
{
    for (QWidget* control : ChildControls(page ? page : pagerMain->ActivePage())) {
        if (Q6DProcess* process = ProcessOfControl(control)) return process;
    }
    return nullptr;
}

// Returns the form itself for the task page, otherwise the frame in front. The progress frame is
// asked for before the solution frame, since both sit on one page and the second lookup would
// succeed even when hidden. The result is null for a page with no known frame.
QObject* TMainForm::ActivePageObject() const
{
    TPagerPage* page = pagerMain->ActivePage();
    if (page == pageTask) return const_cast<TMainForm*>(this);
    if (TFrameThr* progress = FindFrameThr(page)) return progress;
    if (TFrameSol* solution = FindFrameSol(page)) return solution;
    return FindFrameRep(page);
}

// --- all pages -----------------------------------------------------------

void TMainForm::CloseResultPages()
{
    // The frames go with their page; a progress frame stops its worker.
    while (pagerMain->PageCount() > 1) delete pagerMain->widget(pagerMain->PageCount() - 1);
    // Reports kept without a page belong to the same set of results, so they go together with the
    // pages.
    keptReports.clear();
}

void TMainForm::CollectResultPages()
{
    KESL::Q6D::Objective::Entries& entries = job->GetEntries();
    // Emptied first, so collecting twice does not list a result twice. The reference stays in use
    // below to see which solutions have been added so far.
    entries.clear();
    // Starts at 1 because page 0 is the task page. Page order matters: a report is taken only if
    // its solution was added on an earlier turn of this loop.
    for (int i = 1; i < pagerMain->PageCount(); ++i) {
        TPagerPage* page = pagerMain->Pages(i);
        if (!Shown(page)) continue;
        // An unfinished solution page falls through to the report lookup, finds no report and is
        // skipped there.
        if (TFrameSol* frame = FindFrameSol(page);
            frame && frame->GetState() == q6dStateFinished && frame->GetSolution()) {
            job->AddSolution(frame->GetSolution());
            continue;
        }
        TFrameRep* frame = FindFrameRep(page);
        // A report being built again is written as the page shows it.
        if (!frame || !frame->ShowsReport()) continue;
        const Ptr<Solution> solution = GetFinishedSolution(frame);
        // The test is for the same object, not for equal content; both sides are compared as
        // IStorage pointers.
        const KESL::IStorage* stored = solution.get();
        const bool listed = stored && std::any_of(entries.begin(), entries.end(),
                                                  [&](const Ptr<KESL::IStorage>& e) { return e.get() == stored; });
        // Its solution comes later, is hidden or unfinished: the report
        // would stand for a result the document does not hold.
        if (!listed) continue;
        const Ptr<KESL::Q6D::Report> report = frame->GetReport();
        // Ties the report to the very object in the entry list before the report is added.
        report->sol = solution;
        job->AddReport(Ptr<KESL::Q6D::IReport>(report));
    }
    // The reports read with the document open no page; they stay with the
    // very solution they came with.
    for (const Ptr<KESL::Q6D::Report>& report : keptReports) {
        const KESL::IStorage* stored = report->sol.get();
        if (stored && std::any_of(entries.begin(), entries.end(),
                                  [&](const Ptr<KESL::IStorage>& e) { return e.get() == stored; })) {
            job->AddReport(Ptr<KESL::Q6D::IReport>(report));
        }
    }
}

// Keeps the event loop running until no shown report page is in its first build. Returns false if
// one is left paused, since waiting would not finish it.
bool TMainForm::WaitForReportPages()
{
    // Built (or being built again) pages are written as shown; pages without
    // a finished solution have nothing to build.
    const auto building = [this](char buildState) {
        // The pages are walked anew at each look, because the events handled in between may add,
        // hide or remove some.
        for (int i = 1; i < pagerMain->PageCount(); ++i) {
            TPagerPage* page = pagerMain->Pages(i);
            if (!Shown(page)) continue;
            const TFrameRep* frame = FindFrameRep(page);
            if (frame && !frame->ShowsReport() && frame->state == buildState) return true;
        }
        return false;
    };
    QTimer tick;  // wakes the loop to look again
    // WaitForMoreEvents sleeps until something arrives, so a build that ends without posting an
    // event could go unnoticed. The tick bounds that sleep to about 50 ms.
    tick.start(50);
    while (building(q6dStateRunning)) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return !building(q6dStatePaused);
}

// --- running -------------------------------------------------------------

void TMainForm::actRunExecute(QObject* sender)
{
    // A true result from CheckTables, and from ShowRunAlerts further down, stops the run.
    if (CheckTables()) return;
    // The action's enabled state may be older than the pages, so it is worked out again before it
    // is trusted.
    actRunUpdate(sender);
    if (!actRun->isEnabled()) return;
    // Must come before the alerts and NewSolution, so that the task holds what the grids show when
    // the solution is made.
    StoreGridsToTask();
    if (ShowRunAlerts(Ptr<Solution>())) return;
    const std::string name = TGridView::EngineText(edtSolName->text());
    const Ptr<Solution> solution = job->NewSolution(name.c_str());
    if (!solution) return;
    // Only now do the previous results give way: a run that stops above
    // leaves them as they were.
    CloseResultPages();

    auto* page = new TPagerPage(this, pagerMain);
    page->SetCaption(TGridView::ScreenText(name));
    // A name equal to the language's default text is marked as such, so the caption can follow a
    // language switch; a name typed by the user stays as it is.
    if (name == GetHintText(kSolutionNameHint)) MarkDefaultCaption(page, kSolutionNameHint);
    page->SetImageIndex(kSolutionImage);
    std::string options = sender == actRunAndRec ? "-r" : "";
    if (debugLevel > 0) {
        // The prefix takes 9 characters, an int above zero at most 10 and the terminator 1: 20 of
        // the 32 bytes.
        char debug[32];
        std::snprintf(debug, sizeof debug, " --debug=%d", static_cast<int>(debugLevel));
        // With debugLevel 2 the text is "-r --debug=2" for actRunAndRec and " --debug=2", leading
        // space included, for the other run actions.
        options += debug;
    }
    // The options travel in func_value, so they must be in place before Start.
    solution->func_value = options;
    // The frame gets the counter's value before it is raised, so the next solution page gets a
    // different number.
    auto* frame = new TFrameSol(page, solution, solPageCount);
    ++solPageCount;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    // Adding the progress frame to the page's layout makes it a child of the page, which is what
    // lets FindProcess find it beside the solution frame.
    layout->addWidget(frame->frameThr);
    SetModified(4);
    pagerMain->SetActivePageIndex(page->PageIndex());
    frame->Start(nullptr, nullptr);
}

// Running is allowed only when each shown result page is done: a solution finished, a report on
// display. The loop stops at the first one that is not. Hidden pages do not block, and with no
// result pages the actions are enabled.
void TMainForm::actRunUpdate(QObject* /*sender*/)
{
    bool enabled = true;
    for (int i = 1; i < pagerMain->PageCount() && enabled; ++i) {
        TPagerPage* page = pagerMain->Pages(i);
        if (!Shown(page)) continue;
        if (TFrameSol* frame = FindFrameSol(page)) {
            enabled = frame->GetState() == q6dStateFinished;
        } else if (TFrameRep* report = FindFrameRep(page)) {
            enabled = report->ShowsReport();
        }
    }
    for (TAction* run : {actRun, actRunAndRec, actRunSelect}) run->setEnabled(enabled);
}

void TMainForm::actRunAddPackUpdate(QObject* sender)
{
    // Has to run first, as actRun's state is read below.
    actRunUpdate(sender);
    const TFrameSol* frame = FindFrameSol(nullptr);
    actRunAddPack->setEnabled(frame && frame->state == q6dStateFinished && actRun->isEnabled());
}

void TMainForm::actRunAddPackExecute(QObject* /*sender*/) {}

// --- closing and restoring -----------------------------------------------

void TMainForm::pagerMainClosePage(QObject* /*sender*/, int pageIndex, bool& allow)
{
    // The task page cannot be closed.
    if (pageIndex == 0) {
        allow = false;
        return;
    }
    TPagerPage* page = pagerMain->Pages(pageIndex);
    if (!page) return;
    // The pager is not to remove the page itself: the work is left to Cancel, and the page object
    // stays available to RestorePage.
    allow = false;
    if (TFrameSol* frame = FindFrameSol(page); frame && frame->GetSolution()) {
        // Shown reports made from this solution are cancelled before the solution itself, while
        // their source is still in place.
        for (int i = 1; i < pagerMain->PageCount(); ++i) {
            TPagerPage* other = pagerMain->Pages(i);
            if (other == page || !Shown(other)) continue;
            const TFrameRep* report = FindFrameRep(other);
            if (!report || report->source != frame) continue;
            if (Q6DProcess* process = FindProcess(other)) process->Cancel();
        }
    }
    if (Q6DProcess* process = FindProcess(page)) process->Cancel();
    // Looks leftward for the nearest shown page. Closing page 4 with 3 and 2 hidden goes to 1; the
    // task page at 0 is the last resort and is not tested.
    int left = pageIndex - 1;
    while (left > 0 && !Shown(pagerMain->Pages(left))) --left;
    pagerMain->SetActivePageIndex(left);
}

void TMainForm::pagerMainChange(QObject* /*sender*/)
{
    // Only the first solution frame that is not hidden takes the focus; its drag flag is reset so
    // that a drag begun before the switch does not carry on.
    for (QWidget* control : ChildControls(pagerMain->ActivePage())) {
        auto* frame = dynamic_cast<TFrameSol*>(control);
        if (!frame || frame->isHidden()) continue;
        frame->FocusView();
        frame->dragging = false;
        return;
    }
}

void TMainForm::restoreMenuClick(QObject* sender)
{
    auto* item = dynamic_cast<TMenuItem*>(sender);
    if (!item) return;
    // The menu item's parent is the page it brings back, so no separate table links the two.
    RestorePage(dynamic_cast<TPagerPage*>(item->parent()));
    // The item is gone after this call; callers must not use it again.
    delete item;
}

void TMainForm::RestorePage(TPagerPage* page)
{
    if (!page) return;
    if (const TFrameRep* report = FindFrameRep(page)) {
        // The solution page comes back with its report.
        std::vector<TMenuItem*> items;
        for (int i = 0; i < mitemRestore->Count(); ++i) {
            TMenuItem* item = mitemRestore->Items(i);
            auto* owner = dynamic_cast<TPagerPage*>(item->parent());
            // The test of report->source matters: a page without a solution frame gives null,
            // which would equal a null source and restore an unrelated page.
            if (owner && owner != page && !Shown(owner) && report->source && FindFrameSol(owner) == report->source)
                items.push_back(item);
        }
        // Done after the search, because each click deletes its item and would shift the menu
        // under the index. These owners hold solutions, so the nested RestorePage takes the other
        // branch and goes no deeper.
        for (TMenuItem* item : items) restoreMenuClick(item);
        SetModified(5);
        page->SetTabVisible(true);
    } else {
        SetModified(4);
        page->SetTabVisible(true);
        // Only a paused process is started again; a finished result comes back as it was.
        if (Q6DProcess* process = FindProcess(page); process && process->GetState() == q6dStatePaused)
            process->Start(nullptr, nullptr);
    }
    // Comes last, as restoring the solution page above has already made that page active, and the
    // one asked for should end in front.
    pagerMain->SetActivePageIndex(page->PageIndex());
}

// Keeps the menu's first item and deletes the rest from the end. The loop relies on a deleted item
// leaving the menu's count.
void TMainForm::ClearRestoreMenu()
{
    while (mitemRestore->Count() >= 2) delete mitemRestore->Items(mitemRestore->Count() - 1);
}

// --- the task of a result ------------------------------------------------

void TMainForm::actRestoreTaskExecute(QObject* /*sender*/)
{
    // Works on the active page; without a solution that has a task, nothing happens.
    const TFrameSol* frame = FindFrameSol(nullptr);
    if (!frame) return;
    const Ptr<Solution> solution = frame->GetSolution();
    if (!solution || !solution->task) return;
    RestoreTaskFromSolution(solution);
}

void TMainForm::RestoreTaskFromSolution(const Ptr<Solution>& solution)
{
    if (!solution || !solution->task) return;
    // Copies: the result keeps the task it was calculated from.
    const Ptr<KESL::Q6D::ITask> task = KESL::CopyAs<KESL::Q6D::ITask>(solution->task.get());
    const Ptr<KESL::Q6D::IQuadrova> alg = KESL::CopyAs<KESL::Q6D::IQuadrova>(solution->alg.get());
    // Both copies must exist before the job is touched, so it does not end up with a new algorithm
    // beside the old task.
    if (!task || !alg) return;
    job->SetAlg(alg);
    job->SetTask(task);
    SetModified(6);
    // The grids are filled from the job's task, so this has to follow SetTask.
    LoadGridsFromTask();
    // The steps recorded speak of the rows of the task that went.
    undoRedo.Clear();
    pagerMain->SetActivePageIndex(0);
    pageTask->setEnabled(true);
    unsetCursor();
}
