#pragma once
// The grid manager base: what ties one task grid to the calculation job. A
// manager fills its grid from the job and writes it back, keeps one row
// object per data row, answers the grid's events (which the main window
// routes to it), records the user's edits and lays out its panel with a
// column of speed buttons for the table's actions. It reaches the main
// window only through IGridHost and its panel only through IGridPanel, so
// managers run in tests without either.
//
// Rows: the grid's events give displayed rows; every operation that an
// event calls turns its row into the real row before it touches a cell or
// tests a row number, and everything else (cells, the edit-start record,
// what the recording operations hand on) speaks of real rows, so that a
// node contracted meanwhile never shifts an edit into another row.
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "app/grids/col_descr.h"
#include "app/grids/grid_objects.h"
#include "app/lang/lang_text.h"
#include "app/platform/grid/grid.h"
#include "core/root.h"
#include "job/objective.h"

class TAction;
class TActionList;
class URManager;
class GridMng;

// One row of a spreadsheet import: grid column number to the trimmed text of
// its cell; and the rows of all sheets in sheet and row order.
using MngDataRow = std::map<int, std::string>;
using MngDataTab = std::list<MngDataRow>;

// A point in the grid's client coordinates.
struct TGridPoint {
    int x = 0;
    int y = 0;
};

// The cell whose edit began last and its text at that moment (real row).
struct TGridEditRecord {
    TGrid* editGrid = nullptr;
    int editCol = 0;
    int editRow = 0;
    std::string editText;
};

// The main window's side of the managers.
class IGridHost {
public:
    virtual ~IGridHost() = default;

    // The one undo history, and whether an undo or redo step (or a language
    // switch) runs now, during which nothing is recorded.
    virtual URManager& UndoRedo() = 0;
    virtual bool UndoLock() const = 0;
    // Set by an undo or redo step around its work.
    virtual void SetUndoLock(bool lock) = 0;
    virtual TGridEditRecord& EditRecord() = 0;
    // Suspends the painting of the masked grids that paint now; the mask of
    // those it suspended.
    virtual std::uint16_t BeginGridsUpdate(std::uint16_t mask) = 0;
    virtual void EndGridsUpdate(std::uint16_t mask, bool repaint) = 0;
    // The task changed in a part: 1 algorithm settings, 2 vehicles, 3 items.
    virtual void NotifyModified(std::uint8_t kind) = 0;
    // The vehicles as the vehicles table shows them, typed values included;
    // null where the job's own vehicles stand for them.
    virtual Ptr<KESL::Q6D::VehicleList> ShownVehicles() { return {}; }
    // One table switched an algorithm feature; the other managers follow.
    virtual void NotifyOtherGrids(GridMng* sender, std::uint8_t& feature, bool state, std::int32_t value) = 0;
    // True when the help page opened.
    virtual bool ShowContextHelp(const std::string& section, const std::string& table, const std::string& key) = 0;
    virtual void ShowTaskPage() = 0;
    // The window's actions (mainActionManager).
    virtual TActionList& ActionList() = 0;
    // A drop-down entry of a grid's editor was chosen: the edit ends.
    virtual void ComboChange(TGrid& sender) = 0;
    // The items grid's colour editor: its edit link, and the colour it
    // starts from (0x00BBGGRR).
    virtual TGridEditLink* ColourEditLink() = 0;
    virtual void SetSelectorColour(TGridColour colour) = 0;
};

// A speed button beside the grid: the tool button of one action, showing
// only the action's image and following its states. Owned by the window.
class TSpeedButton {
public:
    virtual ~TSpeedButton() = default;
    virtual TAction* Action() const = 0;
    virtual void SetBounds(int left, int top, int width, int height) = 0;
    virtual void SetVisible(bool visible) = 0;
};

// The captioned panel around a grid.
class IGridPanel {
public:
    virtual ~IGridPanel() = default;

    virtual std::string Caption() const = 0;
    virtual void SetCaption(const std::string& html) = 0;
    virtual int CaptionHeight() const = 0;
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    virtual void PlaceGrid(int left, int top, int width, int height) = 0;
    // A new hidden button of the action.
    virtual TSpeedButton* CreateButton(TAction* action) = 0;
    // The size of the grid's client area, and the cell under a point of it
    // (real column and row); false where no cell is.
    virtual int GridClientWidth() const = 0;
    virtual int GridClientHeight() const = 0;
    virtual bool CellAt(TGridPoint point, int& col, int& row) const = 0;
};

class GridMng {
public:
    // Grid masks of the main window's grid updates.
    static constexpr std::uint16_t kMaskAlg = 1;
    static constexpr std::uint16_t kMaskVeh = 2;
    static constexpr std::uint16_t kMaskItm = 8;

    // The grid must outlive the manager. Without a panel the grid is not
    // laid out and gets no caption and no buttons.
    GridMng(IGridHost& host, Ptr<KESL::Q6D::Objective> job, TGrid& grid, IGridPanel* panel, std::string name);
    GridMng(const GridMng&) = delete;
    GridMng& operator=(const GridMng&) = delete;

    bool IsOwnAction(const TAction* action) const;
    TSpeedButton* FindButton(const TAction* action) const;
    // The first selected data row (rows chosen one by one first, else the
    // selection range); the placeholder row when none is.
    int FirstSelectedRow() const;
    // Whether each node row is contracted, by real row; every node is then
    // expanded. Restoring contracts the saved ones and expands the others.
    std::map<int, bool> SaveNodeStates();
    void RestoreNodeStates(const std::map<int, bool>& states);
    // Every column's width as "%d,", hidden columns included.
    std::string GetColWidthsText() const;
    void SetColWidthsText(const std::string& text);
    // Where a real row stands among the groups: 1 a closed group row, 2 an
    // open one, 3 a row inside an open group, 0 a row in no open group.
    int RowNodeKind(int row) const;

    // 1
    virtual ~GridMng();
    // 2: the manager's bit in the grid masks.
    virtual std::uint16_t GetGridMask() const = 0;
    // 3
    virtual std::uint32_t GetTotalQuantity();
    // 4: the nearest node row at or above a real row, up to row 1; 0 for none.
    virtual int FindNodeRow(int row);
    // 5: kinds 0 show or hide advanced columns, 1 new row, 2 delete row,
    // 3 clear table, 4 set as default, 5 clone row.
    virtual TAction* GetAction(std::uint8_t kind);
    // 6 to 10: record an edit the caller made (real rows).
    virtual void DoShowAdvanced();
    virtual void DoInsertRow(int position, int newRow);
    virtual void DoCloneRow(int sourceRow, int newRow);
    virtual void DoDeleteRows(int row, int reinsertRow, int offset);
    virtual void DoClear();
    // 11
    virtual ObjGridColDescr* GetColDescr(std::uint8_t key);
    // 12, 13: the table's texts in the language store.
    virtual void CollectTexts(TextContainer& texts);
    virtual void ApplyTexts(TextContainer& texts);
    // 14, 15
    virtual void CreateRowObject(int row);
    virtual void InitRowCells(int row);
    // 16: the table's key among the "tables" texts and in the help.
    virtual std::string GetGridId() const = 0;
    // 17, 18
    virtual std::string GetTitle() const;
    virtual std::string GetColName(std::uint8_t key);
    // 19
    virtual int DoMoveRow(int row, bool up, int target);
    // 20 to 24
    virtual void UpdateCaption();
    virtual void ClearRows();
    virtual void StoreToTask();
    virtual void LoadFromTask();
    virtual void ImportRows(const MngDataTab& rows);
    // 25: no data row flags a failed cell.
    virtual bool IsCorrect();
    // 26 to 28
    virtual void UpdateRow(int realRow);
    virtual void UpdateCell(int col, int row, bool refreshHeader);
    virtual void UpdateRowHeader();
    // A cell's text changed (an edit, or its undo or redo): the cell is
    // checked again, and so is every cell of the row whose check reads it,
    // so that the row's alarms always follow its values.
    virtual void UpdateEditedCell(int col, int row);
    // The first cell that holds an incorrect value (real row), rows from
    // the top and columns from the left; false when there is none.
    virtual bool FirstIncorrectCell(int& col, int& row);
    // What the user calls a cell (real row) in a message: its column's name.
    virtual std::string CellName(int col, int row);
    // An alarm's words are those of the language its check ran in: after a
    // switch or an edit of the texts every alarmed cell is checked again,
    // its text left as it stands, so its tip and a refused Run say it in the
    // language now current.
    void CheckAlarmsAgain();
    // One alarmed cell (real row) checked again as CheckAlarmsAgain asks;
    // nothing for a table whose cells carry no alarms.
    virtual void CheckAlarmedCell(int col, int row);
    // 29: the colours of an event's (displayed) cell.
    virtual void OnGetCellColor(int col, int row, TGridDrawState state, TGridBrush& brush, TGridFont& font);
    // 30: an editor opens on an event's cell.
    virtual void OnGetEditorType(int col, int row, TEditorType& type);
    // 31: the edit of a cell (real row, as the edit-start record holds it)
    // ended.
    virtual void OnEditingDone(int col, int row);
    // 32, 33: node events (displayed and real row).
    virtual void ToggleNode(int row, int realRow, bool expanded);
    virtual void BeforeToggleNode(int row, int realRow, bool& allow);
    // 34
    virtual void ShowContextHelp(TGridPoint point);
    // 35, 36
    virtual bool IsAdvanced();
    virtual void ShowAdvanced(bool show);
    // 37: a cell (real row) is off when the header check box above its
    // column is cleared.
    virtual bool IsCellActive(int col, int row);
    // 38, 39
    virtual bool GetDataRange(int& firstRow, int& endRow, int& firstCol, int& endCol, int& groupWidth);
    virtual bool IsDataRow(int realRow);
    // 40, 41: cells as texts for the spreadsheet exchange; a check box
    // reads "1" or "0". Setting into the placeholder asks for a new row first.
    virtual std::string GetCellValue(int realRow, int col);
    virtual int SetCellValue(int realRow, int col, const std::string& text, int flag);
    // 42
    virtual void OnOtherGridCheck(std::uint8_t& feature, bool state, std::int32_t value);
    // 43: the group caption over span columns of row 1.
    virtual void BuildGroupHeader(int span);
    // The group caption's text in the current language.
    void ShowGroupHeaderText();
    // 44
    virtual void DoAction(TAction* action);
    // 45 to 58: grid and panel events; rows are displayed rows.
    virtual void OnKeyDown(std::uint16_t& key, TShiftState shift);
    virtual void OnAnchorHint(int row, int col, std::string& link);
    virtual void OnPanelAnchorHint(std::string& link);
    virtual void OnPanelAnchorClick(std::string& link);
    virtual void OnCheckBoxClick(int col, int row, bool state);
    virtual void OnRadioClick(int col, int row);
    virtual void OnCanClickCell(int row, int col, bool& allow);
    virtual void OnCanSort(int col, bool& allow);
    // Editing done for every cell of a rectangle (real rows).
    virtual void EditCells(const TGridRect& rect);
    virtual void OnClickSort(int col);
    virtual void OnCanDeleteRow(int row, bool& allow, int flag);
    virtual void OnCanInsertRow(int row, bool& allow, int flag);
    virtual void OnAnchorClick(int row, int col, const std::string& link);
    virtual void OnPanelResize();
    // 59 to 61: drags from the task-database tree; null for any other drag.
    virtual void DragDrop(TDragForGridObject* source);
    virtual void DropObject(Ptr<Root>& object);
    virtual void DragOver(TDragForGridObject* source, bool& accept);
    // 62: a copy of a real row above it, renamed.
    virtual void CloneRow(int row);
    // 63: a new data row at a real row, with its row object; the row it has,
    // 0 when none was inserted.
    virtual int InsertRow(int row, bool flag) = 0;
    // 64
    virtual void CopyRow(int sourceRow, int targetRow);

    // The name a clone of a row named so gets.
    static std::string CloneName(const std::string& name);

    // The part of the task the table edits (1 algorithm settings, 2
    // vehicles, 3 items; 0 for another mask).
    std::uint8_t TaskPart() const;
    // The caption follows the rows, and the task's part is modified.
    void NotifyChanged();
    // Records a drop as an insert whose redo drops the same object again.
    void DoDropRow(int row, const Ptr<Root>& object);
    // Records that the data rows are about to be replaced as a whole (an
    // import): saves them, and they come back on undo.
    void DoReplaceRows();
    // What ImportRows put in place of an imported text the cell has no
    // value for (an unknown kind, a box that is neither 0 nor 1), one line
    // each, in row order; emptied as each import starts.
    std::vector<std::string> importRepairs;
    void NoteImportRepair(int realRow, int col, const std::string& given, const std::string& taken);

    TGrid& grid;
    Ptr<KESL::Q6D::Objective> job;
    std::vector<TSpeedButton*> buttons;
    // The category of the table's actions: "AlgSettings", "Items", "Vehicles".
    std::string name;
    // Set by the subclasses while their editing done runs.
    bool inEditingDone = false;

protected:
    IGridHost& Host() const { return host_; }
    IGridPanel* Panel() const { return panel_; }
    // The width the grid takes in its panel, beside the speed buttons.
    int GridWidthInPanel() const;
    // The host's action of that name, or null.
    TAction* FindAction(const char* actionName) const;
    // Deletes the row object of a real row and clears its slot.
    void DeleteRowObject(int row);
    // The displayed row of a real one, the contracted groups hiding it
    // expanded first.
    int ShownRow(int realRow);

    // What the tables with a new row last share. The row operations do the
    // work themselves and answer that the grid may not (rows of the events
    // are displayed rows): an insert at the row, recorded; a delete of a
    // data row with its row object, recorded.
    void InsertRecorded(int row, bool& allow, int flag);
    void DeleteRecorded(int row, bool& allow);
    // Swaps a real row with its neighbour (the caller has checked that it
    // may), the advanced columns from firstAdvanced shown meanwhile and the
    // selected column kept; records the move.
    void SwapWithNeighbour(int row, bool up, int firstAdvanced);
    // Shift with an arrow: Left hides and Right shows the advanced columns,
    // Up and Down move the current row; the key is consumed. False, and the
    // key kept, for any other key.
    bool ShiftArrowKey(std::uint16_t& key, TShiftState shift);
    // The links of a row: "up" and "down" move it, "alarm" of column 1
    // selects its first incorrect cell (the advanced columns shown first
    // when that cell is hidden).
    void RowLinkClick(int row, int col, const std::string& link);
    // The hint of a row's alarm link (displayed row): hint 10 while a cell
    // is incorrect, else what the first warned cell's alarm says.
    std::string RowAlarmHint(int row);
    // The caption's link: the first incorrect row's link of column 1.
    void FirstIncorrectRowClick(std::string& link);
    // The data rows' order before a sort the manager allows; the sort is
    // recorded after it, by its rows' objects.
    void RememberRowOrder();
    void RecordSort(int col);
    // The column texts by the columns' keys, between the descriptors and
    // the language; an element the container lacks leaves its column.
    void CollectColumnTexts(TextContainer& texts);
    void ApplyColumnTexts(TextContainer& texts);
    // Rewrites the title row from the descriptors (title, width, the hint as
    // a comment of the colour) and the new row's label, the advanced columns
    // from firstAdvanced shown meanwhile.
    void ShowColumnTitles(int firstAdvanced, TGridColour commentColour);
    // The last row's columns 0 to 2 merged under the translated "new".
    void WriteNewRowLabel();

private:
    // The undo actions reach the host through their manager.
    friend class URActGrid;

    IGridHost& host_;
    IGridPanel* panel_;
    std::vector<const TGridObject*> rowOrder_;
};
