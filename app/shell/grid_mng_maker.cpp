/*
 * Supplies the default maker, which creates the managers for the items, vehicles and algorithm
 * tables, and the plain manager, which adds a fixed mask and id to the base. The maker hands the
 * job on by move and keeps nothing of what it makes.
 */
#include "app/shell/grid_mng_maker.h"

#include <utility>

#include "app/grids/gmng_alg.h"
#include "app/grids/gmng_items.h"
#include "app/grids/gmng_vehicles.h"

PlainGridMng::PlainGridMng(IGridHost& host, Ptr<KESL::Q6D::Objective> job_, TGrid& grid_, IGridPanel* panel,
                           std::string name_, std::uint16_t mask, std::string id)
    : GridMng(host, std::move(job_), grid_, panel, std::move(name_)), mask_(mask), id_(std::move(id))
{
}

// Answers 0 whatever row is asked for.
int PlainGridMng::InsertRow(int /*row*/, bool /*flag*/) { return 0; }

namespace {

class DefaultMaker : public GridMngMaker {
public:
    GridMng* MakeItems(IGridHost& host, Ptr<KESL::Q6D::Objective> job, TGrid& grid, IGridPanel* panel) override
    {
        return new GridMngItems(host, std::move(job), grid, panel);
    }
    GridMng* MakeVehicles(IGridHost& host, Ptr<KESL::Q6D::Objective> job, TGrid& grid, IGridPanel* panel) override
    {
        return new GridMngVehicles(host, std::move(job), grid, panel);
    }
    GridMng* MakeAlg(IGridHost& host, Ptr<KESL::Q6D::Objective> job, TGrid& grid, IGridPanel* panel) override
    {
        return new GridMngAlg(host, std::move(job), grid, panel);
    }
};

}  // namespace

GridMngMaker& GridMngMaker::Default()
{
    // Made at the first call and shared by all callers, who must not delete it.
    static DefaultMaker maker;
    return maker;
}
