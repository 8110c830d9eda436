#pragma once
// The program's main window: it owns the calculation job, the languages, the
// undo history and the three task grid managers, carries every action of the
// program, and shows the document's name and modified state in its caption.
// The components keep the names the language texts are keyed by; the
// handlers of the actions are added by the units that specify them.
#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/calc/calc_host.h"
#include "app/grids/excel_imp_ex.h"
#include "app/grids/gmng.h"
#include "app/lang/lang.h"
#include "app/platform/action.h"
#include "app/platform/file_dialog.h"
#include "app/platform/file_stamp.h"
#include "app/platform/image_list.h"
#include "app/platform/menu.h"
#include "app/platform/pager.h"
#include "app/platform/print_dialog.h"
#include "app/platform/screen_fit.h"
#include "app/platform/tool_bar.h"
#include "app/report_pages/rep_host.h"
#include "app/solution/sol_host.h"
#include "app/translation/component_registry.h"
#include "app/undo/undo_redo.h"
#include "job/objective.h"
#include "reports/report.h"
#include "model/item_if.h"
#include "model/vehicle_if.h"

class QCalendarWidget;
class QCloseEvent;
class QMouseEvent;
class QLineEdit;
class QTreeWidget;
class TCaptionPanel;
class TColourEditLink;
class TColourSelector;
class TDlgReport;
class TFrameRep;
class TFrameSol;
class TFrameThr;
class Q6DProcess;
struct TColourSelectorItem;
class TGridView;
class THelpForm;
class THintWindow;
class THtmlTreeNode;
class THtmlTreeView;
class TSplitter;
struct THintInfo;
struct TTaskPageHeights;
class TTaskGridPanel;
class TTimer;
class TUndoControls;
class GridMngMaker;

// A dialog outside the window whose texts follow a language switch. The
// dialog guards its registry, which goes with it.
struct TLanguageWindow {
    QPointer<QDialog> window;
    TComponentRegistry* texts = nullptr;
};

class TMainForm : public QMainWindow,
                  public IGridHost,
                  public ICalcHost,
                  public ISolHost,
                  public IRepHost,
                  public TextHooks {
public:
    // The grid managers come from the maker, the default one when null.
    explicit TMainForm(QWidget* owner = nullptr, GridMngMaker* maker = nullptr);
    ~TMainForm() override;

    // The edition name, the caption of a new task.
    static constexpr const char* kEditionName = "quadrova-solo";

    // Components.
    TImageList ilistMain;
    TActionList* mainActionManager;
    TMainMenu* menuMain;
    TMenuItem* mnFile;
    TMenuItem* mnImport;
    TMenuItem* mnExport;
    TMenuItem* mnReport;
    TMenuItem* mnRecentFiles;
    TMenuItem* mnView;
    TMenuItem* mnEdit;
    TMenuItem* mitmVehicles;
    TMenuItem* mitmPallets;
    TMenuItem* mitmItems;
    TMenuItem* mitmSettings;
    TMenuItem* mnRun;
    TMenuItem* mitemRestoreSeparator;
    TMenuItem* mitemRestore;
    TMenuItem* mitmLang;
    TMenuItem* mnHelp;
    TMenuItem* pmenuUndo;
    TMenuItem* pmenuRedo;
    TMenuItem* pmenuSStyle;
    TMenuItem* pmenuRTemplate;
    TToolBar* tbarMain;
    TToolBar* tbarOnline;
    TPager* pagerMain;
    TPagerPage* pageTask;
    QWidget* pnlTaskTop;
    QLineEdit* edtUserList;
    QLineEdit* edtSolName;
    TCaptionPanel* pnlTaskAlg;
    TGridView* gridAlg;
    TSplitter* splitterAlg;
    TCaptionPanel* pnlTaskVeh;
    TGridView* gridVeh;
    TSplitter* splitterPal;
    TCaptionPanel* pnlTaskPal;
    TGridView* gridPal;
    TSplitter* splitterItm;
    TCaptionPanel* pnlTaskItm;
    TGridView* gridItm;
    TCaptionPanel* pnlDB;
    // The catalogue of ready vehicles; nothing fills it yet, so it stays
    // empty unless a caller adds nodes.
    THtmlTreeView* treeDB;
    QCalendarWidget* calDB;
    TSplitter* splitterDB;
    TTimer* timerInit;
    TTimer* timerContextHelp;
    // The colour editor of grid cells: the selector the edit link shows.
    TColourSelector* selectorColor;
    std::unique_ptr<TColourEditLink> elinkColor;
    // The window's hints as HTML.
    THintWindow* hintMain;

    // Actions, in the order of the form's table.
    TAction *actNewTask, *actOpen, *actOpenAlg, *actOpenVeh, *actOpenPal, *actOpenItm, *actOpenRes;
    TAction *actSave, *actSaveAs, *actSaveAlg, *actSaveVeh, *actSavePal, *actSaveItm, *actSaveRes, *actSaveRes2;
    TAction* actExit;
    TAction *actNewVehicle, *actCloneVehicle, *actDelVehicle, *actClearVehicles, *actAdvVehicle;
    TAction *actNewItem, *actCloneItem, *actDelItem, *actClearItems, *actAdvItem;
    TAction *actNewItmGroup0, *actNewItmGroup1, *actNewItmGroup2;
    TAction *actNewPallet, *actClonePallet, *actDelPallet, *actClearPallets, *actDefPallets, *actAdvPallet;
    TAction *actDefAlg, *actDefVehicles, *actDefItems;
    TAction *actEditUndo, *actEditRedo;
    TAction *actRun, *actRunAndRec, *actRunSelect, *actRunAddPack;
    TAction* actRestoreTask;
    TAction *actBuildReport, *actBuildReportDef, *actStepStyle;
    TAction *actPrintReport, *actRepHTM, *actRebuildReport, *actLoadRTemplate, *actSaveRTemplate;
    TAction* actTextEdit;
    TAction *actHelp, *actHelpContext, *actHelpStart, *actHelpExamp, *actAbout;
    TAction *actViewDB, *actViewToolBar, *actViewOnlineTbar;
    TAction *actSettings, *actSetAlert, *actSetServer;
    TAction* actServer;
    TAction* actDebugCheck;

    // The spreadsheet exchange of the items and vehicles tables, and the
    // bounds of reading a workbook (the .xls reader program among them).
    ExcelImpEx excel;
    TWorkbookLimits workbookLimits;

    // Members, in declaration order.
    Ptr<KESL::Q6D::Objective> job;
    // The manager of each task grid and of its panel; the pallet grid and
    // panel map to null.
    std::map<QObject*, GridMng*> gridMngs;
    std::string fileName;
    // The document's file as this window opened or last saved it; Save
    // asks before it replaces a file that another window or program wrote
    // since.
    TFileStamp fileStamp;
    // The name the first Save of an unnamed task offers (an example's),
    // in the user's documents folder; empty for none.
    std::string suggestedName;
    std::uint8_t modified = 0;
    TDragForGridObject* dragObject = nullptr;
    std::int32_t solPageCount = 0;
    std::string exeDir;
    LangMulti langs;
    std::int32_t taskPanelCount = 0;
    std::array<TCaptionPanel*, 9> taskPanels{};
    std::list<std::string> recentFiles;
    bool undoLock = false;
    std::int32_t debugLevel = 0;
    std::string restAutosave;
    // editGrid, editCol, editRow and editText: the cell whose editor a
    // manager opened last.
    TGridEditRecord editRecord;
    URManager undoRedo;
    bool contextHelpMode = false;
    // The components the language texts reach, in design order.
    TComponentRegistry textComponents{this, this};
    // The text editor, set by whoever makes it; what actTextEdit shows.
    TLanguageWindow textEditor;

    // Runs once, at the end of the constructor.
    void FormCreate(QObject* sender);
    // 0 unchanged, 1 algorithm settings, 2 vehicles, 3 items, 4 result
    // pages, 5 report pages, 6 several changes.
    virtual void SetModified(const std::uint8_t& kind);
    void UpdateCaption();
    // An item per language of the store, in its order, the current one
    // checked; an item's place is its language's index.
    void BuildLanguageMenu();
    // The sender's language becomes current and every open window, page,
    // grid and dialog takes its texts, collecting what the language lacks
    // into it; without a sender the current language is applied again.
    // Another sender, or the current language's item, changes nothing. A
    // failure on the way ends the switch silently; undoLock is cleared.
    void langMenuClick(QObject* sender);
    // The text editor, modally; then its edits reach every window.
    void actTextEditExecute(QObject* sender);
    // The window's own texts beyond its controls: the task page's caption
    // and hint under "_PageTask", the container's name (hint 27) when it
    // has none, and the character set recorded on the panels, grids, tree,
    // hint window and menu.
    void CollectTexts(TextContainer& container) override;
    void ApplyTexts(TextContainer& container) override;
    // Grid and panel events: each goes to the manager of its sender, and a
    // sender without one changes nothing. Texts are engine texts.
    void gridGetEditorType(QObject* sender, int col, int row, TEditorType& type);
    void gridEditingDone(QObject* sender);
    void gridCanSort(QObject* sender, int col, bool& allow);
    void gridClickSort(QObject* sender, int col);
    void gridAnchorClick(QObject* sender, int row, int col, const std::string& anchor, bool& autoHandle);
    void gridAnchorHint(QObject* sender, int row, int col, std::string& anchor);
    void gridCanDeleteRow(QObject* sender, int row, bool& allow);
    void gridCanInsertRow(QObject* sender, int row, bool& allow);
    void gridKeyDown(QObject* sender, std::uint16_t& key, TShiftState shift);
    void gridCheckBoxClick(QObject* sender, int col, int row, bool state);
    void gridRadioClick(QObject* sender, int col, int row, int index);
    void gridExpandNode(QObject* sender, int row, int realRow);
    void gridContractNode(QObject* sender, int row, int realRow);
    void gridBeforeExpandNode(QObject* sender, int row, int realRow, bool& allow);
    void gridBeforeContractNode(QObject* sender, int row, int realRow, bool& allow);
    void gridCanClickCell(QObject* sender, int row, int col, bool& allow);
    void pnlAnchorHint(QObject* sender, std::string& anchor);
    void pnlAnchorClick(QObject* sender, const std::string& anchor);
    void pnlTaskResize(QObject* sender);
    // Row actions go to the manager of their category; the three
    // default-setting actions to SetAsDefault.
    void actActionExecute(QObject* sender);
    // 1 algorithm settings, 2 vehicles, 4 items: after a Yes to the
    // request of the kind, the grids are stored and the job's part becomes
    // the default of every new task, in the user's data folder.
    virtual void SetAsDefault(std::uint8_t kind);
    // A keyed alert of the alert window: the language's text of the key, or
    // the default; type 0 OK, 3 Yes/No/Cancel, 4 Yes/No. The answer is the
    // button's modal result, or the one the user asked to remember. The
    // empty key is always shown, and nothing is kept for it.
    std::int32_t ShowAlert(const std::string& key, const std::string& text, std::int32_t type);
    // The message boxes below cannot be silenced. Their texts are the
    // language's "alert" texts, the default written into an empty one.
    // A Yes/No box of the "request" texts: caption name, question desc; a
    // null or empty key answers false without asking.
    bool ShowRequest(const char* key, const char* question);
    // A finished result that fails its check for no rule it breaks: an
    // internal error, the user asked to send it to the support address.
    void ShowCalcError();
    // The text of that error: the language's "calc_error" with the address
    // in place of its %s (a text without one is shown as it is).
    std::string CalcErrorText();
    // A finished result that breaks a rule of its task: its page names it.
    void ShowCalcBreaks();
    // The file alert "io%03d" of a failed read or write; true when shown
    // (0 and -8 to -1 are successes). The file's name, when given, heads
    // the message, and a detail follows the alert.
    bool ShowFileError(const KESL::Char& code, const std::string& file = std::string(),
                       const std::string& detail = std::string());
    // A file message (windows-1251): shown, or kept while a console script
    // loads, which tells what it kept in one message at its end.
    void TellFileMessage(const std::string& text);
    std::vector<std::string>* keptFileMessages = nullptr;
    // What a workbook without a key row is told: the keys such a row
    // begins with.
    std::string NoKeyRowText(const std::string& keys);
    // Why a workbook was refused, the bound it passed named with its
    // figure; empty for None and a cancelled read.
    std::string WorkbookRefusalText(TWorkbookError refusal);
    // Why a workbook was not exported: the import would refuse it.
    std::string ExportRefusalText(TWorkbookError refusal);
    // Why the user's default part was passed by for the shipped one: past
    // its bound (named with its figure in MiB), or damaged.
    std::string DefaultPartRefusalText(const std::string& file, bool tooLarge, int boundMiB);
    // True, after its error box, when a task grid holds an incorrect row;
    // the box names the first incorrect cell and what is wrong with it.
    bool CheckTables();
    // That line of the box; empty when the table names no cell.
    std::string IncorrectCellText(GridMng& manager);
    // The job's check before a calculation as alerts "run_" + code; true
    // when the calculation must not start.
    bool ShowRunAlerts(const Ptr<KESL::Q6D::Solution>& solution);
    // The support address the calculation error asks the user to write to:
    // the setting "Support\Mail", kSupportAddress without one.
    static constexpr const char* kSupportAddress = "support@quadrova-solo.example";
    static std::string SupportAddress();
    void selectorColorSelect(QObject* sender, int index, const TColourSelectorItem* item);
    void elinkColorGetEditorValue(TGridEditLink* sender, TGrid& grid, std::string& value);
    void actEditUndoExecute(QObject* sender);
    void actEditRedoExecute(QObject* sender);
    // The sender is an entry of the drop-down: as many steps as its place.
    void undoMenuClick(QObject* sender);
    void redoMenuClick(QObject* sender);
    // The task database. A double click, Enter or a drag adds the selected
    // vehicle entry to the vehicles table; only the vehicles grid takes
    // drags, and whatever they carry is for its manager to judge.
    void treeDBDblClick(QObject* sender);
    void treeDBKeyPress(QObject* sender, QChar& key);
    // The drag object of the selected entry (the window owns it until the
    // next drag), null for any other node.
    TDragForGridObject* treeDB_StartDrag(QObject* sender);
    void gridDragOver(QObject* sender, TGridDragObject* source, bool& accept);
    void gridVehDragDrop(QObject* sender, TGridDragObject* source);
    void treeDBAnchorClick(QObject* sender, const QString& anchor);
    void actViewDBExecute(QObject* sender);
    void pnlDBClose(QObject* sender);
    // Writes the expanded state of the tree's first two levels under
    // "TreeDB"; without the store flag nothing happens, as nothing fills
    // the tree to apply a stored state to.
    void SaveTreeState(bool store);
    // Removes the result pages, then keeps the language and the settings.
    void FormClose(QObject* sender);

    // Result pages follow the task page. A null page is the active one; a
    // hidden frame is none of the page's processes.
    TFrameSol* FindFrameSol(TPagerPage* page = nullptr) const;
    TFrameRep* FindFrameRep(TPagerPage* page = nullptr) const;
    // Only while it is shown, that is while the calculation runs.
    TFrameThr* FindFrameThr(TPagerPage* page = nullptr) const;
    static Q6DProcess* ProcessOfControl(QWidget* control);
    Q6DProcess* FindProcess(TPagerPage* page = nullptr) const;
    // The window on the task page, else the active page's shown progress
    // frame, its solution frame or its report frame; null for none.
    QObject* ActivePageObject() const;
    // Every result page goes, hidden ones too; their workers are stopped.
    void CloseResultPages();
    // The job's entries become the finished results of the shown pages, in
    // page order; a report only after the very solution it was built from.
    // The reports read with the document follow, each whose solution is
    // among them.
    void CollectResultPages();
    // Waits, the window answering meanwhile, while a shown report page has
    // its first build running; false when one still has no report to write
    // (its build is paused).
    bool WaitForReportPages();
    // Run, Run and recommend, Run selected: a new calculation page.
    void actRunExecute(QObject* sender);
    // The run actions are disabled while a shown page is unfinished.
    void actRunUpdate(QObject* sender);
    void actRunAddPackUpdate(QObject* sender);
    // Adding to a loading is not offered: nothing starts.
    void actRunAddPackExecute(QObject* sender);
    // Closing a tab only hides its page, with the reports built from it.
    void pagerMainClosePage(QObject* sender, int pageIndex, bool& allow);
    void pagerMainChange(QObject* sender);
    // An item of the Restore menu, owned by the hidden page it restores.
    void restoreMenuClick(QObject* sender);
    void RestorePage(TPagerPage* page);
    // The active page's solution gives its task back to the grids.
    void actRestoreTaskExecute(QObject* sender);
    void RestoreTaskFromSolution(const Ptr<KESL::Q6D::Solution>& solution);
    // Every item of the Restore menu but its first.
    void ClearRestoreMenu();

    // The task page's layout: the rules hold once the page is on screen;
    // sizes given before (the stored layout) are taken as they are.
    int MaxTaskPanelHeight(const TCaptionPanel* panel) const;
    void splitterCanResize(QObject* sender, int& newSize, bool& accept);
    void pnlTaskCanResize(QObject* sender, int& newWidth, int& newHeight, bool& resize);
    void actViewToolBarExecute(QObject* sender);
    void actViewOnlineTbarExecute(QObject* sender);
    void tbarOnlineClose(QObject* sender);
    // Line feeds become HTML breaks; the tree shows only its own hints.
    void hintMainShowHint(QString& hint, bool& canShow, THintInfo& info);
    void gridGetCellColor(QObject* sender, int row, int col, TGridDrawState state, TGridBrush& brush,
                          TGridFont& font);
    // The focus goes to the sender's parent control.
    void tcbAlgStyleDropUp(QObject* sender);

    // Items, vehicles, algorithm settings, in this order.
    void LoadGridsFromTask();
    // After an import of one part: the grid of that part and what shows
    // of it elsewhere (the settings' header boxes); every grid for a whole
    // document or any other kind. Typed values of the other grids stay.
    void LoadPartGridFromTask(KESL::Q6D::PartKind kind);
    void StoreGridsToTask();
    // The items grid marks anew the items no vehicle of the vehicles grid
    // can take.
    void CheckItemFits();

    // The layout and the user's choices between runs, in the registry.
    void LoadSettings();
    virtual void SaveSettings();
    // The normal geometry LoadSettings fitted onto the screen, when the
    // stored one did not fit; a window closed maximised writes it back.
    std::optional<QRect> fittedGeometry;
    // A geometry from the settings: its frame kept on the screen until the
    // window manager has added it.
    std::unique_ptr<TFrameFit> frameFit;
    // No task panel taller than the window, no column of the items and
    // vehicles grids wider.
    void FitLayoutToWindow();
    // The part of the job an Open or Save action stands for: 0 the whole
    // task, 1 algorithm settings, 2 vehicles, 4 items, 5 results, 9 any
    // other sender (the pallets among them).
    KESL::Q6D::PartKind FileKindOfAction(const QObject* sender) const;
    // Puts the name (made absolute) at the top of recentFiles, which keeps
    // kMaxRecentFiles, then rebuilds mnRecentFiles; null or "" only
    // rebuilds. Names are engine texts.
    static constexpr std::size_t kMaxRecentFiles = 20;
    void UpdateRecentFiles(const char* name = nullptr);
    // A Recent Files item opens its file as a whole task.
    void RecentFileClick(QObject* sender);

    // The open and save dialogs, set up per file kind by SetupFileDialog.
    TOpenDialog dlgOpen;
    TSaveDialog dlgSave;
    // Reads a console script, a spreadsheet into a task grid or a job
    // document; false after the file alert. Names are engine texts.
    bool LoadFile(const char* name, const KESL::Q6D::PartKind* kind);
    // A whole document the user asked for (Open, a recent file, an example):
    // loaded only once AskSaveChanges lets the edited one go.
    bool OpenDocument(const char* name);
    // The loaded document becomes a new, unnamed task with its content; its
    // file's name is offered by the first Save.
    void KeepAsNewTask(const std::string& file);
    // Recent Files holds documents only: the name enters when it is the
    // open document's.
    void RememberDocument(const std::string& name);

    // The File commands. Open and Save take the part from their action;
    // Save writes the whole document or exports a part, and only a whole
    // document's save names it and counts it as unchanged.
    void actNewTaskExecute(QObject* sender);
    void actOpenExecute(QObject* sender);
    void actSaveExecute(QObject* sender);
    void actExitExecute(QObject* sender);
    // True when the caller may go on: nothing to save, the user declined,
    // or the Save that a Yes starts succeeded (asking for a name only when
    // the document has none).
    bool AskSaveChanges();
    void FormCloseQuery(QObject* sender, bool& canClose);

    // The program's arguments, the program's path first, as Qt left them.
    QStringList commandLine;
    // Runs once, after the window is made: the command line, the default
    // parts, the documents named, then the examples window unless the user
    // asked not to see it. "--gh=<code>" as the first argument builds the
    // help instead and closes the window.
    void timerInitTimer(QObject* sender);
    // Each default part from the user's data folder when it holds that
    // part's file, else from the program's folder (exeDir).
    void LoadDefaultParts();
    // The examples window, modal; its box's choice is kept under
    // "show_examp". At start only while that keeps no answer.
    void ShowExamples(bool atStart);
    // An example's task (absolute, UTF-8) as a whole document; the first
    // result page, when it has one, comes to the front.
    void OpenExample(const std::string& file);
    void actHelpExampExecute(QObject* sender);
    // Enabled while the examples window holds its page.
    void actHelpExampUpdate(QObject* sender);
    // The help of the current language: its folder holds "default.htm".
    // A topic is a page of that folder; false, silently, without the help.
    bool ShowHelpTopic(const std::string& topic);
    // Whether the help of the current language holds the page.
    bool HelpTopicExists(const std::string& topic) const;
    void actHelpExecute(QObject* sender);
    void actHelpUpdate(QObject* sender);
    // Starts the context-help mode: the next press anywhere in the window
    // opens the help of what lies under it. Pressed again, it ends the mode.
    void actHelpContextExecute(QObject* sender);
    // The press of the mode, at its global point.
    void FormClick(QObject* sender, const QPoint& globalPos);
    // Ends the mode when another widget, or none, holds the mouse grab.
    void timerContextHelpTimer(QObject* sender);
    void actAboutExecute(QObject* sender);
    // The getting-started page of the help (kGettingStartedPage) when the
    // help holds one; else the help text of the action's element, the
    // configured address filled into an empty one; only a web or mail link
    // leaves the program, anything else gives the no-help message.
    void actHelpStartExecute(QObject* sender);
    static constexpr const char* kGettingStartedPage = "getting_started.htm";
    static constexpr const char* kStartPageAddress = "http://www.quadrova.example/start/";
    // The setting "Help\StartPage", kStartPageAddress without one.
    static std::string StartPageAddress();
    // The connection dialog, modal.
    void actSetServerExecute(QObject* sender);
    // Server mode ticks itself; the online tips follow it.
    void actServerExecute(QObject* sender);
    // The failed-result message for the active page's solution whose
    // result does not pass its check; nothing without one.
    void actDebugCheckExecute(QObject* sender);
    // Made at the first page it shows.
    THelpForm* helpForm = nullptr;
    // The help window, made with the current language's texts when missing.
    THelpForm& HelpWindow();
    // Opens the data files a console packing script hands to the tool.
    bool LoadScript(const char* name);
    bool OpenSolutionPage(Ptr<KESL::Q6D::Solution>& solution, const std::string& title);
    // Opens no page: the report is kept and goes back into the job with
    // its solution's page.
    bool OpenReportPage(Ptr<KESL::Q6D::Report>& report, const std::string& title);
    // The reports read with the document, in its order.
    std::vector<Ptr<KESL::Q6D::Report>> keptReports;

    // The translated kind names, without their hints.
    static std::string GetVehicleKindName(const Ptr<KESL::Q6D::IVehicle>& vehicle);
    static std::string GetItemKindName(const Ptr<KESL::Q6D::IItem>& item);

    // The grid host.
    URManager& UndoRedo() override { return undoRedo; }
    bool UndoLock() const override { return undoLock; }
    void SetUndoLock(bool lock) override { undoLock = lock; }
    TGridEditRecord& EditRecord() override { return editRecord; }
    std::uint16_t BeginGridsUpdate(std::uint16_t mask) override;
    void EndGridsUpdate(std::uint16_t mask, bool repaint) override;
    // A change of the vehicles marks the items anew that none can take.
    void NotifyModified(std::uint8_t kind) override;
    Ptr<KESL::Q6D::VehicleList> ShownVehicles() override;
    void NotifyOtherGrids(GridMng* sender, std::uint8_t& feature, bool state, std::int32_t value) override;
    // Ends the context-help mode, then opens the page of the section's key
    // (with the anchor when one is given); the no-help message and false
    // when there is none.
    bool ShowContextHelp(const std::string& section, const std::string& table, const std::string& key) override;
    void ShowTaskPage() override;
    TActionList& ActionList() override { return *mainActionManager; }
    void ComboChange(TGrid& sender) override;
    TGridEditLink* ColourEditLink() override;
    void SetSelectorColour(TGridColour colour) override;

    // The calculation pages' host: actServer, debugLevel, ShowAlert and
    // SoapErrorText.
    bool ServerToggled() override;
    std::int32_t CalcDebugLevel() override;
    std::int32_t CalcAlert(const std::string& key, const std::string& text, std::int32_t type) override;
    std::string ServerErrorText(const std::string& key, const std::string& defaultText) override;

    // The solution pages' host: ilistMain, the pages' tool-bar actions,
    // SetModified and the failed-result message.
    const TImageList* SolImages() override { return &ilistMain; }
    SolToolActions SolActions() override;
    void SolModified(std::uint8_t kind) override { SetModified(kind); }
    void SolCalcError() override;
    void SolCalcBreaks() override { ShowCalcBreaks(); }
    std::string SolRestFile() override { return restAutosave; }
    TMenuItem* SolStepMenu() override { return pmenuSStyle; }
    void SolBuildStepLevelMenu(TMenuItem* menu, int level) override
    {
        BuildStepLevelMenu(menu, static_cast<KESL::Char>(level));
    }
    void SolBuildStepDirMenu(TMenuItem* menu, int direction) override
    {
        BuildStepDirMenu(menu, static_cast<KESL::UShort>(direction));
    }

    // The folder code of the current language.
    std::string GetLanguageCode() const;
    // The shipped report templates of the current language: the language
    // base folder, "/", the code, "/reports/".
    std::string GetReportsDir() const;
    // The user's own templates of the current language, read before the
    // shipped ones: the user's language folder, "/", the code, "/reports/".
    std::string GetUserReportsDir() const;

    // The names of the templates of the current language, the user's and
    // the shipped ones, each once: the default one (hint text 26) first, the
    // others in byte order. Only files "<name>.q6t" count.
    std::vector<std::string> ListReportTemplates() const;
    // The file of each of those templates, by name: the user's where there
    // is one, else the shipped one.
    std::map<std::string, std::string> ReportTemplateFiles() const;
    // pmenuRTemplate anew: "mitm%02d" per template, its name and its file as
    // the item's data. Built at start and by every language switch, so the
    // entries are the language's own and each reads its own file.
    void BuildReportTemplateMenu();
    // Build Report: the first template of the menu, or the default name.
    void actBuildReportExecute(QObject* sender);
    // A report of the active solution page from the sender's template (the
    // default one without a menu item), on a page of its own; nothing
    // without an active solution page.
    void rtemplMenuClick(QObject* sender);
    void actPrintReportExecute(QObject* sender);
    // The report template dialog on the report page in front, in open or
    // save mode; nothing without a page holding its report. A template read
    // shows in the page's tree and captions, marks the task modified and is
    // built; a template saved joins the template menu.
    void actLoadRTemplateExecute(QObject* sender);
    void actSaveRTemplateExecute(QObject* sender);
    // The dialog on the page; its result, 0 when it was not shown.
    int RunReportDialog(TFrameRep* frame, bool open);
    // The program's one report template dialog, made here on first use when
    // start-up made none.
    TDlgReport& ReportDialog();
    // Print and HTML only while the active page's report is built.
    void actRepActiveUpdate(QObject* sender);
    // The report page's frame; virtual, so what it is given can be watched.
    virtual TFrameRep* NewReportFrame(TPagerPage* page, TFrameSol* source, const std::string& templateName,
                                      const Ptr<KESL::Q6D::Report>& report, const std::string& templateFile);
    // The print dialog of the report pages.
    TPrintDialog dlgPrint;

    // The step-style and step-direction choices, refilled into menu at
    // each drop-down: captions, hints and images of their report-tree
    // nodes, the current one checked.
    void BuildStepLevelMenu(TMenuItem* menu, KESL::Char level);
    void BuildStepDirMenu(TMenuItem* menu, KESL::UShort direction);
    // The active solution page takes the item's level (its place - 1) or
    // direction (its place).
    void mitmSStyleLevelClick(QObject* sender);
    void mitmSStyleDirClick(QObject* sender);

    // The report pages' host: ilistMain, the pages' tool-bar actions,
    // SetModified, the undo history and the template folders.
    const TImageList* RepImages() override { return &ilistMain; }
    RepToolActions RepActions() override;
    void RepModified(std::uint8_t kind) override { SetModified(kind); }
    URManager& RepUndo() override { return undoRedo; }
    bool RepUndoLock() const override { return undoLock; }
    void SetRepUndoLock(bool lock) override { undoLock = lock; }
    std::string RepReportsDir() override { return GetReportsDir(); }
    std::string RepUserReportsDir() override { return GetUserReportsDir(); }
    TPrintDialog* RepPrintDialog() override { return &dlgPrint; }
    std::vector<std::string> RepTemplateNames() override { return ListReportTemplates(); }
    void RepTemplateDialog(TFrameRep& page, bool open) override { RunReportDialog(&page, open); }

protected:
    // FormCloseQuery decides; FormClose runs only when the window closes.
    void closeEvent(QCloseEvent* event) override;
    // While the context-help mode grabs the mouse, every press lands here.
    void mousePressEvent(QMouseEvent* event) override;

private:
    TAction* MakeAction(const char* name, const char* category, const char* caption, const char* shortcut = nullptr,
                        int image = -1);
    void MakeActions();
    void MakeMenus();
    void MakeToolBar();
    void MakeTaskPage();
    TMenuItem* AddMenu(TMenuItem* parent, const char* name, const char* caption);
    void AddItem(TMenuItem* parent, TAction* action);
    void AddSeparator(TMenuItem* parent);
    void MakeGridManagers(GridMngMaker& maker);
    void RegisterTextComponents();
    void RegisterMenu(TMenuItem* menu);
    // Binds the grids, panels, row actions, colour editor and undo
    // drop-downs to their handlers.
    void RouteGridEvents();
    // Binds the task database, the layout rules, the bars and the hints.
    void RouteTaskPageEvents();
    // Binds the run actions, the pager and Restore Task.
    void RoutePageEvents();
    // Binds the New, Open, Save, Import, Export and Exit actions.
    void RouteFileEvents();
    // Binds the start-up timer and the examples action.
    void RouteStartEvents();
    // Binds the report actions.
    void RouteReportEvents();
    // Binds the Help menu, the mode's timer, the connection dialog, server
    // mode and the debug check.
    void RouteHelpEvents();
    // Binds the text editor action.
    void RouteLanguageEvents();
    // The language step of langMenuClick: false when nothing is to change.
    bool ChooseLanguage(QObject* sender);
    // Every window's texts from the current language, in a fixed order.
    void ApplyLanguage();
    TTaskPageHeights MeasureTaskPage() const;
    // The manager of a component, null for none; the view of a grid.
    GridMng* ManagerOf(const QObject* component) const;
    TGridView* ViewOf(const TGrid* grid) const;

    std::unique_ptr<TUndoControls> undoControls_;
    std::unique_ptr<TGridEvents> gridRouting_;
    std::unique_ptr<TTaskGridPanel> panelAlg_, panelVeh_, panelItm_;
    int separators_ = 0;
};

// The window's modified state, for the grid managers and pages that know
// only the window designated by MainForm.
void NotifyModified(const std::uint8_t& kind);

// Make a drop-down entry's click reach the window's undoMenuClick or
// redoMenuClick.
void SetUndoMenuClick(TMainForm* window, TMenuItem* item);
void SetRedoMenuClick(TMainForm* window, TMenuItem* item);

// Whether the control and each of its parents is shown; true for null.
bool IsControlShown(const QWidget* control);
// Marks the control and its children to show the drag image while something
// is dragged over them (the property kDragImageProperty); nothing for null.
void EnableDragImages(QWidget* control);
inline constexpr const char* kDragImageProperty = "displayDragImage";
// The server-error text of a key in the current language, the default
// entering the store when the key has no text yet.
std::string SoapErrorText(const std::string& key, const std::string& defaultText);

// A node of the task database that adds a vehicle: an entry without
// children right under the category of catalogue vehicles.
inline constexpr std::int32_t kVehicleCategory = 3;
bool IsVehicleEntry(const THtmlTreeNode* node);
// The tree's expanded states as stored, in the order written: "Level%i_%i"
// by level and the node's place among those of its level in a walk that
// visits each node before its children; 1 expanded, 0 collapsed. Only the
// first two levels are stored.
std::vector<std::pair<QString, std::int32_t>> TreeStateValues(const QTreeWidget& tree);

// The display text of a file-type key in the current language, the
// default entering the store; "" for a key without a display text.
std::string FileTypeText(const std::string& key);
// Every known file-type key's text enters the current language.
void RegisterFileTypeTexts();
// Title and filter from a dialog text "title|key|key..."; only the save
// dialog takes the first key as its default extension.
void SetupFileDialog(TOpenDialog& dialog, const std::string& dialogText);
void SetupFileDialog(TSaveDialog& dialog, const std::string& dialogText);

// A step-style menu item's caption and image from its node's caption HTML:
// the text between the first "<b>" and the next "</b>" (each dropped only
// when present), and the number after the first "idx:" (0 without digits);
// image stays as it was without "idx:".
std::string StepMenuCaption(const std::string& html, int& image);

// A page whose caption the program made from hint text n (a solution's or a
// report's default name) takes that text anew at every language switch; 0
// for a page not marked.
void MarkDefaultCaption(QObject* page, int hint);
int DefaultCaptionHint(const QObject* page);
// Whether a stored name is hint text n as a language made it: the built-in
// English one or that of any language loaded. Documents keep such a name in
// the language they were saved in; it stands for the program's name.
bool IsMadeName(const LangMulti& langs, int hint, const std::string& name);

// The key material for container documents: the file "container-keys" in
// the user's config folder, one "selector hex-key" pair a line (the key 24
// bytes, 48 hex digits). Null, and no container opens, without a usable
// key or when others than the user may read the file. Keys are never shown.
QString ContainerKeysFile();
Ptr<KESL::Q6D::ContainerDecoder> ContainerKeys(const QString& path);

// The one main window while it exists.
extern TMainForm* MainForm;
// False until a main window's constructor has finished.
extern bool mainFormReady;
