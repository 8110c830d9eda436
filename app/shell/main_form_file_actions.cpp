// The File commands: a new task, opening and saving documents, importing and
// exporting their parts, and closing the window, with the question before
// an edited document is replaced or closed.
#include "app/shell/main_form.h"

#include "app/alerts/alert_form.h"
#include "app/alerts/alert_texts.h"
#include "app/grids/grid_texts.h"
#include "app/platform/folders.h"
#include "app/platform/grid/grid_view.h"
#include "app/solution/sol_frame.h"
#include "job/solution.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <filesystem>

using KESL::Q6D::PartKind;

namespace {

// The dialog texts of a kind: open 34 + 2 x kind, save 35 + 2 x kind.
std::string OpenDialogText(PartKind kind) { return GetHintText(34 + 2 * kind); }
std::string SaveDialogText(PartKind kind) { return GetHintText(35 + 2 * kind); }

bool FileExists(const std::string& name)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(name), error);
}

}  // namespace

void TMainForm::RouteFileEvents()
{
    actNewTask->OnExecute = [this](TAction* sender) { actNewTaskExecute(sender); };
    for (TAction* open : {actOpen, actOpenAlg, actOpenVeh, actOpenPal, actOpenItm, actOpenRes})
        open->OnExecute = [this](TAction* sender) { actOpenExecute(sender); };
    for (TAction* save : {actSave, actSaveAs, actSaveAlg, actSaveVeh, actSavePal, actSaveItm, actSaveRes, actSaveRes2})
        save->OnExecute = [this](TAction* sender) { actSaveExecute(sender); };
    actExit->OnExecute = [this](TAction* sender) { actExitExecute(sender); };
}

void TMainForm::actNewTaskExecute(QObject* /*sender*/)
{
    // A Yes whose save did not happen keeps the task: it was to be saved.
    if (!AskSaveChanges()) return;
    gridItm->Grid().ExpandAll();
    for (TGridView* view : {gridItm, gridVeh, gridAlg}) {
        if (GridMng* manager = ManagerOf(view)) manager->ClearRows();
    }
    undoRedo.Clear();
    CloseResultPages();
    job->New();
    LoadGridsFromTask();
    fileName.clear();
    fileStamp = TFileStamp{};
    suggestedName.clear();
    UpdateCaption();
    solPageCount = 0;
    // The modified state stays: after a No the new task still asks.
    actRunUpdate(nullptr);
    ClearRestoreMenu();
}

void TMainForm::actOpenExecute(QObject* sender)
{
    const PartKind kind = FileKindOfAction(sender);
    SetupFileDialog(dlgOpen, OpenDialogText(kind));
    if (!dlgOpen.Execute(this)) return;
    const std::string name = TGridView::EngineText(dlgOpen.FileName);
    if (name.empty()) return;
    // Only a whole document replaces the edited one; a part merges into it.
    if (kind != KESL::Q6D::kPartData) {
        LoadFile(name.c_str(), &kind);
        return;
    }
    if (OpenDocument(name.c_str())) RememberDocument(name);
}

bool TMainForm::OpenDocument(const char* name)
{
    if (!AskSaveChanges()) return false;
    const PartKind whole = KESL::Q6D::kPartData;
    return LoadFile(name, &whole);
}

void TMainForm::KeepAsNewTask(const std::string& file)
{
    if (fileName == file) {
        fileName.clear();
        fileStamp = TFileStamp{};
    }
    const std::size_t cut = file.find_last_of("/\\");
    suggestedName = cut == std::string::npos ? file : file.substr(cut + 1);
    actSave->setEnabled(true);
    UpdateCaption();
}

void TMainForm::RememberDocument(const std::string& name)
{
    if (!name.empty() && name == fileName) UpdateRecentFiles(name.c_str());
}

void TMainForm::actSaveExecute(QObject* sender)
{
    if (CheckTables()) return;
    PartKind kind = FileKindOfAction(sender);
    SetupFileDialog(dlgSave, SaveDialogText(kind));
    // Results are the solution of the active page.
    if (kind == KESL::Q6D::kPartResults) kind = KESL::Q6D::kPartSolution;
    std::string name = fileName;
    const bool chosen = sender != actSave || name.empty();
    if (chosen) {
        // An unnamed task goes to the user's documents, under the name it
        // came with.
        const bool unnamed = kind == KESL::Q6D::kPartData && fileName.empty();
        const QString documents = UserDocumentsFolder();
        // Save As of a named document starts beside it.
        const QString own = kind == KESL::Q6D::kPartData && !unnamed
                                ? QFileInfo(TGridView::ScreenText(fileName)).absolutePath()
                                : QString();
        dlgSave.InitialDir = unnamed ? documents : own;
        if (unnamed && !suggestedName.empty())
            dlgSave.FileName = documents + QLatin1Char('/') + TGridView::ScreenText(suggestedName);
        if (!dlgSave.Execute(this)) return;
        name = TGridView::EngineText(dlgSave.FileName);
        if (!name.empty() && FileExists(name) &&
            ShowAlert("can_overwrite", KeyedAlertText("can_overwrite"), kAlertYesNo) == kAnswerNo)
            return;
    }
    if (name.empty()) return;
    // The document's own file, written by another window or program since
    // this one opened or saved it: replaced only when the user says so, and
    // No offers another name, so both the other save and this task stay.
    if (!chosen && kind == KESL::Q6D::kPartData && name == fileName && FileChangedSince(fileStamp, name)) {
        if (ShowAlert("file_changed", KeyedAlertText("file_changed"), kAlertYesNo) != kAnswerYes) {
            actSaveExecute(actSaveAs);
            return;
        }
    }

    // Every report page is written, or the document stays modified.
    const bool reportsWritten = WaitForReportPages();
    StoreGridsToTask();
    CollectResultPages();
    const TFrameSol* frame = FindFrameSol(nullptr);
    const Ptr<KESL::Q6D::Solution> solution = frame ? frame->GetSolution() : Ptr<KESL::Q6D::Solution>();
    KESL::Q6D::StreamResult code = KESL::Q6D::kStreamUnsupported;
    TWorkbookError refusal = TWorkbookError::None;
    if (excel.IsXlsFileName(name)) {
        if (kind == KESL::Q6D::kPartItems) {
            code = excel.ExportExcel(name, ManagerOf(gridItm), &refusal, workbookLimits);
        } else if (kind == KESL::Q6D::kPartVehicles) {
            code = excel.ExportExcel(name, ManagerOf(gridVeh), &refusal, workbookLimits);
        }
    } else if (sender == actSaveRes2) {
        code = job->Save(name.c_str(), KESL::Q6D::kPartPlan, solution, 2);
    } else {
        code = job->Save(name.c_str(), kind, solution, 1);
    }
    if (refusal != TWorkbookError::None) {
        ShowFileError(code, name, ExportRefusalText(refusal));
        return;
    }
    if (ShowFileError(code)) return;

    // Only a written file names the document and enters the recent files;
    // an exported part leaves the document's own changes unsaved.
    if (kind == KESL::Q6D::kPartData) {
        fileName = name;
        fileStamp = StampFile(name);
        suggestedName.clear();
        UpdateRecentFiles(name.c_str());
        if (reportsWritten) SetModified(0);
    }
}

void TMainForm::actExitExecute(QObject* /*sender*/) { close(); }

bool TMainForm::AskSaveChanges()
{
    if (modified == 0) return true;
    if (ShowAlert("can_close", KeyedAlertText("can_close"), kAlertYesNo) != kAnswerYes)
        return true;
    actSaveExecute(actSave);
    return modified == 0;
}

void TMainForm::FormCloseQuery(QObject* /*sender*/, bool& canClose)
{
    canClose = AskSaveChanges();
    // Also when the window stays open.
    SaveTreeState(true);
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    FormCloseQuery(this, canClose);
    if (!canClose) {
        event->ignore();
        return;
    }
    FormClose(this);
    QMainWindow::closeEvent(event);
}
