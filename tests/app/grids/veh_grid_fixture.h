/*
 * Sets up a vehicle grid manager over a fake host, a fake panel and a grid, with a job of three
 * vehicles, and gives tests short calls to work it and read it back. The constructor prepares
 * languages, texts, actions and vehicles but no manager, so a test calls Make before Act. Changes
 * go in through Act, the driver or the job; Texts, Rows and Names read the grid's cells, not the
 * job.
 */
#pragma once
// The vehicles grid as the main window holds it: the six vehicle actions in
// the host's list, a panel for the caption, the window's event routing and a
// driver for the user's steps. The job starts with a container "A", a
// freight car "B" and a lorry "C".
#include "app/grids/gmng_vehicles.h"

#include "app/grids/grid_texts.h"
#include "app/platform/action.h"
#include "app/platform/grid/grid_driver.h"
#include "model/axles.h"
#include "support/grid_fakes.h"
#include "support/grid_routing.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

struct VehGridFixture : ::testing::Test {
    using Row = std::vector<std::string>;

    VehGridFixture()
    {
        langs.emplace_back("en");
        SetGridTextLanguages(&langs);
        RegisterGridTexts();
        for (const char* action : {"actAdvVehicle", "actNewVehicle", "actDelVehicle", "actClearVehicles",
                                   "actDefVehicles", "actCloneVehicle"})
            new TAction(&host.actions, action, "Vehicles");
        Add(KESL::Q6D::kKindContainer, "A", 6000, 2);
        Ptr<KESL::Q6D::IVehicle> car = Add(KESL::Q6D::kKindFreightCar, "B", 12000, 1);
        car->SetDoorWidth(1500);
        car->SetDoorPos(300);
        Ptr<KESL::Q6D::IVehicle> lorry = Add(KESL::Q6D::kKindLorry, "C", 8000, 3);
        lorry->SetTonnage(20000);
        DynamicCast<KESL::Q6D::IVehAxles>(lorry)->SetFrontAxlePos(1000);
    }
    ~VehGridFixture() override
    {
        // The routing was built on a reference to the manager, so it goes first.
        routing.reset();
        mng.reset();
        // The languages are a member and die after this body, so the pointer given out in the
        // constructor is withdrawn while it still points to something.
        SetGridTextLanguages(nullptr);
    }

    Ptr<KESL::Q6D::IVehicle> Add(KESL::Q6D::VehicleKind kind, const std::string& name, KESL::ULong length,
                                 KESL::ULong quantity)
    {
        Ptr<KESL::Q6D::IVehicle> v = job->NewVehicle(kind, name, nullptr);
        v->SetSize(0, length);
        v->SetQuantity(quantity);
        // The vehicle goes into the job alone; no grid cell is written here.
        job->GetVehicles()->push_back(v);
        return v;
    }
    GridMngVehicles& Make(IGridPanel* withPanel)
    {
        // Assigning over the old pointer would build the new manager while the old one still held
        // the same grid, so both old objects are dropped first.
        routing.reset();
        mng.reset();
        mng = std::make_unique<GridMngVehicles>(host, job, grid, withPanel);
        routing = std::make_unique<GridMngRouting>(*mng, host);
        return *mng;
    }
    GridMngVehicles& Make() { return Make(&panel); }
    void Act(const char* action) { mng->DoAction(host.actions.Find(action)); }
    // The placeholder is the last row, and the loops in Rows and Names stop short of it.
    int NewRow() const { return grid.AllRowCount() - 1; }
    // The data columns of a row, hidden ones included.
    Row Texts(int row) const
    {
        Row texts;
        for (int col = vcName; col < GridMngVehicles::kColCount; ++col) texts.push_back(grid.Text(col, row));
        return texts;
    }
    std::vector<Row> Rows() const
    {
        std::vector<Row> rows;
        for (int row = grid.FixedRows(); row < NewRow(); ++row) rows.push_back(Texts(row));
        return rows;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (int row = grid.FixedRows(); row < NewRow(); ++row) names.push_back(grid.Text(vcName, row));
        return names;
    }
    std::uint32_t Mask(int row) const
    {
        const auto* object = dynamic_cast<const GrdObject*>(grid.Object(0, row));
        // Zero stands both for a row without a GrdObject and for an object with no bit set.
        return object ? object->incorrect : 0;
    }

    LangMulti langs;
    FakeGridHost host;
    FakeGridPanel panel;
    TGrid grid;
    TGridDriver driver{grid};
    Ptr<KESL::Q6D::Objective> job{new KESL::Q6D::Objective};
    std::unique_ptr<GridMngVehicles> mng;
    std::unique_ptr<GridMngRouting> routing;
};
