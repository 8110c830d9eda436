/*
 * Plays a user's steps on a grid: editing, clicking, hovering, pressing keys, folding nodes,
 * changing rows, sorting and dragging. A step typically turns the displayed row into a real one,
 * raises an asking event whose answer starts at a default, then changes the grid and raises a
 * telling event. Handlers may add or remove rows meanwhile, so indexes are tested again after the
 * asking event. An edit is the one thing kept between calls: BeginEdit opens it, and the ways of
 * ending it meet in Finish.
 */
#include "app/platform/grid/grid_driver.h"

#include <algorithm>
#include <vector>

// Gives -1 both for a hidden row and for an index past the end, so a stored real row can be asked
// about after rows were removed without raising the index error.
int TGridDriver::ShownRow(int realRow) const
{
    if (realRow < 0 || realRow >= grid_.AllRowCount()) return -1;
    return grid_.DisplayRowIndex(realRow);
}

TEditorType TGridDriver::BeginEdit(int col, int row)
{
    // The earlier edit gets its editing-done event first, even when the new cell then turns out to
    // be fixed or outside the grid.
    CancelEdit();
    const int real = grid_.RealRowIndex(row);
    grid_.CheckCell(col, real);
    if (grid_.IsFixed(col, real)) return edNone;
    TEditorType type = grid_.DefaultEditor();
    grid_.Events().GetEditorType(grid_, col, row, type);
    // The handler may have changed the rows; an edit opens only on a cell
    // that is still there.
    if (type == edNone || real >= grid_.AllRowCount() || col >= grid_.AllColCount()) return edNone;
    editing_ = true;
    type_ = type;
    col_ = col;
    row_ = real;
    text_ = grid_.Text(col, real);
    return type;
}

void TGridDriver::Finish(const std::string* text)
{
    // Cleared before the cell is written and the event raised, so a handler that calls EndEdit or
    // CancelEdit finds no open edit and cannot finish it twice.
    editing_ = false;
    const bool present = row_ < grid_.AllRowCount() && col_ < grid_.AllColCount();
    // An unchanged text is not written again, so markup stays markup.
    if (text && present && grid_.Text(col_, row_) != *text) grid_.SetText(col_, row_, *text);
    // Raised even when the cell has gone; the row is worked out anew and is -1 if it was removed
    // or hidden during the edit.
    grid_.Events().EditingDone(grid_, col_, ShownRow(row_));
}

void TGridDriver::EndEdit(std::string_view typed)
{
    if (!editing_) return;
    if (type_ == edCustom) {
        EndEdit();
        return;
    }
    std::string text;
    if (type_ == edComboList) {
        const std::vector<std::string>& items = grid_.ComboItems();
        // A text that is not in the list falls back to the one the edit started with.
        text = std::find(items.begin(), items.end(), typed) != items.end() ? std::string(typed) : text_;
    } else {
        // Number editors keep every key too: a cell that holds no number is
        // told by its check, never mended by dropping what does not fit.
        text = std::string(typed);
    }
    Finish(&text);
}

void TGridDriver::EndEdit()
{
    if (!editing_) return;
    if (type_ != edCustom) {
        Finish(nullptr);
        return;
    }
    // The link receives the starting text, so a link that leaves it alone, or no link at all,
    // keeps that text.
    std::string value = text_;
    if (TGridEditLink* link = grid_.EditLink()) link->GetEditorValue(grid_, value);
    Finish(&value);
}

void TGridDriver::CancelEdit()
{
    if (editing_) Finish(nullptr);
}

void TGridDriver::ChooseItem(int index)
{
    if (!editing_ || type_ != edComboList) return;
    // A copy, because the change handler may clear or refill the grid's list while the chosen
    // entry is still needed below.
    const std::vector<std::string> items = grid_.ComboItems();
    if (index < 0 || index >= static_cast<int>(items.size())) return;
    if (grid_.OnComboChange) grid_.OnComboChange(grid_, index);
    // The change handler may already have ended the edit itself.
    if (editing_) Finish(&items[index]);
}

TEditorType TGridDriver::Edit(int col, int row, std::string_view typed)
{
    const TEditorType type = BeginEdit(col, row);
    if (editing_) EndEdit(typed);
    return type;
}

bool TGridDriver::ClickCell(int col, int row)
{
    const int real = grid_.RealRowIndex(row);
    grid_.CheckCell(col, real);
    bool allow = true;
    // Row comes before column here, the reverse of GetEditorType; both are ints, so a swap would
    // compile unnoticed.
    grid_.Events().CanClickCell(grid_, row, col, allow);
    if (allow && real < grid_.AllRowCount() && col < grid_.AllColCount() && !grid_.IsFixed(col, real))
        grid_.SetCurrentCell(col, real);
    // Returns the handler's answer, not whether the current cell moved: an allowed click on a
    // fixed cell gives true and moves nothing.
    return allow;
}

void TGridDriver::ClickCheckBox(int col, int row)
{
    const int real = grid_.RealRowIndex(row);
    if (!ClickCell(col, row) || real >= grid_.AllRowCount() || !grid_.HasCheckBox(col, real)) return;
    const bool state = !grid_.CheckBoxState(col, real);
    // Stored before the event, so a handler that reads the grid finds the same state it is passed.
    grid_.SetCheckBoxState(col, real, state);
    grid_.Events().CheckBoxClick(grid_, col, row, state);
}

void TGridDriver::ClickRadio(int col, int row)
{
    const int real = grid_.RealRowIndex(row);
    if (!ClickCell(col, row) || real >= grid_.AllRowCount() || !grid_.HasRadio(col, real)) return;
    // Clicking a selected radio leaves it selected; the event's index is 0 because the group has
    // one item.
    grid_.SetRadioState(col, real, true);
    grid_.Events().RadioClick(grid_, col, row, 0);
}

bool TGridDriver::ClickAnchor(int col, int row, const std::string& anchor)
{
    if (!ClickCell(col, row)) return false;
    bool autoHandle = true;
    grid_.Events().AnchorClick(grid_, row, col, anchor, autoHandle);
    return autoHandle;
}

std::string TGridDriver::HoverAnchor(int col, int row, const std::string& anchor)
{
    grid_.CheckCell(col, grid_.RealRowIndex(row));
    std::string hint = anchor;
    grid_.Events().AnchorHint(grid_, row, col, hint);
    return hint;
}

std::string TGridDriver::HoverCell(int col, int row)
{
    const int real = grid_.RealRowIndex(row);
    grid_.CheckCell(col, real);
    std::string hint = grid_.HasComment(col, real) ? grid_.Comment(col, real) : std::string();
    grid_.Events().GridHint(grid_, row, col, hint);
    return hint;
}

bool TGridDriver::PressKey(std::uint16_t key, TShiftState shift)
{
    std::uint16_t code = key;
    grid_.Events().KeyDown(grid_, code, shift);
    // A handler consumes the key by setting the code to 0; the tests below use the code it left,
    // not the key pressed.
    if (code == 0) return true;
    const int current = ShownRow(grid_.CurrentRow());
    if (current < 0) return false;
    if (code == kKeyInsert && shift == 0 && grid_.AllowInsertRow()) {
        // True is returned even if the can-insert event refuses, since the key was used.
        InsertRow(current);
        return true;
    }
    if (code == kKeyDelete && shift == ssCtrl && grid_.AllowDeleteRow()) {
        DeleteRow(current);
        return true;
    }
    return false;
}

void TGridDriver::ExpandNode(int row)
{
    const int real = grid_.RealRowIndex(row);
    if (!grid_.IsNode(real) || grid_.NodeExpanded(real)) return;
    bool allow = true;
    grid_.Events().BeforeExpandNode(grid_, row, real, allow);
    if (!allow || real >= grid_.AllRowCount() || !grid_.IsNode(real)) return;
    grid_.ExpandNode(real);
    // Expanding shows rows only below the node's own, so the displayed row still names the node.
    grid_.Events().ExpandNode(grid_, row, real);
}

void TGridDriver::ContractNode(int row)
{
    const int real = grid_.RealRowIndex(row);
    if (!grid_.IsNode(real) || !grid_.NodeExpanded(real)) return;
    bool allow = true;
    grid_.Events().BeforeContractNode(grid_, row, real, allow);
    if (!allow || real >= grid_.AllRowCount() || !grid_.IsNode(real)) return;
    grid_.ContractNode(real);
    grid_.Events().ContractNode(grid_, row, real);
}

void TGridDriver::ToggleNode(int row)
{
    if (grid_.NodeExpanded(grid_.RealRowIndex(row)))
        ContractNode(row);
    else
        ExpandNode(row);
}

bool TGridDriver::DeleteRow(int row)
{
    const int real = grid_.RealRowIndex(row);
    if (real < grid_.FixedRows()) return false;
    bool allow = true;
    grid_.Events().CanDeleteRow(grid_, row, allow);
    if (!allow || real >= grid_.AllRowCount() || real < grid_.FixedRows()) return false;
    grid_.RemoveRows(real, 1);
    return true;
}

bool TGridDriver::InsertRow(int row)
{
    // One past the last displayed row appends.
    const int real = row == grid_.RowCount() ? grid_.AllRowCount() : grid_.RealRowIndex(row);
    if (real < grid_.FixedRows()) return false;
    bool allow = true;
    grid_.Events().CanInsertRow(grid_, row, allow);
    // An index equal to the row count is let through, unlike in DeleteRow, because it means
    // appending.
    if (!allow || real > grid_.AllRowCount() || real < grid_.FixedRows()) return false;
    grid_.InsertRows(real, 1);
    return true;
}

void TGridDriver::ClickColumnTitle(int col)
{
    grid_.CheckCell(col, 0);
    if (col < grid_.FixedCols()) return;
    bool allow = true;
    grid_.Events().CanSort(grid_, col, allow);
    if (!allow || col >= grid_.AllColCount()) return;
    // Clicks on columns 2, 2 and 3 sort ascending, descending, then ascending again.
    const bool ascending = grid_.SortColumn() == col ? !grid_.SortAscending() : true;
    grid_.SortByColumn(col, ascending);
    grid_.Events().ClickSort(grid_, col);
}

bool TGridDriver::DragOver(TGridDragObject* source)
{
    // Starts refused, so a drop is accepted only if a handler says so.
    bool accept = false;
    grid_.Events().DragOver(grid_, source, accept);
    return accept;
}

void TGridDriver::DragDrop(TGridDragObject* source) { grid_.Events().DragDrop(grid_, source); }
