#pragma once
// The items grid: one data row per item of the job, in the job's order,
// between the two header rows and the new-item row. The grid is the working
// copy; the job's items take its values only at StoreToTask.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "app/grids/gmng.h"
#include "app/grids/itm_columns.h"
#include "model/item_if.h"

// The row object of an items row: the row's item, shared with the job's list.
class ItmObject : public GrdObject {
public:
    explicit ItmObject(Ptr<KESL::Q6D::IItem3d> rowItem) : item(std::move(rowItem)) {}

    Ptr<Root> EngineObject() const override { return DynamicCast<Root>(item); }
    bool SetEngineObject(const Ptr<Root>& object) override
    {
        Ptr<KESL::Q6D::IItem3d> typed = DynamicCast<KESL::Q6D::IItem3d>(object);
        if (!typed) return false;
        item = std::move(typed);
        return true;
    }

    Ptr<KESL::Q6D::IItem3d> item;
};

class GridMngItems : public GridMng {
public:
    static constexpr int kFirstAdvanced = icHFixed;
    static constexpr int kColumns = icHPress + 1;

    // Lays out the grid (the settings of its component included), takes the
    // current language's column texts and fills the rows from the job.
    GridMngItems(IGridHost& host, Ptr<KESL::Q6D::Objective> job, TGrid& grid, IGridPanel* panel = nullptr);

    std::uint16_t GetGridMask() const override { return kMaskItm; }
    std::string GetGridId() const override { return "itm"; }
    std::string GetTitle() const override;
    ObjGridColDescr* GetColDescr(std::uint8_t key) override;
    std::string GetColName(std::uint8_t key) override;
    bool GetDataRange(int& firstRow, int& endRow, int& firstCol, int& endCol, int& groupWidth) override;
    bool IsDataRow(int realRow) override;
    std::uint32_t GetTotalQuantity() override { return static_cast<std::uint32_t>(totalQuantity); }

    void InitRowCells(int row) override;
    // A new job item in a new grid row at the position; the job's list
    // takes it at the next StoreToTask.
    int InsertRow(int row, bool refreshHeader) override;
    void BuildGroupHeader(int span) override;
    void CreateRowObject(int row) override;
    // The source row's cells (check states included, also of cells that lost
    // their box) into the target row and its item.
    void CopyRow(int sourceRow, int targetRow) override;

    // Editing. Rows are real rows in IsCellActive, displayed rows in the
    // grid's events.
    bool IsCellActive(int col, int row) override;
    void OnGetEditorType(int col, int row, TEditorType& type) override;
    void OnGetCellColor(int col, int row, TGridDrawState state, TGridBrush& brush, TGridFont& font) override;
    // A value entered into the new-item row makes it a data row of a new
    // item, one undo step, and a new empty new-item row follows.
    void OnEditingDone(int col, int row) override;
    void OnCheckBoxClick(int col, int row, bool state) override;
    void OnCanInsertRow(int row, bool& allow, int flag) override;
    void OnCanDeleteRow(int row, bool& allow, int flag) override;
    // Swaps a real row with its neighbour of the same kind (plain rows, or
    // rows of one open group); the neighbour's index.
    int DoMoveRow(int row, bool up, int target) override;

    TAction* GetAction(std::uint8_t kind) override;
    void DoAction(TAction* action) override;
    void OnKeyDown(std::uint16_t& key, TShiftState shift) override;
    void OnAnchorClick(int row, int col, const std::string& link) override;
    void OnAnchorHint(int row, int col, std::string& link) override;
    void OnPanelAnchorHint(std::string& link) override;
    void OnPanelAnchorClick(std::string& link) override;

    void UpdateRowHeader() override;
    // Sums the correct rows into the panel's caption; a row whose numbers do
    // not read counts as incorrect.
    void UpdateCaption() override;
    bool IsAdvanced() override;
    void ShowAdvanced(bool show) override;
    void CollectTexts(TextContainer& texts) override;
    void ApplyTexts(TextContainer& texts) override;
    void CheckAlarmedCell(int col, int row) override;

    // One cell or row between the grid and the row's item; rows without an
    // item are left alone. A cell whose value cannot be read stops only its
    // own transfer.
    void LoadCell(int col, int row, bool refreshHeader);
    void StoreCell(int col, int row);
    void LoadRow(int row, bool refreshHeader);
    void StoreRow(int row);

    // Range checks: a failed cell gets its column's bit in the row object and
    // the column's alarm as its comment.
    void UpdateRow(int realRow) override;
    void UpdateCell(int col, int row, bool refreshHeader) override;

    void StoreToTask() override;
    void LoadFromTask() override;
    // The job's items are replaced by new ones made from the table's rows.
    void ImportRows(const MngDataTab& rows) override;

    // The header check boxes over the pressure and the direction columns to
    // and from the job's algorithm.
    void StoreFeatures();
    void LoadFeatures();
    void OnOtherGridCheck(std::uint8_t& feature, bool state, std::int32_t value) override;

    // The row's object when it is an items row, else null.
    ItmObject* RowObject(int row) const;
    // Every row's fit marks anew against the vehicles as they are now; the
    // vehicles changed.
    void CheckFits();

    // What a bulk rewrite of the rows saves and puts back: the painting the
    // host suspended for it, the contracted node rows, and whether the
    // advanced columns were hidden (they are shown meanwhile).
    struct GridState {
        std::uint16_t suspended = 0;
        std::map<int, bool> nodes;
        bool advancedHidden = false;
    };

protected:
    // The sum of quantities counted by the last caption update.
    std::int32_t totalQuantity = 0;

private:
    class BulkUpdate;

    // Checks one cell without rebuilding the row header; false when the row
    // is no items row.
    bool CheckCell(int col, int row);
    void CheckRow(int row);
    // Marks the Length cell of a unit that fits no vehicle of the job in any
    // allowed orientation, and the Mass cell of one heavier than every
    // vehicle that fits it may carry; the row stays correct.
    void CheckFit(int row);
    void CheckFit(int row, const Ptr<KESL::Q6D::VehicleList>& vehicles);
    // The vehicles a unit must fit: the table's as shown, else the job's.
    Ptr<KESL::Q6D::VehicleList> FitVehicles() const;
    // A check-box column's state: the box's, or the kept copy while the
    // cell has no box.
    bool CheckState(int col, int row) const;
    void SetCheckState(int col, int row, bool checked);
    void ShowColour(int row, std::uint32_t colour);
    // The colours the items rows show, but for one row.
    std::set<std::uint32_t> UsedColours(int exceptRow) const;
    // A new item for a row, in a colour no other row of the table shows.
    Ptr<KESL::Q6D::IItem3d> NewRowItem(int row);
    // Shows or hides the advanced columns, the action (when there is one)
    // following and recording the switch.
    void ToggleAdvanced(TAction* action);
    // A typed number shown as loaded numbers show, each face's of a press.
    void ShowInFormat(int col, int row);
    // The text LoadCell writes for a decimal value of the column.
    std::string LoadedFloatText(const ObjGridColDescr& descr, double value) const;
};
