#pragma once
// The headless store behind a task grid: rows of cells addressed by their
// real index, columns with widths and hiding, node rows, and the displayed
// rows as a mapping over the rows that contracted nodes hide. Every index is
// checked; events, painting and number texts are the facade's (TGrid).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/platform/grid/grid_types.h"

enum class TCellControl : std::uint8_t { None, CheckBox, Radio };

struct TGridCell {
    std::string text;
    // Written by code as markup; what the user types is plain text.
    bool html = false;
    // A borrowed object or a small number, as the managers keep either.
    std::variant<std::monostate, TGridObject*, std::int32_t> object;
    TCellAlign align = TCellAlign::Left;
    std::optional<TGridColour> colour;
    bool hasComment = false;
    std::string comment;
    TGridColour commentColour = kGridCommentColour;
    TCellControl control = TCellControl::None;
    bool checked = false;
    // On the top left cell of a merge: the columns and rows it covers.
    int spanCols = 1;
    int spanRows = 1;
};

// Everything of a row travels with it when rows are inserted, removed,
// moved, swapped or sorted.
struct TGridRow {
    std::vector<TGridCell> cells;
    // A node row covers itself and the next nodeSpan - 1 rows; 0 is no node.
    int nodeSpan = 0;
    bool expanded = true;
    // Chosen one by one, besides the selection range.
    bool selected = false;
};

struct TGridColumn {
    int width = 64;
    bool hidden = false;
};

class TGridModel {
public:
    TGridModel(int cols, int rows, int defaultWidth);

    int RowCount() const { return static_cast<int>(rows_.size()); }
    int ColCount() const { return static_cast<int>(columns_.size()); }
    int FixedRows() const { return fixedRows_; }
    int FixedCols() const { return fixedCols_; }
    void SetFixedRows(int count);
    void SetFixedCols(int count);
    // Growing adds empty rows or columns at the end, shrinking drops the last
    // ones; never below the fixed ones.
    void SetRowCount(int count);
    void SetColCount(int count);
    int DefaultWidth() const { return defaultWidth_; }
    // Every column, and each one added later, gets the width.
    void SetDefaultWidth(int width);

    const TGridCell& Cell(int col, int row) const;
    TGridCell& Cell(int col, int row);
    const TGridRow& Row(int row) const;
    const TGridColumn& Column(int col) const;
    TGridColumn& Column(int col);

    void InsertRows(int at, int count);
    void RemoveRows(int at, int count);
    // The row leaves its place and is put in at the index `to`.
    void MoveRow(int from, int to);
    void SwapRows(int a, int b);
    // Reorders the rows below the fixed ones, stably; before(a, b) puts a
    // ahead of b.
    void SortRows(const std::function<bool(const TGridRow& a, const TGridRow& b)>& before);

    void SetRowSelected(int row, bool selected);

    void AddNode(int row, int span);
    void RemoveNode(int row);
    void SetExpanded(int row, bool expanded);

    // Displayed rows: the rows that no contracted node hides.
    int ShownCount() const;
    int RealOf(int shown) const;
    // -1 for a hidden row.
    int ShownOf(int real) const;
    bool IsHidden(int real) const { return ShownOf(real) < 0; }

    // Raise the index error for what lies outside the grid.
    void CheckCol(int col) const;
    void CheckRow(int row) const;
    void CheckCell(int col, int row) const
    {
        CheckCol(col);
        CheckRow(row);
    }

private:
    TGridRow NewRow() const;
    void Map() const;

    std::vector<TGridRow> rows_;
    std::vector<TGridColumn> columns_;
    int fixedRows_ = 0;
    int fixedCols_ = 0;
    int defaultWidth_;
    // The displayed-row mapping, rebuilt after a change of rows or nodes.
    mutable bool mapped_ = false;
    mutable std::vector<int> realOf_;
    mutable std::vector<int> shownOf_;
};
