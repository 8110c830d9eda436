// The solution page's texts: what the form walk does not reach (the pages'
// captions and hints, the titles the page writes into its grids, the fonts'
// character set) and the two report sections whose templates the language
// holds.
#include "app/solution/sol_texts.h"

#include <QPlainTextEdit>
#include <QToolButton>
#include <exception>
#include <sstream>

#include "app/grids/grid_texts.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/html_tree.h"
#include "app/platform/action.h"
#include "app/platform/html_view.h"
#include "app/platform/menu.h"
#include "app/platform/pager.h"
#include "app/platform/splitter.h"
#include "app/platform/tool_bar.h"
#include "app/solution/sol_frame.h"
#include "core/format.h"
#include "io/xml.h"
#include "taskxml/q6d_vocab.h"
#include "taskxml/xml_string.h"

namespace {

constexpr const char* kLangEncoding = "windows-1251";
constexpr const char* kInfoText = "ReportInfo";
constexpr const char* kStepText = "ReportStep";
constexpr const char* kAllItemsKey = "_ResTabAllItems";
constexpr const char* kAllVehiclesKey = "_ResTabAllVehicles";
// The comments of the front and the back axle cells over their limits.
constexpr const char* kAxleOverKeys[2] = {"_ResTabAxleOver1", "_ResTabAxleOver2"};
// The rest items' reason column, in the order of kRestReasonDefaults.
constexpr const char* kRestReasonKeys[kRestReasonCount] = {"_RestReasonTitle", "_RestTooBig",    "_RestTooHeavy",
                                                           "_RestNoRoom",      "_RestAxleLimit", "_RestAxleFront",
                                                           "_RestAxleBack"};
constexpr int kAllItemsRow = 1;
constexpr int kAllVehiclesRow = 2;
// The table's two fixed columns have no title of their own.
constexpr int kFirstTableTitle = 2;
constexpr TGridColour kTitleCommentColour = 0x008000;
// "Result", the default name of the frames' container.
constexpr int kContainerNameHint = 24;

std::string ResumeTitleKey(int col) { return "_ResTabCol" + std::to_string(col); }
std::string TableTitleKey(int col) { return KESL::FormatC(32, "_SolTabCol%02d", col); }

bool HasCell(const TGrid& grid, int col, int row) { return col < grid.AllColCount() && row < grid.AllRowCount(); }
// Cells past the grid read as empty and take nothing.
std::string CellText(const TGrid& grid, int col, int row)
{
    return HasCell(grid, col, row) ? grid.Text(col, row) : std::string();
}
void SetCellHtml(TGrid& grid, int col, int row, const std::string& html)
{
    if (HasCell(grid, col, row)) grid.SetHtml(col, row, html);
}

void NameContainer(TextContainer& container)
{
    if (container.name.empty()) container.name = GetHintText(kContainerNameHint);
}

// Each title the language has replaces the cell's, its description the
// cell's comment; an empty description keeps the comment there is.
void ApplyTitles(TextContainer& container, TGrid& grid, int first, std::string (*key)(int))
{
    for (int col = first; col < grid.AllColCount(); ++col) {
        const TextElement* element = container.Find(key(col));
        if (!element || !HasCell(grid, col, 0)) continue;
        grid.SetHtml(col, 0, element->name);
        if (!element->desc.empty()) grid.SetComment(col, 0, element->desc, kTitleCommentColour);
    }
}

void CollectTitles(TextContainer& container, const TGrid& grid, int first, std::string (*key)(int))
{
    for (int col = first; col < grid.AllColCount(); ++col)
        AddMissingCaption(container, key(col), CellText(grid, col, 0));
}

// The section's templates from the language, when it has them, and the view
// shows the section again either way.
void ApplySentence(const std::string& key, KESL::Q6D::ReportBase& section, THtmlView& view)
{
    const std::string& text = GridTextLanguage().objTexts[key];
    if (!text.empty()) LoadObjectFromLangText(text, section);
    view.LoadFromString(section.Render());
}

}  // namespace

void AddMissingElement(TextContainer& container, const std::string& key, const std::string& name,
                       const std::string& desc, std::int32_t image)
{
    if (container.Find(key)) return;
    TextElement& element = container[key];
    element.name = name;
    element.desc = desc;
    element.img = image;
}

void AddMissingCaption(TextContainer& container, const std::string& key, const std::string& name)
{
    if (container.Find(key)) return;
    container[key].name = name;
}

std::string SaveObjectToLangText(const KESL::IStorage& object, const std::string& objectName,
                                 const std::string& version)
{
    return KESL::Q6D::SaveObjectToXmlString(object, objectName, version, kLangEncoding);
}

bool LoadObjectFromLangText(const std::string& text, KESL::IStorage& object)
{
    try {
        std::istringstream in(text);
        // The reader parses the text as it is made.
        KESL::XML doc(in, kLangEncoding);
        doc.adapter = new KESL::Q6D::XMLAdapterQ6D();
        doc.Read(&object);
        doc.Close();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void TFrameSol::RegisterTextComponents()
{
    TComponentRegistry& r = textComponents;
    r.Add(tbarSol, TextKind::Other);
    // Drop-down buttons of their own, not bound to an action.
    r.Add(toolSStyleLevel, TextKind::AdvToolBarMenuButton);
    r.Add(toolSStyleDir, TextKind::AdvToolBarMenuButton);
    r.Add(pagerSol, TextKind::AdvOfficePager);
    for (TPagerPage* page : {pageSolResume, pageSolTable, pageSol3dView, pageSolSteps, pageRest, pageLog})
        r.Add(page, TextKind::OfficePage);
    r.Add(memoLog, TextKind::Memo);
    // The 3-D view's context menu: each item, then the items of its submenu.
    const auto addItems = [&r](TMenuItem* menu, const auto& self) -> void {
        for (int i = 0; i < menu->Count(); ++i) {
            TMenuItem* item = menu->Items(i);
            r.Add(item, TextKind::MenuItem);
            self(item, self);
        }
    };
    addItems(pmenu3dView, addItems);

    const auto add = [this](TPagerPage* page, const char* key) -> TComponentRegistry& {
        pageTexts.push_back({page, key, std::make_unique<TComponentRegistry>(page)});
        return *pageTexts.back().components;
    };
    TComponentRegistry& resume = add(pageSolResume, "_PageSolResume");
    resume.Add(htmlSolInfo, TextKind::HTMLViewer);
    resume.Add(pnlOpenGLMain, TextKind::OpenGLPanel);
    resume.Add(splitterResume, TextKind::Splitter);
    resume.Add(gridSolResume, TextKind::AdvStringGrid);
    add(pageSolTable, "_PageSolTable").Add(gridSolTable, TextKind::AdvStringGrid);
    TComponentRegistry& view = add(pageSol3dView, "_PageSol3dView");
    view.Add(pnlSol3dView, TextKind::Panel);
    view.Add(treeSolBoxList, TextKind::HTMLTreeview);
    view.Add(splitter3dView, TextKind::Splitter);
    view.Add(pnlOpenGL, TextKind::OpenGLPanel);
    TComponentRegistry& steps = add(pageSolSteps, "_PageSolSteps");
    steps.Add(pnlSolSteps, TextKind::Panel);
    steps.Add(splitterSteps, TextKind::Splitter);
    steps.Add(htmlSolSteps, TextKind::HTMLViewer);
    TComponentRegistry& rest = add(pageRest, "_PageSolRest");
    rest.Add(gridRestVeh, TextKind::AdvStringGrid);
    rest.Add(splitterRest, TextKind::Splitter);
    rest.Add(gridRestItm, TextKind::AdvStringGrid);
    // The log page's memo is the frame's own, registered above.
    add(pageLog, "_PageSolLog");
}

void TFrameSol::ApplyTableTitles()
{
    if (TextContainer* container = GridTextLanguage().forms.Find(FormKey(textComponents.Name())))
        ApplyTitles(*container, gridSolTable->Grid(), kFirstTableTitle, TableTitleKey);
}

void TFrameSol::ApplyTexts(TextContainer& container)
{
    // Qt draws Unicode: the character set is only recorded on the controls.
    for (QObject* control : std::initializer_list<QObject*>{htmlSolInfo, htmlSolSteps, treeSolBoxList, gridRestItm,
                                                            gridRestVeh, gridSolTable, gridSolResume})
        ::SetFontCharset(control, container.charset);
    NameContainer(container);

    // A text the reader cannot use leaves what it could not read as it was;
    // the collection that follows writes the section's own document back.
    ApplySentence(kInfoText, *repInfo, *htmlSolInfo);
    ApplySentence(kStepText, *repStep, *htmlSolSteps);

    for (const PageTexts& p : pageTexts) {
        const TextElement* element = container.Find(p.key);
        if (!element) continue;
        p.page->SetCaption(TGridView::ScreenText(element->name));
        p.page->SetHint(TGridView::ScreenText(element->desc));
        container.ApplyControls(*p.components);
    }

    TGrid& resume = gridSolResume->Grid();
    if (const TextElement* element = container.Find(kAllItemsKey)) SetCellHtml(resume, 0, kAllItemsRow, element->name);
    if (const TextElement* element = container.Find(kAllVehiclesKey))
        SetCellHtml(resume, 0, kAllVehiclesRow, element->name);
    ApplyTitles(container, resume, 0, ResumeTitleKey);
    ApplyTitles(container, gridSolTable->Grid(), kFirstTableTitle, TableTitleKey);
    for (int axle = 0; axle < 2; ++axle)
        if (const TextElement* element = container.Find(kAxleOverKeys[axle]); element && !element->name.empty())
            axleOverTexts[axle] = element->name;
    WriteAxleComments();
    for (int k = 0; k < kRestReasonCount; ++k)
        if (const TextElement* element = container.Find(kRestReasonKeys[k]); element && !element->name.empty())
            restReasonTexts[k] = element->name;
    WriteRestReasons();
    for (int k = 0; k < kCheckTextCount; ++k)
        if (const TextElement* element = container.Find(kCheckTextKeys[k]); element && !element->name.empty())
            checkTexts[k] = element->name;
    for (int k = 0; k < kEmptyAxleTextCount; ++k)
        if (const TextElement* element = container.Find(kEmptyAxleKeys[k]); element && !element->name.empty())
            emptyAxleTexts[k] = element->name;
    ShowResultNotes();
}

void TFrameSol::ShowSwitchedTexts()
{
    ShowRestCaptions();
    ShowRestKinds();
    if (!solution) return;
    FillBoxListTree();
    SyncTreeToView();
}

void TFrameSol::CollectTexts(TextContainer& container)
{
    NameContainer(container);
    LangText& lang = GridTextLanguage();
    lang.objTexts[kInfoText] = SaveObjectToLangText(*repInfo, "", "");
    lang.objTexts[kStepText] = SaveObjectToLangText(*repStep, "", "");

    for (const PageTexts& p : pageTexts)
        AddMissingElement(container, p.key, TGridView::EngineText(p.page->Caption()),
                          TGridView::EngineText(p.page->Hint()), p.page->ImageIndex());
    const TGrid& resume = gridSolResume->Grid();
    AddMissingCaption(container, kAllItemsKey, CellText(resume, 0, kAllItemsRow));
    AddMissingCaption(container, kAllVehiclesKey, CellText(resume, 0, kAllVehiclesRow));
    for (const PageTexts& p : pageTexts) container.CollectControls(*p.components);
    CollectTitles(container, resume, 0, ResumeTitleKey);
    CollectTitles(container, gridSolTable->Grid(), kFirstTableTitle, TableTitleKey);
    for (int axle = 0; axle < 2; ++axle) AddMissingCaption(container, kAxleOverKeys[axle], axleOverTexts[axle]);
    for (int k = 0; k < kRestReasonCount; ++k) AddMissingCaption(container, kRestReasonKeys[k], restReasonTexts[k]);
    for (int k = 0; k < kCheckTextCount; ++k) AddMissingCaption(container, kCheckTextKeys[k], checkTexts[k]);
    for (int k = 0; k < kEmptyAxleTextCount; ++k)
        AddMissingCaption(container, kEmptyAxleKeys[k], emptyAxleTexts[k]);
}
