/*
 * Common ground for the managers of the task grids: ties a grid to the undo history, the tool
 * buttons and the cell alarms, and leaves what depends on the kind of grid to overrides. Data rows
 * lie between FixedRows() and the last row, which is a placeholder for new entries, so loops over
 * data stop before AllRowCount() - 1. Handlers that receive displayed rows convert them with
 * RealRowIndex before touching texts or row objects, since collapsed nodes make the two numberings
 * differ. User changes reach the history through the recording operations, which stay silent while
 * the host holds its undo lock.
 */
#include "app/grids/gmng.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/grids/grid_texts.h"
#include "app/grids/grid_undo.h"
#include "app/platform/action.h"
#include "app/undo/undo_redo.h"
#include "core/strings.h"

namespace {

constexpr int kButtonSize = 20;
constexpr int kButtonStrip = 22;

constexpr TGridColour kInactiveText = 0x888888;
constexpr TGridColour kInactiveBrush = 0xDDDDDD;

// A whole number as the grid reads one; 0 for anything else.
std::int32_t WholeOrZero(const std::string& text)
{
    std::int32_t value = 0;
    return ParseGridInt(text, value) ? value : 0;
}

}  // namespace

GridMng::GridMng(IGridHost& host, Ptr<KESL::Q6D::Objective> job_, TGrid& grid_, IGridPanel* panel,
                 std::string name_)
    : grid(grid_), job(std::move(job_)), name(std::move(name_)), host_(host), panel_(panel)
{
    URManager& history = host_.UndoRedo();
    // Registers the description formats for the undo steps; ids without a format are skipped.
    for (int id = 1; id <= 10; ++id) {
        if (const char* format = GridUndoFormat(id)) history.AddDesc(id, format, "");
    }
    buttons.reserve(20);
    if (!panel_) return;
    const QString category = QString::fromStdString(name);
    for (TAction* action : host_.ActionList().Actions()) {
        // Buttons are made once, from the actions whose category equals this manager's name and
        // which are enabled and visible at this moment. An action enabled later gets no button
        // here.
        if (action->Category() != category || !action->isEnabled() || !action->isVisible()) continue;
        buttons.push_back(panel_->CreateButton(action));
    }
}

GridMng::~GridMng()
{
    // The manager owns the row objects although the grid stores the pointers, so the grid must
    // still exist when the manager is destroyed.
    for (int row = 0; row < grid.AllRowCount(); ++row) DeleteRowObject(row);
}

bool GridMng::IsOwnAction(const TAction* action) const
{
    return action && action->Category() == QString::fromStdString(name);
}

TSpeedButton* GridMng::FindButton(const TAction* action) const
{
    for (TSpeedButton* button : buttons) {
        if (button && button->Action() == action) return button;
    }
    return nullptr;
}

int GridMng::FirstSelectedRow() const
{
    const int last = grid.AllRowCount() - 1;
    // The first selected data row wins; without one, the top of the selection rectangle is used if
    // it covers a data row. Otherwise the placeholder's index is returned, so callers must be
    // ready for a row that holds no data.
    for (int row = grid.FixedRows(); row < last; ++row) {
        if (grid.RowSelected(row)) return row;
    }
    const TGridRect range = grid.Selection();
    const int first = std::max(grid.FixedRows(), range.top);
    return first < last && first <= range.bottom ? first : last;
}

std::map<int, bool> GridMng::SaveNodeStates()
{
    // Maps a node's real row to true when it is collapsed. The states have to be read before
    // ExpandAll wipes them out. Only displayed rows are visited, so a node hidden inside a
    // collapsed one is not recorded.
    std::map<int, bool> states;
    for (int shown = 0; shown < grid.RowCount(); ++shown) {
        const int row = grid.RealRowIndex(shown);
        if (grid.IsNode(row)) states[row] = !grid.NodeExpanded(row);
    }
    grid.ExpandAll();
    return states;
}

void GridMng::RestoreNodeStates(const std::map<int, bool>& states)
{
    for (int row = 0; row < grid.AllRowCount(); ++row) {
        if (!grid.IsNode(row)) continue;
        const auto saved = states.find(row);
        // A node absent from the map is expanded. The map is keyed by real row, so rows must not
        // be inserted, removed or moved between saving and restoring.
        grid.SetNodeExpanded(row, !(saved != states.end() && saved->second));
    }
}

std::string GridMng::GetColWidthsText() const
{
    std::string text;
    char part[16];
    for (int col = 0; col < grid.AllColCount(); ++col) {
        std::snprintf(part, sizeof part, "%d,", grid.ColWidth(col));
        text += part;
    }
    return text;
}

void GridMng::SetColWidthsText(const std::string& text)
{
    const std::vector<std::string> widths = KESL::SplitString(text, ",");
    for (int col = 0; col < grid.AllColCount() && static_cast<std::size_t>(col) < widths.size(); ++col) {
        // Anything that is not a positive whole number leaves the column as it is: "80,x,120" sets
        // columns 0 and 2 and keeps the width of column 1. Surplus entries are ignored, and so are
        // missing ones.
        const std::int32_t width = WholeOrZero(widths[static_cast<std::size_t>(col)]);
        if (width > 0) grid.SetColWidth(col, width);
    }
}

int GridMng::RowNodeKind(int row) const
{
    // Returns 1 for a collapsed node, 2 for an expanded one, 3 for a row inside an expanded node
    // and 0 otherwise. The span counts the node's own row: a node at row 4 with span 3 covers rows
    // 4 to 6, so row 6 passes with 3 > 2 and row 7 fails with 3 > 3.
    if (grid.IsNode(row)) return grid.NodeExpanded(row) ? 2 : 1;
    for (int above = row - 1; above >= grid.FixedRows(); --above) {
        if (!grid.IsNode(above)) continue;
        if (!grid.NodeExpanded(above)) return 0;
        if (grid.NodeSpan(above) > row - above) return 3;
    }
    return 0;
}

TAction* GridMng::FindAction(const char* actionName) const
{
    return host_.ActionList().Find(QString::fromLatin1(actionName));
}

int GridMng::GridWidthInPanel() const
{
    if (!panel_) return 0;
    const int width = panel_->ClientWidth();
    // The strip for the buttons is taken off only when there are buttons: a panel 300 wide leaves
    // 278 for the grid.
    return buttons.empty() ? width : width - kButtonStrip;
}

void GridMng::DeleteRowObject(int row)
{
    TGridObject* object = grid.Object(0, row);
    if (!object) return;
    // The slot is emptied before the object is deleted, so the grid at no time holds a pointer to
    // a dead object. A second call for the same row finds null and does nothing.
    grid.SetObject(0, row, nullptr);
    delete object;
}

std::uint32_t GridMng::GetTotalQuantity() { return 0; }

int GridMng::FindNodeRow(int row)
{
    // Searches upward from the row itself for the nearest node. Row 0 is not examined, which
    // leaves 0 free to mean that there is none; a row past the end starts from the last one.
    if (row < 1) return 0;
    for (int r = std::min(row, grid.AllRowCount() - 1); r >= 1; --r) {
        if (grid.IsNode(r)) return r;
    }
    return 0;
}

TAction* GridMng::GetAction(std::uint8_t /*kind*/) { return nullptr; }

// The recording operations change nothing in the grid: the caller has made
// the change, or is about to where the action saves the rows first. While an
// undo step runs, the operations it calls record nothing.
void GridMng::DoShowAdvanced()
{
    if (!host_.UndoLock()) host_.UndoRedo().Add(new URActAdv(*this));
}

void GridMng::DoInsertRow(int position, int newRow)
{
    if (!host_.UndoLock()) host_.UndoRedo().Add(new URActInsert(*this, position, newRow));
}

void GridMng::DoCloneRow(int sourceRow, int newRow)
{
    if (!host_.UndoLock()) host_.UndoRedo().Add(new URActClone(*this, sourceRow, newRow));
}

void GridMng::DoDeleteRows(int row, int reinsertRow, int offset)
{
    if (!host_.UndoLock()) host_.UndoRedo().Add(new URActDelete(*this, row, reinsertRow, offset));
}

void GridMng::DoClear()
{
    if (!host_.UndoLock()) host_.UndoRedo().Add(new URActClear(*this));
}

ObjGridColDescr* GridMng::GetColDescr(std::uint8_t /*key*/) { return nullptr; }
void GridMng::CollectTexts(TextContainer& /*texts*/) {}
void GridMng::ApplyTexts(TextContainer& /*texts*/) {}
void GridMng::CreateRowObject(int /*row*/) {}
void GridMng::InitRowCells(int /*row*/) {}
std::string GridMng::GetTitle() const { return {}; }
std::string GridMng::GetColName(std::uint8_t /*key*/) { return {}; }
int GridMng::DoMoveRow(int row, bool up, int target)
{
    // Only records the move and returns the row unchanged. Moving the cells is left to the
    // override, which can do it through SwapWithNeighbour.
    if (!host_.UndoLock()) host_.UndoRedo().Add(new URActMoveRow(*this, row, up, target));
    return row;
}
void GridMng::UpdateCaption() {}

void GridMng::ClearRows()
{
    const int fixed = grid.FixedRows();
    // Row objects go first, because removing the rows would lose the only pointers to them that
    // this code follows. The fixed rows and the placeholder remain.
    for (int row = fixed; row < grid.AllRowCount() - 1; ++row) DeleteRowObject(row);
    const int count = grid.AllRowCount() - 1 - fixed;
    if (count > 0) grid.RemoveRows(fixed, count);
    UpdateCaption();
}

void GridMng::StoreToTask() {}
void GridMng::LoadFromTask() {}
void GridMng::ImportRows(const MngDataTab& /*rows*/) {}

bool GridMng::IsCorrect()
{
    for (int row = grid.FixedRows(); row < grid.AllRowCount() - 1; ++row) {
        const auto* object = dynamic_cast<GrdObject*>(grid.Object(0, row));
        // Warnings do not count here: a row with only warned bits still leaves the grid correct.
        if (object && object->incorrect != 0) return false;
    }
    return true;
}

void GridMng::UpdateRow(int /*realRow*/) {}
void GridMng::UpdateCell(int /*col*/, int /*row*/, bool /*refreshHeader*/) {}
void GridMng::UpdateRowHeader() {}

void GridMng::UpdateEditedCell(int col, int row) { UpdateCell(col, row, true); }

bool GridMng::FirstIncorrectCell(int& col, int& row)
{
    // The alarm masks have 32 bits, one per column, so columns from 32 on cannot be flagged and
    // shifting that far would be undefined. When nothing is found, col and row keep the caller's
    // values.
    const int bound = std::min(grid.AllColCount(), 32);
    for (int r = grid.FixedRows(); r < grid.AllRowCount() - 1; ++r) {
        const auto* object = dynamic_cast<const GrdObject*>(grid.Object(0, r));
        if (!object || object->incorrect == 0) continue;
        for (int c = 0; c < bound; ++c) {
            if ((object->incorrect & (std::uint32_t{1} << c)) == 0) continue;
            col = c;
            row = r;
            return true;
        }
    }
    return false;
}

std::string GridMng::CellName(int col, int /*row*/)
{
    return col >= 0 && col <= 255 ? GetColName(static_cast<std::uint8_t>(col)) : std::string();
}

void GridMng::CheckAlarmsAgain()
{
    const int bound = std::min(grid.AllColCount(), 32);
    bool checked = false;
    for (int r = grid.FixedRows(); r < grid.AllRowCount() - 1; ++r) {
        const auto* object = dynamic_cast<const GrdObject*>(grid.Object(0, r));
        if (!object || !object->Alarmed()) continue;
        // Taken before the checks, which set the bits anew.
        const std::uint32_t alarmed = object->incorrect | object->warned;
        for (int c = 0; c < bound; ++c) {
            if ((alarmed & (std::uint32_t{1} << c)) == 0) continue;
            CheckAlarmedCell(c, r);
            checked = true;
        }
    }
    // The header is refreshed once after all cells, and only if at least one was checked.
    if (checked) UpdateRowHeader();
}

void GridMng::CheckAlarmedCell(int /*col*/, int /*row*/) {}

void GridMng::OnGetCellColor(int col, int row, TGridDrawState /*state*/, TGridBrush& brush, TGridFont& font)
{
    const int real = grid.RealRowIndex(row);
    // Header rows keep their look, and so do active cells; the rest of an inactive column is
    // greyed.
    if (real < grid.FixedRows() || IsCellActive(col, real)) return;
    font.italic = true;
    font.colour = kInactiveText;
    brush.colour = kInactiveBrush;
}

void GridMng::OnGetEditorType(int col, int row, TEditorType& /*type*/)
{
    const int real = grid.RealRowIndex(row);
    // Stores the cell's position and its text before editing starts. The undo action made in
    // OnEditingDone relies on this record for the old text, so it must be filled before the cell
    // changes.
    TGridEditRecord& record = host_.EditRecord();
    record.editGrid = &grid;
    record.editCol = col;
    record.editRow = real;
    record.editText = grid.Text(col, real);
}

// The action takes the edit-start record's text as the old one and the
// cell's as the new.
void GridMng::OnEditingDone(int col, int row)
{
    if (!host_.UndoLock()) host_.UndoRedo().Add(new URActEditCell(*this, col, row));
}

// The action keeps the real row: the grid's node operations take real rows.
void GridMng::ToggleNode(int /*row*/, int realRow, bool expanded)
{
    if (!host_.UndoLock()) host_.UndoRedo().Add(new URActNode(*this, realRow, expanded));
    // Closes the update that BeforeToggleNode opened with the same mask; the two handlers have to
    // come in pairs.
    host_.EndGridsUpdate(GetGridMask(), true);
}

void GridMng::BeforeToggleNode(int /*row*/, int /*realRow*/, bool& /*allow*/)
{
    host_.BeginGridsUpdate(GetGridMask());
}

void GridMng::ShowContextHelp(TGridPoint point)
{
    std::string key;
    int col = -1;
    int row = -1;
    // A column key is passed to the help only when the point hits the title row outside column 0.
    // In the other cases the key stays empty and the help is asked for the grid as a whole.
    if (panel_ && point.x >= 0 && point.y >= 0 && point.x < panel_->GridClientWidth() &&
        point.y < panel_->GridClientHeight() && panel_->CellAt(point, col, row) && row == 0 && col != 0 &&
        col >= 0 && col <= 255) {
        if (const ObjGridColDescr* descr = GetColDescr(static_cast<std::uint8_t>(col))) key = descr->key;
    }
    host_.ShowContextHelp("tables", GetGridId(), key);
}

bool GridMng::IsAdvanced() { return false; }
void GridMng::ShowAdvanced(bool /*show*/) {}

bool GridMng::IsCellActive(int col, int row)
{
    // A column is switched on or off by a check box in the second fixed row. Title row, fixed
    // columns, placeholder and grids with fewer than two fixed rows count as active, and so do
    // columns without such a box.
    if (row == 0 || col < grid.FixedCols() || row == grid.AllRowCount() - 1 || grid.FixedRows() < 2) return true;
    if (!grid.HasCheckBox(col, 1)) return true;
    return grid.CheckBoxState(col, 1);
}

bool GridMng::GetDataRange(int& /*firstRow*/, int& /*endRow*/, int& /*firstCol*/, int& /*endCol*/,
                           int& /*groupWidth*/)
{
    return false;
}

bool GridMng::IsDataRow(int /*realRow*/) { return true; }

std::string GridMng::GetCellValue(int realRow, int col)
{
    // Fixed rows, the placeholder and columns outside the data give an empty text rather than an
    // error. Check boxes read as "1" or "0", the form that SetCellValue takes back.
    if (realRow < grid.FixedRows() || realRow > grid.AllRowCount() - 2) return {};
    if (col < grid.FixedCols() || col >= grid.AllColCount()) return {};
    if (grid.HasCheckBox(col, realRow)) return grid.CheckBoxState(col, realRow) ? "1" : "0";
    return grid.Text(col, realRow);
}

int GridMng::SetCellValue(int realRow, int col, const std::string& text, int flag)
{
    // Tested before the insertion below, so that a value for a column that does not exist adds no
    // row.
    if (col >= grid.AllColCount()) return realRow;
    const int placeholder = grid.AllRowCount() - 1;
    if (realRow >= placeholder) {
        // The placeholder is in no node, so it shows as the last displayed
        // row; the insert event speaks of displayed rows.
        bool allow = true;
        // Converts the real row to a displayed one. With 8 rows of which 6 are displayed, the
        // placeholder is real row 7 and displayed row 5. The insertion itself is up to the
        // override of the event; the text is then written to realRow, where the new row is
        // expected.
        OnCanInsertRow(grid.RowCount() - 1 + (realRow - placeholder), allow, flag);
    }
    if (grid.HasCheckBox(col, realRow))
        grid.SetCheckBoxState(col, realRow, WholeOrZero(text) > 0);
    else
        grid.SetText(col, realRow, text);
    return realRow;
}

void GridMng::OnOtherGridCheck(std::uint8_t& /*feature*/, bool /*state*/, std::int32_t /*value*/) {}

void GridMng::BuildGroupHeader(int span)
{
    const int first = grid.FixedCols();
    grid.MergeCells(first, 1, span, 1);
    ShowGroupHeaderText();
    for (int col = first + span; col < grid.AllColCount(); ++col) grid.SetAlignment(col, 1, TCellAlign::Centre);
}

void GridMng::ShowGroupHeaderText()
{
    if (grid.FixedRows() < 2 || grid.FixedCols() >= grid.AllColCount()) return;
    TextElement& element = GridTextLanguage().others["table"]["basic"];
    // The fallback is written into the shared language table, so later readers of the same entry
    // find it filled.
    if (element.name.empty()) element.name = "necessary parameters";
    grid.SetHtml(grid.FixedCols(), 1, "<P align=\"center\"><i>" + element.name + "</i></P>");
}

void GridMng::DoAction(TAction* /*action*/) {}
void GridMng::OnKeyDown(std::uint16_t& /*key*/, TShiftState /*shift*/) {}
void GridMng::OnAnchorHint(int /*row*/, int /*col*/, std::string& link) { link.clear(); }
void GridMng::OnPanelAnchorHint(std::string& link) { link.clear(); }
void GridMng::OnPanelAnchorClick(std::string& /*link*/) {}

void GridMng::OnCheckBoxClick(int col, int row, bool state)
{
    const int real = grid.RealRowIndex(row);
    TGridEditRecord& record = host_.EditRecord();
    record.editGrid = &grid;
    record.editCol = col;
    record.editRow = real;
    // The text of the state before the click.
    record.editText = GetHintText(state ? 22 : 21);
    OnEditingDone(col, real);
    // The box in row 1 decides through IsCellActive how its whole column is drawn, so repainting
    // the one cell would not be enough.
    if (grid.FixedRows() >= 2 && real == 1) grid.Repaint();
}

void GridMng::OnRadioClick(int /*col*/, int /*row*/) {}
void GridMng::OnCanClickCell(int /*row*/, int /*col*/, bool& /*allow*/) {}
void GridMng::OnCanSort(int /*col*/, bool& allow)
{
    // The order has to be noted before any row moves, since RecordSort compares against it
    // afterwards. The sort itself is refused here; a manager that permits sorting must set allow
    // in its override and still remember the order.
    RememberRowOrder();
    allow = false;
}

void GridMng::RememberRowOrder()
{
    rowOrder_.clear();
    // Rows are remembered by the address of their object, which travels with the row, while
    // indexes and texts can change or repeat.
    for (int row = grid.FixedRows(); row < grid.AllRowCount() - 1; ++row) rowOrder_.push_back(grid.Object(0, row));
}

void GridMng::EditCells(const TGridRect& rect)
{
    for (int col = rect.left; col <= rect.right; ++col) {
        for (int row = rect.top; row <= rect.bottom; ++row) OnEditingDone(col, row);
    }
}

void GridMng::OnClickSort(int col)
{
    // Rows without a row object (the placeholder) go last, in their order.
    const int first = grid.FixedRows();
    // After a row is moved away the next one takes its place, so row advances only past rows with
    // an object, while seen limits the number of steps. A, none, B, C becomes A, B, C, none: the
    // second step moves the empty row and the third finds B at the same index.
    int row = first;
    for (int seen = first; seen < grid.AllRowCount() - 1; ++seen) {
        if (grid.Object(0, row))
            ++row;
        else
            grid.MoveRow(row, grid.AllRowCount() - 1);
    }
    UpdateRowHeader();
    RecordSort(col);
}

void GridMng::RecordSort(int col)
{
    // The remembered order is used up even when the undo lock ends the method early, so it cannot
    // be matched against a later sort.
    const std::vector<const TGridObject*> before = std::move(rowOrder_);
    rowOrder_.clear();
    if (host_.UndoLock()) return;
    // The steps recorded so far name rows by their places; each row is
    // told by its row object, so the sort is a step of its own. Rows that
    // cannot be told apart leave no step that could name the wrong row.
    const int first = grid.FixedRows();
    const int count = grid.AllRowCount() - 1 - first;
    std::vector<int> order;
    bool known = count == static_cast<int>(before.size());
    for (int r = 0; known && r < count; ++r) {
        const TGridObject* object = grid.Object(0, first + r);
        const auto at = std::find(before.begin(), before.end(), object);
        known = object && at != before.end();
        // Each entry gives the former place of the row that now stands at r. If A, B, C has become
        // C, A, B, the order is 2, 0, 1.
        if (known) order.push_back(static_cast<int>(at - before.begin()));
    }
    if (!known) {
        // Without a full mapping, older steps would apply to the wrong rows, so the whole history
        // is dropped.
        host_.UndoRedo().Clear();
        return;
    }
    bool moved = false;
    // An order of 0, 1, 2 and so on means nothing moved, and such a sort leaves no step.
    for (int r = 0; r < count; ++r) moved = moved || order[static_cast<std::size_t>(r)] != r;
    if (moved) host_.UndoRedo().Add(new URActSort(*this, col, std::move(order)));
}

void GridMng::NoteImportRepair(int realRow, int col, const std::string& given, const std::string& taken)
{
    const ObjGridColDescr* descr = col >= 0 && col <= 255 ? GetColDescr(static_cast<std::uint8_t>(col)) : nullptr;
    const std::string column = descr ? "[" + descr->key + "]" : std::to_string(col);
    // Rows are counted from 1 at the first data row: with two fixed rows, real row 2 is reported
    // as row 1.
    importRepairs.push_back("Row " + std::to_string(realRow - grid.FixedRows() + 1) + ", column " + column + ": \"" +
                            given + "\" read as \"" + taken + "\".");
}

void GridMng::DoReplaceRows()
{
    // Must be called while the old rows are still in the grid; ImportExcel does so just before
    // ClearRows.
    if (!host_.UndoLock()) host_.UndoRedo().Add(new URActReplace(*this));
}

void GridMng::OnCanDeleteRow(int row, bool& allow, int /*flag*/)
{
    const int real = grid.RealRowIndex(row);
    if (real == grid.AllRowCount() - 1) {
        allow = false;
        return;
    }
    // Frees only the object, because the grid removes the row itself once allow is left standing.
    // The placeholder is refused above so that there is always a row for new entries.
    DeleteRowObject(real);
}

void GridMng::OnCanInsertRow(int /*row*/, bool& allow, int /*flag*/) { allow = true; }

void GridMng::OnAnchorClick(int row, int col, const std::string& link)
{
    if (col != 0 || link != "del") return;
    const int real = grid.RealRowIndex(row);
    // The placeholder has no row object, so a delete link there has no effect.
    if (!grid.Object(0, real)) return;
    DeleteRowObject(real);
    grid.RemoveRows(real, 1);
    UpdateRowHeader();
}

void GridMng::OnPanelResize()
{
    if (!panel_) return;
    const int h = panel_->CaptionHeight();
    const int width = panel_->ClientWidth();
    const int height = panel_->ClientHeight();
    panel_->PlaceGrid(0, h, GridWidthInPanel(), height - h);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // Buttons are stacked at the right edge, 22 apart, and hidden when they would not fit.
        // With a caption of 20 and a panel height of 100 the tops are 21, 43, 65 and 87; the limit
        // is 78, so the fourth is hidden.
        const int top = h + kButtonStrip * static_cast<int>(i) + 1;
        buttons[i]->SetBounds(width - kButtonSize - 1, top, kButtonSize, kButtonSize);
        buttons[i]->SetVisible(top <= height - kButtonStrip);
    }
}

void GridMng::DragDrop(TDragForGridObject* /*source*/) {}
void GridMng::DropObject(Ptr<Root>& /*object*/) {}
void GridMng::DragOver(TDragForGridObject* /*source*/, bool& accept) { accept = false; }

std::string GridMng::CloneName(const std::string& text)
{
    // A number of at most four digits in parentheses at the end is counted
    // on; any other name gets " (1)".
    const std::size_t p = text.find_last_of(" (");
    std::int32_t number = 0;
    if (p != std::string::npos && p + 6 >= text.size() && text.size() >= p + 2 && text.back() == ')')
        number = WholeOrZero(text.substr(p + 1, text.size() - p - 2));
    // "Box (2)" is cut to "Box" and becomes "Box (3)", while "Box" and "Box (0)" get " (1)" added.
    // A name that is only "(3)" becomes "(4)" without a leading blank.
    if (number <= 0) return text + " (1)";
    std::string before = text.substr(0, p);
    if (!before.empty() && before.back() == ' ') before.pop_back();
    char counted[24];
    std::snprintf(counted, sizeof counted, before.empty() ? "(%d)" : " (%d)", number + 1);
    return before + counted;
}

void GridMng::CloneRow(int row)
{
    const int copy = InsertRow(row, true);
    if (copy == 0) return;
    // The copy is inserted above its source, which has moved down to copy + 1 by now. An index of
    // 0 from InsertRow means that no row was added.
    CopyRow(copy + 1, copy);
    const int col = grid.FixedCols();
    grid.SetText(col, copy, CloneName(grid.Text(col, copy)));
    DoCloneRow(row, copy);
    UpdateRowHeader();
}

void GridMng::CopyRow(int sourceRow, int targetRow)
{
    for (int col = grid.FixedCols(); col < grid.AllColCount(); ++col) {
        const std::string text = grid.Text(col, sourceRow);
        // HTML cells are copied as HTML, so that their markup does not turn into visible text. A
        // check box state is carried over only if both cells have a box, so the target row must
        // have been set up before.
        if (grid.IsHtml(col, sourceRow))
            grid.SetHtml(col, targetRow, text);
        else
            grid.SetText(col, targetRow, text);
        if (grid.HasCheckBox(col, sourceRow) && grid.HasCheckBox(col, targetRow))
            grid.SetCheckBoxState(col, targetRow, grid.CheckBoxState(col, sourceRow));
    }
}

std::uint8_t GridMng::TaskPart() const
{
    switch (GetGridMask()) {
    case kMaskAlg:
        return 1;
    case kMaskVeh:
        return 2;
    case kMaskItm:
        return 3;
    default:
        return 0;
    }
}

void GridMng::NotifyChanged()
{
    UpdateCaption();
    host_.NotifyModified(TaskPart());
}

void GridMng::DoDropRow(int row, const Ptr<Root>& object)
{
    if (!host_.UndoLock()) host_.UndoRedo().Add(new URActDrop(*this, row, object));
}

int GridMng::ShownRow(int realRow)
{
    if (realRow < 0 || realRow >= grid.AllRowCount()) return grid.DisplayRowIndex(realRow);
    // Expands the collapsed nodes that cover the row, nearest first, until the row is displayed. A
    // node at 5 with span 4 covers row 8, as 5 + 4 > 8, but not row 9. Only then does the row have
    // a displayed index to return.
    for (int above = realRow - 1; above >= 0 && grid.IsRowHidden(realRow); --above) {
        if (grid.IsNode(above) && !grid.NodeExpanded(above) && above + grid.NodeSpan(above) > realRow)
            grid.ExpandNode(above);
    }
    return grid.DisplayRowIndex(realRow);
}

void GridMng::InsertRecorded(int row, bool& allow, int flag)
{
    // The grid is told not to insert, because the row is added here together with its undo step;
    // allowing it would add a second row.
    allow = false;
    const int real = grid.RealRowIndex(row);
    const int inserted = InsertRow(real, flag != 0);
    if (inserted == 0) return;
    DoInsertRow(real, inserted);
    if (flag != 0) UpdateRowHeader();
    NotifyChanged();
}

void GridMng::DeleteRecorded(int row, bool& allow)
{
    // The removal is carried out here, so the grid must not repeat it. Fixed rows and the
    // placeholder are left alone without a message.
    allow = false;
    const int real = grid.RealRowIndex(row);
    if (real < grid.FixedRows() || real >= grid.AllRowCount() - 1) return;
    // The action keeps the row's texts; the row object goes with the row.
    DoDeleteRows(real, real, 0);
    DeleteRowObject(real);
    grid.RemoveRows(real, 1);
    UpdateRowHeader();
    NotifyChanged();
}

void GridMng::SwapWithNeighbour(int row, bool up, int firstAdvanced)
{
    const int target = up ? row - 1 : row + 1;
    const int firstCol = grid.FixedCols();
    const TGridRect selection = grid.Selection();
    // Remembers the column of the current selection so that it can follow the row; -1 stands for a
    // selection in the fixed area, after which the whole moved row is selected.
    const int keptCol = selection.bottom >= grid.FixedRows() && selection.right >= firstCol
                            ? std::max(selection.left, firstCol)
                            : -1;
    const std::uint16_t suspended = host_.BeginGridsUpdate(GetGridMask());
    // Hidden cells move with their row only while they are shown.
    const bool hidden = grid.IsColumnHidden(firstAdvanced);
    if (hidden) grid.UnhideColumns(firstAdvanced, grid.AllColCount() - 1);
    // The qualified call only records the step. A virtual call would enter the override, which may
    // itself be the caller of this method. Neither row nor target is checked here, so the caller
    // must make sure that both are data rows.
    GridMng::DoMoveRow(row, up, target);
    grid.SwapRows(row, target);
    if (keptCol >= 0)
        grid.SetCurrentCell(keptCol, target);
    else
        grid.SetSelection(TGridRect{firstCol, target, grid.AllColCount() - 1, target});
    NotifyChanged();
    UpdateRowHeader();
    if (hidden) grid.HideColumns(firstAdvanced, grid.AllColCount() - 1);
    // Ends exactly the updates that were suspended at the start, after the columns are hidden
    // again, so the intermediate states are not shown.
    host_.EndGridsUpdate(suspended, true);
}

bool GridMng::ShiftArrowKey(std::uint16_t& key, TShiftState shift)
{
    // The range test relies on the four arrow codes lying next to each other, from left to down.
    if ((shift & ssShift) == 0 || key < kKeyLeft || key > kKeyDown) return false;
    switch (key) {
    case kKeyLeft:
        if (IsAdvanced()) ShowAdvanced(false);
        break;
    case kKeyRight:
        if (!IsAdvanced()) ShowAdvanced(true);
        break;
    default:
        DoMoveRow(FirstSelectedRow(), key == kKeyUp, 0);
        break;
    }
    // Clearing the key marks it as used, even when the advanced columns were already in the wanted
    // state and nothing changed.
    key = 0;
    return true;
}

void GridMng::RowLinkClick(int row, int col, const std::string& link)
{
    const int real = grid.RealRowIndex(row);
    if (link == "up" || link == "down") {
        DoMoveRow(real, link == "up", 0);
        return;
    }
    if (link != "alarm" || col != 1) return;
    const auto* object = dynamic_cast<const GrdObject*>(grid.Object(0, real));
    if (!object || !object->Alarmed()) return;
    const int bound = std::min(grid.AllColCount(), 32);
    // An incorrect cell first, else the first warned one.
    const std::uint32_t mask = object->incorrect != 0 ? object->incorrect : object->warned;
    int flagged = 0;
    while (flagged < bound && (mask & (std::uint32_t{1} << flagged)) == 0) ++flagged;
    if (flagged >= bound) return;
    // A flagged cell among the hidden columns has to be shown before the grid can scroll to it and
    // make it current.
    if (grid.IsColumnHidden(flagged)) ShowAdvanced(true);
    grid.ScrollInView(flagged, real);
    grid.SetCurrentCell(flagged, real);
}

std::string GridMng::RowAlarmHint(int row)
{
    const int real = grid.RealRowIndex(row);
    const auto* object = real >= 0 && real < grid.AllRowCount() ? dynamic_cast<const GrdObject*>(grid.Object(0, real))
                                                                : nullptr;
    // The warned cell's own comment is used only when the row has no incorrect cell; otherwise the
    // general text applies.
    if (!object || object->incorrect != 0 || object->warned == 0) return GetHintText(10);
    const int bound = std::min(grid.AllColCount(), 32);
    for (int col = 0; col < bound; ++col)
        if ((object->warned & (std::uint32_t{1} << col)) != 0) return grid.Comment(col, real);
    return GetHintText(10);
}

void GridMng::FirstIncorrectRowClick(std::string& link)
{
    for (int row = grid.FixedRows(); row < grid.AllRowCount() - 1; ++row) {
        const auto* object = dynamic_cast<const GrdObject*>(grid.Object(0, row));
        if (!object || object->incorrect == 0) continue;
        // Expands the nodes over the row first, because the click handler expects a displayed
        // index. The link is handed on as if it had been clicked in column 1 of that row.
        const int shown = ShownRow(row);
        grid.ScrollInView(1, row);
        OnAnchorClick(shown, 1, link);
        return;
    }
}

void GridMng::CollectColumnTexts(TextContainer& texts)
{
    // Descriptor keys are 8-bit, so columns above 255 are left out; a larger number would wrap
    // round to another column's descriptor.
    for (int col = 0; col < grid.AllColCount() && col <= 255; ++col) {
        if (const ObjGridColDescr* descr = GetColDescr(static_cast<std::uint8_t>(col)))
            texts[descr->key].AssignColDescr(*descr);
    }
}

void GridMng::ApplyColumnTexts(TextContainer& texts)
{
    for (int col = 0; col < grid.AllColCount() && col <= 255; ++col) {
        ObjGridColDescr* descr = GetColDescr(static_cast<std::uint8_t>(col));
        if (!descr) continue;
        // Matching uses the key, which translation leaves alone, so one language can be applied
        // after another. A descriptor without an entry keeps its present texts.
        if (const TextElement* element = texts.Find(descr->key)) *descr = *element;
    }
}

void GridMng::ShowColumnTitles(int firstAdvanced, TGridColour commentColour)
{
    const std::uint16_t suspended = host_.BeginGridsUpdate(GetGridMask());
    // Nodes and hidden columns are opened for the rewriting and put back in reverse order
    // afterwards, all within one suspended update.
    const std::map<int, bool> nodes = SaveNodeStates();
    const bool hidden = grid.IsColumnHidden(firstAdvanced);
    if (hidden) grid.UnhideColumns(firstAdvanced, grid.AllColCount() - 1);
    for (int col = grid.FixedCols(); col < grid.AllColCount() && col <= 255; ++col) {
        const ObjGridColDescr* descr = GetColDescr(static_cast<std::uint8_t>(col));
        if (!descr) continue;
        grid.SetHtml(col, 0, descr->GetTitleHtml());
        // A width of 0 means that the descriptor sets none, and the column keeps the width it has.
        if (descr->width > 0) grid.SetColWidth(col, descr->width);
        const std::string hint = descr->GetHintHtml(false);
        if (!hint.empty()) grid.SetComment(col, 0, hint, commentColour);
    }
    WriteNewRowLabel();
    RestoreNodeStates(nodes);
    if (hidden) grid.HideColumns(firstAdvanced, grid.AllColCount() - 1);
    host_.EndGridsUpdate(suspended, true);
}

void GridMng::WriteNewRowLabel()
{
    const int last = grid.AllRowCount() - 1;
    // If the grid has only fixed rows there is no placeholder, and the label would overwrite a
    // header row.
    if (last < grid.FixedRows()) return;
    grid.MergeCells(0, last, 3, 1);
    grid.SetHtml(0, last, "<i><b>" + GetHintText(32) + "</b></i>");
}
