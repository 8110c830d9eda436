/*
 * Runs one report page: a toolbar, a tree of template options, a template text editor and the HTML
 * report. The constructor builds the widgets and reads the template. Start then hands the report
 * itself to a worker through the progress frame, so report is empty until OnResult brings it back
 * and Finish shows it. Later changes go through ScheduleRebuild and a timer to Rebuild, which
 * sends a copy and takes back only the HTML. The members state, rebuilding and rebuildPending
 * decide which path a result, a cancel or a new change takes.
 */
#include "app/report_pages/rep_frame.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <system_error>

#include "app/calc/calc_host.h"
#include "app/calc/thr_frame.h"
#include "app/grids/grid_texts.h"
#include "app/platform/action.h"
#include "app/platform/caption_panel.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/html_combo.h"
#include "app/platform/html_label.h"
#include "app/platform/html_tree.h"
#include "app/platform/html_view.h"
#include "app/platform/image_list.h"
#include "app/platform/menu.h"
#include "app/platform/pager.h"
#include "app/platform/registry.h"
#include "app/platform/screen_fit.h"
#include "app/platform/splitter.h"
#include "app/platform/tool_bar.h"
#include "app/report_pages/rep_host.h"
#include "app/report_pages/rep_template_file.h"
#include "app/report_pages/report_nodes.h"
#include "app/solution/html_escape.h"
#include "app/solution/sol_frame.h"
#include "app/solution/sol_texts.h"
#include "app/undo/undo_redo.h"
#include "core/format.h"
#include "core/storage.h"
#include "reports/report_result.h"

using KESL::Q6D::GLView;
using KESL::Q6D::ReportBase;
using KESL::Q6D::Report;
using KESL::Q6D::Solution;
using KESL::Q6D::StepStyle;

namespace {

// The window's modified state: a report page was made.
constexpr std::uint8_t kReportAdded = 5;
constexpr int kDockHeight = 43;
constexpr int kComboPanelHeight = 20;
constexpr int kComboDropDownItems = 10;
constexpr double kPrintPictureShare = 0.3;
constexpr const char* kEditorCaption = "<img src=\"idx:116\"> <b>Template editor</b>";

// Returns the widget it was given, so that making, naming and storing it fit in one expression.
template <class T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The layout is made with the widget as its parent, so it is installed at once and goes with the
// widget; callers only add to it.
template <class Layout>
Layout* Bare(QWidget* widget)
{
    auto* layout = new Layout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// The section takes the wording of the language's sentence object of that
// key, keeping the switch the report's tree set.
void LoadSentence(const char* key, ReportBase* section)
{
    // Callers pass sections straight from the report without checking them, so an absent one ends
    // here.
    if (!section) return;
    const auto& texts = GridTextLanguage().objTexts;
    const auto text = texts.find(key);
    // A key the language lacks, or one with an empty text, leaves the section's wording as it was.
    if (text == texts.end() || text->second.empty()) return;
    const bool show = section->show;
    LoadObjectFromLangText(text->second, *section);
    section->show = show;
}

// A report without a template file of its own words its summary and steps
// as the solution page does in the current language.
void LoadLanguageSentences(Report& report)
{
    if (report.inf) {
        // LoadSentence puts back only the switch of the section it is given, so the switch of the
        // nested section is kept here, before the load. If there was no such section before, the
        // value is false, and one that came with the loaded text would be switched off.
        const bool recommend = report.inf->recommend && report.inf->recommend->show;
        LoadSentence("ReportInfo", report.inf.get());
        if (report.inf->recommend) report.inf->recommend->show = recommend;
    }
    // Both results share one sentence, and only the step section under their vehicles is worded;
    // the rest of each result stays as it is.
    for (const Ptr<KESL::Q6D::ReportResult>& result : {report.tab, report.stp})
        if (result && result->veh) LoadSentence("ReportStep", result->veh->step.get());
}

// Null when there is no host; CheckButton then makes its buttons without icons.
const TImageList* HostImages()
{
    IRepHost* host = RepHost();
    return host ? host->RepImages() : nullptr;
}

// The button must be made checkable first, as Qt ignores setChecked on a button that is not. It
// starts checked, and LoadLayout unchecks it when its panel turns out to be hidden.
QToolButton* CheckButton(TToolBar* bar, const char* name, int image, const char* caption, const char* hint)
{
    auto* button = Named(new QToolButton(bar), name);
    button->setCheckable(true);
    button->setChecked(true);
    button->setText(QString::fromLatin1(caption));
    button->setToolTip(QString::fromLatin1(hint));
    if (const TImageList* images = HostImages()) button->setIcon(images->Icon(image));
    bar->addWidget(button);
    return button;
}

// Null when the frame has no parent or sits in something other than a pager page, so callers check
// the result before using it.
TPagerPage* PageOf(const QWidget* frame) { return dynamic_cast<TPagerPage*>(frame->parentWidget()); }

}  // namespace

// The order of the steps matters: the toolbar and the tree must exist before MakeTemplateMenu
// attaches the menu to them, and the editor panel before the splitter that takes it. The template
// is read only after the widgets are made.
TFrameRep::TFrameRep(QWidget* owner, TFrameSol* sourceFrame, const std::string& named, const Ptr<Report>& rep,
                     const std::string& file)
    : QWidget(owner), source(sourceFrame)
{
    const TImageList* images = HostImages();
    IRepHost* host = RepHost();
    if (host) {
        // Registered again by every page; the first registration holds.
        URManager& undo = host->RepUndo();
        undo.AddDesc(kUndoCheckBox, "Switch check box", "");
        undo.AddDesc(kUndoRadio, "Switch radio button", "");
        undo.AddDesc(kUndoTemplateText, "Edit template text", "");
    }
    // The source frame's counter gives each report made from it the next number, starting from the
    // counter's value before the increment.
    if (sourceFrame) reportNumber = sourceFrame->reportCount++;
    const int pageNumber = sourceFrame ? sourceFrame->pageNumber : -1;
    // The object name uses the raw numbers, while the tab caption counts from one: pageNumber 1
    // and reportNumber 0 give FrameRep1_0 here and 2-1 on the tab. Without a source frame the page
    // number is -1.
    setObjectName(QStringLiteral("FrameRep%1_%2").arg(pageNumber).arg(reportNumber));

    auto* column = Bare<QVBoxLayout>(this);
    MakeToolBar();
    column->addWidget(AdvDockPanel1);
    auto* body = new QWidget(this);
    auto* row = Bare<QHBoxLayout>(body);
    column->addWidget(body, 1);

    treeReport = new THtmlTreeView(body, QStringLiteral("treeReport"), images);
    treeReport->setFixedWidth(kTreeWidth);
    treeReport->OnChange = [this](THtmlTreeView* sender, THtmlTreeNode* node) { treeReportChange(sender, node); };
    treeReport->OnCheckBoxClick = [this](THtmlTreeView* sender, THtmlTreeNode* node, bool checked) {
        treeReportCheckBoxClick(sender, node, checked);
    };
    treeReport->OnRadioClick = [this](THtmlTreeView* sender, THtmlTreeNode* node) { treeReportRadioClick(sender, node); };
    splitterTree = new TSplitter(body, QStringLiteral("splitterTree"), treeReport, Qt::Horizontal);
    pnlMain = Named(new QWidget(body), "pnlMain");
    row->addWidget(treeReport);
    row->addWidget(splitterTree);
    // Only pnlMain has a stretch, so it takes whatever width the fixed-width tree and the splitter
    // leave.
    row->addWidget(pnlMain, 1);

    auto* mainColumn = Bare<QVBoxLayout>(pnlMain);
    MakeEditor();
    splitterEdit = new TSplitter(pnlMain, QStringLiteral("splitterEdit"), pnlEditReport);
    htmlReport = new THtmlView(pnlMain, QStringLiteral("htmlReport"), images);
    // On paper too the item colours tell the kinds apart; three pictures
    // with their captions fill a page.
    htmlReport->printMonochrome = false;
    htmlReport->printPictureShare = kPrintPictureShare;
    // The parameter hides the frame's own source member inside the lambda; here it is the
    // picture's source string. The handler fills stream, and an empty array goes back if it writes
    // nothing.
    htmlReport->OnImageRequest = [this](const std::string& source) {
        QByteArray stream;
        htmlReportImageRequest(htmlReport, source, stream);
        return stream;
    };
    mainColumn->addWidget(pnlEditReport);
    mainColumn->addWidget(splitterEdit);
    mainColumn->addWidget(htmlReport, 1);
    MakeTemplateMenu();
    timerRebuild = new QTimer(this);
    timerRebuild->setSingleShot(true);
    timerRebuild->setInterval(kRebuildDelayMs);
    connect(timerRebuild, &QTimer::timeout, this, [this] { Rebuild(); });
    // An explicit hide keeps the frame from appearing together with its parent; ShowReport shows
    // it once there is a report.
    hide();

    // Without a page to own it, the progress frame goes with this frame.
    frameThr = new TFrameThr(owner ? owner : this, this);
    frameThr->hide();

    report = rep;
    std::string name = named;
    // Ampersands go before the name is used to look for a file: "&Short" binds as "Short". A name
    // made of nothing else becomes empty and counts as no template.
    name.erase(std::remove(name.begin(), name.end(), '&'), name.end());
    if (!name.empty()) BindTemplate(name, file);
    // A report that already has a solution is left as it was handed in: its template is not read
    // again and the host is not told of a new page.
    if (!name.empty() && report && !report->sol) {
        // A missing or unreadable file leaves the built-in templates, in
        // the language's wording.
        if (!ReadTemplateFile(*report, templateFile, "utf-8")) LoadLanguageSentences(*report);
        // The host is told whether or not the template file could be read, since the page exists
        // either way.
        if (host) host->RepModified(kReportAdded);
    }
    UpdateCaptions();
    changed = true;

    // Comes after all the controls are made: their pointers are passed on, and only the four
    // action buttons are checked for null.
    RegisterTextComponents();
    GridTextLanguage().ApplyForm(textComponents).CollectForm(textComponents);
}

TFrameRep::~TFrameRep()
{
    // The children outlive this body: a focus or current-node change as the
    // tree and the editor go must reach no handler of the frame.
    treeReport->OnChange = nullptr;
    treeReport->OnCheckBoxClick = nullptr;
    treeReport->OnRadioClick = nullptr;
    for (QObject* child : std::initializer_list<QObject*>{treeReport, memoTemplate, memoTemplate->viewport(),
                                                          comboTemplate, listKeywords, pnlComboTemplate, timerRebuild,
                                                          toolRTemplTree, toolRTemplEdit}) {
        if (!child) continue;
        // The lambdas were connected with the frame as their context object, so disconnecting by
        // receiver drops them too. An event filter is a separate link and has to be removed on its
        // own.
        child->disconnect(this);
        child->removeEventFilter(this);
    }
    report.reset();
    pictures.clear();
    view.reset();
    // Nothing of a worker still running reaches this frame any more.
    if (frameThr) frameThr->owner = nullptr;
}

void TFrameRep::MakeToolBar()
{
    AdvDockPanel1 = Named(new QWidget(this), "AdvDockPanel1");
    AdvDockPanel1->setFixedHeight(kDockHeight);
    tbarReport = new TToolBar(AdvDockPanel1, QStringLiteral("tbarReport"));
    Bare<QVBoxLayout>(AdvDockPanel1)->addWidget(tbarReport);
    const RepToolActions actions = RepHost() ? RepHost()->RepActions() : RepToolActions();
    auto add = [this](TAction* action, const char* name) -> QToolButton* {
        // Without an action there is no button and the member stays null, so any use of these four
        // buttons has to check for that, as RegisterTextComponents does.
        if (!action) return nullptr;
        return Named(tbarReport->AddButton(action), name);
    };
    btnRebuild = add(actions.rebuildReport, "btnRebuild");
    AdvToolBarButton1 = add(actions.loadTemplate, "AdvToolBarButton1");
    AdvToolBarButton2 = add(actions.saveTemplate, "AdvToolBarButton2");
    tbarReport->AddSeparator();
    toolRTemplTree = CheckButton(tbarReport, "toolRTemplTree", 103, "Show/Hide &Tree",
                                 "Show/Hide tree with template options");
    toolRTemplEdit = CheckButton(tbarReport, "toolRTemplEdit", 116, "Show/Hide &Edit",
                                 "Show/Hide panel of templates editing");
    tbarReport->AddSeparator();
    AdvToolBarButton3 = add(actions.reportHtml, "AdvToolBarButton3");
    // A click has already moved the button; the toggles set it to what they show.
    connect(toolRTemplTree, &QToolButton::clicked, this, [this] { ToggleTree(); });
    connect(toolRTemplEdit, &QToolButton::clicked, this, [this] { ToggleEditor(); });
}

void TFrameRep::MakeTemplateMenu()
{
    pmenuTemplateFile = new TMenuItem(this, QStringLiteral("pmenuTemplateFile"));
    pmenuTemplateFile->SetImages(HostImages());
    mitmLoadTemplate = new TMenuItem(this, QStringLiteral("mitmLoadTemplate"));
    mitmLoadTemplate->SetCaption(QStringLiteral("&Load template\u2026"));
    mitmLoadTemplate->SetImageIndex(117);
    mitmSaveTemplate = new TMenuItem(this, QStringLiteral("mitmSaveTemplate"));
    mitmSaveTemplate->SetCaption(QStringLiteral("&Save template as\u2026"));
    mitmSaveTemplate->SetImageIndex(118);
    // Each click handler keeps its own copy of this lambda, because the local one ends with the
    // method. The host is looked up at the click, not when the menu is made.
    auto dialog = [this](bool open) {
        if (IRepHost* host = RepHost()) host->RepTemplateDialog(*this, open);
    };
    mitmLoadTemplate->OnClick = [dialog](TMenuItem*) { dialog(true); };
    mitmSaveTemplate->OnClick = [dialog](TMenuItem*) { dialog(false); };
    pmenuTemplateFile->Add(mitmLoadTemplate);
    pmenuTemplateFile->Add(mitmSaveTemplate);
    // The tree button keeps its click; its arrow drops the commands down.
    toolRTemplTree->setMenu(pmenuTemplateFile->Menu());
    toolRTemplTree->setPopupMode(QToolButton::MenuButtonPopup);
    // The tree emits customContextMenuRequested only under this policy. For a scrolling view the
    // position comes in viewport coordinates, which is why the viewport and not the tree maps it
    // to the screen.
    treeReport->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(treeReport, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmenuTemplateFile->Menu()->popup(treeReport->viewport()->mapToGlobal(at)); });
}

void TFrameRep::MakeEditor()
{
    pnlEditReport = new TCaptionPanel(pnlMain, QStringLiteral("pnlEditReport"), HostImages());
    pnlEditReport->SetCaption(QString::fromLatin1(kEditorCaption));
    pnlEditReport->SetShowClose(true);
    pnlEditReport->OnClose = [this](TCaptionPanel* sender) { pnlEditReportClose(sender); };
    pnlEditReport->SetHeight(kEditorHeight);
    // The editor starts hidden; LoadLayout shows it if the saved layout had it open.
    pnlEditReport->hide();

    QWidget* client = pnlEditReport->Client();
    auto* column = Bare<QVBoxLayout>(client);
    pnlComboTemplate = Named(new QWidget(client), "pnlComboTemplate");
    pnlComboTemplate->setFixedHeight(kComboPanelHeight);
    comboTemplate = new THtmlComboBox(pnlComboTemplate, QStringLiteral("comboTemplate"));
    comboTemplate->setMaxVisibleItems(kComboDropDownItems);
    Bare<QVBoxLayout>(pnlComboTemplate)->addWidget(comboTemplate);
    column->addWidget(pnlComboTemplate);

    auto* lower = new QWidget(client);
    auto* row = Bare<QHBoxLayout>(lower);
    memoTemplate = Named(new QPlainTextEdit(lower), "memoTemplate");
    // Without wrapping, one line of the template is one line on the screen, however long it is.
    memoTemplate->setLineWrapMode(QPlainTextEdit::NoWrap);
    listKeywords = Named(new QListWidget(lower), "listKeywords");
    listKeywords->setFixedWidth(kKeywordsWidth);
    // The splitter is tied to the keyword list, whose width is fixed; the text field has the
    // stretch and takes up the change.
    Splitter2 = new TSplitter(lower, QStringLiteral("Splitter2"), listKeywords, Qt::Horizontal);
    row->addWidget(memoTemplate, 1);
    row->addWidget(Splitter2);
    row->addWidget(listKeywords);
    column->addWidget(lower, 1);
    ConnectEditor();
}

void TFrameRep::RegisterTextComponents()
{
    textComponents.Add(treeReport, TextKind::HTMLTreeview);
    textComponents.Add(splitterTree, TextKind::Splitter);
    textComponents.Add(AdvDockPanel1, TextKind::Other);
    textComponents.Add(tbarReport, TextKind::Other);
    for (QToolButton* button : {btnRebuild, AdvToolBarButton1, AdvToolBarButton2, AdvToolBarButton3}) {
        if (button) textComponents.Add(button, TextKind::ToolButton);
    }
    // The two toggles are bound to no action: their texts are their own.
    for (QToolButton* button : {toolRTemplTree, toolRTemplEdit}) textComponents.Add(button, TextKind::SpeedButton);
    textComponents.Add(pnlMain, TextKind::Panel);
    textComponents.Add(pnlEditReport, TextKind::AdvPanel);
    textComponents.Add(splitterEdit, TextKind::Splitter);
    textComponents.Add(htmlReport, TextKind::HTMLViewer);
    textComponents.Add(pnlComboTemplate, TextKind::Panel);
    textComponents.Add(comboTemplate, TextKind::HTMLComboBox);
    textComponents.Add(Splitter2, TextKind::Splitter);
    textComponents.Add(listKeywords, TextKind::HintList);
    textComponents.Add(memoTemplate, TextKind::Memo);
    textComponents.Add(pmenuTemplateFile, TextKind::Other);
    textComponents.Add(mitmLoadTemplate, TextKind::MenuItem);
    textComponents.Add(mitmSaveTemplate, TextKind::MenuItem);
}

// --- Q6DProcess ----------------------------------------------------------

QString TFrameRep::GetLogName()
{
    TPagerPage* page = PageOf(this);
    return page ? page->Caption() : QString();
}

// A cancelled rebuild must not leave the page cancelled, because ScheduleRebuild and Rebuild act
// only on a finished one. Example: Rebuild sets rebuilding and the new state; if cancelled then
// arrives, the flag is dropped and finished is stored instead. A cancelled first build is stored
// as cancelled.
void TFrameRep::SetState(char value)
{
    if (rebuilding && value == q6dStateCancelled) {
        // The shown report stays, and with it what can be done with it.
        rebuilding = false;
        value = q6dStateFinished;
    }
    state = value;
}

int TFrameRep::OnProgress(int, int) { return 0; }
void TFrameRep::OnCancelled(int) {}
void TFrameRep::OnDepth(int, int) {}
void TFrameRep::OnLogLine(const std::string&, char) {}
void TFrameRep::OnServerError(const SoapError&) {}

void TFrameRep::Start(Solution* handedSolution, Report* handedReport)
{
    // Not this page's objects: references handed with them are let go.
    const Ptr<Solution> ignoredSolution(handedSolution);
    const Ptr<Report> ignoredReport(handedReport);
    // The page always builds from the solution of its source frame, and gets none while that frame
    // is not finished.
    const Ptr<Solution> solution = GetFinishedSolution(this);
    // Comes after the handed references are taken over, so they are let go on this return too. The
    // report is null while a worker holds it, so a second call during the first build starts
    // nothing.
    if (!solution || !frameThr || !report) return;
    htmlReport->clear();
    pictures.clear();
    NewView(solution);
    view->ViewIso2();
    SetState(q6dStateNew);
    hide();
    frameThr->show();
    // The worker builds from a copy of its own; the report goes over to it
    // with the page's reference.
    frameThr->Start(solution.get(), GiveUp(report));
    // Sizes and visibility come from a registry key common to the report pages, so a new page
    // opens with the layout last saved by any of them.
    LoadLayout();
}

// What happens depends on the state: a finished, cancelled or rebuilding page is closed, a first
// build that is running is paused, and in any other state only the timer is stopped and the layout
// saved.
void TFrameRep::Cancel()
{
    // A closed page builds nothing more; a rebuild running ends, and the
    // page closes as the finished page it is.
    timerRebuild->stop();
    rebuildPending = false;
    // If Stop reports the cancel at once, SetState clears rebuilding and sets the state to
    // finished; if the report comes later, rebuilding is still set. The test below holds in both
    // cases, so the page closes.
    if (rebuilding && frameThr) frameThr->Stop();
    if (state == q6dStateFinished || state == q6dStateCancelled || rebuilding) {
        TPagerPage* page = PageOf(this);
        if (!page) return;
        // The page is hidden, not deleted, and the pager goes back to its first page.
        page->SetTabVisible(false);
        if (page->Pager()) page->Pager()->SetActivePageIndex(0);
    } else if (frameThr && frameThr->GetState() == q6dStateRunning) {
        // Held, not ended: the progress frame's own Cancel would also hide
        // the page, which a report page keeps in view.
        frameThr->btnPauseClick(nullptr);
    }
    // Reached after a pause as well as after closing; a frame that should close but has no page
    // has returned before this and saves nothing.
    SaveLayout();
}

// Unlike Cancel, this neither closes nor pauses the page. During a rebuild the state is new, so
// the worker is stopped then too.
void TFrameRep::Stop()
{
    if (state != q6dStateFinished && state != q6dStateCancelled && frameThr) frameThr->Stop();
}

// OnResult has to come first, because both ways of showing read the HTML it stored in report.
void TFrameRep::Finish(const std::string&)
{
    if (state == q6dStateCancelled) return;
    if (rebuilding)
        ShowRebuilt();
    else
        ShowReport();
    // Done after the report is shown, because ReloadTemplate ends in ScheduleRebuild, which needs
    // the finished state set there. The flag is cleared before the call, as ReloadTemplate sets it
    // again if there is still no report.
    if (reloadAfterBuild) {
        reloadAfterBuild = false;
        ReloadTemplate();
    }
}

void TFrameRep::OnResult(Solution* copy, Report* built, int)
{
    // The worker's copy of the solution is let go here.
    const Ptr<Solution> worked(copy);
    if (rebuilding) {
        // Only the page: the page's report may have been changed meanwhile.
        const Ptr<Report> page(built);
        // Only the HTML is copied over. The built copy goes when page leaves the block, so
        // template changes made since Rebuild took its copy are kept in report.
        if (report && page) report->html = page->html;
        return;
    }
    // If the worker brings no report, the member stays empty, which the methods that show or
    // rebuild check for.
    report = built;
    // The report speaks of the page's solution, not of the worker's copy.
    if (report && source && source->GetSolution()) report->sol = source->GetSolution();
}


// --- showing -------------------------------------------------------------

void TFrameRep::NewView(const Ptr<Solution>& solution)
{
    view = new GLView(Ptr<KESL::Q6D::PackResult>(solution));
    if (CalcDebugLevel() > 0 && view->GetPainter()) view->GetPainter()->show_overlaps = 1;
}

// Ends the first build. The tree needs the sections of the finished report, so it is built here
// and not in the constructor.
void TFrameRep::ShowReport()
{
    changed = false;
    // Built once: later builds keep the nodes whatever sections remain.
    if (treeReport->topLevelItemCount() == 0) BuildTemplateTree();
    SyncTemplateTree();
    if (report) htmlReport->LoadFromString(report->html);
    show();
    if (frameThr) frameThr->hide();
    // If the source frame is no longer finished, the view made at the start of the build stays.
    if (const Ptr<Solution> solution = GetFinishedSolution(this)) NewView(solution);
    // ScheduleRebuild and Rebuild act only in this state, so from here on a change to the template
    // can build the report again.
    SetState(q6dStateFinished);
}

// Starting a running timer again restarts its delay, so several quick changes lead to one build. A
// change during a rebuild only sets a flag that ShowRebuilt picks up, and one made before the
// first report is finished schedules nothing.
void TFrameRep::ScheduleRebuild()
{
    if (rebuilding) {
        rebuildPending = true;
        return;
    }
    if (state == q6dStateFinished && report) timerRebuild->start();
}

void TFrameRep::Rebuild()
{
    if (rebuilding) {
        rebuildPending = true;
        return;
    }
    if (state != q6dStateFinished || !report || !frameThr) return;
    const Ptr<Solution> solution = GetFinishedSolution(this);
    if (!solution) return;
    // The worker's own copy, without the solution: it gets its own.
    Ptr<Report> copy = CopyOfTemplate(*report);
    // Without a copy nothing has been touched yet: the shown report and the finished state stay.
    if (!copy) return;
    // Unlike Start, this does not clear htmlReport: the old page stays readable until ShowRebuilt
    // replaces it.
    pictures.clear();
    NewView(solution);
    view->ViewIso2();
    // Set before the worker starts, because SetState, OnResult and Finish choose their path by it.
    // The pending flag can be cleared, as the copy taken above already holds the changes made so
    // far.
    rebuilding = true;
    rebuildPending = false;
    // The progress frame starts a worker only on a page not finished.
    SetState(q6dStateNew);
    frameThr->Start(solution.get(), GiveUp(copy));
}

void TFrameRep::ShowRebuilt()
{
    rebuilding = false;
    changed = false;
    QScrollBar* bar = htmlReport->verticalScrollBar();
    // Read before the new text is loaded, since loading can move the view.
    const int at = bar->value();
    if (report) htmlReport->LoadFromString(report->html);
    // Laid out whole first, so the range holds the old position.
    htmlReport->document()->size();
    bar->setValue(at);
    if (const Ptr<Solution> solution = GetFinishedSolution(this)) NewView(solution);
    SetState(q6dStateFinished);
    // Changes made while the worker ran were not in its copy, so one more build is due. The timer
    // is started after the state is finished, as Rebuild would otherwise return at once.
    if (rebuildPending) {
        rebuildPending = false;
        timerRebuild->start();
    }
}

void TFrameRep::SetRootCaption(const std::string& name)
{
    // The tree is empty until the first report is shown; the name is then set by SyncTemplateTree.
    if (treeReport->topLevelItemCount() == 0) return;
    // The name comes from a document: it is text, not markup.
    treeReport->topLevelItem(0)->setText(0, TGridView::ScreenText(GetRepNodeCaption(tnTemplate, HtmlEscape(name))));
}

void TFrameRep::UpdateCaptions()
{
    UpdatePageCaption();
    if (report) SetRootCaption(report->name);
}

void TFrameRep::UpdatePageCaption()
{
    const std::string name = report ? report->name : std::string();
    if (TPagerPage* page = PageOf(this)) {
        // Both numbers are shown from one: a report named Short with pageNumber 1 and reportNumber
        // 0 gives "Short 2-1". Without a source frame the first number is 0.
        const int pageNumber = source ? source->pageNumber + 1 : 0;
        page->SetCaption(
            TGridView::ScreenText(KESL::FormatC(1024, "%s %d-%d", name.c_str(), pageNumber, reportNumber + 1)));
    }
}

// --- template tree -------------------------------------------------------

TreeNodeID TFrameRep::NodeId(const THtmlTreeNode* node)
{
    // Only the low byte of the category is the id: 0x105 gives 5. AddTreeNode is where the id is
    // stored.
    return static_cast<TreeNodeID>(static_cast<std::uint8_t>(node->Category() & 0xFF));
}

// Gives the section a tree node stands for, or an empty pointer when the template lacks it. Each
// parent is checked before its child is reached, so a missing parent also gives an empty result.
// Nodes without a section, such as the step styles and directions, fall to the default.
Ptr<ReportBase> TFrameRep::GetSectionForNode(TreeNodeID id) const
{
    // Between Start and OnResult the worker has the report, so no node has a section then.
    if (!report) return {};
    const Report& r = *report;
    // The sections have different types; this turns each pointer into one to their common base, so
    // that the cases can return the same type.
    auto of = [](const auto& p) { return Ptr<ReportBase>(p); };
    switch (id) {
        case tnTemplate: return of(report);
        case tnInfo: return of(r.inf);
        case tnRecommend: return r.inf ? of(r.inf->recommend) : Ptr<ReportBase>();
        case tnTask: return of(r.tsk);
        case tnTaskVehicles: return r.tsk ? of(r.tsk->veh) : Ptr<ReportBase>();
        case tnTaskItems: return r.tsk ? of(r.tsk->itm) : Ptr<ReportBase>();
        case tnTable: return of(r.tab);
        case tnTableVehicles: return r.tab ? of(r.tab->veh) : Ptr<ReportBase>();
        case tnTableVehicleItems: return r.tab && r.tab->veh ? of(r.tab->veh->item) : Ptr<ReportBase>();
        case tnTableVehicleSteps: return r.tab && r.tab->veh ? of(r.tab->veh->step) : Ptr<ReportBase>();
        case tnSteps: return of(r.stp);
        case tnStepsVehicles: return r.stp ? of(r.stp->veh) : Ptr<ReportBase>();
        case tnStepsVehicleItems: return r.stp && r.stp->veh ? of(r.stp->veh->item) : Ptr<ReportBase>();
        case tnStepsVehicleSteps: return r.stp && r.stp->veh ? of(r.stp->veh->step) : Ptr<ReportBase>();
        case tnRest: return of(r.rst);
        case tnRestVehicles: return r.rst ? of(r.rst->veh) : Ptr<ReportBase>();
        case tnRestItems: return r.rst ? of(r.rst->itm) : Ptr<ReportBase>();
        default: return {};
    }
}

Ptr<ReportBase> TFrameRep::GetSectionForNode(const THtmlTreeNode* node) const
{
    return node ? GetSectionForNode(NodeId(node)) : Ptr<ReportBase>();
}

// The id is kept in the node as its category, which NodeId reads back; it is the only link from a
// node to its section. A null parent makes a root node.
THtmlTreeNode* TFrameRep::AddTreeNode(THtmlTreeNode* parent, TreeNodeID id, THtmlTreeNode::Switch kind)
{
    auto* node = new THtmlTreeNode(TGridView::ScreenText(GetRepNodeCaption(id)), static_cast<std::int32_t>(id));
    node->SetSwitchKind(kind);
    return treeReport->AddNode(parent, node);
}

namespace {
constexpr auto kPlain = THtmlTreeNode::Switch::None;
constexpr auto kCheck = THtmlTreeNode::Switch::CheckBox;
constexpr auto kRadio = THtmlTreeNode::Switch::Radio;
}  // namespace

// Nodes are made only for sections the report has. The template node must be added first:
// SetRootCaption takes the first top-level item as the root, and ReloadTemplate skips the first
// node in the list for the same reason.
void TFrameRep::BuildTemplateTree()
{
    treeReport->clear();
    THtmlTreeNode* root = AddTreeNode(nullptr, tnTemplate, kPlain);
    THtmlTreeNode* styles = AddTreeNode(root, tnStepStyles, kPlain);
    // Runs through the ids by number, so the enumerators from tnPlanes to tnZLayers must stay
    // consecutive; the same goes for the directions below.
    for (int id = tnPlanes; id <= tnZLayers; ++id) AddTreeNode(styles, static_cast<TreeNodeID>(id), kRadio);
    THtmlTreeNode* directions = AddTreeNode(root, tnStepDirections, kPlain);
    for (int id = tnXDirection; id <= tnZDirection; ++id)
        AddTreeNode(directions, static_cast<TreeNodeID>(id), kRadio);
    if (GetSectionForNode(tnInfo)) {
        THtmlTreeNode* info = AddTreeNode(root, tnInfo, kCheck);
        if (GetSectionForNode(tnRecommend)) treeReport->SetSwitch(AddTreeNode(info, tnRecommend, kCheck), true);
    }
    if (GetSectionForNode(tnTask)) AddListNodes(root, tnTask);
    if (GetSectionForNode(tnTable)) AddResultNodes(root, tnTable);
    if (GetSectionForNode(tnSteps)) AddResultNodes(root, tnSteps);
    if (GetSectionForNode(tnRest)) AddListNodes(root, tnRest);
    root->setExpanded(true);
}

void TFrameRep::AddListNodes(THtmlTreeNode* parent, TreeNodeID id)
{
    if (!GetSectionForNode(id)) return;
    THtmlTreeNode* node = AddTreeNode(parent, id, kCheck);
    // Children are found by their distance from the parent's id, so TreeNodeID must keep these
    // gaps. For a list of id 20 the children tried are 21 and 23, and 22 is passed over.
    for (int offset : {1, 3}) {
        const auto child = static_cast<TreeNodeID>(id + offset);
        if (GetSectionForNode(child)) AddTreeNode(node, child, kCheck);
    }
}

// The caller has checked that the section exists. The ids again follow fixed distances: with id
// 20, node 21 goes under it, and 22 and 23 go under 21. Without a section for 21 the lower two are
// left out as well.
void TFrameRep::AddResultNodes(THtmlTreeNode* parent, TreeNodeID id)
{
    THtmlTreeNode* node = AddTreeNode(parent, id, kCheck);
    const auto vehicles = static_cast<TreeNodeID>(id + 1);
    if (!GetSectionForNode(vehicles)) return;
    // The vehicles' items and steps have sections but no switch.
    THtmlTreeNode* child = AddTreeNode(node, vehicles, kPlain);
    for (int offset : {2, 3}) {
        const auto grandchild = static_cast<TreeNodeID>(id + offset);
        if (GetSectionForNode(grandchild)) AddTreeNode(child, grandchild, kPlain);
    }
    child->SetSwitchKind(THtmlTreeNode::Switch::CheckBox);
}

// Copies the report's settings into the tree. With rootCaption false the root keeps its present
// text, which ReloadTemplate needs after reading a template that may carry another name.
void TFrameRep::SyncTemplateTree(bool rootCaption)
{
    if (!report) return;
    for (THtmlTreeNode* node : treeReport->Nodes()) {
        const TreeNodeID id = NodeId(node);
        if (id == tnTemplate) {
            if (rootCaption) SetRootCaption(report->name);
        } else if (id >= tnPlanes && id <= tnZLayers) {
            // The level is the node's id less 3: steps_level 2 switches on the node of id 5 and
            // switches off the others in the range.
            treeReport->SetSwitch(node, report->steps_level == id - 3);
        } else if (id >= tnXDirection && id <= tnZDirection) {
            // Directions work the same way with 10: steps_dir 1 belongs to the node of id 11.
            treeReport->SetSwitch(node, report->steps_dir == id - 10);
        }
        const Ptr<ReportBase> section = GetSectionForNode(id);
        // Nodes of the plain kind can have a section too, so having a section is not enough to set
        // a switch.
        if (section && node->SwitchKind() == THtmlTreeNode::Switch::CheckBox) treeReport->SetSwitch(node, section->show);
    }
    // Called by hand with no sender, because the selected node is the same as before while the
    // section behind it may have changed.
    treeReportChange(nullptr, treeReport->Selected());
}

std::string TFrameRep::Description(const ReportBase& section, const std::string& key, const std::string& own) const
{
    // The entry is taken by reference, so when the language has no text for the key, own is
    // written into the language's table and later calls find it there. A text already present wins
    // over own.
    TextElement& element = GridTextLanguage().rep_hints[section.ClassName()][key];
    if (element.name.empty()) element.name = own;
    return element.name;
}

void TFrameRep::FillTemplateList(const Ptr<ReportBase>& section)
{
    comboTemplate->clear();
    comboTemplate->setCurrentText(QString());
    if (!section) return;
    for (Ptr<KESL::StorageData> field = section->GetStorageData(); field; field = field->Next()) {
        // Only string fields hold template text that can be edited; the others are left out.
        if (field->Type() != KESL::stString) continue;
        const std::string name = field->Name();
        // The prefix keeps a field's description apart from that of a tag with the same name,
        // since FillKeywordList looks tags up in the same table without it.
        const std::string description = Description(*section, "r:" + name, section->DescribeField(name));
        // The field is read back from the item's text, so it stays as written.
        comboTemplate->insertItem(0, TGridView::ScreenText("<b>" + name + "</b> - <i>" + description + "</i>"));
    }
    // Each field was inserted at the top, so the list runs backwards: fields a, b, c are shown as
    // c, b, a, and the entry chosen here is the last string field.
    comboTemplate->setCurrentIndex(0);
}

// Tags are appended, so unlike the fields they keep the section's own order.
void TFrameRep::FillKeywordList(const Ptr<ReportBase>& section)
{
    listKeywords->clear();
    if (!section) return;
    for (int i = 0; i < section->TagCount(); ++i) {
        const std::string tag = section->TagName(i);
        const std::string description = Description(*section, tag, section->TagDescription(i));
        listKeywords->addItem(TGridView::ScreenText("<%" + tag + "%> - " + description));
    }
}

// --- template file -------------------------------------------------------

void TFrameRep::ReloadTemplate()
{
    changed = true;
    // The root shows the name the page had before any read.
    SetRootCaption(report ? report->name : std::string());
    const std::vector<THtmlTreeNode*> nodes = treeReport->Nodes();
    // Starts at 1 because the root was set above; with an empty tree the loop does not run.
    for (std::size_t i = 1; i < nodes.size(); ++i)
        nodes[i]->setText(0, TGridView::ScreenText(GetRepNodeCaption(NodeId(nodes[i]))));
    // The worker holds the report of the first build.
    if (!report) {
        reloadAfterBuild = true;
        return;
    }
    // The same template in the new language's texts where it has them: a
    // template of another name there is never read in its place.
    bool read = false;
    // The list holds copies of both names, so storing a new templateName inside the loop does not
    // change the name being tried.
    for (const std::string& name : {TemplateNameOfKey(templateKey), templateName}) {
        const std::string path = name.empty() ? std::string() : TemplatePath(name, TemplateUse::Read);
        if (path.empty() || !ReadTemplateFile(*report, path, "utf-8")) continue;
        // The page's tab names the template in the language it now speaks.
        if (name != templateName) UpdatePageCaption();
        templateName = name;
        templateFile = path;
        read = true;
        break;
    }
    // The file bound earlier may lie outside the place where names are looked up, so it is tried
    // on its own.
    if (!read) read = ReadTemplateFile(*report, templateFile, "utf-8");
    // A page of no file reads the template of the report's name, if the
    // language has one. A file that cannot be read leaves the report's layout
    // as it was, unannounced, as every other template read; its summary and
    // steps take the new language's wording. Either way the report is built
    // again.
    if (!read && templateFile.empty()) read = ReadTemplate(*report, report->name, "utf-8");
    if (!read) LoadLanguageSentences(*report);
    // The switches and the editor show what is built next, the root the name
    // it had.
    SyncTemplateTree(false);
    ScheduleRebuild();
}

void TFrameRep::BindTemplate(const std::string& name, const std::string& file)
{
    templateName = name;
    // A file given by the caller wins over the one found by name.
    templateFile = file.empty() ? TemplatePath(name, TemplateUse::Read) : file;
    // A page of no file is told apart from one whose file went.
    std::error_code error;
    // This form of the check reports errors through the error code and does not throw; a path that
    // cannot be examined counts as no file. The path is then cleared, and ReloadTemplate takes
    // that as leave to read by the report's name.
    if (!templateFile.empty() && !std::filesystem::is_regular_file(templateFile, error)) templateFile.clear();
    // The key outlasts a change of language: ReloadTemplate turns it back into the name the
    // template has in the language then in use.
    templateKey = TemplateKey(name);
}

// --- layout --------------------------------------------------------------

void TFrameRep::SaveLayout()
{
    TRegistry registry;
    if (!registry.OpenKey(QString::fromLatin1(kLocationKey), true)) return;
    registry.WriteInteger(QStringLiteral("RepTreeWidth"), treeReport->width());
    // Cancel hides the tab before saving, so isVisible would be false for everything on it.
    // isHidden tells only whether the tree itself was hidden, and the same holds for the editor
    // panel below.
    registry.WriteBool(QStringLiteral("RepVisibleTree"), !treeReport->isHidden());
    registry.WriteInteger(QStringLiteral("ReppnlEditReportHeight"), pnlEditReport->ExpandedHeight());
    registry.WriteInteger(QStringLiteral("RepKeywordsWidth"), listKeywords->width());
    registry.WriteBool(QStringLiteral("ReppnlEditReportVisible"), !pnlEditReport->isHidden());
    registry.CloseKey();
}

void TFrameRep::LoadLayout()
{
    TRegistry registry;
    if (registry.OpenKey(QString::fromLatin1(kLocationKey), true)) {
        // Negative sizes are none; none is larger than the window.
        const QSize extent = WindowExtent(*this);
        // A value not in the registry leaves the present width. With a window 1920 wide, a stored
        // 5000 becomes 1920 and a stored -10 becomes 0.
        if (const auto width = registry.ReadInteger(QStringLiteral("RepTreeWidth")))
            treeReport->setFixedWidth(WithinBounds(*width, 0, extent.width()));
        if (const auto visible = registry.ReadBool(QStringLiteral("RepVisibleTree")))
            treeReport->setVisible(*visible);
        if (const auto height = registry.ReadInteger(QStringLiteral("ReppnlEditReportHeight")))
            pnlEditReport->SetHeight(WithinBounds(*height, 0, extent.height()));
        if (const auto visible = registry.ReadBool(QStringLiteral("ReppnlEditReportVisible")))
            pnlEditReport->setVisible(*visible);
        if (const auto width = registry.ReadInteger(QStringLiteral("RepKeywordsWidth")))
            listKeywords->setFixedWidth(WithinBounds(*width, 0, extent.width()));
        registry.CloseKey();
    }
    // A tree of width 0 counts as hidden, even if it was saved as visible. The editor goes with
    // the tree, whatever its own saved setting, and both toggles are unchecked to match.
    if (treeReport->width() == 0 || treeReport->isHidden()) {
        toolRTemplTree->setChecked(false);
        splitterTree->hide();
        pnlEditReport->hide();
        toolRTemplEdit->setChecked(false);
    } else if (pnlEditReport->ExpandedHeight() == 0 || pnlEditReport->isHidden()) {
        toolRTemplEdit->setChecked(false);
        splitterEdit->hide();
    } else {
        // The column's layout puts the bar right under the panel.
        splitterEdit->show();
    }
}

// --- texts ---------------------------------------------------------------

void TFrameRep::CollectTexts(TextContainer& container) { ReportNodeDescriptors::CollectTexts(container); }

// The captions of the nodes are held by ReportNodeDescriptors and not by this frame; nodes already
// in the tree get their new texts in ReloadTemplate.
void TFrameRep::ApplyTexts(TextContainer& container)
{
    const std::uint8_t charset = container.charset;
    // The casts give the list a single element type, without which the loop over these different
    // controls would not compile.
    for (QObject* control : {static_cast<QObject*>(htmlReport), static_cast<QObject*>(pnlEditReport->CaptionLabel()),
                             static_cast<QObject*>(listKeywords), static_cast<QObject*>(comboTemplate)})
        ::SetFontCharset(control, charset);
    if (treeReport->topLevelItemCount() > 0) ::SetFontCharset(treeReport, charset);
    ReportNodeDescriptors::ApplyTexts(container);
}

// The state tested is that of the source frame, not of the report page. A null frame, a missing
// source and a calculation not finished all give an empty pointer, which Start and Rebuild take as
// a reason to build nothing.
Ptr<Solution> GetFinishedSolution(const TFrameRep* frame)
{
    if (!frame || !frame->source || frame->source->GetState() != q6dStateFinished) return {};
    return frame->source->GetSolution();
}
