/*
 * Puts a cell model behind setters that change it first and then tell the observers what kind of
 * change it was: one cell, the layout, the shape or the selection. While painting is suspended,
 * the last three are only marked as pending and are told once on resuming, the wider notice
 * standing for the narrower. Selection and current cell live here and not in the model, so a
 * layout change cuts them to the new size before anyone is told. Numbers are kept as cell text and
 * parsed again at each reading.
 */
#include "app/platform/grid/grid.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <utility>

#include "core/format.h"
#include "core/numtext.h"

namespace {

// One shared object whose handlers are the defaults, so events_ is never null and can be called
// without a test.
TGridEvents& NoEvents()
{
    static TGridEvents none;
    return none;
}

// Strips spaces and tabs only. The result points into the caller's text and must not outlive it.
std::string_view Trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Empty cells and a lone minus read 0, as the managers expect of a cell
// the user has not filled yet.
bool ReadsZero(std::string_view text) { return text.empty() || text == "-"; }

// A room that holds any double in any fixed-point format.
constexpr std::size_t kNumberRoom = 512;

}  // namespace

// Takes one optional sign and then digits only, so "1 2", "1.5" and a lone sign fail. On failure
// value is left untouched.
bool ParseGridInt(std::string_view text, std::int32_t& value)
{
    text = Trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return false;
    std::int64_t n = 0;
    for (char c : text) {
        if (!IsDigit(c)) return false;
        n = n * 10 + (c - '0');
        // One above INT32_MAX is let through because the sign is applied later: "-2147483648"
        // needs it, while "2147483648" is turned down after the loop. Stopping here also keeps n
        // far from overflowing on a long row of digits.
        if (n > static_cast<std::int64_t>(INT32_MAX) + 1) return false;
    }
    if (negative) n = -n;
    if (n > INT32_MAX || n < INT32_MIN) return false;
    value = static_cast<std::int32_t>(n);
    return true;
}

bool ParseGridFloat(std::string_view text, double& value) { return KESL::ParseDecimal(Trimmed(text), value); }

TGrid::TGrid() : model_(1, 1, 64), events_(&NoEvents()) {}

void TGrid::SetEvents(TGridEvents* events) { events_ = events ? events : &NoEvents(); }

// Null and an observer already listed are ignored, so one RemoveObserver undoes any number of
// adds. The grid keeps the bare pointer: an observer must remove itself before it dies.
void TGrid::AddObserver(TGridObserver* observer)
{
    if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void TGrid::RemoveObserver(TGridObserver* observer)
{
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

template <class F>
void TGrid::Notify(F f)
{
    // An observer may add or remove observers while it is told.
    const std::vector<TGridObserver*> observers = observers_;
    // The live list is searched again before each call, so an observer removed during the round,
    // and perhaps deleted, is not called. One added during the round first hears the next notice.
    for (TGridObserver* observer : observers)
        if (std::find(observers_.begin(), observers_.end(), observer) != observers_.end()) f(*observer);
}

// Changes to single cells made while suspended leave no pending mark. An observer has to take the
// resume notice as a sign that any cell may differ.
void TGrid::CellChanged(int col, int row)
{
    if (!suspended_) Notify([&](TGridObserver& o) { o.GridCellChanged(col, row); });
}

void TGrid::LayoutChanged()
{
    // Done even while suspended, so the current cell and the selection fit the grid as soon as a
    // setter returns.
    ClampSelection();
    if (suspended_)
        pendingLayout_ = true;
    else
        Notify([](TGridObserver& o) { o.GridLayoutChanged(); });
}

void TGrid::ShapeChanged()
{
    if (suspended_)
        pendingShape_ = true;
    else
        Notify([](TGridObserver& o) { o.GridShapeChanged(); });
}

void TGrid::SelectionChanged()
{
    if (suspended_)
        pendingSelection_ = true;
    else
        Notify([](TGridObserver& o) { o.GridSelectionChanged(); });
}

// A switch and not a counter: after two calls with true, a single false resumes. Whoever nests
// suspensions must remember the outer state.
void TGrid::SuspendPaint(bool suspended)
{
    if (suspended == suspended_) return;
    if (suspended) {
        Notify([](TGridObserver& o) { o.GridPaintSuspended(true); });
        suspended_ = true;
        return;
    }
    suspended_ = false;
    Notify([](TGridObserver& o) { o.GridPaintSuspended(false); });
    // The marks are taken and cleared before the notices below, so a change an observer makes
    // under a new suspension is marked afresh and not wiped.
    const bool layout = std::exchange(pendingLayout_, false);
    const bool shape = std::exchange(pendingShape_, false);
    const bool selection = std::exchange(pendingSelection_, false);
    // A layout notice covers shape and selection, so those are told only without it. Scrolling
    // comes last, when observers already know the new layout.
    if (layout) Notify([](TGridObserver& o) { o.GridLayoutChanged(); });
    if (shape && !layout) Notify([](TGridObserver& o) { o.GridShapeChanged(); });
    if (selection && !layout) Notify([](TGridObserver& o) { o.GridSelectionChanged(); });
    if (pendingScrollCol_ >= 0) {
        const int col = std::exchange(pendingScrollCol_, -1);
        const int row = pendingScrollRow_;
        // Rows may have gone since the request: ScrollInView(0, 9) followed by SetRowCount(5) asks
        // for a row that no longer exists, and is dropped.
        if (col < AllColCount() && row < AllRowCount())
            Notify([&](TGridObserver& o) { o.GridScrollInView(col, row); });
    }
}

void TGrid::Repaint()
{
    if (!suspended_) Notify([](TGridObserver& o) { o.GridRepaint(); });
}

// Counts the visible columns only, by a walk over all of them: five columns with two hidden give
// 3. Column indices run up to AllColCount(), not to this.
int TGrid::ColCount() const
{
    int count = 0;
    for (int col = 0; col < AllColCount(); ++col) count += IsColumnHidden(col) ? 0 : 1;
    return count;
}

void TGrid::SetRowCount(int count)
{
    model_.SetRowCount(count);
    LayoutChanged();
}

void TGrid::SetColCount(int count)
{
    model_.SetColCount(count);
    LayoutChanged();
}

void TGrid::SetFixedRows(int count)
{
    model_.SetFixedRows(count);
    LayoutChanged();
}

void TGrid::SetFixedCols(int count)
{
    model_.SetFixedCols(count);
    LayoutChanged();
}

void TGrid::SetText(int col, int row, std::string_view text)
{
    TGridCell& cell = model_.Cell(col, row);
    cell.text = text;
    cell.html = false;
    CellChanged(col, row);
}

void TGrid::SetHtml(int col, int row, std::string_view html)
{
    TGridCell& cell = model_.Cell(col, row);
    cell.text = html;
    cell.html = true;
    CellChanged(col, row);
}

// A cell has one slot for either an object pointer or a number. Setting one replaces the other,
// and reading the kind that is not there gives null, or 0 from ObjectNumber. The pointer is not
// deleted when it is replaced, and no observer is told.
TGridObject* TGrid::Object(int col, int row) const
{
    const auto& slot = model_.Cell(col, row).object;
    return std::holds_alternative<TGridObject*>(slot) ? std::get<TGridObject*>(slot) : nullptr;
}

void TGrid::SetObject(int col, int row, TGridObject* object)
{
    auto& slot = model_.Cell(col, row).object;
    if (object)
        slot = object;
    else
        slot = std::monostate();
}

std::int32_t TGrid::ObjectNumber(int col, int row) const
{
    const auto& slot = model_.Cell(col, row).object;
    return std::holds_alternative<std::int32_t>(slot) ? std::get<std::int32_t>(slot) : 0;
}

void TGrid::SetObjectNumber(int col, int row, std::int32_t number) { model_.Cell(col, row).object = number; }

void TGrid::SetAlignment(int col, int row, TCellAlign align)
{
    model_.Cell(col, row).align = align;
    CellChanged(col, row);
}

void TGrid::SetCellColour(int col, int row, TGridColour colour)
{
    model_.Cell(col, row).colour = colour;
    CellChanged(col, row);
}

// True when something changed: the same text and colour again return false and cause no repaint.
// An empty text returns true only if there was a comment to remove.
bool TGrid::SetComment(int col, int row, std::string_view text, TGridColour colour)
{
    // A comment without text would show a mark that says nothing.
    if (text.empty()) return RemoveComment(col, row);
    TGridCell& cell = model_.Cell(col, row);
    if (cell.hasComment && cell.comment == text && cell.commentColour == colour) return false;
    cell.hasComment = true;
    cell.comment = text;
    cell.commentColour = colour;
    CellChanged(col, row);
    return true;
}

bool TGrid::RemoveComment(int col, int row)
{
    TGridCell& cell = model_.Cell(col, row);
    if (!cell.hasComment) return false;
    cell.hasComment = false;
    cell.comment.clear();
    cell.commentColour = kGridCommentColour;
    CellChanged(col, row);
    return true;
}

// A cell has one control, so adding a radio button to a cell with a check box replaces the box and
// drops its state.
void TGrid::SetControl(int col, int row, TCellControl control, bool checked)
{
    TGridCell& cell = model_.Cell(col, row);
    cell.control = control;
    cell.checked = checked;
    CellChanged(col, row);
}

void TGrid::AddCheckBox(int col, int row, bool checked) { SetControl(col, row, TCellControl::CheckBox, checked); }

void TGrid::RemoveCheckBox(int col, int row)
{
    if (HasCheckBox(col, row)) SetControl(col, row, TCellControl::None, false);
}

bool TGrid::CheckBoxState(int col, int row) const { return HasCheckBox(col, row) && model_.Cell(col, row).checked; }

void TGrid::SetCheckBoxState(int col, int row, bool checked)
{
    if (HasCheckBox(col, row)) SetControl(col, row, TCellControl::CheckBox, checked);
}

void TGrid::AddRadio(int col, int row) { SetControl(col, row, TCellControl::Radio, false); }

bool TGrid::RadioState(int col, int row) const { return HasRadio(col, row) && model_.Cell(col, row).checked; }

// Sets this cell alone. The caller must clear the other radio buttons of the group.
void TGrid::SetRadioState(int col, int row, bool selected)
{
    if (HasRadio(col, row)) SetControl(col, row, TCellControl::Radio, selected);
}

// The span is stored in this cell and cut at the grid's edge: in a grid of 5 columns, 4 columns
// from column 3 become 2. The cells it covers keep their contents, which SplitCells brings back
// into view.
void TGrid::MergeCells(int col, int row, int spanCols, int spanRows)
{
    TGridCell& cell = model_.Cell(col, row);
    cell.spanCols = std::clamp(spanCols, 1, AllColCount() - col);
    cell.spanRows = std::clamp(spanRows, 1, AllRowCount() - row);
    ShapeChanged();
}

void TGrid::SplitCells(int col, int row)
{
    TGridCell& cell = model_.Cell(col, row);
    if (cell.spanCols == 1 && cell.spanRows == 1) return;
    cell.spanCols = 1;
    cell.spanRows = 1;
    ShapeChanged();
}

// The current cell and the selected rectangle stay at their indices and do not follow the
// contents: with row 5 current, two rows inserted at 0 leave row 5 current, which now holds the
// former row 3.
void TGrid::InsertRows(int row, int count)
{
    model_.InsertRows(row, count);
    LayoutChanged();
}

void TGrid::RemoveRows(int row, int count)
{
    model_.RemoveRows(row, count);
    LayoutChanged();
}

void TGrid::MoveRow(int from, int to)
{
    model_.MoveRow(from, to);
    LayoutChanged();
}

void TGrid::SwapRows(int a, int b)
{
    model_.SwapRows(a, b);
    LayoutChanged();
}

void TGrid::SetRowSelected(int row, bool selected)
{
    model_.SetRowSelected(row, selected);
    SelectionChanged();
}

// Clears the marks on the rows but not the selected rectangle, so cells inside that rectangle
// still count as selected.
void TGrid::ClearRowSelect()
{
    for (int row = 0; row < AllRowCount(); ++row) model_.SetRowSelected(row, false);
    SelectionChanged();
}

// A rectangle with its sides in reverse order clears the selection. Otherwise both corners are
// checked before anything is stored. The current cell does not move.
void TGrid::SetSelection(const TGridRect& rect)
{
    if (rect.left <= rect.right && rect.top <= rect.bottom) {
        model_.CheckCell(rect.left, rect.top);
        model_.CheckCell(rect.right, rect.bottom);
        selection_ = rect;
    } else {
        selection_ = TGridRect();
    }
    SelectionChanged();
}

// Two selections are joined here: the mark on a whole row and the rectangle. Either is enough.
bool TGrid::IsCellSelected(int col, int row) const
{
    model_.CheckCell(col, row);
    if (model_.Row(row).selected) return true;
    return col >= selection_.left && col <= selection_.right && row >= selection_.top && row <= selection_.bottom;
}

void TGrid::SetCurrentCell(int col, int row)
{
    model_.CheckCell(col, row);
    currentCol_ = col;
    currentRow_ = row;
    selection_ = TGridRect{col, row, col, row};
    SelectionChanged();
}

void TGrid::ClampSelection()
{
    // Indices stay where they were; only what fell off the grid is cut.
    const int lastCol = AllColCount() - 1;
    const int lastRow = AllRowCount() - 1;
    // With rows 6 to 8 selected and row 8 current, a cut to 8 rows leaves rows 6 to 7 and current
    // row 7; a cut to 5 rows clears the selection and makes row 4 current. In an empty grid the
    // last index is -1, and the inner max keeps the clamp's bounds in order.
    currentCol_ = std::clamp(currentCol_, 0, std::max(lastCol, 0));
    currentRow_ = std::clamp(currentRow_, 0, std::max(lastRow, 0));
    selection_.right = std::min(selection_.right, lastCol);
    selection_.bottom = std::min(selection_.bottom, lastRow);
    if (selection_.left > selection_.right || selection_.top > selection_.bottom) selection_ = TGridRect();
}

void TGrid::ScrollInView(int col, int row)
{
    model_.CheckCell(col, row);
    if (suspended_) {
        // Only the last request is kept; a column of -1 means there is none.
        pendingScrollCol_ = col;
        pendingScrollRow_ = row;
        return;
    }
    Notify([&](TGridObserver& o) { o.GridScrollInView(col, row); });
}

void TGrid::AddNode(int row, int span)
{
    model_.AddNode(row, span);
    ShapeChanged();
}

void TGrid::RemoveNode(int row)
{
    model_.RemoveNode(row);
    ShapeChanged();
}

// The expanded flag counts only on a row that has a node, so a plain row answers false whatever
// its flag says.
bool TGrid::NodeExpanded(int row) const
{
    const TGridRow& r = model_.Row(row);
    return r.nodeSpan > 0 && r.expanded;
}

void TGrid::SetNodeExpanded(int row, bool expanded)
{
    model_.SetExpanded(row, expanded);
    ShapeChanged();
}

// Goes through the model row by row and tells the observers once at the end, where SetNodeExpanded
// would tell them for each row.
void TGrid::SetAllNodes(bool expanded)
{
    for (int row = 0; row < AllRowCount(); ++row) model_.SetExpanded(row, expanded);
    ShapeChanged();
}

void TGrid::SetColWidth(int col, int width)
{
    model_.Column(col).width = std::max(width, 0);
    ShapeChanged();
}

void TGrid::SetDefaultColWidth(int width)
{
    model_.SetDefaultWidth(std::max(width, 0));
    ShapeChanged();
}

void TGrid::SetDefaultRowHeight(int height)
{
    rowHeight_ = std::max(height, 1);
    ShapeChanged();
}

// Both ends are included and checked before the first column is touched. With from above to,
// nothing changes, though the notice still goes out. Hidden columns keep their indices.
void TGrid::SetColumnsHidden(int from, int to, bool hidden)
{
    model_.CheckCol(from);
    model_.CheckCol(to);
    for (int col = from; col <= to; ++col) model_.Column(col).hidden = hidden;
    ShapeChanged();
}

// Blank cells and "-" give 0, but "+", "12a" and "1.5" throw, as does a number beyond 32 bits.
std::int32_t TGrid::IntValue(int col, int row) const
{
    const std::string& text = model_.Cell(col, row).text;
    const std::string_view trimmed = Trimmed(text);
    if (ReadsZero(trimmed)) return 0;
    std::int32_t value = 0;
    if (!ParseGridInt(trimmed, value)) throw TGridConversionError("Cell does not contain integer value");
    return value;
}

void TGrid::SetIntValue(int col, int row, std::int32_t value) { SetText(col, row, std::to_string(value)); }

double GridFloatValue(std::string_view text)
{
    const std::string_view trimmed = Trimmed(text);
    if (ReadsZero(trimmed)) return 0;
    double value = 0;
    if (!ParseGridFloat(trimmed, value)) throw TGridConversionError("Cell does not contain a float value");
    return value;
}

double TGrid::FloatValue(int col, int row) const { return GridFloatValue(model_.Cell(col, row).text); }

void TGrid::SetFloatValue(int col, int row, double value)
{
    model_.CheckCell(col, row);
    SetText(col, row, KESL::FormatC(kNumberRoom, KESL::CheckedPrintfFormat(floatFormat_.c_str(), "%g"), value));
}

void TGrid::SetFloatFormat(std::string_view format) { floatFormat_ = format; }

// The order is made once; the column and direction are only remembered, and later edits do not
// sort again. The column is checked up front because the comparison indexes the cells directly.
void TGrid::SortByColumn(int col, bool ascending)
{
    model_.CheckCol(col);
    // Not a strict weak ordering when numbers and texts mix; the stable
    // merge is well defined for it all the same.
    const auto compare = [col](const TGridRow& a, const TGridRow& b) {
        const std::string& x = a.cells[col].text;
        const std::string& y = b.cells[col].text;
        double u = 0, v = 0;
        // Numbers compare by value only when both cells parse, otherwise as text. So "9" comes
        // before "10", "10" before "1a", and "1a" before "9": a circle, and the result then
        // depends on the starting order.
        if (ParseGridFloat(x, u) && ParseGridFloat(y, v)) return u < v ? -1 : (u > v ? 1 : 0);
        const int c = x.compare(y);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    };
    model_.SortRows([&](const TGridRow& a, const TGridRow& b) {
        // Descending turns the test round instead of reversing the sorted rows, so equal rows keep
        // their order in both directions.
        return ascending ? compare(a, b) < 0 : compare(a, b) > 0;
    });
    sortCol_ = col;
    sortAscending_ = ascending;
    LayoutChanged();
}

// The handler comes last and may override both the brush and the font, which start from the cell's
// own colour, or the fixed or window colour, and a default font. It gets the row as counted among
// the shown rows, but the column by its full index, and is not asked about a row that is not
// shown.
void TGrid::CellColours(int col, int row, TGridDrawState state, TGridBrush& brush, TGridFont& font)
{
    const TGridCell& cell = model_.Cell(col, row);
    brush.colour = cell.colour.value_or(state.fixed ? kGridFixedColour : kGridWindowColour);
    font = TGridFont();
    const int shown = model_.ShownOf(row);
    if (shown >= 0) events_->GetCellColor(*this, col, shown, state, brush, font);
}
