/*
 * Lets a test put its own managers behind the window's task grids and read back, in order, what
 * the window asked of them. The maker builds a manager for the items, the vehicles and the
 * algorithm settings, gives each a reference to its single log and keeps a plain pointer to it.
 * Through those pointers a test sets the answers and hooks before it drives the window. Apart from
 * panel resizing and context help, which also run PlainGridMng's code, the overrides do not call
 * the base. The maker has to outlive its managers, because they write into its log.
 */
#pragma once
// Task grid managers that write each call the window makes into one log, as
// "<name> <operation> <arguments>", and answer by reference in a way the
// tests can see: flags are inverted, keys consumed, hints prefixed.
#include "app/shell/grid_mng_maker.h"

#include <functional>
#include <string>
#include <vector>

// By-reference arguments are logged before they are changed, so a line shows what the window sent
// and not what it got back. With the name "Items", OnCanSort for column 2 with allow true logs
// "Items OnCanSort 2 1" and returns false.
class RecordingMng : public PlainGridMng {
public:
    RecordingMng(std::vector<std::string>& log, IGridHost& host, Ptr<KESL::Q6D::Objective> job_, TGrid& grid_,
                 IGridPanel* panel, const char* name_, std::uint16_t mask)
        : PlainGridMng(host, job_, grid_, panel, name_, mask, name_), log_(log)
    {
    }

    // What OnGetEditorType answers; whether the other by-reference values
    // are changed.
    TEditorType editor = edNone;
    // Set to false, flags, keys and links go back as they came. The editor type and the cell
    // colours are set either way.
    bool answer = true;
    // Runs after StoreToTask was logged.
    std::function<void()> storeHook;

    void OnGetEditorType(int col, int row, TEditorType& type) override
    {
        // The host's record of the edited cell is filled in here, because the base's version of
        // this call does not run.
        Host().EditRecord() = TGridEditRecord{&grid, col, row, {}};
        Log("OnGetEditorType", {col, row, type});
        type = editor;
    }
    void OnEditingDone(int col, int row) override { Log("OnEditingDone", {col, row}); }
    void OnCanSort(int col, bool& allow) override
    {
        Log("OnCanSort", {col, allow});
        if (answer) allow = !allow;
    }
    void OnClickSort(int col) override { Log("OnClickSort", {col}); }
    void OnAnchorClick(int row, int col, const std::string& link) override
    {
        // The anchor calls and OnCanClickCell pass the row first, and the log keeps each call's
        // own order. "3 1" means row 3, column 1 here, but column 3, row 1 after OnEditingDone.
        Log("OnAnchorClick", {row, col}, link);
    }
    void OnAnchorHint(int row, int col, std::string& link) override
    {
        Log("OnAnchorHint", {row, col}, link);
        if (answer) link = "hint:" + link;
    }
    void OnCanDeleteRow(int row, bool& allow, int flag) override
    {
        Log("OnCanDeleteRow", {row, allow, flag});
        if (answer) allow = !allow;
    }
    void OnCanInsertRow(int row, bool& allow, int flag) override
    {
        Log("OnCanInsertRow", {row, allow, flag});
        if (answer) allow = !allow;
    }
    void OnKeyDown(std::uint16_t& key, TShiftState shift) override
    {
        Log("OnKeyDown", {key, shift});
        if (answer) key = 0;
    }
    void OnCheckBoxClick(int col, int row, bool state) override { Log("OnCheckBoxClick", {col, row, state}); }
    void OnRadioClick(int col, int row) override { Log("OnRadioClick", {col, row}); }
    void ToggleNode(int row, int realRow, bool expanded) override { Log("ToggleNode", {row, realRow, expanded}); }
    void BeforeToggleNode(int row, int realRow, bool& allow) override
    {
        Log("BeforeToggleNode", {row, realRow, allow});
        if (answer) allow = !allow;
    }
    void OnCanClickCell(int row, int col, bool& allow) override
    {
        Log("OnCanClickCell", {row, col, allow});
        if (answer) allow = !allow;
    }
    void OnPanelAnchorHint(std::string& link) override
    {
        Log("OnPanelAnchorHint", {}, link);
        if (answer) link = "hint:" + link;
    }
    void OnPanelAnchorClick(std::string& link) override { Log("OnPanelAnchorClick", {}, link); }
    void OnPanelResize() override
    {
        // The grid must still be laid out in its panel.
        PlainGridMng::OnPanelResize();
        Log("OnPanelResize", {});
    }
    // The action is used for its name without a check, so it must not be null.
    void DoAction(TAction* action) override { Log("DoAction", {}, action->Name().toStdString()); }
    void OnOtherGridCheck(std::uint8_t& feature, bool state, std::int32_t value) override
    {
        Log("OnOtherGridCheck", {feature, state, value});
    }
    void LoadFromTask() override { Log("LoadFromTask", {}); }
    void StoreToTask() override
    {
        Log("StoreToTask", {});
        // Whatever the hook sets off is logged after the StoreToTask line. An empty hook is
        // skipped.
        if (storeHook) storeHook();
    }
    void ShowAdvanced(bool show) override { Log("ShowAdvanced", {show}); }
    void ShowContextHelp(TGridPoint point) override
    {
        Log("ShowContextHelp", {point.x, point.y});
        PlainGridMng::ShowContextHelp(point);
    }
    // Cell colours: the state's flags are logged, and the brush and font
    // come back marked.
    void OnGetCellColor(int col, int row, TGridDrawState state, TGridBrush& brush, TGridFont& font) override
    {
        Log("OnGetCellColor", {col, row, state.fixed, state.selected});
        // A fixed colour and bold type, whatever the cell, so a test can recognise that the values
        // it sees passed through here.
        brush.colour = 0x123456;
        font.bold = true;
    }
    // Drags: the objects that came are kept, null for any other drag.
    void DragOver(TDragForGridObject* source, bool& accept) override
    {
        Log("DragOver", {accept}, source ? "drag" : "null");
        // Plain pointers, not owned: they can be compared later, but the drag object may be gone
        // by then.
        drags.push_back(source);
        if (answer) accept = !accept;
    }
    void DragDrop(TDragForGridObject* source) override
    {
        Log("DragDrop", {}, source ? "drag" : "null");
        drags.push_back(source);
    }
    void DropObject(Ptr<Root>& object) override
    {
        Log("DropObject", {});
        // No reference is taken, so keeping the pointer does not keep the object alive.
        dropped.push_back(object.get());
    }
    std::vector<TDragForGridObject*> drags;
    std::vector<Root*> dropped;

private:
    // Joins the parts with single spaces; flags come out as 0 or 1. OnCanDeleteRow for row 4,
    // allowed, flag 0, gives "Items OnCanDeleteRow 4 1 0". An empty text adds nothing, not even a
    // space, so an empty link looks like no link.
    void Log(const char* operation, std::initializer_list<int> values, const std::string& text = {})
    {
        std::string line = name + " " + operation;
        for (int value : values) line += " " + std::to_string(value);
        if (!text.empty()) line += " " + text;
        log_.push_back(line);
    }

    std::vector<std::string>& log_;
};

class RecordingMaker : public GridMngMaker {
public:
    GridMng* MakeItems(IGridHost& host, Ptr<KESL::Q6D::Objective> job, TGrid& grid, IGridPanel* panel) override
    {
        return items = new RecordingMng(log, host, job, grid, panel, "Items", GridMng::kMaskItm);
    }
    GridMng* MakeVehicles(IGridHost& host, Ptr<KESL::Q6D::Objective> job, TGrid& grid, IGridPanel* panel) override
    {
        return vehicles = new RecordingMng(log, host, job, grid, panel, "Vehicles", GridMng::kMaskVeh);
    }
    GridMng* MakeAlg(IGridHost& host, Ptr<KESL::Q6D::Objective> job, TGrid& grid, IGridPanel* panel) override
    {
        return alg = new RecordingMng(log, host, job, grid, panel, "AlgSettings", GridMng::kMaskAlg);
    }

    std::vector<std::string> log;
    // Null until the window asks for that manager. A second request replaces the pointer, while
    // lines from both managers stay in the log.
    RecordingMng* items = nullptr;
    RecordingMng* vehicles = nullptr;
    RecordingMng* alg = nullptr;
};
