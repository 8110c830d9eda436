#pragma once
// The one grid every task grid manager talks to. Cells, objects, check
// boxes and comments are addressed by real row index (rows hidden by
// contracted nodes counted) and real column index (hidden columns counted);
// displayed rows are a mapping over the rows that nodes hide. Texts are
// engine texts, windows-1251 bytes. An index outside the grid raises
// TGridIndexError ("Invalid row accessed"), a cell that holds no number
// TGridConversionError. Qt-free: managers' tests drive it without a display,
// and a TGridView shows it on screen.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/platform/grid/grid_events.h"
#include "app/platform/grid/grid_model.h"

class TGrid {
public:
    TGrid();
    TGrid(const TGrid&) = delete;
    TGrid& operator=(const TGrid&) = delete;

    // The sink of the user's events; null restores one that does nothing.
    void SetEvents(TGridEvents* events);
    TGridEvents& Events() { return *events_; }
    void AddObserver(TGridObserver* observer);
    void RemoveObserver(TGridObserver* observer);

    // Counts. "All" counts hidden rows and columns, the others what shows.
    int AllRowCount() const { return model_.RowCount(); }
    int RowCount() const { return model_.ShownCount(); }
    void SetRowCount(int count);
    void AddRow() { SetRowCount(AllRowCount() + 1); }
    int AllColCount() const { return model_.ColCount(); }
    int ColCount() const;
    void SetColCount(int count);
    int FixedRows() const { return model_.FixedRows(); }
    void SetFixedRows(int count);
    int FixedCols() const { return model_.FixedCols(); }
    void SetFixedCols(int count);
    bool IsFixed(int col, int row) const { return col < FixedCols() || row < FixedRows(); }
    // Raises the index error for a cell outside the grid.
    void CheckCell(int col, int row) const { model_.CheckCell(col, row); }

    // Texts. What a manager writes as markup goes in with SetHtml and shows
    // as HTML; SetText (and the user's edits) keep a text plain.
    std::string Text(int col, int row) const { return model_.Cell(col, row).text; }
    void SetText(int col, int row, std::string_view text);
    void SetHtml(int col, int row, std::string_view html);
    bool IsHtml(int col, int row) const { return model_.Cell(col, row).html; }
    std::string ShownText(int col, int shownRow) const { return Text(col, RealRowIndex(shownRow)); }
    void SetShownText(int col, int shownRow, std::string_view text) { SetText(col, RealRowIndex(shownRow), text); }

    // The object slot: a borrowed object or a number; setting one clears the
    // other. Object is null while a number is kept, ObjectNumber 0 while an
    // object is.
    TGridObject* Object(int col, int row) const;
    void SetObject(int col, int row, TGridObject* object);
    std::int32_t ObjectNumber(int col, int row) const;
    void SetObjectNumber(int col, int row, std::int32_t number);

    TCellAlign Alignment(int col, int row) const { return model_.Cell(col, row).align; }
    void SetAlignment(int col, int row, TCellAlign align);
    // The cell's own background; none paints the grid's.
    std::optional<TGridColour> CellColour(int col, int row) const { return model_.Cell(col, row).colour; }
    void SetCellColour(int col, int row, TGridColour colour);

    // A comment shows as a mark in the cell's corner with its text as hint.
    // Setting the same comment again changes and repaints nothing; true when
    // the comment changed.
    bool HasComment(int col, int row) const { return model_.Cell(col, row).hasComment; }
    std::string Comment(int col, int row) const { return model_.Cell(col, row).comment; }
    TGridColour CommentColour(int col, int row) const { return model_.Cell(col, row).commentColour; }
    bool SetComment(int col, int row, std::string_view text, TGridColour colour = kGridCommentColour);
    bool RemoveComment(int col, int row);

    // A cell holds at most one control: a check box or a one-item radio
    // group (without caption). Adding one replaces the other.
    void AddCheckBox(int col, int row, bool checked = false);
    void RemoveCheckBox(int col, int row);
    bool HasCheckBox(int col, int row) const { return model_.Cell(col, row).control == TCellControl::CheckBox; }
    // False for a cell without a check box.
    bool CheckBoxState(int col, int row) const;
    void SetCheckBoxState(int col, int row, bool checked);
    void AddRadio(int col, int row);
    bool HasRadio(int col, int row) const { return model_.Cell(col, row).control == TCellControl::Radio; }
    bool RadioState(int col, int row) const;
    void SetRadioState(int col, int row, bool selected);

    // A merge joins spanCols x spanRows cells into the top left one, whose
    // text, controls and colours show over them; the covered cells keep
    // their own. Spans are cut to the grid.
    void MergeCells(int col, int row, int spanCols, int spanRows);
    void SplitCells(int col, int row);
    int SpanCols(int col, int row) const { return model_.Cell(col, row).spanCols; }
    int SpanRows(int col, int row) const { return model_.Cell(col, row).spanRows; }

    // Rows below the fixed ones; everything of a row moves with it. The grid
    // never deletes an object.
    void InsertRows(int row, int count = 1);
    void RemoveRows(int row, int count = 1);
    void MoveRow(int from, int to);
    void SwapRows(int a, int b);
    int RealRowIndex(int shownRow) const { return model_.RealOf(shownRow); }
    // -1 for a row that a contracted node hides.
    int DisplayRowIndex(int realRow) const { return model_.ShownOf(realRow); }
    bool IsRowHidden(int realRow) const { return model_.IsHidden(realRow); }

    // Selection: rows chosen one by one, and one selection range (real rows).
    bool RowSelected(int row) const { return model_.Row(row).selected; }
    void SetRowSelected(int row, bool selected);
    void ClearRowSelect();
    TGridRect Selection() const { return selection_; }
    void SetSelection(const TGridRect& rect);
    // In the selection range or on a row chosen one by one.
    bool IsCellSelected(int col, int row) const;
    int CurrentCol() const { return currentCol_; }
    int CurrentRow() const { return currentRow_; }
    // The current cell, selected alone.
    void SetCurrentCell(int col, int row);
    void ScrollInView(int col, int row);

    // Node rows: a node covers its row and the next span - 1 rows;
    // contracting it hides all of them but the node row itself. A node is
    // added expanded.
    void AddNode(int row, int span);
    void RemoveNode(int row);
    bool IsNode(int row) const { return model_.Row(row).nodeSpan > 0; }
    // 0 for a row that is no node.
    int NodeSpan(int row) const { return model_.Row(row).nodeSpan; }
    bool NodeExpanded(int row) const;
    void ExpandNode(int row) { SetNodeExpanded(row, true); }
    void ContractNode(int row) { SetNodeExpanded(row, false); }
    void SetNodeExpanded(int row, bool expanded);
    void ExpandAll() { SetAllNodes(true); }
    void ContractAll() { SetAllNodes(false); }

    // Columns. Hidden columns keep their cells, values and widths.
    int ColWidth(int col) const { return model_.Column(col).width; }
    void SetColWidth(int col, int width);
    int DefaultColWidth() const { return model_.DefaultWidth(); }
    // Every column takes the width, and every column added later.
    void SetDefaultColWidth(int width);
    int DefaultRowHeight() const { return rowHeight_; }
    void SetDefaultRowHeight(int height);
    bool IsColumnHidden(int col) const { return model_.Column(col).hidden; }
    void HideColumn(int col) { SetColumnsHidden(col, col, true); }
    void UnhideColumn(int col) { SetColumnsHidden(col, col, false); }
    void HideColumns(int from, int to) { SetColumnsHidden(from, to, true); }
    void UnhideColumns(int from, int to) { SetColumnsHidden(from, to, false); }

    // Numbers in the C form whatever the locale: an empty text and "-" read
    // 0; decimals are written in the float format (one double conversion).
    std::int32_t IntValue(int col, int row) const;
    void SetIntValue(int col, int row, std::int32_t value);
    double FloatValue(int col, int row) const;
    void SetFloatValue(int col, int row, double value);
    const std::string& FloatFormat() const { return floatFormat_; }
    void SetFloatFormat(std::string_view format);

    // Editors. The editor-type event starts from the default editor.
    TEditorType DefaultEditor() const { return defaultEditor_; }
    void SetDefaultEditor(TEditorType type) { defaultEditor_ = type; }
    // The drop-down of edComboList cells.
    const std::vector<std::string>& ComboItems() const { return comboItems_; }
    void ClearComboItems() { comboItems_.clear(); }
    void AddComboItem(std::string_view text) { comboItems_.emplace_back(text); }
    // Raised when an entry of the drop-down is chosen, before the edit ends.
    std::function<void(TGrid& sender, int index)> OnComboChange;
    // The host's editor of edCustom cells; borrowed.
    TGridEditLink* EditLink() const { return editLink_; }
    void SetEditLink(TGridEditLink* link) { editLink_ = link; }
    // Whether the Insert key and Ctrl+Delete ask to insert or delete a row.
    bool AllowInsertRow() const { return allowInsertRow_; }
    void SetAllowInsertRow(bool allow) { allowInsertRow_ = allow; }
    bool AllowDeleteRow() const { return allowDeleteRow_; }
    void SetAllowDeleteRow(bool allow) { allowDeleteRow_ = allow; }

    // Painting: while suspended the grid tells its observers nothing; the
    // layout changed meanwhile is told on resuming, the cells at the next
    // repaint. Repaint paints everything once, unless suspended.
    bool PaintSuspended() const { return suspended_; }
    void SuspendPaint(bool suspended);
    void Repaint();

    // Sorts the rows below the fixed ones by the texts of a column, stably:
    // two texts that both read whole as numbers compare as numbers, any
    // other pair byte by byte.
    void SortByColumn(int col, bool ascending);
    // The column of the last sort, -1 before any.
    int SortColumn() const { return sortCol_; }
    bool SortAscending() const { return sortAscending_; }

    // The colours a cell is painted in: its own or the grid's, then what
    // the cell-colour event makes of them.
    void CellColours(int col, int row, TGridDrawState state, TGridBrush& brush, TGridFont& font);

private:
    void CellChanged(int col, int row);
    void LayoutChanged();
    void ShapeChanged();
    void SelectionChanged();
    void SetAllNodes(bool expanded);
    void SetColumnsHidden(int from, int to, bool hidden);
    void SetControl(int col, int row, TCellControl control, bool checked);
    void ClampSelection();
    template <class F>
    void Notify(F f);

    TGridModel model_;
    TGridEvents* events_;
    std::vector<TGridObserver*> observers_;
    TGridRect selection_;
    int currentCol_ = 0;
    int currentRow_ = 0;
    int rowHeight_ = 24;
    std::string floatFormat_ = "%g";
    TEditorType defaultEditor_ = edNormal;
    std::vector<std::string> comboItems_;
    TGridEditLink* editLink_ = nullptr;
    bool allowInsertRow_ = false;
    bool allowDeleteRow_ = false;
    bool suspended_ = false;
    bool pendingLayout_ = false;
    bool pendingShape_ = false;
    bool pendingSelection_ = false;
    int pendingScrollCol_ = -1;
    int pendingScrollRow_ = -1;
    int sortCol_ = -1;
    bool sortAscending_ = true;
};

// Whether a whole text reads as a number in the C form (blanks around it
// allowed); what the value is.
bool ParseGridInt(std::string_view text, std::int32_t& value);
bool ParseGridFloat(std::string_view text, double& value);
// A text as FloatValue reads a cell's: empty or a lone minus is 0; raises
// TGridConversionError for a text that is no number.
double GridFloatValue(std::string_view text);
