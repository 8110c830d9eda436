#pragma once
// A small table for the grid manager base: a title row and a group row with
// check boxes over columns 3 and 4, a row-header column, a name, a
// quantity (the one column with a descriptor), an "on" column of check
// boxes, and the placeholder row. Row objects count themselves.
#include "app/grids/gmng.h"

#include <utility>
#include <vector>

class CountedRow : public GrdObject {
public:
    CountedRow() { ++alive; }
    ~CountedRow() override { --alive; }

    static inline int alive = 0;
};

class TestGridMng : public GridMng {
public:
    static constexpr int kName = 1;
    static constexpr int kQuantity = 2;
    static constexpr int kWeight = 3;
    static constexpr int kOn = 4;

    TestGridMng(IGridHost& host, TGrid& grid, IGridPanel* panel = nullptr, std::string name = "Test")
        : GridMng(host, Ptr<KESL::Q6D::Objective>(new KESL::Q6D::Objective), grid, panel, std::move(name))
    {
        quantity.key = "quantity";
        grid.SetColCount(5);
        grid.SetFixedCols(1);
        grid.SetRowCount(3);
        grid.SetFixedRows(2);
        const char* titles[] = {"", "<b>Name</b>", "<b>Quantity</b>", "<b>Weight</b>", "<b>On</b>"};
        for (int col = 1; col < 5; ++col) grid.SetHtml(col, 0, titles[col]);
        BuildGroupHeader(2);
        grid.AddCheckBox(kWeight, 1, true);
        grid.AddCheckBox(kOn, 1, true);
    }

    // Data rows before the placeholder: name, quantity, weight, on.
    void AddRows(const std::vector<std::string>& names)
    {
        for (const std::string& text : names) {
            const int row = grid.AllRowCount() - 1;
            InsertRow(row, false);
            grid.SetText(kName, row, text);
            grid.SetText(kQuantity, row, std::to_string(row));
            grid.SetText(kWeight, row, "1.5");
        }
    }

    std::uint16_t GetGridMask() const override { return kMaskItm; }
    std::string GetGridId() const override { return "tst"; }
    ObjGridColDescr* GetColDescr(std::uint8_t key) override { return key == kQuantity ? &quantity : nullptr; }

    int InsertRow(int row, bool /*flag*/) override
    {
        if (refuseInsert) return 0;
        grid.InsertRows(row, 1);
        grid.SetObject(0, row, new CountedRow);
        grid.AddCheckBox(kOn, row, false);
        return row;
    }

    void OnCanInsertRow(int row, bool& allow, int flag) override
    {
        askedInsert.push_back({row, flag});
        GridMng::OnCanInsertRow(row, allow, flag);
        // The placeholder becomes a data row here, not in the grid.
        InsertRow(grid.RealRowIndex(row), false);
        allow = false;
    }

    void OnEditingDone(int col, int row) override
    {
        editsDone.push_back({col, row});
        GridMng::OnEditingDone(col, row);
    }
    void OnCanSort(int col, bool& allow) override
    {
        GridMng::OnCanSort(col, allow);
        if (sortable) allow = true;
    }
    void UpdateCaption() override
    {
        ++captions;
        if (Panel()) Panel()->SetCaption("<b>Test</b> " + std::to_string(grid.AllRowCount() - 3));
    }
    void UpdateRowHeader() override { ++rowHeaders; }
    void DragDrop(TDragForGridObject* source) override
    {
        dropped.push_back(source);
        GridMng::DragDrop(source);
    }

    ObjGridColDescr quantity;
    bool refuseInsert = false;
    bool sortable = false;
    int captions = 0;
    int rowHeaders = 0;
    std::vector<std::pair<int, int>> askedInsert;
    std::vector<std::pair<int, int>> editsDone;
    std::vector<TDragForGridObject*> dropped;
};
