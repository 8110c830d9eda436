#pragma once
// The vehicles grid: one row per vehicle of the task, columns 3 to 18 as the
// vehicles column table gives them (10 to 18, doors and axles, hidden until
// asked for). The grid is the working copy: cells are written from the
// vehicles when rows are loaded or made, and read back into them only when
// the grid is stored into the job, a row is copied or a table imported.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/grids/gmng.h"
#include "app/grids/veh_columns.h"
#include "model/vehicle_if.h"
#include "model/vehicle_list.h"

// The row object of a vehicle row; freeing it releases the vehicle.
class VehObject : public GrdObject {
public:
    explicit VehObject(Ptr<KESL::Q6D::IVehicle> v) : vehicle(std::move(v)) {}

    Ptr<Root> EngineObject() const override { return DynamicCast<Root>(vehicle); }
    bool SetEngineObject(const Ptr<Root>& object) override
    {
        Ptr<KESL::Q6D::IVehicle> typed = DynamicCast<KESL::Q6D::IVehicle>(object);
        if (!typed) return false;
        vehicle = std::move(typed);
        return true;
    }

    Ptr<KESL::Q6D::IVehicle> vehicle;
};

class GridMngVehicles : public GridMng {
public:
    static constexpr int kColCount = 19;
    static constexpr int kFirstAdvanced = 10;
    static constexpr int kBasicCols = 6;

    // Lays the grid out and loads the job's vehicles into it.
    GridMngVehicles(IGridHost& host, Ptr<KESL::Q6D::Objective> job, TGrid& grid, IGridPanel* panel = nullptr);
    ~GridMngVehicles() override;

    std::uint16_t GetGridMask() const override { return kMaskVeh; }
    // -1 (all bits) while a counted row is unlimited.
    std::uint32_t GetTotalQuantity() override { return static_cast<std::uint32_t>(totalQuantity); }
    TAction* GetAction(std::uint8_t kind) override;
    ObjGridColDescr* GetColDescr(std::uint8_t key) override;
    std::string GetGridId() const override { return "veh"; }
    std::string GetTitle() const override;
    std::string GetColName(std::uint8_t key) override;
    void CreateRowObject(int row) override;

    void LoadFromTask() override;
    void StoreToTask() override;
    void ImportRows(const MngDataTab& rows) override;

    bool GetDataRange(int& firstRow, int& endRow, int& firstCol, int& endCol, int& groupWidth) override;
    // The kind column travels as its number 0 to 4 (-100 for a text that
    // names no kind).
    std::string GetCellValue(int realRow, int col) override;
    int SetCellValue(int realRow, int col, const std::string& text, int flag) override;

    int InsertRow(int row, bool flag) override;
    // The target takes the source's cells, then its vehicle their values.
    void CopyRow(int sourceRow, int targetRow) override;

    // Rows change only through these; the grid's own insert and delete are
    // always refused.
    void OnCanInsertRow(int row, bool& allow, int flag) override;
    void OnCanDeleteRow(int row, bool& allow, int flag) override;
    // One place up or down among the data rows; the row's new index.
    int DoMoveRow(int row, bool up, int target) override;
    void OnKeyDown(std::uint16_t& key, TShiftState shift) override;
    // Catalogue entries are taken, as a copy of their vehicle.
    void DragOver(TDragForGridObject* source, bool& accept) override;
    void DragDrop(TDragForGridObject* source) override;
    void DropObject(Ptr<Root>& object) override;
    // Sorting by the row header, the name or the door width is refused.
    void OnCanSort(int col, bool& allow) override;

    void CollectTexts(TextContainer& texts) override;
    void ApplyTexts(TextContainer& texts) override;
    void CheckAlarmedCell(int col, int row) override;
    // Sums the correct rows into the panel's caption; without a panel
    // nothing changes.
    void UpdateCaption() override;
    // The kind cells in the current language's kind names.
    void TranslateKindCells();
    void OnAnchorHint(int row, int col, std::string& link) override;
    void OnAnchorClick(int row, int col, const std::string& link) override;
    void OnPanelAnchorHint(std::string& link) override;
    void OnPanelAnchorClick(std::string& link) override;

    // Which cells take part follows the row's kind cell (not its vehicle)
    // and the header boxes over Tonnage and the axle columns.
    bool IsCellActive(int col, int row) override;
    void OnGetEditorType(int col, int row, TEditorType& type) override;
    // Typing into the last row makes a vehicle of it.
    void OnEditingDone(int col, int row) override;
    // Checks set the cell's alarm and the row's mask bit; a numeric cell
    // whose text is no number fails with the conversion alarm.
    void UpdateCell(int col, int row, bool refreshHeader) override;
    void UpdateRow(int realRow) override;
    // Length and the axle positions check each other, and an empty axle
    // load the axle's limit.
    void UpdateEditedCell(int col, int row) override;
    void UpdateRowHeader() override;
    // The image of the kind in the row's kind cell; 0 for no kind.
    int RowKindImage(int row) const;

    // Row 1 holds the tonnage box over column 9 and the axles box over the
    // merged axle columns.
    void BuildGroupHeader(int span) override;
    void OnCheckBoxClick(int col, int row, bool state) override;
    void OnOtherGridCheck(std::uint8_t& feature, bool state, std::int32_t value) override;
    // The door and axle columns, shown and hidden as one.
    bool IsAdvanced() override;
    void ShowAdvanced(bool show) override;
    void DoAction(TAction* action) override;

    // The name of the next new vehicle; every call uses up a number.
    std::string NewRowName();

    // Cells from the row's vehicle, and back. Rows without a vehicle are
    // left alone; a cell that does not read is skipped.
    void ShowRow(int row, bool refresh);
    void ShowCell(int col, int row, bool refresh);
    void StoreRow(int row);
    void StoreCell(int col, int row);

    // The header check boxes to and from the job's algorithm.
    virtual void LoadHeaderChecks();
    virtual void StoreHeaderChecks();

    // The row's vehicle, or null.
    Ptr<KESL::Q6D::IVehicle> RowVehicle(int row) const;
    // Copies of the rows' vehicles with the values their cells hold now,
    // in row order; the rows' own vehicles and the job stay as they are.
    Ptr<KESL::Q6D::VehicleList> ShownVehicles();

    std::int32_t totalQuantity = 0;
    std::int32_t newCounter = 0;
    // The kind names the kind cells were written in, so a language switch
    // can write each cell's kind in the new one.
    std::vector<std::string> shownKindTexts;

private:
    VehObject* RowObject(int row) const;
    // Clears the data rows; false when there is no task to fill them from.
    bool ResetRows();
    void StoreCellValue(int col, int row, VehObject& object);
    // Validates one cell without rewriting the row headers.
    void CheckCell(int col, int row);
    void CheckRow(int row);
    // Length less the back axle position falls short of the front one;
    // false while one of the three is no number.
    bool AxlesCross(int row) const;
};
