// Reports from the active solution page: the per-language template folders
// and their menu, Build Report, printing the active report page, and the
// step-style menus that share the report tree's texts.
#include "app/shell/main_form.h"

#include "app/calc/thr_frame.h"
#include "app/grids/grid_texts.h"
#include "app/platform/grid/grid_view.h"
#include "app/report_pages/dlg_report.h"
#include "app/report_pages/rep_frame.h"
#include "app/report_pages/rep_template_file.h"
#include "app/report_pages/report_nodes.h"
#include "app/solution/sol_frame.h"
#include "io/cp1251.h"

#include <QByteArray>
#include <QFont>
#include <QVariant>
#include <QVBoxLayout>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

using KESL::Q6D::Report;

namespace {

constexpr int kReportImage = 103;
constexpr int kDefaultTemplateText = 26;
constexpr const char* kTemplateExtension = ".q6t";

// The template files of one folder by name, where no earlier folder gave
// that name; a folder that cannot be read has none.
void AddTemplateFiles(const std::string& folder, std::map<std::string, std::string>& files)
{
    if (folder.empty()) return;
    std::error_code error;
    std::filesystem::directory_iterator entry(folder, error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const std::filesystem::path& path = entry->path();
        if (path.extension() != kTemplateExtension) continue;
        std::error_code kind;
        if (!entry->is_regular_file(kind)) continue;
        const std::string file = path.stem().string();
        const std::string name = KESL::Utf8ToCp1251(file);
        // A file name with characters the engine's texts cannot hold could
        // not be found again under its name.
        if (KESL::Cp1251ToUtf8(name) != file || !IsTemplateName(name)) continue;
        files.emplace(name, path.string());
    }
}

// The number after the prefix as the runtime's atoi reads it, kept within int.
int LeadingNumber(const char* text)
{
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

void FillStepMenu(TMainForm* window, TMenuItem* menu, int first, int last, int nodeOffset, const char* nameFormat,
                  int current, void (TMainForm::*click)(QObject*))
{
    if (!menu) return;
    menu->Clear();
    for (int k = first; k <= last; ++k) {
        auto* item = new TMenuItem(window, QString::asprintf(nameFormat, k));
        const auto node = static_cast<TreeNodeID>(k + nodeOffset);
        int image = -1;
        item->SetCaption(TGridView::ScreenText(StepMenuCaption(GetRepNodeCaption(node), image)));
        item->SetImageIndex(image);
        item->SetHint(TGridView::ScreenText(GetRepNodeHint(node)));
        item->OnClick = [window, click](TMenuItem* sender) { (window->*click)(sender); };
        item->SetChecked(k == current);
        // The style draws no check beside a picture: the current choice is
        // also set in bold.
        if (k == current) {
            QFont bold = item->Shown()->font();
            bold.setBold(true);
            item->Shown()->setFont(bold);
        }
        menu->Add(item);
    }
}

}  // namespace

std::string StepMenuCaption(const std::string& html, int& image)
{
    if (const std::size_t idx = html.find("idx:"); idx != std::string::npos)
        image = LeadingNumber(html.c_str() + idx + 4);
    std::string caption = html;
    if (const std::size_t bold = caption.find("<b>"); bold != std::string::npos) caption.erase(0, bold + 3);
    if (const std::size_t end = caption.find("</b>"); end != std::string::npos) caption.erase(end);
    return caption;
}

void TMainForm::RouteReportEvents()
{
    for (TAction* build : {actBuildReport, actBuildReportDef})
        build->OnExecute = [this](TAction* sender) { actBuildReportExecute(sender); };
    actPrintReport->OnExecute = [this](TAction* sender) { actPrintReportExecute(sender); };
    actLoadRTemplate->OnExecute = [this](TAction* sender) { actLoadRTemplateExecute(sender); };
    actSaveRTemplate->OnExecute = [this](TAction* sender) { actSaveRTemplateExecute(sender); };
    for (TAction* action : {actPrintReport, actRepHTM})
        action->OnUpdate = [this](TAction* sender) { actRepActiveUpdate(sender); };
}

// --- templates -----------------------------------------------------------

std::map<std::string, std::string> TMainForm::ReportTemplateFiles() const
{
    std::map<std::string, std::string> files;
    // The user's template of a name stands before the shipped one.
    AddTemplateFiles(GetUserReportsDir(), files);
    AddTemplateFiles(GetReportsDir(), files);
    return files;
}

std::vector<std::string> TMainForm::ListReportTemplates() const
{
    std::set<std::string> names;
    for (const auto& [name, file] : ReportTemplateFiles()) names.insert(name);
    std::vector<std::string> list;
    const std::string defaultName = GetHintText(kDefaultTemplateText);
    if (names.erase(defaultName) > 0) list.push_back(defaultName);
    list.insert(list.end(), names.begin(), names.end());
    return list;
}

void TMainForm::BuildReportTemplateMenu()
{
    pmenuRTemplate->Clear();
    const std::map<std::string, std::string> files = ReportTemplateFiles();
    int k = 0;
    for (const std::string& name : ListReportTemplates()) {
        auto* item = new TMenuItem(this, QString::asprintf("mitm%02d", k++));
        // Shown as it is written: "&&" is a plain "&" in a caption.
        item->SetCaption(TGridView::ScreenText(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
        // The entry is its file, not its caption or its place: a template
        // of another language never stands in for it.
        const auto file = files.find(name);
        item->SetData(QVariantList{QByteArray::fromStdString(name),
                                   QByteArray::fromStdString(file != files.end() ? file->second : std::string())});
        item->OnClick = [this](TMenuItem* sender) { rtemplMenuClick(sender); };
        pmenuRTemplate->Add(item);
    }
}

// --- building and printing -----------------------------------------------

void TMainForm::actBuildReportExecute(QObject* /*sender*/)
{
    rtemplMenuClick(pmenuRTemplate->Count() > 0 ? pmenuRTemplate->Items(0) : nullptr);
}

TFrameRep* TMainForm::NewReportFrame(TPagerPage* page, TFrameSol* source, const std::string& templateName,
                                     const Ptr<Report>& report, const std::string& templateFile)
{
    return new TFrameRep(page, source, templateName, report, templateFile);
}

void TMainForm::rtemplMenuClick(QObject* sender)
{
    TFrameSol* source = FindFrameSol(nullptr);
    if (!source) return;
    const auto* item = dynamic_cast<TMenuItem*>(sender);
    auto* page = new TPagerPage(this, pagerMain);
    page->SetImageIndex(kReportImage);
    const std::string defaultName = GetHintText(kDefaultTemplateText);
    std::string name = defaultName;
    std::string file;
    if (item) {
        const QVariantList data = item->Data().toList();
        if (data.size() == 2) {
            name = data[0].toByteArray().toStdString();
            file = data[1].toByteArray().toStdString();
        } else {
            name = item->Data().toByteArray().toStdString();
        }
    }
    const Ptr<KESL::Q6D::IReport> made = job->NewReport(defaultName.c_str());
    const Ptr<Report> report(dynamic_cast<Report*>(made.get()));
    TFrameRep* frame = NewReportFrame(page, source, name, report, file);
    // The default template's name is a text of the language: it follows it.
    if (report && report->name == defaultName) MarkDefaultCaption(page, kDefaultTemplateText);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    if (frame->frameThr) layout->addWidget(frame->frameThr);
    SetModified(5);
    pagerMain->SetActivePageIndex(page->PageIndex());
    frame->Start(nullptr, nullptr);
}

void TMainForm::actPrintReportExecute(QObject* /*sender*/)
{
    if (TFrameRep* frame = FindFrameRep(nullptr)) frame->PrintReport();
}

// --- the template dialog -------------------------------------------------

TDlgReport& TMainForm::ReportDialog()
{
    if (!DlgReport) new TDlgReport(this);
    return *DlgReport;
}

int TMainForm::RunReportDialog(TFrameRep* frame, bool open)
{
    // While the worker builds the report the page holds none.
    if (!frame || !frame->report) return 0;
    TDlgReport& dialog = ReportDialog();
    dialog.mode = open;
    dialog.report = frame->report;
    const int result = dialog.Execute();
    // The report is the page's; the dialog does not keep it alive.
    dialog.report.reset();
    if (result != TDlgReport::kResultOk) return result;
    frame->UpdateCaptions();
    // The page is of the template it read or was saved as: a language
    // switch reads that one again.
    const std::string name = TGridView::EngineText(dialog.editReportName->text());
    if (IsTemplateName(name)) {
        frame->BindTemplate(name);
        // Only a page of the default template takes the language's default
        // name at a switch.
        const std::string defaultName = GetHintText(kDefaultTemplateText);
        MarkDefaultCaption(frame->parentWidget(), name == defaultName ? kDefaultTemplateText : 0);
    }
    if (open) {
        frame->SyncTemplateTree();
        SetModified(5);
        frame->ScheduleRebuild();
    } else {
        // The saved template is offered at once.
        BuildReportTemplateMenu();
    }
    return result;
}

void TMainForm::actLoadRTemplateExecute(QObject* /*sender*/) { RunReportDialog(FindFrameRep(nullptr), true); }

void TMainForm::actSaveRTemplateExecute(QObject* /*sender*/) { RunReportDialog(FindFrameRep(nullptr), false); }

void TMainForm::actRepActiveUpdate(QObject* sender)
{
    auto* action = dynamic_cast<TAction*>(sender);
    if (!action) return;
    const TFrameRep* frame = FindFrameRep(nullptr);
    // A report being built again still shows, and prints, the last build.
    action->setEnabled(frame && frame->ShowsReport());
}

// --- step styles ---------------------------------------------------------

void TMainForm::BuildStepLevelMenu(TMenuItem* menu, KESL::Char level)
{
    FillStepMenu(this, menu, -1, 5, 3, "ss%d", level, &TMainForm::mitmSStyleLevelClick);
}

void TMainForm::BuildStepDirMenu(TMenuItem* menu, KESL::UShort direction)
{
    FillStepMenu(this, menu, 0, 2, 10, "sd%d", direction, &TMainForm::mitmSStyleDirClick);
}

void TMainForm::mitmSStyleLevelClick(QObject* sender)
{
    TFrameSol* frame = FindFrameSol(nullptr);
    const auto* item = dynamic_cast<TMenuItem*>(sender);
    // An item out of its menu has no place to tell a level by.
    if (frame && item && item->MenuIndex() >= 0) frame->SetStepStyle(static_cast<KESL::Char>(item->MenuIndex() - 1));
}

void TMainForm::mitmSStyleDirClick(QObject* sender)
{
    TFrameSol* frame = FindFrameSol(nullptr);
    const auto* item = dynamic_cast<TMenuItem*>(sender);
    if (frame && item && item->MenuIndex() >= 0) frame->SetStepDirection(static_cast<KESL::UShort>(item->MenuIndex()));
}
