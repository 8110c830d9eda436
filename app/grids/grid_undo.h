#pragma once
// The undoable edits of the task grids: each recorded edit of a grid is one
// of these actions in the main window's history. An action takes its edit
// back and applies it again by writing cells and by calling the same manager
// operations that the user's commands call, with the host's undo lock set so
// that those operations record nothing of their own. Actions hold real rows
// and columns, never references to rows: the history's order gives the grid
// the shape an action expects.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/undo/undo_redo.h"
#include "core/root.h"

class GridMng;
class IGridHost;
class TGrid;

// The built-in format text of a grid edit's description id (1 to 7, and
// 9 and 10 for a sort and a replacing import), null for any other id.
const char* GridUndoFormat(int id);

// What a data row held: the texts of its cells from the first non-fixed
// column on (check boxes as the language's "yes" or "no"), the numbers kept
// in those cells' slots, and a copy of the engine object the row shows, so
// that every stored field comes back, shown or not.
struct TSavedRow {
    std::vector<std::string> cells;
    std::vector<std::int32_t> numbers;
    // Whether the cell held a check box: a switched-off column keeps its
    // state in the number alone.
    std::vector<bool> boxes;
    Ptr<Root> object;
};

// The data rows of a grid (the placeholder row excepted) and the node span
// of each, -1 for a row that is no node, by grid row.
struct TSavedRows {
    std::vector<TSavedRow> rows;
    std::map<int, int> spans;
};

// What the grid actions share: their manager, the text made once at its
// first request, and the frame of every undo and redo step.
class URActGrid : public URAction {
public:
    // The buffer the text is cut to, its terminating zero included.
    static constexpr std::size_t kTextRoom = 128;

protected:
    explicit URActGrid(GridMng& mng);

    GridMng& Mng() const { return mng_; }
    TGrid& Grid() const;
    IGridHost& Host() const;

    // The description's format (a language's text when it takes the values,
    // else `builtin`) filled with the values, made once and then kept.
    template <class... Values>
    std::string Text(const char* builtin, const Values&... values);

    // Sets the host's undo lock for the length of a step, also one that
    // throws.
    class Step {
    public:
        explicit Step(IGridHost& host);
        ~Step();
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        IGridHost& host_;
    };

    // The task changed in the manager's part.
    void Modified() const;
    // A grid check-box cell holds the language's "yes" or "no"; restoring one
    // sets its state, any other cell gets the text.
    std::string SavedText(int col, int row) const;
    void Restore(int col, int row, const std::string& text) const;
    // The events the actions replay speak of displayed rows; a real row that
    // a contracted node hides is shown first.
    int ShownRow(int realRow) const;
    // The manager's answer to a row event, and what the grid does when the
    // answer allows it.
    void DeleteRow(int realRow) const;
    void InsertRow(int realRow) const;
    // A data row as it is now, and put back into a row whose row object
    // the manager has made: the engine object (a fresh copy of the saved
    // one), then the cells.
    TSavedRow SaveRow(int row) const;
    void PutRow(int row, const TSavedRow& saved) const;
    // Every data row, and the grid made to hold exactly those rows again.
    TSavedRows SaveRows() const;
    void PutRows(const TSavedRows& saved) const;
    // The title of the grid and the image of its action of a kind, -1 for
    // none.
    std::string Title() const;
    int ActionImage(int kind) const;

private:
    // `builtin` gives the conversions the values take.
    static std::string FormatText(const char* builtin, const std::string* format, ...);

    GridMng& mng_;
    std::string text_;
    bool made_ = false;
};

class URActEditCell : public URActGrid {
public:
    // The old text is the edit-start record's, the new one the cell's now.
    URActEditCell(GridMng& mng, int col, int row);

    void Undo() override;
    void Redo() override;
    int GetDescId() const override { return 1; }
    int GetImageIndex() const override { return 64; }
    std::string GetText() override;

    const std::string& OldText() const { return oldText_; }
    const std::string& NewText() const { return newText_; }

private:
    void Put(const std::string& text);

    std::string oldText_;
    std::string newText_;
    int row_;
    int col_;
};

class URActMoveRow : public URActGrid {
public:
    // A target of 0 stands for the neighbouring row.
    URActMoveRow(GridMng& mng, int row, bool up, int target);

    void Undo() override;
    void Redo() override;
    int GetDescId() const override { return 2; }
    int GetImageIndex() const override { return up_ ? 51 : 50; }
    std::string GetText() override;

private:
    bool up_;
    int row_;
    int target_;
};

class URActNode : public URActGrid {
public:
    URActNode(GridMng& mng, int row, bool expanded);

    void Undo() override;
    void Redo() override;
    int GetDescId() const override { return 3; }
    int GetImageIndex() const override { return expanded_ ? 65 : 66; }
    std::string GetText() override;

private:
    void Set(bool expanded);

    int row_;
    bool expanded_;
};

class URActAdv : public URActGrid {
public:
    explicit URActAdv(GridMng& mng);

    void Undo() override;
    void Redo() override { Undo(); }
    int GetDescId() const override { return 4; }
    int GetImageIndex() const override;
    std::string GetText() override;
};

class URActInsert : public URActGrid {
public:
    URActInsert(GridMng& mng, int position, int newRow);

    void Undo() override;
    void Redo() override;
    int GetDescId() const override { return 5; }
    int GetImageIndex() const override;
    std::string GetText() override;

private:
    int position_;
    int newRow_;
    // What the row held when its insert was undone; a redo brings it back,
    // typed values included.
    TSavedRow saved_;
    bool hasSaved_ = false;
};

// A drop: undone as an insert, redone by dropping the same object again,
// so that the row comes back with the dropped values.
class URActDrop : public URActInsert {
public:
    URActDrop(GridMng& mng, int row, Ptr<Root> object);

    void Redo() override;

private:
    Ptr<Root> object_;
};

class URActClone : public URActGrid {
public:
    URActClone(GridMng& mng, int sourceRow, int newRow);

    void Undo() override;
    void Redo() override;
    int GetDescId() const override { return 8; }
    int GetImageIndex() const override;
    std::string GetText() override;

private:
    int sourceRow_;
    int newRow_;
};

class URActDelete : public URActGrid {
public:
    // Saves the row's cells from the first non-fixed column on.
    URActDelete(GridMng& mng, int row, int reinsertRow, int offset);

    void Undo() override;
    void Redo() override;
    int GetDescId() const override { return 6; }
    int GetImageIndex() const override;
    std::string GetText() override;

private:
    int row_;
    int reinsertRow_;
    int offset_;
    TSavedRow saved_;
};

class URActClear : public URActGrid {
public:
    // Saves every data row, the placeholder row excepted.
    explicit URActClear(GridMng& mng);

    void Undo() override;
    void Redo() override;
    int GetDescId() const override { return 7; }
    int GetImageIndex() const override;
    std::string GetText() override;

private:
    TSavedRows saved_;
};

// A sort of the grid's data rows by a column: the rows go back to their
// order and forth again. Row objects tell the rows apart.
class URActSort : public URActGrid {
public:
    // order[i]: where the data row now at i stood before the sort, counted
    // from the first data row.
    URActSort(GridMng& mng, int col, std::vector<int> order);

    void Undo() override;
    void Redo() override;
    int GetDescId() const override { return 9; }
    int GetImageIndex() const override { return 64; }
    std::string GetText() override;

private:
    // The data row at i takes the one now at from[i].
    void Arrange(const std::vector<int>& from);

    int col_;
    std::vector<int> order_;
};

// A manager's rows replaced as a whole (an import): the rows before it and
// after it.
class URActReplace : public URActGrid {
public:
    // Saves the rows before the replacement; call it before the rows go.
    explicit URActReplace(GridMng& mng);

    void Undo() override;
    void Redo() override;
    int GetDescId() const override { return 10; }
    int GetImageIndex() const override { return 64; }
    std::string GetText() override;

private:
    TSavedRows before_;
    TSavedRows after_;
};

namespace grid_undo_detail {
inline const char* Pass(const std::string& text) { return text.c_str(); }
inline int Pass(int value) { return value; }
}  // namespace grid_undo_detail

template <class... Values>
std::string URActGrid::Text(const char* builtin, const Values&... values)
{
    if (made_) return text_;
    // Without a history there is no description yet; nothing is kept.
    if (!Manager()) return {};
    const std::string format = URAction::GetText();
    text_ = FormatText(builtin, &format, grid_undo_detail::Pass(values)...);
    made_ = true;
    return text_;
}
