/*
 * Builds and runs one solution page: a tool bar and a pager with summary, table, 3-D view, steps,
 * rest and log, paired with a progress frame. Start hands the solution to that frame, OnResult
 * stores the one that comes back, and Finish calls LoadResult to fill the pages before it tells
 * the host of failures. Without a stored solution LoadResult only shows the frame. The view and
 * steps pages share one box tree, which moves to whichever is opened. SaveLayout and LoadLayout
 * keep sizes and column widths in the registry.
 */
#include "app/solution/sol_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/alerts/alert_texts.h"
#include "app/calc/calc_host.h"
#include "app/calc/soap_error.h"
#include "app/calc/thr_frame.h"
#include "app/grids/grid_texts.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/html_tree.h"
#include "app/platform/html_view.h"
#include "app/platform/pager.h"
#include "app/platform/registry.h"
#include "app/platform/screen_fit.h"
#include "app/platform/splitter.h"
#include "app/platform/tool_bar.h"
#include "app/solution/sol_host.h"
#include "core/numtext.h"
#include "core/strings.h"
#include "io/atomic_file.h"
#include "job/task.h"
#include "model/item_list_counts.h"
#include "reports/report.h"
#include "taskxml/q6d_vocab.h"
#include "taskxml/xml_string.h"

using KESL::Q6D::GLView;
using KESL::Q6D::Report;
using KESL::Q6D::ReportInfo;
using KESL::Q6D::ReportResStep;
using KESL::Q6D::Solution;
using KESL::Q6D::StepStyle;

namespace {

// Statuses above this one are failures: failed, check failed, timed out.
constexpr int kLastGoodStatus = 8;
// Kind of the window's modified state: a result was added.
constexpr std::uint8_t kResultAdded = 4;

constexpr int kInfoWidth = 155;
// This height and the tree width below are only starting values; LoadLayout replaces them when the
// registry holds others.
constexpr int kSummaryHeight = 101;
constexpr int kTreePanelWidth = 150;

// Returns the widget it names, so a control can be created, named and stored in one expression.
template <class T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QWidget* Placeholder(QWidget* parent, const char* name) { return Named(new QWidget(parent), name); }

QVBoxLayout* Column(QWidget* widget)
{
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

QHBoxLayout* Row(QWidget* widget)
{
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// A rest grid: one fixed row over one empty row, and one fixed column 50
// wide.
void DesignRestGrid(TGrid& grid)
{
    grid.SetRowCount(2);
    grid.SetFixedRows(1);
    grid.SetFixedCols(1);
    grid.SetDefaultColWidth(75);
    grid.SetColWidth(0, 50);
    grid.SetFloatFormat("%.3f");
}

// The table-state values of the grids' column widths.
struct ColumnsValue {
    const char* name;
    TGridView* TFrameSol::*grid;
};
// SaveLayout and LoadLayout both walk this table, so a grid's widths are read back under the name
// they were written with. Renaming an entry loses the widths users have stored.
constexpr ColumnsValue kColumnsValues[] = {{"ResColumns", &TFrameSol::gridSolResume},
                                           {"TabColumns", &TFrameSol::gridSolTable},
                                           {"RstItmColumns", &TFrameSol::gridRestItm},
                                           {"RstVehColumns", &TFrameSol::gridRestVeh}};

// Moves a control into the layout of another parent.
void MoveInto(QWidget* control, QWidget* parent)
{
    // A control already in place is left alone, since adding it again would move it to the end of
    // the layout. The new parent must have a layout, as addWidget is called on it unchecked.
    if (control->parentWidget() == parent) return;
    if (QLayout* old = control->parentWidget() ? control->parentWidget()->layout() : nullptr)
        old->removeWidget(control);
    parent->layout()->addWidget(control);
}

}  // namespace

// Widths 20, 40 and 75 give "20,40,75,", with a comma after the last one too. ApplyColumnWidths
// reads this form back.
std::string ColumnWidthsToText(const TGrid& grid)
{
    std::string text;
    for (int col = 0; col < grid.AllColCount(); ++col) text += std::to_string(grid.ColWidth(col)) + ',';
    return text;
}

void ApplyColumnWidths(TGrid& grid, const std::string& text, int widest)
{
    const std::vector<std::string> pieces = KESL::SplitString(text, ",");
    // Surplus pieces are ignored, and columns without a piece keep their width, so text saved for
    // another number of columns can still be applied.
    const int count = std::min(static_cast<int>(pieces.size()), grid.AllColCount());
    for (int col = 0; col < count; ++col) {
        bool overflow = false;
        const KESL::Long width = KESL::LeadingInteger(pieces[static_cast<std::size_t>(col)].c_str(), &overflow);
        // Zero, negative and overflowing widths are skipped, which leaves the column as it was.
        // With widest 800 a stored 5000 becomes 800; a widest below 1 counts as 1.
        if (!overflow && width > 0) grid.SetColWidth(col, std::min(width, std::max(widest, 1)));
    }
}

TFrameSol::TFrameSol(QWidget* owner, const Ptr<Solution>& sol, int number)
    : QWidget(owner),
      pageNumber(number),
      solution(sol),
      repStep(new ReportResStep),
      repInfo(new ReportInfo)
{
    setObjectName(QStringLiteral("FrameSol%1").arg(number));
    auto* layout = Column(this);
    MakeToolBar();
    MakePages();
    MakeView3d();
    MakeStepControls();
    RegisterTextComponents();
    // The page speaks the language from the start: the end of a run may
    // show it under a message before the result's texts are applied.
    // Only applied: the grids have no titles yet for the language to learn.
    GridTextLanguage().ApplyForm(textComponents);
    layout->addWidget(tbarSol);
    layout->addWidget(pagerSol, 1);
    // LoadResult shows the frame again; while the calculation runs, the progress frame is what
    // Start shows.
    hide();

    // Without a page to own it, the progress frame goes with this frame.
    frameThr = new TFrameThr(owner ? owner : this, this);
    frameThr->hide();
}

TFrameSol::~TFrameSol()
{
    // The row objects are deleted and the layout saved while the grids and panels still exist,
    // because both steps read from them.
    DeleteRowObjects();
    SaveLayout();
    // The grids outlive the handlers' object while the widget goes.
    for (TGridView* grid : {gridSolTable, gridRestVeh, gridRestItm}) grid->Grid().SetEvents(nullptr);
    // Nothing of a worker still running reaches this frame any more.
    if (frameThr) frameThr->owner = nullptr;
    ReleaseViews();
}

void TFrameSol::MakeToolBar()
{
    tbarSol = new TToolBar(this, QStringLiteral("tbarSol"));
    // Without a host the bar holds just the two step style buttons, and an action the host leaves
    // null gets no button.
    if (ISolHost* host = SolHost()) {
        const SolToolActions actions = host->SolActions();
        if (actions.restoreTask) tbarSol->AddButton(actions.restoreTask);
        if (actions.buildReportDef) tbarSol->AddButton(actions.buildReportDef);
        if (actions.buildReport) tbarSol->AddButton(actions.buildReport, actions.reportTemplates);
        if (actions.debugCheck) tbarSol->AddButton(actions.debugCheck);
    }
    toolSStyleLevel = Named(new QToolButton(tbarSol), "toolSStyleLevel");
    toolSStyleDir = Named(new QToolButton(tbarSol), "toolSStyleDir");
    tbarSol->addWidget(toolSStyleLevel);
    tbarSol->addWidget(toolSStyleDir);
}

void TFrameSol::MakePages()
{
    ISolHost* host = SolHost();
    // Null without a host; the pager, views and grids below are all handed the same list.
    const TImageList* images = host ? host->SolImages() : nullptr;
    pagerSol = new TPager(this, QStringLiteral("pagerSol"), images);
    pagerSol->setTabsClosable(false);
    // Each row names the member that receives the page, then its object name, built-in caption and
    // image index. The pages are created in this order.
    const struct {
        TPagerPage** page;
        const char* name;
        const char* caption;
        int image;
    } pages[] = {
        {&pageSolResume, "pageSolResume", "Resume", 74}, {&pageSolTable, "pageSolTable", "Table", 75},
        {&pageSol3dView, "pageSol3dView", "View", 76},   {&pageSolSteps, "pageSolSteps", "Steps", 77},
        {&pageRest, "pageRest", "Rest", 105},            {&pageLog, "pageLog", "Log", 191},
    };
    for (const auto& p : pages) {
        *p.page = new TPagerPage(pagerSol, pagerSol, QString::fromLatin1(p.name));
        (*p.page)->SetCaption(QString::fromLatin1(p.caption));
        (*p.page)->SetImageIndex(p.image);
    }

    // Summary: the information and the small view above, the grid below.
    auto* resume = Column(pageSolResume);
    lblSolNotes = Named(new QLabel(pageSolResume), "lblSolNotes");
    // Names and figures from the result: never markup.
    lblSolNotes->setTextFormat(Qt::PlainText);
    lblSolNotes->setWordWrap(true);
    lblSolNotes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblSolNotes->setStyleSheet(QStringLiteral("QLabel { background: #FFF1C4; color: #7A0000; padding: 4px; }"));
    lblSolNotes->hide();
    resume->addWidget(lblSolNotes);
    auto* top = new QWidget(pageSolResume);
    auto* topRow = Row(top);
    htmlSolInfo = new THtmlView(top, QStringLiteral("htmlSolInfo"), images);
    htmlSolInfo->setFixedWidth(kInfoWidth);
    pnlOpenGLMain = MakeGLPanel(top, "pnlOpenGLMain");
    topRow->addWidget(htmlSolInfo);
    topRow->addWidget(pnlOpenGLMain, 1);
    gridSolResume = new TGridView(pageSolResume, QStringLiteral("gridSolResume"), images);
    gridSolResume->setFixedHeight(kSummaryHeight);
    splitterResume = new TSplitter(pageSolResume, QStringLiteral("splitterResume"), gridSolResume);
    // The upper part takes all spare height, while the grid keeps its fixed height.
    resume->addWidget(top, 1);
    resume->addWidget(splitterResume);
    resume->addWidget(gridSolResume);
    TGrid& summary = gridSolResume->Grid();
    // Two columns until a result fills it.
    summary.SetColCount(2);
    summary.SetFixedCols(0);
    summary.SetDefaultColWidth(80);
    summary.SetColWidth(0, 120);
    summary.SetDefaultRowHeight(21);
    summary.SetFloatFormat("%.3f");

    gridSolTable = new TGridView(pageSolTable, QStringLiteral("gridSolTable"), images);
    Column(pageSolTable)->addWidget(gridSolTable);
    TGrid& table = gridSolTable->Grid();
    table.SetColCount(12);
    table.SetRowCount(2);
    table.SetFixedRows(1);
    table.SetFixedCols(2);
    table.SetColWidth(0, 20);
    table.SetColWidth(1, 40);

    // View: the tree's panel, a splitter and the 3-D panel.
    auto* viewRow = Row(pageSol3dView);
    pnlSol3dView = Placeholder(pageSol3dView, "pnlSol3dView");
    pnlSol3dView->setFixedWidth(kTreePanelWidth);
    Column(pnlSol3dView);
    // The only box tree of the frame. It starts on the view page, and pagerSolChange moves it to
    // the steps page and back.
    treeSolBoxList = new THtmlTreeView(pnlSol3dView, QStringLiteral("treeSolBoxList"), images);
    pnlSol3dView->layout()->addWidget(treeSolBoxList);
    splitter3dView = new TSplitter(pageSol3dView, QStringLiteral("splitter3dView"), pnlSol3dView, Qt::Horizontal);
    pnlOpenGL = MakeGLPanel(pageSol3dView, "pnlOpenGL");
    viewRow->addWidget(pnlSol3dView);
    viewRow->addWidget(splitter3dView);
    viewRow->addWidget(pnlOpenGL, 1);

    auto* stepsRow = Row(pageSolSteps);
    pnlSolSteps = Placeholder(pageSolSteps, "pnlSolSteps");
    pnlSolSteps->setFixedWidth(kTreePanelWidth);
    // The panel starts empty but needs its layout now, because MoveInto adds the tree to it later.
    Column(pnlSolSteps);
    splitterSteps = new TSplitter(pageSolSteps, QStringLiteral("splitterSteps"), pnlSolSteps, Qt::Horizontal);
    htmlSolSteps = new THtmlView(pageSolSteps, QStringLiteral("htmlSolSteps"), images);
    stepsRow->addWidget(pnlSolSteps);
    stepsRow->addWidget(splitterSteps);
    stepsRow->addWidget(htmlSolSteps, 1);

    auto* rest = Column(pageRest);
    gridRestVeh = new TGridView(pageRest, QStringLiteral("gridRestVeh"), images);
    splitterRest = new TSplitter(pageRest, QStringLiteral("splitterRest"), gridRestVeh);
    gridRestItm = new TGridView(pageRest, QStringLiteral("gridRestItm"), images);
    rest->addWidget(gridRestVeh, 1);
    rest->addWidget(splitterRest);
    rest->addWidget(gridRestItm, 1);
    DesignRestGrid(gridRestVeh->Grid());
    DesignRestGrid(gridRestItm->Grid());
    // The summary grid gets no events object. The destructor detaches these same three grids, so a
    // grid added here must be added there too.
    for (TGridView* grid : {gridSolTable, gridRestVeh, gridRestItm}) grid->Grid().SetEvents(&gridEvents_);

    memoLog = Named(new QPlainTextEdit(pageLog), "memoLog");
    memoLog->setReadOnly(true);
    Column(pageLog)->addWidget(memoLog);

    // The opening page is chosen before OnChange is set, so pagerSolChange cannot run while the
    // frame is being built. The tree already lies on this page, so nothing has to move.
    pagerSol->SetActivePageIndex(pageSol3dView->PageIndex());
    pagerSol->OnChange = [this](TPager* sender) { pagerSolChange(sender); };
}

// Frees the objects attached to column 0 of the summary grid; objects in other columns would not
// be reached.
void TFrameSol::DeleteRowObjects()
{
    TGrid& grid = gridSolResume->Grid();
    for (int row = 0; row < grid.AllRowCount(); ++row) {
        TGridObject* object = grid.Object(0, row);
        if (!object) continue;
        // The cell is emptied before the delete, so the grid never holds a pointer to a freed
        // object.
        grid.SetObject(0, row, nullptr);
        delete object;
    }
}

// --- Q6DProcess ----------------------------------------------------------

QString TFrameSol::GetLogName()
{
    // The log is named after the page's tab; a frame whose parent is not a pager page gives an
    // empty name.
    auto* page = dynamic_cast<TPagerPage*>(parentWidget());
    return page ? page->Caption() : QString();
}

int TFrameSol::OnProgress(int, int) { return 0; }

void TFrameSol::OnCancelled(int) {}

void TFrameSol::OnDepth(int, int) {}

// At debug level 0 only warnings and errors are written. LoadResult later shows the log page if
// the memo holds text.
void TFrameSol::OnLogLine(const std::string& line, char level)
{
    // Warnings and errors stay readable after the run's end message.
    if (CalcDebugLevel() != 0 || level == q6dLogWarning || level == q6dLogError)
        memoLog->appendPlainText(TGridView::ScreenText(line));
}

void TFrameSol::OnServerError(const SoapError& error)
{
    // Server errors reach the log only while debugging, whatever their content.
    if (CalcDebugLevel() != 0) memoLog->appendPlainText(TGridView::ScreenText(error.what()));
}

void TFrameSol::Start(Solution* handedSolution, Report* handedReport)
{
    // Not this page's job: references handed with them are let go.
    const Ptr<Solution> ignoredSolution(handedSolution);
    const Ptr<Report> ignoredReport(handedReport);
    // A page that has finished or been cancelled is not started again, and without a progress
    // frame there is nothing to run the job.
    if (state == q6dStateFinished || state == q6dStateCancelled || !frameThr) return;
    frameThr->show();
    // The worker takes the page's reference over with the object.
    frameThr->Start(GiveUp(solution), nullptr);
    // Besides restoring sizes, this brings the summary page to the front.
    LoadLayout();
}

// Has two meanings: for a running job it passes the cancel on to the progress frame, for a
// finished or cancelled one it closes the page.
void TFrameSol::Cancel()
{
    ForgetPanelText();
    if (state == q6dStateFinished || state == q6dStateCancelled) {
        auto* page = dynamic_cast<TPagerPage*>(parentWidget());
        if (!page) return;
        // The page is only hidden, not deleted, and the pager goes back to its first page.
        page->SetTabVisible(false);
        page->Pager()->SetActivePageIndex(0);
        SaveLayout();
        return;
    }
    if (frameThr) frameThr->Cancel();
    SaveLayout();
}

void TFrameSol::Stop() {}

void TFrameSol::Finish(const std::string&)
{
    // A result that arrives after a cancel is not loaded, and the host hears nothing of it.
    if (state == q6dStateCancelled) return;
    // Must come before the status check, because it fills checkBreaks, which decides between the
    // two host calls below.
    LoadResult();
    ISolHost* host = SolHost();
    if (!host) return;
    // Status 8 still passes, 9 is reported. Without a solution no failure is reported, but the
    // host is still told of the change.
    if (solution && solution->GetStatus() > kLastGoodStatus) {
        // A broken rule is named on the page, not taken for a fault of the
        // program.
        if (!NamedBreaks(checkBreaks).empty())
            host->SolCalcBreaks();
        else
            host->SolCalcError();
    }
    host->SolModified(kResultAdded);
}

// Has to run before Finish, which loads whatever solution holds by then.
void TFrameSol::OnResult(Solution* sol, Report*, int) { solution = sol; }

void TFrameSol::OnPicture(const std::string&, int, int, const StepStyle&, double) {}

// --- result --------------------------------------------------------------

namespace {

constexpr const char* kRestVersion = "1.4";
// The kind of an item document.
constexpr int kItemKind = 4;

// The task's first vehicle when it has one.
Ptr<KESL::Q6D::IVehicle> FirstVehicle(const Solution& solution)
{
    // Each missing link, from the task to an empty vehicle list, gives an empty pointer;
    // LoadResult then builds its views from the result itself.
    if (!solution.task) return {};
    const Ptr<KESL::Q6D::VehicleList> vehicles = solution.task->GetVehicles();
    if (!vehicles || vehicles->empty()) return {};
    return vehicles->front();
}

}  // namespace

bool WriteRestFile(const Solution& sol, const std::string& path)
{
    if (path.empty() || !sol.rest) return false;
    const Ptr<KESL::Q6D::ItemList> items = sol.rest->GetItems();
    // With no active items left over nothing is written, and a file already at the path stays as
    // it was.
    if (!items || KESL::Q6D::CountActiveElements(*items, false) == 0) return false;
    const std::string text = KESL::Q6D::SaveObjectToXmlString(*items, KESL::Q6D::ObjectKindName(kItemKind), kRestVersion);
    // A file that cannot be written is passed over; no half file stays.
    return KESL::ReplaceFile(path, text);
}

void TFrameSol::LoadResult()
{
    if (frameThr) frameThr->hide();
    show();
    if (!solution) return;
    const bool empty = solution->Size() == 0;
    if (empty) CalcAlert("empty_result", KeyedAlertText("empty_result"), 0);

    const Ptr<KESL::Q6D::IVehicle> first = empty ? FirstVehicle(*solution) : Ptr<KESL::Q6D::IVehicle>();
    const Ptr<KESL::Q6D::PackResult> result(solution);
    // Called before view and mainView are overwritten, since a result may be loaded over an
    // earlier one.
    ReleaseViews();
    // An empty result whose task has a vehicle is drawn as that vehicle alone, without a pack
    // result.
    if (first) {
        view = new GLView(Ptr<KESL::Q6D::PackResult>(), first);
        mainView = new GLView(Ptr<KESL::Q6D::PackResult>(), first);
    } else {
        view = new GLView(result);
        mainView = new GLView(result);
    }
    view->Reset("option.cursor_type=5 color.veh_border=#88D8D8D8");
    mainView->Reset("color.veh_border=#88D8D8D8");
    mainView->ViewIso1();

    if (CalcDebugLevel() > 0) {
        view->GetPainter()->show_overlaps = 1;
        pageLog->SetTabVisible(true);
    } else {
        // Without debugging the log holds only what the run warned of.
        pageLog->SetTabVisible(!memoLog->document()->isEmpty());
    }

    if (ISolHost* host = SolHost()) WriteRestFile(*solution, host->SolRestFile());
    // Refilled only for a failed check. For other failures it stays empty, so Finish reports a
    // general error and not the breaks of an earlier result.
    checkBreaks.clear();
    if (solution->GetStatus() == Solution::kCheckFailed)
        checkBreaks = KESL::Q6D::FindPlacementBreaks(*solution, KESL::Q6D::PackAlgPtr(solution->alg.get()));
    // Copied from the progress frame, so ShowResultNotes can build its lines from the frame's own
    // list.
    runNotes = frameThr ? frameThr->runNotes : std::vector<RunNote>();

    FillSummary();
    FillResultTable();
    FillRestGrids();
    // The language's titles replace the built-in ones just written, and the
    // report sections take its templates before they render.
    GridTextLanguage().ApplyForm(textComponents).CollectForm(textComponents);
    ShowSolutionInfo();
    ShowResultNotes();
    FillBoxListTree();

    // The state is set only after the pages are filled; the progress code below may still close
    // the page.
    SetState(q6dStateFinished);
    const int code = frameThr ? frameThr->progress : 0;
    if (code == kQ6DCancelRemote || code > kQ6DProgressFailed) {
        // Set before Cancel, which chooses its course by the state.
        SetState(q6dStateClosed);
        Cancel();
    }
}

void TFrameSol::ShowResultNotes()
{
    // Lines are gathered in a fixed order: broken rules, then empty axles, then the run's notes. A
    // note without a text is left out.
    std::vector<std::string> lines = CheckBreakLines(checkBreaks, checkTexts);
    if (solution && solution->task)
        for (std::string& line : EmptyAxleLines(solution->task->GetVehicles().get(),
                                                KESL::Q6D::PackAlgPtr(solution->alg.get()), emptyAxleTexts))
            lines.push_back(std::move(line));
    const std::map<std::string, std::string> logTexts = CurrentLogTexts();
    for (const RunNote& note : runNotes)
        if (std::string text = RunNoteText(note, logTexts); !text.empty()) lines.push_back(std::move(text));
    QStringList shown;
    for (const std::string& line : lines) shown << TGridView::ScreenText(line);
    lblSolNotes->setText(shown.join(QLatin1Char('\n')));
    // With no lines the label takes no room above the summary.
    lblSolNotes->setVisible(!shown.isEmpty());
}

// --- layout --------------------------------------------------------------

void TFrameSol::SaveLayout()
{
    TRegistry registry;
    if (registry.OpenKey(QString::fromLatin1(kLocationKey), true)) {
        registry.WriteInteger(QStringLiteral("SolgridResumeHeight"), gridSolResume->height());
        // The tree's width is taken from the panel of the open page, as the other panel is only
        // brought into line when its page is opened. On any other page the stored width is left
        // alone.
        const TPagerPage* active = pagerSol->ActivePage();
        const QWidget* treePanel =
            active == pageSol3dView ? pnlSol3dView : active == pageSolSteps ? pnlSolSteps : nullptr;
        if (treePanel) registry.WriteInteger(QStringLiteral("SolTreeBoxListWidth"), treePanel->width());
        registry.CloseKey();
    }
    // Widths are written for all four grids, whichever page is open.
    if (registry.OpenKey(QString::fromLatin1(kTableStateKey), true)) {
        for (const ColumnsValue& t : kColumnsValues)
            registry.WriteString(QString::fromLatin1(t.name),
                                 QString::fromStdString(ColumnWidthsToText((this->*t.grid)->Grid())));
        registry.CloseKey();
    }
}

void TFrameSol::LoadLayout()
{
    TRegistry registry;
    if (registry.OpenKey(QString::fromLatin1(kLocationKey), true)) {
        // The window's extent limits the stored sizes, so a layout saved in a larger window does
        // not push the other controls out.
        const QSize extent = WindowExtent(*this);
        if (const auto height = registry.ReadInteger(QStringLiteral("SolgridResumeHeight")))
            gridSolResume->setFixedHeight(WithinBounds(*height, 0, extent.height()));
        if (const auto width = registry.ReadInteger(QStringLiteral("SolTreeBoxListWidth"))) {
            pnlSolSteps->setFixedWidth(WithinBounds(*width, 0, extent.width()));
            // A stored width of 0 becomes 1, so the panel never vanishes entirely.
            if (pnlSolSteps->width() == 0) pnlSolSteps->setFixedWidth(1);
            // Both tree panels start with the same width, whichever page is opened first.
            pnlSol3dView->setFixedWidth(pnlSolSteps->width());
        }
        registry.CloseKey();
    }
    if (registry.OpenKey(QString::fromLatin1(kTableStateKey), true)) {
        for (const ColumnsValue& t : kColumnsValues) {
            // A missing value leaves that grid's widths as they are; wide columns are cut to the
            // window's width.
            if (const auto text = registry.ReadString(QString::fromLatin1(t.name)))
                ApplyColumnWidths((this->*t.grid)->Grid(), text->toStdString(), WindowExtent(*this).width());
        }
        registry.CloseKey();
    }
    pagerSol->SetActivePageIndex(pageSolResume->PageIndex());
}

void TFrameSol::FocusView()
{
    // Before a result is loaded there is no view, and the focus stays where it is.
    if (pagerSol->ActivePage() == pageSol3dView && view) pnlOpenGL->setFocus();
}

void TFrameSol::pagerSolChange(QObject*)
{
    const TPagerPage* active = pagerSol->ActivePage();
    if (active == pageSol3dView) {
        MoveInto(treeSolBoxList, pnlSol3dView);
        // The width comes from the panel the tree was last dragged on, so a splitter move on one
        // page carries over to the other.
        pnlSol3dView->setFixedWidth(pnlSolSteps->width());
    } else if (active == pageSolSteps) {
        MoveInto(treeSolBoxList, pnlSolSteps);
        pnlSolSteps->setFixedWidth(pnlSol3dView->width());
        // Called after the tree has moved, so the selection is made in the tree's new place.
        ShowFirstStep();
    }
    FocusView();
    // A drag begun on the page just left must not go on here.
    dragging = false;
}

void TFrameSol::ShowFirstStep()
{
    // Until a node is chosen the page opens on the first vehicle's first
    // step, which the tree lists last.
    if (treeSolBoxList->Selected() || treeSolBoxList->topLevelItemCount() == 0) return;
    auto* vehicle = static_cast<THtmlTreeNode*>(treeSolBoxList->topLevelItem(0));
    // FillBoxListTree puts later steps in front, so the search runs from the end and normally
    // meets step 0 at once.
    for (int k = vehicle->childCount() - 1; k >= 0; --k) {
        auto* step = static_cast<THtmlTreeNode*>(vehicle->child(k));
        if (step->Category() == 0) {
            treeSolBoxList->SelectNode(step);
            return;
        }
    }
    // A vehicle without steps is selected itself, so the page does not open with nothing chosen.
    treeSolBoxList->SelectNode(vehicle);
}
