#pragma once
// The report page of a result: it reads its template when it is made, builds
// its report from the solution of the page it was made from on the worker of
// its own progress frame, and then shows the built HTML beside the template
// tree and the template editor. The page it lies on shows one of the two
// frames at a time and owns both.
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <map>
#include <string>

#include "app/calc/q6d_callback.h"
#include "app/platform/html_tree.h"
#include "app/report_pages/rep_editor_state.h"
#include "app/report_pages/report_nodes.h"
#include "app/translation/component_registry.h"
#include "core/root.h"
#include "job/solution.h"
#include "render/gl_view.h"
#include "render/q6d_pict.h"
#include "reports/report.h"

class ObjGridColDescr;
class QByteArray;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QToolButton;
class TCaptionPanel;
class TFrameSol;
class TFrameThr;
class THtmlComboBox;
class THtmlView;
class TMenuItem;
class TSplitter;
class QTimer;
class TToolBar;

class TFrameRep : public QWidget, public Q6DProcess, public TextHooks {
public:
    // owner is the page that shows the frame, and its parent; source the
    // solution page the report is built from (null for none). A non-empty
    // template name ("&" marks dropped) is the page's template
    // (BindTemplate), read into a report without a solution, from the
    // template file when one is given, else from the current language's
    // template of that name. Named "FrameRep<page>_<report>", hidden, in
    // state 0.
    TFrameRep(QWidget* owner, TFrameSol* source, const std::string& templateName,
              const Ptr<KESL::Q6D::Report>& report, const std::string& file = std::string());
    ~TFrameRep() override;

    // The settings key of the layout; every report page shares its values.
    static constexpr const char* kLocationKey = "\\Software\\quadrova-solo\\Location";
    // The undo texts of the template edits.
    static constexpr int kUndoCheckBox = 41;
    static constexpr int kUndoRadio = 42;
    static constexpr int kUndoTemplateText = 43;
    // The form's sizes, kept while no layout was saved.
    static constexpr int kTreeWidth = 129;
    static constexpr int kEditorHeight = 100;
    static constexpr int kKeywordsWidth = 92;
    // The pause after the last change of the template before the report is
    // built again.
    static constexpr int kRebuildDelayMs = 600;

    // Components.
    THtmlTreeView* treeReport;
    TSplitter* splitterTree;
    QWidget* AdvDockPanel1;
    TToolBar* tbarReport;
    // Null without the window's action.
    QToolButton* btnRebuild = nullptr;
    QToolButton* AdvToolBarButton1 = nullptr;
    QToolButton* AdvToolBarButton2 = nullptr;
    QToolButton* toolRTemplTree;
    QToolButton* toolRTemplEdit;
    QToolButton* AdvToolBarButton3 = nullptr;
    QWidget* pnlMain;
    TCaptionPanel* pnlEditReport;
    TSplitter* splitterEdit;
    THtmlView* htmlReport;
    QWidget* pnlComboTemplate;
    // Items drawn as HTML, each kept as written: the field is read back from it.
    THtmlComboBox* comboTemplate;
    TSplitter* Splitter2;
    QListWidget* listKeywords;
    // Lines end at line feeds only, and no line is wrapped.
    QPlainTextEdit* memoTemplate;
    // The template's file commands: the tree button's drop-down and the
    // tree's context menu.
    TMenuItem* pmenuTemplateFile;
    TMenuItem* mitmLoadTemplate;
    TMenuItem* mitmSaveTemplate;
    // Restarted by every change of the template; its end builds the report
    // again.
    QTimer* timerRebuild;
    // The components the language texts reach, in design order.
    TComponentRegistry textComponents{this, this};

    // Fields, in declaration order.
    char state = q6dStateNew;
    // Owned by the page; null once the page let it go.
    QPointer<TFrameThr> frameThr;
    // Among the reports of the same solution page, from 0.
    std::int32_t reportNumber = 0;
    // Null once that page is gone.
    QPointer<TFrameSol> source;
    // Renders the report's pictures; empty until Start.
    Ptr<KESL::Q6D::GLView> view;
    // The rendered pictures by key.
    std::map<std::string, KESL::Q6D::Q6DPict> pictures;
    // Set while the editor is filled from the report.
    bool editorFilling = false;
    // Set once made and by every change of the template, cleared when a
    // built report is shown.
    bool changed = false;
    // A language switch came while the worker held the report: its
    // template is read again once the build is shown.
    bool reloadAfterBuild = false;
    // The editor after its last load or edit, its caret renewed by the
    // editor's key and mouse events.
    MemoURVal lastEditorState;
    // Empty while the worker builds it the first time; a rebuild works on a
    // copy, so the page's report stays editable meanwhile.
    Ptr<KESL::Q6D::Report> report;
    // The template the page was made from, which a language switch reads
    // again: its name and file in the language last read, and its key across
    // the languages ("" for a template of one language).
    std::string templateName;
    std::string templateFile;
    std::string templateKey;
    // Set while the worker builds a copy of the shown report; a change of
    // the template meanwhile asks for one more build after it.
    bool rebuilding = false;
    bool rebuildPending = false;

    // Q6DProcess.
    char GetState() override { return state; }
    // A rebuild that ends cancelled leaves the shown report finished.
    void SetState(char value) override;
    // The caption of the pager page the frame lies on, "" on none; the
    // worker asks it through its synchronised calls, on the window thread.
    QString GetLogName() override;
    int OnProgress(int percent, int pageId) override;
    void OnCancelled(int pageId) override;
    void OnDepth(int depth, int pageId) override;
    void OnLogLine(const std::string& line, char level) override;
    void OnServerError(const SoapError& error) override;
    // Builds the report from the source page's finished solution, which the
    // worker copies; without one nothing changes. What is passed is let go.
    void Start(KESL::Q6D::Solution* solution, KESL::Q6D::Report* report) override;
    // A built or cancelled page hides its tab; a build is cancelled. Either
    // way the layout is saved, unless a built page lies on no page.
    void Cancel() override;
    void Stop() override;
    // Shows the built report, unless the build was cancelled.
    void Finish(const std::string& text) override;
    // Takes the built report back with a reference of its own; the solution
    // is the worker's copy and goes.
    void OnResult(KESL::Q6D::Solution* solution, KESL::Q6D::Report* report, int pageId) override;
    // A "q6d:" link of the report being built, asked on the window thread
    // while the worker waits: the view takes the style and the link's
    // settings, and a picture not cached yet is rendered and cached under
    // the link's key, at the larger of width and height (500 at least)
    // times the scale. The report keeps its image sources either way.
    void OnPicture(const std::string& source, int width, int height, const KESL::Q6D::StepStyle& style,
                   double scale) override;

    Ptr<KESL::Q6D::Report> GetReport() const { return report; }
    // A built report is on the page: finished, or being built again from a
    // copy while the page's report stays as shown.
    bool ShowsReport() const { return report && (state == q6dStateFinished || rebuilding); }
    // The page caption "<name> <page>-<report>", both counted from 1, and
    // the tree's root.
    void UpdateCaptions();
    // The tree built once and then synchronised, the report's HTML in the
    // view, the frame in place of the progress frame, a view of the finished
    // solution, state 3.
    void ShowReport();
    // The root, the two groups of step-style radio buttons, and a check box
    // per section the report has.
    void BuildTemplateTree();
    void AddListNodes(THtmlTreeNode* parent, TreeNodeID id);
    void AddResultNodes(THtmlTreeNode* parent, TreeNodeID id);
    // The switches and the root's caption (unless told not to) from the
    // report, then the editor lists for the selected node. Without a report
    // nothing changes.
    void SyncTemplateTree(bool rootCaption = true);
    // The section's texts, "<b>field</b> - <i>description</i>", its main
    // template first and chosen; empty without a section.
    void FillTemplateList(const Ptr<KESL::Q6D::ReportBase>& section);
    // The section's tags, "<%tag%> - description", in the section's order.
    void FillKeywordList(const Ptr<KESL::Q6D::ReportBase>& section);
    // The report section a node of that kind stands for; empty for none and
    // without a report.
    Ptr<KESL::Q6D::ReportBase> GetSectionForNode(TreeNodeID id) const;
    Ptr<KESL::Q6D::ReportBase> GetSectionForNode(const THtmlTreeNode* node) const;
    // The kind of a node of the tree.
    static TreeNodeID NodeId(const THtmlTreeNode* node);
    // The first node, in list order, whose data word is the value; null for
    // none.
    THtmlTreeNode* FindNodeByData(std::int32_t value) const;
    // The String field the combo's chosen item names, of the section or,
    // without one, of the selected node's; empty for none.
    Ptr<KESL::StorageData> GetTemplateField(const Ptr<KESL::Q6D::ReportBase>& section) const;
    // Selects the first node of the section that has the field, and the
    // field's item without raising the combo's change; false when either
    // is missing.
    bool SelectTemplate(const Ptr<KESL::Q6D::ReportBase>& section, const std::string& field);
    // The state's node, item, text and caret back in the editor; the text
    // goes into its field as an edit would. False when the state's section
    // or field is no longer in the tree.
    bool RestoreEditorState(const MemoURVal& state);
    // The editor's caret and text, with the section and field they belong to.
    MemoURVal EditorState(const Ptr<KESL::Q6D::ReportBase>& section, const std::string& field) const;
    // A change of the template: the task is modified, the page edited, and
    // the report built again once the user pauses.
    void SetReportChanged();
    // The rebuild timer restarted on a shown report; during a rebuild one
    // more is asked for.
    void ScheduleRebuild();
    // The shown report built again from a copy of the page's report, the
    // page staying as it is; nothing while a build runs or before the first
    // one is shown.
    void Rebuild();
    // The rebuilt HTML in the view at the scroll position it had.
    void ShowRebuilt();
    // The tree and with it the editor hidden, or the tree shown; the editor
    // hidden, or shown with the tree. The tool buttons follow.
    void ToggleTree();
    void ToggleEditor();
    // The catalogue's entry for the node at a point of the tree's viewport;
    // null off the nodes or without an entry. Nothing is added.
    const ObjGridColDescr* GetNodeDescrAt(const QPoint& point) const;
    void SaveLayout();
    void LoadLayout();
    // The panel's close button hid it.
    void pnlEditReportClose(TCaptionPanel* sender);
    void pnlComboTemplateResize(QObject* sender);
    // The editor and its lists follow the selected node.
    void treeReportChange(QObject* sender, THtmlTreeNode* node);
    // The user's switch of a section or of the step style reaches the report
    // and the undo history.
    void treeReportCheckBoxClick(QObject* sender, THtmlTreeNode* node, bool checked);
    void treeReportRadioClick(QObject* sender, THtmlTreeNode* node);
    // The user's choice of another text of the section.
    void comboTemplateChange(QObject* sender);
    // Every change of the editor's text is one edit of its field.
    void memoTemplateChange(QObject* sender);
    // Key and mouse events: the caret goes into the last editor state
    // before a key changes the text.
    void memoTemplateCaret(QObject* sender);
    // The chosen keyword's tag at the caret, in place of the selection.
    void listKeywordsEnter(QObject* sender);
    // Enter or a blank inserts the chosen keyword.
    void listKeywordsKeyPress(QObject* sender, QChar key);

    // After a language switch: the tree's captions anew, and the page's
    // template read again, edits not saved given up, and the report built
    // again; while the worker holds the report, once its build is shown.
    // The template is the same in any language: its counterpart of the new
    // language where there is one (TemplateKey), else one of its name there,
    // else its own file; a page read from no file takes the template of the
    // report's name, or the language's wording of the built-in one.
    void ReloadTemplate();
    // The page's template is from now on the named one of the current
    // language (a template loaded into the page or the page saved as one);
    // file is its path, "" to find it by the name.
    void BindTemplate(const std::string& name, const std::string& file = std::string());
    // The cached picture of an image source under the report's step style
    // is appended to the stream; a source without a picture (or without a
    // report) leaves it as it was.
    void htmlReportImageRequest(QObject* sender, const std::string& source, QByteArray& stream);
    // The window's print dialog offers pages 1 to the count the printer
    // gets; the chosen range is printed, else every page. Virtual, so the
    // window's print action can be watched on its own.
    virtual void PrintReport();

    // The translation store's hooks: the node catalogue's texts, and the
    // character set of the frame's text controls.
    void CollectTexts(TextContainer& container) override;
    void ApplyTexts(TextContainer& container) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MakeToolBar();
    // The editor's events reach their handlers.
    void ConnectEditor();
    // The text into the editor without taking it for an edit.
    void FillEditor(const std::string& text);
    void ShowTreeColumn();
    void MakeEditor();
    // The template file commands and where they are offered.
    void MakeTemplateMenu();
    void RegisterTextComponents();
    // A new view of the solution, drawn for debugging when that is on.
    void NewView(const Ptr<KESL::Q6D::Solution>& solution);
    THtmlTreeNode* AddTreeNode(THtmlTreeNode* parent, TreeNodeID id, THtmlTreeNode::Switch kind);
    // The root's caption, with the name as text.
    void SetRootCaption(const std::string& name);
    // The page's tab: the report's name and the page's numbers.
    void UpdatePageCaption();
    // The language's description of a field ("r:" + name) or tag of the
    // section, the section's own entering an empty one.
    std::string Description(const KESL::Q6D::ReportBase& section, const std::string& key,
                            const std::string& own) const;
};

// The solution of the page the report was built from while that page is
// finished; empty otherwise.
Ptr<KESL::Q6D::Solution> GetFinishedSolution(const TFrameRep* frame);
