/*
 * Attaches itself to a manager's grid as its event receiver and turns each callback into a call on
 * the manager, or on the host where its state is needed. Attachment lasts as long as the object:
 * the constructor registers it and the destructor clears the receiver. The manager and the host
 * are held by reference, so both must outlive it. The grid passed with an event is ignored, as the
 * manager was fixed at construction.
 */
#pragma once
// The grid routing of the main window for tests: every event of a TGrid goes
// to one operation of its manager with the event's values, as the window
// routes them (can-delete and can-insert pass 1, editing done the cell of the
// edit-start record, web links stay with the grid).
#include "app/grids/gmng.h"

class GridMngRouting : public TGridEvents {
public:
    GridMngRouting(GridMng& mng, IGridHost& host) : mng_(mng), host_(host) { mng_.grid.SetEvents(this); }
    ~GridMngRouting() override { mng_.grid.SetEvents(nullptr); }
    // A copy's destructor would clear the grid's receiver while the first object still counts on
    // it.
    GridMngRouting(const GridMngRouting&) = delete;
    GridMngRouting& operator=(const GridMngRouting&) = delete;

    void GetEditorType(TGrid&, int col, int row, TEditorType& type) override
    {
        // The value returned here goes back to the host unchanged, so the two calls must stay
        // paired around the query.
        const std::uint16_t suspended = host_.BeginGridsUpdate(15);
        mng_.OnGetEditorType(col, row, type);
        host_.EndGridsUpdate(suspended, false);
    }
    void EditingDone(TGrid&, int, int) override
    {
        // The event's own cell is ignored here.
        const TGridEditRecord& record = host_.EditRecord();
        mng_.OnEditingDone(record.editCol, record.editRow);
    }
    void CanSort(TGrid&, int col, bool& allow) override { mng_.OnCanSort(col, allow); }
    void ClickSort(TGrid&, int col) override { mng_.OnClickSort(col); }
    void AnchorClick(TGrid&, int row, int col, const std::string& anchor, bool& autoHandle) override
    {
        if (anchor.compare(0, 4, "http") == 0) return;
        autoHandle = false;
        mng_.OnAnchorClick(row, col, anchor);
    }
    void AnchorHint(TGrid&, int row, int col, std::string& anchor) override { mng_.OnAnchorHint(row, col, anchor); }
    void CanDeleteRow(TGrid&, int row, bool& allow) override { mng_.OnCanDeleteRow(row, allow, 1); }
    void CanInsertRow(TGrid&, int row, bool& allow) override { mng_.OnCanInsertRow(row, allow, 1); }
    void KeyDown(TGrid&, std::uint16_t& key, TShiftState shift) override { mng_.OnKeyDown(key, shift); }
    void CheckBoxClick(TGrid&, int col, int row, bool state) override { mng_.OnCheckBoxClick(col, row, state); }
    void RadioClick(TGrid&, int col, int row, int) override { mng_.OnRadioClick(col, row); }
    void BeforeExpandNode(TGrid&, int row, int realRow, bool& allow) override
    {
        mng_.BeforeToggleNode(row, realRow, allow);
    }
    void ExpandNode(TGrid&, int row, int realRow) override { mng_.ToggleNode(row, realRow, true); }
    void BeforeContractNode(TGrid&, int row, int realRow, bool& allow) override
    {
        mng_.BeforeToggleNode(row, realRow, allow);
    }
    void ContractNode(TGrid&, int row, int realRow) override { mng_.ToggleNode(row, realRow, false); }
    void CanClickCell(TGrid&, int row, int col, bool& allow) override { mng_.OnCanClickCell(row, col, allow); }
    void GetCellColor(TGrid&, int col, int row, TGridDrawState state, TGridBrush& brush, TGridFont& font) override
    {
        mng_.OnGetCellColor(col, row, state, brush, font);
    }
    void DragOver(TGrid&, TGridDragObject* source, bool& accept) override
    {
        // A drag source of another type casts to null, and the manager is still called with it.
        mng_.DragOver(dynamic_cast<TDragForGridObject*>(source), accept);
    }
    void DragDrop(TGrid&, TGridDragObject* source) override
    {
        mng_.DragDrop(dynamic_cast<TDragForGridObject*>(source));
    }

private:
    GridMng& mng_;
    IGridHost& host_;
};
