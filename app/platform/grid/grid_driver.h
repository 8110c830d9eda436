#pragma once
// The steps a user makes on a grid, each raising the grid's events in the
// order the screen raises them. The view turns clicks and keys into these
// steps, and tests make them directly, so both see the same events. Rows
// are displayed rows, as the user sees them; columns are real columns.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/platform/grid/grid.h"

class TGridDriver {
public:
    explicit TGridDriver(TGrid& grid) : grid_(grid) {}

    TGrid& Grid() { return grid_; }

    // Asks the editor type of a cell; an edit opens unless it is edNone. A
    // fixed cell opens none and asks nothing. An open edit is cancelled
    // first.
    TEditorType BeginEdit(int col, int row);
    bool Editing() const { return editing_; }
    TEditorType EditorType() const { return type_; }
    int EditCol() const { return col_; }
    // The real row of the edited cell.
    int EditRow() const { return row_; }
    // What the editor starts with: the cell's text.
    const std::string& EditText() const { return text_; }
    // The edit ends with what the user typed: every editor keeps all of it
    // (a number editor too), a drop-down list only one of its entries, and
    // an edCustom cell takes the edit link's value instead. The cell takes
    // the text, then editing done follows.
    void EndEdit(std::string_view typed);
    // Ends an edCustom edit (or any edit with the text unchanged).
    void EndEdit();
    // The editor closed without taking a text: the cell stays as it was, and
    // editing done still follows, so that whoever stopped painting when the
    // edit began resumes it.
    void CancelEdit();
    // An entry of the drop-down is chosen: the change event, then the edit
    // ends with the entry's text.
    void ChooseItem(int index);
    // BeginEdit, then EndEdit with the text when an edit opened.
    TEditorType Edit(int col, int row, std::string_view typed);

    // Whether the click may go on (the can-click-cell event); a non-fixed
    // cell then becomes the current cell.
    bool ClickCell(int col, int row);
    void ClickCheckBox(int col, int row);
    void ClickRadio(int col, int row);
    // True when the grid should follow the link itself.
    bool ClickAnchor(int col, int row, const std::string& anchor);
    // The hint the pointer shows over the anchor; empty shows none.
    std::string HoverAnchor(int col, int row, const std::string& anchor);
    // The hint the pointer shows over a cell, away from its anchors.
    std::string HoverCell(int col, int row);
    // The key-down event; a key left unconsumed may insert (Insert) or
    // delete (Ctrl+Delete) the current row where the grid allows it. True
    // when the key was consumed or used.
    bool PressKey(std::uint16_t key, TShiftState shift);
    void ExpandNode(int row);
    void ContractNode(int row);
    void ToggleNode(int row);
    // The can-delete and can-insert events; the grid does it when allowed.
    // True when the grid changed its rows.
    bool DeleteRow(int row);
    bool InsertRow(int row);
    // Can-sort, the sort (ascending on the first click of a column,
    // descending on the next), then click-sort.
    void ClickColumnTitle(int col);
    bool DragOver(TGridDragObject* source);
    void DragDrop(TGridDragObject* source);

private:
    void Finish(const std::string* text);
    int ShownRow(int realRow) const;

    TGrid& grid_;
    bool editing_ = false;
    TEditorType type_ = edNone;
    int col_ = -1;
    int row_ = -1;
    std::string text_;
};
