#pragma once
// The solution page of a calculation: it follows the calculation through the
// page states by way of its progress frame, which runs the worker; holds the
// page's solution except while the worker has it; shows the result once it is
// loaded; and keeps its layout in the settings. The page it lies on shows one
// of the two frames at a time and owns both.
#include <QPointer>
#include <QWidget>
#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/calc/q6d_callback.h"
#include "app/platform/grid/grid_events.h"
#include "app/solution/sol_notes.h"
#include "app/solution/sol_summary.h"
#include "app/translation/component_registry.h"
#include "core/root.h"
#include "job/left_reasons.h"
#include "job/solution.h"
#include "render/gl_view.h"
#include "render/q6d_pict.h"
#include "reports/report_info.h"
#include "reports/report_res_step.h"

class QByteArray;
class QLabel;
class QPlainTextEdit;
class QToolButton;
class TFrameThr;
class TGrid;
class TGridView;
class THtmlTreeNode;
class THtmlTreeView;
class THtmlView;
class TMenuItem;
class TPager;
class TPagerPage;
class TSplitter;
class TTimer;
class TToolBar;

// The page closed on error: the progress frame's result code told of a remote
// calculation cancelled on the server or of a result that failed its check.
inline constexpr char q6dStateClosed = 5;

class TFrameSol : public QWidget, public Q6DProcess, public TextHooks {
public:
    // owner is the page that shows the frame, and its parent; the frame is
    // named "FrameSol<pageNumber>" and starts hidden, in state 0.
    TFrameSol(QWidget* owner, const Ptr<KESL::Q6D::Solution>& solution, int pageNumber);
    // Deletes the row objects of the summary and saves the layout; the
    // progress frame stays with the page.
    ~TFrameSol() override;

    // The settings keys of the layout.
    static constexpr const char* kLocationKey = "\\Software\\quadrova-solo\\Location";
    static constexpr const char* kTableStateKey = "\\Software\\quadrova-solo\\TableState";

    // Components.
    TToolBar* tbarSol;
    QToolButton* toolSStyleLevel;
    QToolButton* toolSStyleDir;
    TPager* pagerSol;
    TPagerPage* pageSolResume;
    TPagerPage* pageSolTable;
    TPagerPage* pageSol3dView;
    TPagerPage* pageSolSteps;
    TPagerPage* pageRest;
    TPagerPage* pageLog;
    // The two 3-D panels: GL widgets where the platform makes GL contexts,
    // else plain white ones.
    // Above the summary: what the result breaks, and what the run warned of
    // its plan; hidden while it has nothing to say.
    QLabel* lblSolNotes;
    THtmlView* htmlSolInfo;
    QWidget* pnlOpenGLMain;
    TSplitter* splitterResume;
    TGridView* gridSolResume;
    TGridView* gridSolTable;
    QWidget* pnlSol3dView;
    // One tree for the View and Steps pages: it moves to the one shown.
    THtmlTreeView* treeSolBoxList;
    TSplitter* splitter3dView;
    QWidget* pnlOpenGL;
    QWidget* pnlSolSteps;
    TSplitter* splitterSteps;
    THtmlView* htmlSolSteps;
    TGridView* gridRestVeh;
    TSplitter* splitterRest;
    TGridView* gridRestItm;
    QPlainTextEdit* memoLog;
    // The components the language texts reach: the frame's own, and those
    // lying on each of the five result pages, in design order.
    TComponentRegistry textComponents{this, this};
    struct PageTexts {
        TPagerPage* page;
        // The page's caption and hint in the frame's container.
        const char* key;
        std::unique_ptr<TComponentRegistry> components;
    };
    std::vector<PageTexts> pageTexts;

    // Fields, in declaration order.
    char state = q6dStateNew;
    // Owned by the page; null once the page let it go.
    QPointer<TFrameThr> frameThr;
    int pageNumber;
    // Empty while the worker holds the solution.
    Ptr<KESL::Q6D::Solution> solution;
    // Drawn in pnlOpenGL.
    Ptr<KESL::Q6D::GLView> view;
    // Last mouse position of a drag in pnlOpenGL; -1 while none is recorded.
    int dragX = -1;
    int dragY = -1;
    bool ortho = true;
    // Drawn in pnlOpenGLMain; also renders the step pictures.
    Ptr<KESL::Q6D::GLView> mainView;
    Ptr<KESL::Q6D::ReportResStep> repStep;
    Ptr<KESL::Q6D::ReportInfo> repInfo;
    // The steps page's pictures by link text.
    std::map<std::string, KESL::Q6D::Q6DPict> pictures;
    KESL::Q6D::StepStyle stepStyle;
    // Each report page made from this page's solution takes the next number.
    std::int32_t reportCount = 0;
    bool dragging = false;

    // Q6DProcess.
    char GetState() override { return state; }
    void SetState(char value) override { state = value; }
    // The caption of the pager page the frame lies on, "" on none; the
    // worker asks it through its synchronised calls, on the window thread.
    QString GetLogName() override;
    int OnProgress(int percent, int pageId) override;
    void OnCancelled(int pageId) override;
    void OnDepth(int depth, int pageId) override;
    // With debugging on, the line (or the server's message) enters memoLog.
    void OnLogLine(const std::string& line, char level) override;
    void OnServerError(const SoapError& error) override;
    // The page starts its own solution; what is passed is let go.
    void Start(KESL::Q6D::Solution* solution, KESL::Q6D::Report* report) override;
    void Cancel() override;
    void Stop() override;
    void Finish(const std::string& text) override;
    // Takes a reference of its own; the report and page id are not used.
    void OnResult(KESL::Q6D::Solution* solution, KESL::Q6D::Report* report, int pageId) override;
    void OnPicture(const std::string& source, int width, int height, const KESL::Q6D::StepStyle& style,
                   double scale) override;

    // A copy of the page's solution, null while the worker has it.
    Ptr<KESL::Q6D::Solution> GetSolution() const { return solution; }

    // Shows the frame in place of the progress frame, fills the pages from
    // the solution and settles the state.
    void LoadResult();
    // The summary grid: totals over the items and the vehicles, then a row
    // per packed vehicle.
    void FillSummary();
    // The comment on each axle cell over its limit names that axle and the
    // limit, from these formats (the language's once applied).
    void WriteAxleComments();
    std::string axleOverTexts[2] = {kAxleOverFormats[0], kAxleOverFormats[1]};
    // The rest items' last column: why each was left, from these texts (the
    // language's once applied): the title, too big, too heavy, no room, the
    // axle limit's lead and one format per axle over its limit.
    void WriteRestReasons();
    std::string restReasonTexts[kRestReasonCount] = {kRestReasonDefaults[0], kRestReasonDefaults[1],
                                                     kRestReasonDefaults[2], kRestReasonDefaults[3],
                                                     kRestReasonDefaults[4], kRestReasonDefaults[5],
                                                     kRestReasonDefaults[6]};
    std::vector<KESL::Q6D::LeftReason> restReasons;
    // What the result check found, for a result that failed it; what the
    // run noted; and the notes' texts from the findings' formats (the
    // language's once applied) and the current log texts.
    KESL::Q6D::PlacementBreaks checkBreaks;
    std::vector<RunNote> runNotes;
    std::string checkTexts[kCheckTextCount] = {kCheckTextDefaults[0], kCheckTextDefaults[1], kCheckTextDefaults[2],
                                               kCheckTextDefaults[3], kCheckTextDefaults[4], kCheckTextDefaults[5],
                                               kCheckTextDefaults[6], kCheckTextDefaults[7], kCheckTextDefaults[8]};
    std::string emptyAxleTexts[kEmptyAxleTextCount] = {kEmptyAxleDefaults[0], kEmptyAxleDefaults[1]};
    void ShowResultNotes();
    // The information view from the info report of the solution.
    void ShowSolutionInfo();
    // The box list tree anew from the solution and the step style: a node per
    // packed vehicle, its steps from the last down to the first, folded, and
    // under each step the items it loads. Empty without a solution.
    void FillBoxListTree();
    void SaveLayout();
    // Also makes the summary page the active one.
    void LoadLayout();
    // Selects the first step in the box list tree when none is selected.
    void ShowFirstStep();
    // The keyboard focus to the 3-D view, when its page is shown.
    void FocusView();
    // The level (-1 to 5) or direction (0 to 2) of the steps shown, the
    // other half kept: both views take the style, then the table and the
    // tree are built anew and the tree selects the 3-D view's step
    // (sol_steps.cpp).
    void SetStepStyle(KESL::Char level);
    void SetStepDirection(KESL::UShort direction);
    // The buttons pop the window's step menu up under their lower-left
    // corner, refilled first with the page's level or direction.
    void toolSStyleLevelClick(QToolButton* sender);
    void toolSStyleDirClick(QToolButton* sender);
    void toolSStyleLevelDropDown(QToolButton* sender);
    void toolSStyleDirDropDown(QToolButton* sender);
    // A picture of the steps page: the summary view rendered with the
    // source's settings (after its scheme), 500 x 500, cached by the source
    // and the step style; an entry left empty is rendered again. Its bytes
    // are appended to the stream; without a summary view nothing is.
    void htmlSolStepsImageRequest(QObject* sender, const std::string& source, QByteArray& stream);
    // After the page's texts changed: nothing to redo.
    void Refresh() {}
    // The tree moves to the View or the Steps panel, keeping its width.
    void pagerSolChange(QObject* sender);

    // The Table page anew from the solution and the step style: a vehicle
    // row per packed vehicle, a group over it and its steps.
    void FillResultTable();
    // The table's titles from the current language, after a refill wrote
    // the built-in ones.
    void ApplyTableTitles();
    // The hint of the table's and the rest grids' cells: over the name
    // column (2 in the table, 1 in the rest grids) the cell's own text,
    // elsewhere what the grid proposed.
    void gridSolTableGridHint(TGrid& sender, int row, int col, std::string& hint);
    // The Rest page's captions from the task grids' column texts, and its
    // rows from the solution's rest: the vehicles left that are not open,
    // the items left, each with a quantity.
    void FillRestGrids();
    // After a language switch, what the page wrote from the task grids'
    // column texts and the language's names, in the new language: the rest
    // grids' titles and kinds, the box list's planes.
    void ShowSwitchedTexts();

    // The translation store's hooks: the pages' captions and hints, the
    // titles written into the result grids, and the report sections'
    // templates, which the language keeps as object texts. Collecting adds
    // what the container lacks and stores both sections' documents.
    void CollectTexts(TextContainer& container) override;
    void ApplyTexts(TextContainer& container) override;

    // The 3-D view: its panels' hooks, input, context menu and the box list
    // tree's coupling (sol_view.cpp).
    TMenuItem* pmenu3dView;
    TMenuItem* Showtitle1;
    TMenuItem* mitm3dClipboard;
    TTimer* timerInit;
    void pnlOpenGLInit(QWidget* sender);
    void pnlOpenGLResize(QWidget* sender);
    void pnlOpenGLPaint(QWidget* sender);
    void pnlOpenGLMouseMove(QWidget* sender, Qt::KeyboardModifiers shift, int x, int y);
    void pnlOpenGLMouseDown(QWidget* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void pnlOpenGLMouseUp(QWidget* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void pnlOpenGLMouseWheel(QWidget* sender, Qt::KeyboardModifiers shift, int delta, const QPoint& pos,
                             bool& handled);
    // Qt key codes; a handled key becomes 0.
    void pnlOpenGLKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
    // Sends the item's key with Ctrl.
    void mitm3dCmdClick(TMenuItem* sender);
    void mitm3dCmdShowTitles(TMenuItem* sender);
    void mitm3dClipboardClick(TMenuItem* sender);
    void timerInitTimer(TTimer* sender);
    void treeSolBoxListChange(THtmlTreeView* sender, THtmlTreeNode* node);
    // Selects the tree node of the view's vehicle and step.
    void SyncTreeToView();
    // An off-screen picture of one of the two views; the panel painting it
    // makes its text again at its next paint.
    std::string RenderViewPicture(const Ptr<KESL::Q6D::GLView>& of, int width, int height, KESL::Q6D::Q6DPict& picture,
                                  int quality);

protected:
    // The panels' mouse, wheel and key events reach the handlers above.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* MakeGLPanel(QWidget* parent, const char* name);
    void MakeView3d();
    // Both panels build their text anew at their next paint.
    void ForgetPanelText();
    // The views go with the context of the panel that painted each current.
    void ReleaseViews();

    // What the result grids raise reaches the frame's handlers.
    struct GridEvents final : TGridEvents {
        explicit GridEvents(TFrameSol& f) : frame(f) {}
        void GridHint(TGrid& sender, int row, int col, std::string& hint) override
        {
            frame.gridSolTableGridHint(sender, row, col, hint);
        }
        // A cell on a colour of its own (an item's) writes its text readably.
        void GetCellColor(TGrid& sender, int col, int row, TGridDrawState state, TGridBrush& brush,
                          TGridFont& font) override;
        TFrameSol& frame;
    };
    GridEvents gridEvents_{*this};

    void MakeToolBar();
    void MakePages();
    // The step buttons' texts and events, the steps page's pictures.
    void MakeStepControls();
    void RegisterTextComponents();
    // The rest grids' titles, and the kind names of their rows.
    void ShowRestCaptions();
    void ShowRestKinds();
    // Every object of a summary row is deleted.
    void DeleteRowObjects();
};

// The rest task's item list as an item document, written to path in one
// piece when it holds an elementary item; false when nothing was written.
bool WriteRestFile(const KESL::Q6D::Solution& solution, const std::string& path);

// "%d," of each column width in column order, the last one included.
std::string ColumnWidthsToText(const TGrid& grid);
// Sets each column whose piece of the text reads as a positive width; pieces
// past the columns are ignored, and a piece past the 32-bit range is not a
// width. No column grows wider than widest (the window's width).
void ApplyColumnWidths(TGrid& grid, const std::string& text, int widest = INT_MAX);
