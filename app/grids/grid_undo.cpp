/*
 * Takes back and repeats changes made to a grid: edits, moves, inserts, drops, clones, deletions,
 * clearing, sorting and replaced rows. A step records row numbers and, where needed, copies of
 * rows, then replays through the grid manager while a Step object holds the host's undo lock.
 * SaveRow and PutRow carry one row, SaveRows and PutRows the whole grid. The recorded numbers fit
 * only the grid as it stood around the change, so steps must be undone in reverse order and redone
 * in the original one. Steps that alter the task report it through Modified.
 */
#include "app/grids/grid_undo.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <iterator>
#include <numeric>
#include <utility>

#include "app/grids/gmng.h"
#include "app/grids/grid_texts.h"
#include "app/platform/action.h"
#include "core/format.h"

namespace {

constexpr const char* kFormats[] = {
    "Edit %s.%s \"%s\"->\"%s\"",
    "Move %s row %d in %s",
    "Expand/Contract node %d in %s",
    "Show/Hide advanced parameters of %s",
    "Insert row %d in %s",
    "Delete row %d in %s",
    "Clear %s",
};

// Ids 9 and 10 follow the clone's 8, which has no built-in text.
constexpr const char* kSortFormat = "Sort %s by %s";
constexpr const char* kReplaceFormat = "Import rows into %s";

// The clone has no built-in text; a language's text must take these.
constexpr const char* kCloneValues = "%d %s";

}  // namespace

// Ids count from 1 and the table from 0, so id 3 gives the expand/contract text. The table ends at
// id 7, which leaves null for the clone's 8.
const char* GridUndoFormat(int id)
{
    if (id == 9) return kSortFormat;
    if (id == 10) return kReplaceFormat;
    return id >= 1 && id <= static_cast<int>(std::size(kFormats)) ? kFormats[id - 1] : nullptr;
}

URActGrid::URActGrid(GridMng& mng) : mng_(mng) {}

TGrid& URActGrid::Grid() const { return mng_.grid; }

IGridHost& URActGrid::Host() const { return mng_.Host(); }

// The format comes as a pointer because va_start must not be given a parameter of reference type.
// The text is made in one try of kTextRoom, without the growing room that hints get.
std::string URActGrid::FormatText(const char* builtin, const std::string* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = KESL::FormatCV(kTextRoom, FittingFormat(*format, builtin), args);
    va_end(args);
    return text;
}

// The lock lasts for the scope of the object, so an early return or an exception releases it too.
// Steps declare it first, which keeps it held until their last call is done.
URActGrid::Step::Step(IGridHost& host) : host_(host) { host_.SetUndoLock(true); }

URActGrid::Step::~Step() { host_.SetUndoLock(false); }

void URActGrid::Modified() const
{
    // Part 0 stands for no part of the task, and then nothing is reported.
    if (const std::uint8_t part = mng_.TaskPart()) Host().NotifyModified(part);
}

// A check box is saved as the yes or no text, which lets one string describe either sort of cell.
// Restore turns it back and takes whatever differs from the yes text as unchecked.
std::string URActGrid::SavedText(int col, int row) const
{
    const TGrid& grid = Grid();
    if (grid.HasCheckBox(col, row)) return GetHintText(grid.CheckBoxState(col, row) ? 21 : 22);
    return grid.Text(col, row);
}

void URActGrid::Restore(int col, int row, const std::string& text) const
{
    TGrid& grid = Grid();
    if (grid.HasCheckBox(col, row))
        grid.SetCheckBoxState(col, row, text == GetHintText(21));
    else if (grid.Text(col, row) != text)
        grid.SetText(col, row, text);  // an unchanged cell keeps its markup
}

int URActGrid::ShownRow(int realRow) const { return mng_.ShownRow(realRow); }

void URActGrid::DeleteRow(int realRow) const
{
    bool allow = true;
    // The manager is asked by shown row while the grid counts real rows. A manager that makes the
    // change itself must answer with allow false, or RemoveRows would take a second row.
    mng_.OnCanDeleteRow(ShownRow(realRow), allow, 1);
    if (allow && realRow < Grid().AllRowCount()) Grid().RemoveRows(realRow, 1);
}

void URActGrid::InsertRow(int realRow) const
{
    bool allow = true;
    mng_.OnCanInsertRow(ShownRow(realRow), allow, 1);
    // A row number equal to the row count is let through, which appends; DeleteRow needs an
    // existing row and stops one short of that.
    if (allow && realRow <= Grid().AllRowCount()) Grid().InsertRows(realRow, 1);
}

TSavedRow URActGrid::SaveRow(int row) const
{
    const TGrid& grid = Grid();
    TSavedRow saved;
    // The three vectors run in parallel: entry i belongs to column FixedCols + i, and PutRow
    // relies on the same offset.
    const std::size_t count = static_cast<std::size_t>(std::max(0, grid.AllColCount() - grid.FixedCols()));
    saved.cells.reserve(count);
    saved.numbers.reserve(count);
    saved.boxes.reserve(count);
    for (int col = grid.FixedCols(); col < grid.AllColCount(); ++col) {
        saved.cells.push_back(SavedText(col, row));
        // The number is read only from a slot without an object; PutRow likewise leaves slots with
        // an object alone.
        saved.numbers.push_back(grid.Object(col, row) ? 0 : grid.ObjectNumber(col, row));
        saved.boxes.push_back(grid.HasCheckBox(col, row));
    }
    // A copy: the row's own object may change or go before the step is
    // taken back.
    if (const auto* object = dynamic_cast<const GrdObject*>(grid.Object(0, row)))
        saved.object = KESL::CopyAs<Root>(object->EngineObject());
    return saved;
}

// Writes the saved values without checking them, so callers follow it with UpdateRow to set the
// row's alarms.
void URActGrid::PutRow(int row, const TSavedRow& saved) const
{
    TGrid& grid = Grid();
    // The row gets a copy of the saved object, so later edits of the row do not reach the step and
    // it can be replayed again.
    if (saved.object) {
        if (auto* object = dynamic_cast<GrdObject*>(grid.Object(0, row)))
            object->SetEngineObject(KESL::CopyAs<Root>(saved.object));
    }
    const int first = grid.FixedCols();
    for (std::size_t i = 0; i < saved.cells.size(); ++i) {
        const int col = first + static_cast<int>(i);
        if (col >= grid.AllColCount()) break;
        // The box is added or removed before Restore runs, because Restore decides by the box
        // whether the saved text is a state or plain text.
        const bool box = i < saved.boxes.size() && saved.boxes[i];
        if (box && !grid.HasCheckBox(col, row))
            grid.AddCheckBox(col, row, false);
        else if (!box && grid.HasCheckBox(col, row))
            grid.RemoveCheckBox(col, row);
        Restore(col, row, saved.cells[i]);
        if (i < saved.numbers.size() && !grid.Object(col, row)) grid.SetObjectNumber(col, row, saved.numbers[i]);
    }
}

TSavedRows URActGrid::SaveRows() const
{
    const TGrid& grid = Grid();
    TSavedRows saved;
    // The last row is left out, being the spare one for new entries. With 2 fixed rows and 6 in
    // all, rows 2, 3 and 4 are saved.
    const int last = grid.AllRowCount() - 1;
    for (int row = grid.FixedRows(); row < last; ++row) {
        saved.spans[row] = grid.IsNode(row) ? grid.NodeSpan(row) : -1;
        saved.rows.push_back(SaveRow(row));
    }
    return saved;
}

void URActGrid::PutRows(const TSavedRows& saved) const
{
    TGrid& grid = Grid();
    // Groups are opened before the rows are cleared and rebuilt, so the rebuilding starts from a
    // grid with no closed node.
    grid.ExpandAll();
    Mng().ClearRows();
    const int fixedRows = grid.FixedRows();
    const int count = static_cast<int>(saved.rows.size());
    // One more than the saved rows, for the spare last row: 2 fixed and 3 saved rows make 6.
    grid.SetRowCount(fixedRows + count + 1);
    for (int r = 0; r < count; ++r) {
        const int row = fixedRows + r;
        const auto span = saved.spans.find(row);
        if (span != saved.spans.end() && span->second > 0) grid.AddNode(row, span->second);
        // The row object must exist before PutRow, which hands it the saved engine object, and the
        // default cells must come first so that the saved ones replace them.
        Mng().CreateRowObject(row);
        Mng().InitRowCells(row);
        PutRow(row, saved.rows[static_cast<std::size_t>(r)]);
        Mng().UpdateRow(row);
    }
    // The spare row has no saved values and gets its default cells only. The headers and the
    // caption follow once, after the rows are complete.
    Mng().InitRowCells(grid.AllRowCount() - 1);
    Mng().UpdateRowHeader();
    Mng().UpdateCaption();
}

std::string URActGrid::Title() const { return mng_.GetTitle(); }

int URActGrid::ActionImage(int kind) const
{
    const TAction* action = mng_.GetAction(static_cast<std::uint8_t>(kind));
    return action ? action->ImageIndex() : -1;
}

// Editing a cell.

URActEditCell::URActEditCell(GridMng& mng, int col, int row)
    : URActGrid(mng), oldText_(Host().EditRecord().editText), newText_(SavedText(col, row)), row_(row), col_(col)
{
}

// Serves both directions; only the text differs. The box test is made before the text is written,
// and a check box cell skips the checks that follow a typed edit.
void URActEditCell::Put(const std::string& text)
{
    Step step(Host());
    TGrid& grid = Grid();
    const bool box = grid.HasCheckBox(col_, row_);
    Restore(col_, row_, text);
    if (!box) {
        // Checked as the edit itself was: the cells whose checks read this
        // one lose or regain their alarms with it.
        Mng().UpdateEditedCell(col_, row_);
        Mng().UpdateRowHeader();
        Mng().UpdateCaption();
    }
    Modified();
    Host().ShowTaskPage();
    grid.ScrollInView(col_, row_);
    grid.SetCurrentCell(col_, row_);
}

// The old text comes from the host's edit record and the new one from the cell itself, both read
// in the constructor, so the step must be made after the edit and before the next one.
void URActEditCell::Undo() { Put(oldText_); }
void URActEditCell::Redo() { Put(newText_); }

std::string URActEditCell::GetText()
{
    return Text(GridUndoFormat(1), Title(), Mng().GetColName(static_cast<std::uint8_t>(col_)), oldText_, newText_);
}

// Moving a row.

URActMoveRow::URActMoveRow(GridMng& mng, int row, bool up, int target)
    : URActGrid(mng), up_(up), row_(row), target_(target != 0 ? target : (up ? row - 1 : row + 1))
{
}

void URActMoveRow::Undo()
{
    Step step(Host());
    Host().ShowTaskPage();
    // Starts from where the row ended up and goes the opposite way. Row 7 moved up without a given
    // target has target 6, so Undo moves row 6 down and Redo moves row 7 up.
    Mng().DoMoveRow(target_, !up_, 0);
    Modified();
}

void URActMoveRow::Redo()
{
    Step step(Host());
    Host().ShowTaskPage();
    Mng().DoMoveRow(row_, up_, 0);
    Modified();
}

std::string URActMoveRow::GetText()
{
    return Text(GridUndoFormat(2), GetHintText(up_ ? 19 : 20), row_, Title());
}

// Opening or closing a group node.

URActNode::URActNode(GridMng& mng, int row, bool expanded) : URActGrid(mng), row_(row), expanded_(expanded) {}

// Opening or closing a group changes only the view, so the task is not reported as modified.
void URActNode::Set(bool expanded)
{
    Step step(Host());
    Host().ShowTaskPage();
    TGrid& grid = Grid();
    grid.SetNodeExpanded(row_, expanded);
    grid.ScrollInView(grid.CurrentCol(), row_);
}

void URActNode::Undo() { Set(!expanded_); }
void URActNode::Redo() { Set(expanded_); }

std::string URActNode::GetText() { return Text(GridUndoFormat(3), row_, Title()); }

// Showing or hiding the advanced columns: the grid's action switches them
// either way.

URActAdv::URActAdv(GridMng& mng) : URActGrid(mng) {}

void URActAdv::Undo()
{
    Step step(Host());
    Host().ShowTaskPage();
    if (TAction* action = Mng().GetAction(0)) Mng().DoAction(action);
}

int URActAdv::GetImageIndex() const { return ActionImage(0); }

std::string URActAdv::GetText() { return Text(GridUndoFormat(4), Title()); }

// Inserting a row.

URActInsert::URActInsert(GridMng& mng, int position, int newRow) : URActGrid(mng), position_(position), newRow_(newRow)
{
}

void URActInsert::Undo()
{
    Step step(Host());
    Host().ShowTaskPage();
    // The row is saved just before it goes, with the values it holds by then, so Redo can bring
    // them back. The fixed rows and the spare last row are not saved.
    if (newRow_ >= Grid().FixedRows() && newRow_ < Grid().AllRowCount() - 1) {
        saved_ = SaveRow(newRow_);
        hasSaved_ = true;
    }
    DeleteRow(newRow_);
    Modified();
}

void URActInsert::Redo()
{
    Step step(Host());
    Host().ShowTaskPage();
    // The insert brings a row with default values, which the saved ones then replace. The caption
    // is updated last because it would otherwise still count the defaults.
    InsertRow(position_);
    if (hasSaved_ && newRow_ >= Grid().FixedRows() && newRow_ < Grid().AllRowCount() - 1) {
        PutRow(newRow_, saved_);
        Mng().UpdateRow(newRow_);
        Mng().UpdateCaption();
    }
    Modified();
}

int URActInsert::GetImageIndex() const { return ActionImage(1); }

std::string URActInsert::GetText()
{
    // Shown counting from 1 without the fixed rows: position 4 under 2 fixed rows reads as row 3.
    return Text(GridUndoFormat(5), position_ - Grid().FixedRows() + 1, Title());
}

// Dropping an object.

URActDrop::URActDrop(GridMng& mng, int row, Ptr<Root> object) : URActInsert(mng, row, row), object_(std::move(object))
{
}

void URActDrop::Redo()
{
    Step step(Host());
    Host().ShowTaskPage();
    // DropObject takes its argument by non-const reference and may change it, so it gets a local
    // pointer and object_ stays for the next Redo.
    Ptr<Root> object = object_;
    Mng().DropObject(object);
    Modified();
}

// Cloning a row.

URActClone::URActClone(GridMng& mng, int sourceRow, int newRow)
    : URActGrid(mng), sourceRow_(sourceRow), newRow_(newRow)
{
}

void URActClone::Undo()
{
    Step step(Host());
    Host().ShowTaskPage();
    // Nothing is saved here, since Redo clones the source row again. That works because the source
    // is then back in the state it was cloned from, and the copy must land on newRow_ once more.
    DeleteRow(newRow_);
    Modified();
}

void URActClone::Redo()
{
    Step step(Host());
    Host().ShowTaskPage();
    Mng().CloneRow(sourceRow_);
    Mng().UpdateCaption();
    Modified();
}

int URActClone::GetImageIndex() const { return ActionImage(5); }

std::string URActClone::GetText() { return Text(kCloneValues, sourceRow_ - Grid().FixedRows() + 1, Title()); }

// Deleting a row.

URActDelete::URActDelete(GridMng& mng, int row, int reinsertRow, int offset)
    : URActGrid(mng), row_(row), reinsertRow_(reinsertRow), offset_(offset), saved_(SaveRow(row))
{
}

void URActDelete::Undo()
{
    Step step(Host());
    InsertRow(reinsertRow_);
    // The row may come back one place away from where it stood, and the sign of offset_ moves it
    // there. With reinsertRow_ 5 and offset_ 1 it goes down to 6, which must equal row_, as the
    // values are written there next.
    if (offset_ != 0) Mng().DoMoveRow(reinsertRow_, offset_ < 0, 0);
    PutRow(row_, saved_);
    Mng().UpdateRow(row_);
    // The insert counted the row's defaults.
    Mng().UpdateCaption();
    Modified();
    Host().ShowTaskPage();
}

void URActDelete::Redo()
{
    Step step(Host());
    Host().ShowTaskPage();
    // The values were saved in the constructor, so the step must be made while the row still
    // exists.
    DeleteRow(row_);
    Modified();
}

int URActDelete::GetImageIndex() const { return ActionImage(2); }

std::string URActDelete::GetText() { return Text(GridUndoFormat(6), row_ - Grid().FixedRows() + 1, Title()); }

// Clearing the grid.

URActClear::URActClear(GridMng& mng) : URActGrid(mng), saved_(SaveRows()) {}

void URActClear::Undo()
{
    Step step(Host());
    // The rows were copied when the step was made, which must therefore happen before the grid is
    // cleared.
    PutRows(saved_);
    Modified();
    Host().ShowTaskPage();
}

void URActClear::Redo()
{
    Step step(Host());
    Mng().ClearRows();
    Modified();
    Host().ShowTaskPage();
}

int URActClear::GetImageIndex() const { return ActionImage(3); }

std::string URActClear::GetText() { return Text(GridUndoFormat(7), Title()); }

// Sorting the rows.

URActSort::URActSort(GridMng& mng, int col, std::vector<int> order) : URActGrid(mng), col_(col), order_(std::move(order))
{
}

// Entry k of from names the row, by its place before the call, that has to stand at place k.
// Places fill from the top, and now follows each move. For {2, 0, 1} the third row moves to the
// top, and the other two are then already right.
void URActSort::Arrange(const std::vector<int>& from)
{
    TGrid& grid = Grid();
    const int first = grid.FixedRows();
    const int count = static_cast<int>(from.size());
    // Does nothing when the grid has fewer data rows than the order; the spare last row does not
    // count as one.
    if (first + count > grid.AllRowCount() - 1) return;
    // now[p]: which row of the arrangement's numbering stands at p.
    std::vector<int> now(from.size());
    std::iota(now.begin(), now.end(), 0);
    for (int k = 0; k < count; ++k) {
        const auto at = std::find(now.begin() + k, now.end(), from[static_cast<std::size_t>(k)]);
        if (at == now.end()) return;
        const int p = static_cast<int>(at - now.begin());
        if (p == k) continue;
        grid.MoveRow(first + p, first + k);
        // Repeats the move in the bookkeeping: the found row goes to k and those between shift
        // down by one.
        std::rotate(now.begin() + k, at, at + 1);
    }
}

void URActSort::Undo()
{
    Step step(Host());
    Host().ShowTaskPage();
    // Builds the inverse order: {2, 0, 1} gives {1, 2, 0}. The entries serve as indexes, so order_
    // must hold each number from 0 to its size less 1 exactly once.
    std::vector<int> back(order_.size());
    for (std::size_t i = 0; i < order_.size(); ++i) back[static_cast<std::size_t>(order_[i])] = static_cast<int>(i);
    Arrange(back);
    Mng().UpdateRowHeader();
    Modified();
}

void URActSort::Redo()
{
    Step step(Host());
    Host().ShowTaskPage();
    Arrange(order_);
    Mng().UpdateRowHeader();
    Modified();
}

std::string URActSort::GetText()
{
    return Text(GridUndoFormat(9), Title(), Mng().GetColName(static_cast<std::uint8_t>(col_)));
}

// Replacing the rows.

URActReplace::URActReplace(GridMng& mng) : URActGrid(mng), before_(SaveRows()) {}

void URActReplace::Undo()
{
    Step step(Host());
    Host().ShowTaskPage();
    // The new rows are taken here because the step is made before they arrive, when only the old
    // ones can be saved. Redo depends on this, so it must follow an Undo; without one, after_ is
    // empty and the grid would be emptied.
    after_ = SaveRows();
    PutRows(before_);
    Modified();
}

void URActReplace::Redo()
{
    Step step(Host());
    Host().ShowTaskPage();
    PutRows(after_);
    Modified();
}

std::string URActReplace::GetText() { return Text(GridUndoFormat(10), Title()); }
