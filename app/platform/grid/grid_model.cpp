/*
 * Keeps the rows, columns and cells of a grid in vectors and checks each index before use, raising
 * TGridIndexError for one outside. Calls that change the number or order of rows, or their nodes,
 * clear mapped_; the next question about displayed rows goes through Map(), which rebuilds both
 * directions of the mapping in one pass. Each row holds as many cells as there are columns, which
 * NewRow and SetColCount keep true. Nothing here tells observers of a change.
 */
#include "app/platform/grid/grid_model.h"

#include <algorithm>
#include <iterator>

// Only here, not in the header: where Qt headers come first, their keyword
// macros (slots) break it.
#include "core/mergesort.h"

// Columns come first, so that NewRow builds each row with its full number of cells.
TGridModel::TGridModel(int cols, int rows, int defaultWidth) : defaultWidth_(defaultWidth)
{
    SetColCount(cols);
    SetRowCount(rows);
}

void TGridModel::CheckCol(int col) const
{
    if (col < 0 || col >= ColCount()) throw TGridIndexError();
}

void TGridModel::CheckRow(int row) const
{
    if (row < 0 || row >= RowCount()) throw TGridIndexError();
}

TGridRow TGridModel::NewRow() const
{
    TGridRow row;
    row.cells.resize(columns_.size());
    return row;
}

void TGridModel::SetFixedRows(int count)
{
    if (count < 0 || count > RowCount()) throw TGridIndexError();
    fixedRows_ = count;
}

void TGridModel::SetFixedCols(int count)
{
    if (count < 0 || count > ColCount()) throw TGridIndexError();
    fixedCols_ = count;
}

void TGridModel::SetRowCount(int count)
{
    if (count < fixedRows_) throw TGridIndexError();
    if (count < RowCount())
        rows_.resize(count);
    else
        while (RowCount() < count) rows_.push_back(NewRow());
    mapped_ = false;
}

void TGridModel::SetColCount(int count)
{
    if (count < fixedCols_) throw TGridIndexError();
    // The value fills added columns only; those already there keep their width and hidden state.
    columns_.resize(count, TGridColumn{defaultWidth_, false});
    for (TGridRow& row : rows_) row.cells.resize(count);
}

void TGridModel::SetDefaultWidth(int width)
{
    defaultWidth_ = width;
    for (TGridColumn& column : columns_) column.width = width;
}

const TGridCell& TGridModel::Cell(int col, int row) const
{
    CheckCell(col, row);
    return rows_[row].cells[col];
}

TGridCell& TGridModel::Cell(int col, int row)
{
    CheckCell(col, row);
    return rows_[row].cells[col];
}

const TGridRow& TGridModel::Row(int row) const
{
    CheckRow(row);
    return rows_[row];
}

const TGridColumn& TGridModel::Column(int col) const
{
    CheckCol(col);
    return columns_[col];
}

TGridColumn& TGridModel::Column(int col)
{
    CheckCol(col);
    return columns_[col];
}

// Row operations act below the fixed rows only, so those never move.
void TGridModel::InsertRows(int at, int count)
{
    if (at < fixedRows_ || at > RowCount() || count < 0) throw TGridIndexError();
    rows_.insert(rows_.begin() + at, count, NewRow());
    mapped_ = false;
}

void TGridModel::RemoveRows(int at, int count)
{
    // Compared by subtraction, so that at + count cannot overflow: with 10 rows, at 8 and count 3
    // give 8 > 7 and raise the error.
    if (at < fixedRows_ || count < 0 || at > RowCount() - count) throw TGridIndexError();
    rows_.erase(rows_.begin() + at, rows_.begin() + at + count);
    mapped_ = false;
}

void TGridModel::MoveRow(int from, int to)
{
    CheckRow(from);
    CheckRow(to);
    if (from < fixedRows_ || to < fixedRows_) throw TGridIndexError();
    // The rows between shift by one: with A B C D, moving 1 to 3 gives A C D B, and moving 3 to 1
    // gives A D B C.
    if (from < to)
        std::rotate(rows_.begin() + from, rows_.begin() + from + 1, rows_.begin() + to + 1);
    else
        std::rotate(rows_.begin() + to, rows_.begin() + from, rows_.begin() + from + 1);
    mapped_ = false;
}

void TGridModel::SwapRows(int a, int b)
{
    CheckRow(a);
    CheckRow(b);
    if (a < fixedRows_ || b < fixedRows_) throw TGridIndexError();
    std::swap(rows_[a], rows_[b]);
    mapped_ = false;
}

void TGridModel::SetRowSelected(int row, bool selected)
{
    CheckRow(row);
    rows_[row].selected = selected;
}

void TGridModel::AddNode(int row, int span)
{
    CheckRow(row);
    // A span below 1 becomes 1, because 0 would mark the row as no node.
    rows_[row].nodeSpan = std::max(span, 1);
    rows_[row].expanded = true;
    mapped_ = false;
}

void TGridModel::RemoveNode(int row)
{
    CheckRow(row);
    rows_[row].nodeSpan = 0;
    rows_[row].expanded = true;
    mapped_ = false;
}

void TGridModel::SetExpanded(int row, bool expanded)
{
    CheckRow(row);
    if (rows_[row].nodeSpan == 0) return;
    rows_[row].expanded = expanded;
    mapped_ = false;
}

// With six rows and a contracted node at row 1 spanning 3, rows 2 and 3 are hidden: realOf_
// becomes 0 1 4 5 and shownOf_ 0 1 -1 -1 2 3. The node row itself stays displayed.
void TGridModel::Map() const
{
    if (mapped_) return;
    realOf_.clear();
    shownOf_.assign(rows_.size(), -1);
    // A contracted node hides the rest of its span, also inside a hidden one.
    long hiddenTo = -1;
    for (int r = 0; r < RowCount(); ++r) {
        if (r > hiddenTo) {
            shownOf_[r] = static_cast<int>(realOf_.size());
            realOf_.push_back(r);
        }
        const TGridRow& row = rows_[r];
        if (row.nodeSpan > 0 && !row.expanded) hiddenTo = std::max(hiddenTo, static_cast<long>(r) + row.nodeSpan - 1);
    }
    mapped_ = true;
}

int TGridModel::ShownCount() const
{
    Map();
    return static_cast<int>(realOf_.size());
}

int TGridModel::RealOf(int shown) const
{
    Map();
    if (shown < 0 || shown >= static_cast<int>(realOf_.size())) throw TGridIndexError();
    return realOf_[shown];
}

int TGridModel::ShownOf(int real) const
{
    CheckRow(real);
    Map();
    return shownOf_[real];
}

void TGridModel::SortRows(const std::function<bool(const TGridRow& a, const TGridRow& b)>& before)
{
    // The rows are moved out for sorting, so before must judge by the two rows it is given and not
    // look into the model meanwhile.
    std::vector<TGridRow> data(std::make_move_iterator(rows_.begin() + fixedRows_),
                               std::make_move_iterator(rows_.end()));
    KESL::StableMergeSort(data, before);
    std::move(data.begin(), data.end(), rows_.begin() + fixedRows_);
    mapped_ = false;
}
