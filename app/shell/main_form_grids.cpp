// The main window's side of the task grids: every event of a grid or its
// panel goes to the manager that serves it, painting of the three grids is
// suspended while a cell is edited, row actions go to the manager of their
// category, and the colour editor and the undo drop-downs are served here.
#include "app/shell/main_form.h"

#include "app/grids/gmng_items.h"
#include "app/grids/gmng_vehicles.h"
#include "app/platform/caption_panel.h"
#include "app/platform/colour_selector.h"
#include "app/platform/folders.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/modal.h"
#include "app/undo/undo_controls.h"
#include "core/types.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <vector>

namespace {

// One sink for the four grids: it names the sending view and calls the
// window's handler of the event.
class TGridRouting : public TGridEvents {
public:
    // The views are copied into a vector because the initializer list's own array dies with the
    // constructing expression. The form and the views are only referred to, so they must outlive
    // this sink.
    TGridRouting(TMainForm& form, std::initializer_list<TGridView*> views) : form_(form), views_(views) {}

    void GetEditorType(TGrid& grid, int col, int row, TEditorType& type) override
    {
        form_.gridGetEditorType(Sender(grid), col, row, type);
    }
    void EditingDone(TGrid& grid, int, int) override { form_.gridEditingDone(Sender(grid)); }
    void CanSort(TGrid& grid, int col, bool& allow) override { form_.gridCanSort(Sender(grid), col, allow); }
    void ClickSort(TGrid& grid, int col) override { form_.gridClickSort(Sender(grid), col); }
    void AnchorClick(TGrid& grid, int row, int col, const std::string& anchor, bool& autoHandle) override
    {
        form_.gridAnchorClick(Sender(grid), row, col, anchor, autoHandle);
    }
    void AnchorHint(TGrid& grid, int row, int col, std::string& anchor) override
    {
        form_.gridAnchorHint(Sender(grid), row, col, anchor);
    }
    void CanDeleteRow(TGrid& grid, int row, bool& allow) override { form_.gridCanDeleteRow(Sender(grid), row, allow); }
    void CanInsertRow(TGrid& grid, int row, bool& allow) override { form_.gridCanInsertRow(Sender(grid), row, allow); }
    void KeyDown(TGrid& grid, std::uint16_t& key, TShiftState shift) override
    {
        form_.gridKeyDown(Sender(grid), key, shift);
    }
    void CheckBoxClick(TGrid& grid, int col, int row, bool state) override
    {
        form_.gridCheckBoxClick(Sender(grid), col, row, state);
    }
    void RadioClick(TGrid& grid, int col, int row, int index) override
    {
        form_.gridRadioClick(Sender(grid), col, row, index);
    }
    void BeforeExpandNode(TGrid& grid, int row, int realRow, bool& allow) override
    {
        form_.gridBeforeExpandNode(Sender(grid), row, realRow, allow);
    }
    void ExpandNode(TGrid& grid, int row, int realRow) override { form_.gridExpandNode(Sender(grid), row, realRow); }
    void BeforeContractNode(TGrid& grid, int row, int realRow, bool& allow) override
    {
        form_.gridBeforeContractNode(Sender(grid), row, realRow, allow);
    }
    void ContractNode(TGrid& grid, int row, int realRow) override
    {
        form_.gridContractNode(Sender(grid), row, realRow);
    }
    void CanClickCell(TGrid& grid, int row, int col, bool& allow) override
    {
        form_.gridCanClickCell(Sender(grid), row, col, allow);
    }
    void GetCellColor(TGrid& grid, int col, int row, TGridDrawState state, TGridBrush& brush,
                      TGridFont& font) override
    {
        // The grid passes column then row, while this handler takes row then column, so the pair
        // is swapped here. Both are plain ints, so the compiler would not notice a wrong order.
        form_.gridGetCellColor(Sender(grid), row, col, state, brush, font);
    }
    // Only the vehicles grid takes drags.
    void DragOver(TGrid& grid, TGridDragObject* source, bool& accept) override
    {
        if (Sender(grid) == form_.gridVeh) form_.gridDragOver(form_.gridVeh, source, accept);
    }
    void DragDrop(TGrid& grid, TGridDragObject* source) override
    {
        if (Sender(grid) == form_.gridVeh) form_.gridVehDragDrop(form_.gridVeh, source);
    }

private:
    // Finds the view by the address of its engine grid, since the event carries a TGrid while the
    // managers are looked up by QObject. A grid outside views_ gives nullptr.
    QObject* Sender(const TGrid& grid) const
    {
        for (TGridView* view : views_) {
            if (&view->Grid() == &grid) return view;
        }
        return nullptr;
    }

    TMainForm& form_;
    std::vector<TGridView*> views_;
};

}  // namespace

// Grids, panels, the action manager and undoControls_ are dereferenced here, so they must exist
// before the call. The managers need not: each handler looks its manager up when the event comes.
void TMainForm::RouteGridEvents()
{
    gridRouting_ = std::make_unique<TGridRouting>(*this, std::initializer_list<TGridView*>{gridAlg, gridVeh, gridPal,
                                                                                           gridItm});
    // The grids get a bare pointer while gridRouting_ keeps the ownership, so the sink must live
    // as long as a grid can raise events.
    for (TGridView* view : {gridAlg, gridVeh, gridPal, gridItm}) view->Grid().SetEvents(gridRouting_.get());
    for (TCaptionPanel* panel : {pnlTaskAlg, pnlTaskVeh, pnlTaskPal, pnlTaskItm}) {
        panel->OnAnchorClick = [this](TCaptionPanel* sender, const QString& anchor) {
            pnlAnchorClick(sender, TGridView::EngineText(anchor));
        };
        panel->OnAnchorHint = [this](TCaptionPanel* sender, QString& hint) {
            // The hint is turned into engine text, may be rewritten in place by the manager, and
            // goes back as screen text. Without a manager the same text makes the round trip.
            std::string text = TGridView::EngineText(hint);
            pnlAnchorHint(sender, text);
            hint = TGridView::ScreenText(text);
        };
    }

    for (TAction* action : mainActionManager->Actions()) {
        // actDefAlg is matched by identity, whatever its category. The loop has no such test for
        // actDefVehicles and actDefItems, so it routes them only if their category is one of the
        // three.
        const QString category = action->Category();
        if (category == QLatin1String("Vehicles") || category == QLatin1String("Items") ||
            category == QLatin1String("Pallets") || action == actDefAlg)
            action->OnExecute = [this](TAction* sender) { actActionExecute(sender); };
    }
    actEditUndo->OnExecute = [this](TAction* sender) { actEditUndoExecute(sender); };
    actEditRedo->OnExecute = [this](TAction* sender) { actEditRedoExecute(sender); };
    // The history's drop-down entries: the entry chosen is the sender.
    undoControls_->OnUndoChoice = [this](int index) {
        if (index >= 0 && index < pmenuUndo->Count()) undoMenuClick(pmenuUndo->Items(index));
    };
    undoControls_->OnRedoChoice = [this](int index) {
        if (index >= 0 && index < pmenuRedo->Count()) redoMenuClick(pmenuRedo->Items(index));
    };

    selectorColor = new TColourSelector(this, QStringLiteral("selectorColor"));
    selectorColor->hide();
    selectorColor->OnSelect = [this](TColourSelector* sender, int index, const TColourSelectorItem* item) {
        selectorColorSelect(sender, index, item);
    };
    elinkColor = std::make_unique<TColourEditLink>(*selectorColor);
    elinkColor->OnGetEditorValue = [this](TColourEditLink* sender, TGrid& grid, std::string& value) {
        elinkColorGetEditorValue(sender, grid, value);
    };
}

// Panels and grids are both looked up here, which lets a panel's click and its grid's event reach
// the same manager. The const_cast serves only the key type of the map. nullptr means that no
// manager is entered, and callers must test for it.
GridMng* TMainForm::ManagerOf(const QObject* component) const
{
    const auto found = gridMngs.find(const_cast<QObject*>(component));
    return found == gridMngs.end() ? nullptr : found->second;
}

TGridView* TMainForm::ViewOf(const TGrid* grid) const
{
    for (TGridView* view : {gridAlg, gridVeh, gridPal, gridItm}) {
        if (grid && &view->Grid() == grid) return view;
    }
    return nullptr;
}

void TMainForm::gridGetEditorType(QObject* sender, int col, int row, TEditorType& type)
{
    GridMng* manager = ManagerOf(sender);
    if (!manager) return;
    // The same mask is used in gridEditingDone, so whatever is suspended here is resumed there
    // when the editor closes. The returned bits are not needed for that, because EndGridsUpdate
    // skips a grid that already paints.
    BeginGridsUpdate(15);
    manager->OnGetEditorType(col, row, type);
    // No editor opens, so no editing done will resume the painting.
    if (type == edNone) EndGridsUpdate(15, true);
}

void TMainForm::gridEditingDone(QObject* sender)
{
    // Whichever grid's editor closed, the grids paint again.
    if (MainForm) MainForm->EndGridsUpdate(15, true);
    // The cell comes from editRecord, not from the event, whose column and row TGridRouting drops.
    // The manager is called only if the recorded grid is the one that sent the event, so another
    // grid's record is not finished by it.
    TGrid* editGrid = editRecord.editGrid;
    TGridView* view = ViewOf(editGrid);
    if (!view || view != sender) return;
    if (GridMng* manager = ManagerOf(view)) manager->OnEditingDone(editRecord.editCol, editRecord.editRow);
}

void TMainForm::gridCanSort(QObject* sender, int col, bool& allow)
{
    if (GridMng* manager = ManagerOf(sender)) manager->OnCanSort(col, allow);
}

void TMainForm::gridClickSort(QObject* sender, int col)
{
    if (GridMng* manager = ManagerOf(sender)) manager->OnClickSort(col);
}

// The test takes the first four characters, so anchors beginning with http or https both stay with
// the grid, and autoHandle is left as it came. A shorter anchor such as htt compares unequal and
// goes to the manager.
void TMainForm::gridAnchorClick(QObject* sender, int row, int col, const std::string& anchor, bool& autoHandle)
{
    GridMng* manager = ManagerOf(sender);
    // Web links are the grid's to open.
    if (!manager || anchor.compare(0, 4, "http") == 0) return;
    // The manager handles every other link, so the grid must not.
    autoHandle = false;
    manager->OnAnchorClick(row, col, anchor);
}

void TMainForm::gridAnchorHint(QObject* sender, int row, int col, std::string& anchor)
{
    if (GridMng* manager = ManagerOf(sender)) manager->OnAnchorHint(row, col, anchor);
}

void TMainForm::gridCanDeleteRow(QObject* sender, int row, bool& allow)
{
    if (GridMng* manager = ManagerOf(sender)) manager->OnCanDeleteRow(row, allow, 1);
}

void TMainForm::gridCanInsertRow(QObject* sender, int row, bool& allow)
{
    if (GridMng* manager = ManagerOf(sender)) manager->OnCanInsertRow(row, allow, 1);
}

void TMainForm::gridKeyDown(QObject* sender, std::uint16_t& key, TShiftState shift)
{
    if (GridMng* manager = ManagerOf(sender)) manager->OnKeyDown(key, shift);
}

void TMainForm::gridCheckBoxClick(QObject* sender, int col, int row, bool state)
{
    if (GridMng* manager = ManagerOf(sender)) manager->OnCheckBoxClick(col, row, state);
}

void TMainForm::gridRadioClick(QObject* sender, int col, int row, int /*index*/)
{
    if (GridMng* manager = ManagerOf(sender)) manager->OnRadioClick(col, row);
}

void TMainForm::gridExpandNode(QObject* sender, int row, int realRow)
{
    if (GridMng* manager = ManagerOf(sender)) manager->ToggleNode(row, realRow, true);
}

void TMainForm::gridContractNode(QObject* sender, int row, int realRow)
{
    if (GridMng* manager = ManagerOf(sender)) manager->ToggleNode(row, realRow, false);
}

void TMainForm::gridBeforeExpandNode(QObject* sender, int row, int realRow, bool& allow)
{
    // Expanding and contracting both ask BeforeToggleNode, which is not told the direction; only
    // ToggleNode gets true or false for it.
    if (GridMng* manager = ManagerOf(sender)) manager->BeforeToggleNode(row, realRow, allow);
}

void TMainForm::gridBeforeContractNode(QObject* sender, int row, int realRow, bool& allow)
{
    if (GridMng* manager = ManagerOf(sender)) manager->BeforeToggleNode(row, realRow, allow);
}

void TMainForm::gridCanClickCell(QObject* sender, int row, int col, bool& allow)
{
    if (GridMng* manager = ManagerOf(sender)) manager->OnCanClickCell(row, col, allow);
}

void TMainForm::pnlAnchorHint(QObject* sender, std::string& anchor)
{
    if (GridMng* manager = ManagerOf(sender)) manager->OnPanelAnchorHint(anchor);
}

void TMainForm::pnlAnchorClick(QObject* sender, const std::string& anchor)
{
    if (GridMng* manager = ManagerOf(sender)) {
        std::string link = anchor;
        manager->OnPanelAnchorClick(link);
    }
}

void TMainForm::pnlTaskResize(QObject* sender)
{
    // Panels are resized while the form is built, before their managers.
    if (!mainFormReady) return;
    if (GridMng* manager = ManagerOf(sender)) manager->OnPanelResize();
}

// Returns the bits of the grids that this call itself suspended. Passing that result to
// EndGridsUpdate resumes only those: if gridVeh was already suspended, a mask of all three bits
// comes back without kMaskVeh, and the outer suspension stays in force. gridPal has no bit here
// and is not touched.
std::uint16_t TMainForm::BeginGridsUpdate(std::uint16_t mask)
{
    std::uint16_t suspended = 0;
    for (const auto& [bit, view] : {std::pair{GridMng::kMaskAlg, gridAlg}, std::pair{GridMng::kMaskVeh, gridVeh},
                                    std::pair{GridMng::kMaskItm, gridItm}}) {
        TGrid& grid = view->Grid();
        if ((mask & bit) == 0 || grid.PaintSuspended()) continue;
        grid.SuspendPaint(true);
        suspended |= bit;
    }
    return suspended;
}

// Suspension is treated as a flag and not a count, so one call here resumes a grid however many
// times BeginGridsUpdate was called for it. A grid that already paints is skipped and gets no
// extra repaint.
void TMainForm::EndGridsUpdate(std::uint16_t mask, bool repaint)
{
    for (const auto& [bit, view] : {std::pair{GridMng::kMaskAlg, gridAlg}, std::pair{GridMng::kMaskVeh, gridVeh},
                                    std::pair{GridMng::kMaskItm, gridItm}}) {
        TGrid& grid = view->Grid();
        if ((mask & bit) == 0 || !grid.PaintSuspended()) continue;
        grid.SuspendPaint(false);
        if (repaint) grid.Repaint();
    }
}

void TMainForm::actActionExecute(QObject* sender)
{
    auto* action = dynamic_cast<TAction*>(sender);
    if (!action) return;
    // The three default actions are settled before the loop, so no manager is asked about them.
    // The numbers are the kinds that SetAsDefault tells apart.
    if (action == actDefAlg) return SetAsDefault(1);
    if (action == actDefVehicles) return SetAsDefault(2);
    if (action == actDefItems) return SetAsDefault(4);
    // Each manager is entered twice, but their names differ: one acts.
    for (const auto& entry : gridMngs) {
        if (entry.second && entry.second->IsOwnAction(action)) {
            entry.second->DoAction(action);
            return;
        }
    }
}

// kind has to be exactly one of 1, 2 and 4: it picks the key of the request and is then cast
// unchanged to PartKind for SaveDefaults. A refusal ends the method before the grids are stored or
// the folder is made.
void TMainForm::SetAsDefault(std::uint8_t kind)
{
    const char* key = kind == 1 ? "alg" : kind == 2 ? "vehicle" : kind == 4 ? "item" : nullptr;
    if (!ShowRequest(key, "Are you sure?")) return;
    // All the task grids with a manager are stored, not only the one of this kind, so that their
    // contents reach the task before the defaults are written.
    StoreGridsToTask();
    // Beside the program nothing may be written: the user's own defaults
    // live in his data folder.
    const QString folder = UserDataFolder();
    QDir().mkpath(folder);
    job->SaveDefaults(QFile::encodeName(folder).constData(), static_cast<KESL::Q6D::PartKind>(kind));
}

void TMainForm::selectorColorSelect(QObject* /*sender*/, int index, const TColourSelectorItem* item)
{
    if (!item) return;
    // The current colour is the starting value, so a cancelled dialog or an item without a colour
    // of its own sets the same colour again.
    TGridColour colour = selectorColor->Colour();
    if (index == TColourSelector::kRandomIndex) {
        // Red, green and blue, drawn in this order.
        const TGridColour red = static_cast<TGridColour>(KESL::Rand() % 255);
        const TGridColour green = static_cast<TGridColour>(KESL::Rand() % 255);
        const TGridColour blue = static_cast<TGridColour>(KESL::Rand() % 255);
        // Red takes the lowest byte: red 16, green 32 and blue 48 give 0x302010. The draws are
        // separate statements because the order of evaluation inside this one expression would not
        // be fixed.
        colour = red | (green << 8) | (blue << 16);
    } else if (index == TColourSelector::kMoreIndex) {
        // dlgColor
        if (const std::optional<QColor> chosen = ChooseColour(this, TGridView::ScreenColour(colour))) {
            colour = static_cast<TGridColour>(chosen->red()) | (static_cast<TGridColour>(chosen->green()) << 8) |
                     (static_cast<TGridColour>(chosen->blue()) << 16);
        }
    } else if (item->colour) {
        colour = *item->colour;
    }
    selectorColor->SetColour(colour);
    selectorColor->SetSelectedColour(colour);
    gridItm->setFocus();
}

void TMainForm::elinkColorGetEditorValue(TGridEditLink* /*sender*/, TGrid& /*grid*/, std::string& value)
{
    if (!ManagerOf(ViewOf(editRecord.editGrid))) return;
    char text[8];
    // The mask leaves six hex digits, which with the # and the closing zero fill the eight bytes
    // exactly. A result of 0x00000A is written as #00000A; without the mask a set high byte would
    // give seven or eight digits and the text would be cut.
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(ColorToRgb(selectorColor->Colour()) & 0xFFFFFFu));
    value = text;
}

// The caller gets a bare pointer and must not delete it, as elinkColor keeps the ownership. It is
// null until RouteGridEvents has run.
TGridEditLink* TMainForm::ColourEditLink() { return elinkColor.get(); }

void TMainForm::SetSelectorColour(TGridColour colour)
{
    selectorColor->SetColour(colour);
    selectorColor->SetSelectedColour(colour);
}

void TMainForm::actEditUndoExecute(QObject* /*sender*/) { undoRedo.Undo(1); }
void TMainForm::actEditRedoExecute(QObject* /*sender*/) { undoRedo.Redo(1); }

// MenuIndex is taken as counting from zero and the steps from one: the entry at index 2 undoes
// three steps, itself and the two listed before it.
void TMainForm::undoMenuClick(QObject* sender)
{
    // Undoing rebuilds the drop-down, which deletes the sender.
    if (auto* item = dynamic_cast<TMenuItem*>(sender)) undoRedo.Undo(item->MenuIndex() + 1);
}

void TMainForm::redoMenuClick(QObject* sender)
{
    if (auto* item = dynamic_cast<TMenuItem*>(sender)) undoRedo.Redo(item->MenuIndex() + 1);
}

// A null window or item is ignored. The handler holds the bare window pointer, so the item must
// not be clicked after the window is gone.
void SetUndoMenuClick(TMainForm* window, TMenuItem* item)
{
    if (window && item) item->OnClick = [window](TMenuItem* sender) { window->undoMenuClick(sender); };
}

void SetRedoMenuClick(TMainForm* window, TMenuItem* item)
{
    if (window && item) item->OnClick = [window](TMenuItem* sender) { window->redoMenuClick(sender); };
}

void TMainForm::NotifyOtherGrids(GridMng* sender, std::uint8_t& feature, bool state, std::int32_t value)
{
    for (TGridView* view : {gridItm, gridVeh, gridAlg}) {
        GridMng* manager = ManagerOf(view);
        // The sender is left out, so a check made in one grid does not come back to it. The others
        // are told in the order items, vehicles, algorithm, and a grid without a manager is passed
        // over.
        if (manager && manager != sender) manager->OnOtherGridCheck(feature, state, value);
    }
}

void TMainForm::NotifyModified(std::uint8_t kind)
{
    SetModified(kind);
    // 2 is the vehicles' kind, as in SetAsDefault: changed vehicles can change which items fit, so
    // the fits are worked out again at once.
    if (kind == 2) CheckItemFits();
}

Ptr<KESL::Q6D::VehicleList> TMainForm::ShownVehicles()
{
    auto* vehicles = dynamic_cast<GridMngVehicles*>(ManagerOf(gridVeh));
    return vehicles ? vehicles->ShownVehicles() : Ptr<KESL::Q6D::VehicleList>();
}

void TMainForm::CheckItemFits()
{
    if (auto* items = dynamic_cast<GridMngItems*>(ManagerOf(gridItm))) items->CheckFits();
}

void TMainForm::LoadGridsFromTask()
{
    for (TGridView* view : {gridItm, gridVeh, gridAlg}) {
        if (GridMng* manager = ManagerOf(view)) manager->LoadFromTask();
    }
    // The items were checked against the vehicles grid before it took the
    // task's vehicles.
    CheckItemFits();
}

void TMainForm::LoadPartGridFromTask(KESL::Q6D::PartKind kind)
{
    GridMng* items = ManagerOf(gridItm);
    GridMng* vehicles = ManagerOf(gridVeh);
    switch (kind) {
    case KESL::Q6D::kPartItems:
        if (items) items->LoadFromTask();
        return;
    case KESL::Q6D::kPartVehicles:
        if (vehicles) vehicles->LoadFromTask();
        // The items' rows are not reloaded here, but their fits depend on the vehicles just
        // loaded.
        CheckItemFits();
        return;
    case KESL::Q6D::kPartAlg:
        // The header boxes of the other grids show settings of the
        // algorithm; their rows stay as they are.
        if (GridMng* alg = ManagerOf(gridAlg)) alg->LoadFromTask();
        if (auto* itemGrid = dynamic_cast<GridMngItems*>(items)) itemGrid->LoadFeatures();
        if (auto* vehicleGrid = dynamic_cast<GridMngVehicles*>(vehicles)) vehicleGrid->LoadHeaderChecks();
        return;
    default:
        // A value without a case of its own, such as several parts combined, reloads the items,
        // vehicles and algorithm grids together.
        LoadGridsFromTask();
    }
}

void TMainForm::StoreGridsToTask()
{
    for (TGridView* view : {gridItm, gridVeh, gridAlg}) {
        if (GridMng* manager = ManagerOf(view)) manager->StoreToTask();
    }
}
