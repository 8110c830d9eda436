#pragma once
// How the main window gets its three task grid managers: one maker, so that
// tests can hand in counting doubles. The default makes each table's
// manager.
#include <cstdint>
#include <string>

#include "app/grids/gmng.h"

class GridMngMaker {
public:
    virtual ~GridMngMaker() = default;
    // Each returns a new manager that the window owns.
    virtual GridMng* MakeItems(IGridHost& host, Ptr<KESL::Q6D::Objective> job, TGrid& grid, IGridPanel* panel) = 0;
    virtual GridMng* MakeVehicles(IGridHost& host, Ptr<KESL::Q6D::Objective> job, TGrid& grid, IGridPanel* panel) = 0;
    virtual GridMng* MakeAlg(IGridHost& host, Ptr<KESL::Q6D::Objective> job, TGrid& grid, IGridPanel* panel) = 0;

    // The maker the window uses when it is given none.
    static GridMngMaker& Default();
};

// A manager with the base's behaviour only: its mask, its table id, and no
// rows of its own.
class PlainGridMng : public GridMng {
public:
    PlainGridMng(IGridHost& host, Ptr<KESL::Q6D::Objective> job, TGrid& grid, IGridPanel* panel, std::string name,
                 std::uint16_t mask, std::string id);

    std::uint16_t GetGridMask() const override { return mask_; }
    std::string GetGridId() const override { return id_; }
    int InsertRow(int row, bool flag) override;

private:
    std::uint16_t mask_;
    std::string id_;
};
