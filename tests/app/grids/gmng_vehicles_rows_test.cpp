// The vehicles grid's rows as the user changes them: the actions, moving by
// keys and links, drops from the catalogue, sorting, and the undo and redo
// of all of it.
#include "veh_grid_fixture.h"

#include "app/undo/undo_redo.h"
#include "model/veh_catalog.h"
#include "model/veh_info.h"
#include "model/vehicle.h"

#include <functional>
#include <regex>

namespace {

using KESL::Q6D::IVehicle;

constexpr std::uint16_t kLeft = kKeyLeft;
constexpr std::uint16_t kUp = kKeyUp;
constexpr std::uint16_t kRight = kKeyRight;
constexpr std::uint16_t kDown = kKeyDown;

using VehRowsTest = VehGridFixture;

// A catalogue record holding a freight car with catalogue texts of its own.
Ptr<KESL::Q6D::VehicleInfo> CatalogueEntry(double tonnage)
{
    auto car = MakePtr<KESL::Q6D::VehFreightCar>();
    car->SetName("Boxcar");
    car->SetTonnage(tonnage);
    car->SetSize(0, 9000);
    car->SetSize(1, 2800);
    car->SetSize(2, 2600);
    car->SetQuantity(4);
    car->SetDoorWidth(1800);
    car->SetBrand("Works");
    auto entry = MakePtr<KESL::Q6D::VehicleInfo>();
    entry->SetVehicle(Ptr<IVehicle>(car));
    return entry;
}

TEST_F(VehRowsTest, ActionsChangeRowsAsOneUndoStepEach)
{
    struct Case {
        const char* what;
        int selected;  // -1 for no selection
        const char* action;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"new at the end", -1, "actNewVehicle", {"A", "B", "C", "vehicle##"}},
        {"new at row 3", 3, "actNewVehicle", {"A", "vehicle##", "B", "C"}},
        {"clone row 4", 4, "actCloneVehicle", {"A", "B", "C (1)", "C"}},
        {"delete row 3", 3, "actDelVehicle", {"A", "C"}},
        {"clear", 3, "actClearVehicles", {}},
    };
    // Vehicles made by the counter get a new number at every insert.
    const auto names = [this] {
        std::vector<std::string> shown = Names();
        for (std::string& name : shown) name = std::regex_replace(name, std::regex("^vehicle[0-9]+$"), "vehicle##");
        return shown;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.undoRedo.Clear();
        Make();
        if (c.selected >= 0) grid.SetCurrentCell(vcLength, c.selected);
        host.modified.clear();
        const std::vector<Row> before = Rows();
        Act(c.action);
        EXPECT_EQ(names(), c.after);
        EXPECT_EQ(host.modified, std::vector<std::uint8_t>{2});
        ASSERT_EQ(host.undoRedo.Count(), 1);
        EXPECT_EQ(host.undoRedo.Undo(1), 1);
        EXPECT_EQ(Rows(), before);
        EXPECT_EQ(host.undoRedo.Redo(1), 1);
        EXPECT_EQ(names(), c.after);
        EXPECT_EQ(grid.Text(0, NewRow()), "<i><b>new</b></i>");
        EXPECT_EQ(grid.SpanCols(0, NewRow()), 3);
        EXPECT_FALSE(grid.Object(0, NewRow()));
    }

    // A new vehicle is a default container; a clone holds every value of
    // its source, door and axle columns included.
    host.undoRedo.Clear();
    Make();
    Act("actNewVehicle");
    EXPECT_EQ(grid.Text(vcKind, 5), "Container");
    EXPECT_EQ(grid.Text(vcLength, 5), "10000");
    EXPECT_EQ(grid.Text(vcTonnage, 5), "");
    grid.SetCurrentCell(vcName, 3);
    Act("actCloneVehicle");
    Row copy = Texts(3);
    Row source = Texts(4);
    EXPECT_EQ(copy[0], "B (1)");
    copy[0] = source[0];
    EXPECT_EQ(copy, source);
    EXPECT_EQ(mng->RowVehicle(3)->GetKind(), KESL::Q6D::kKindFreightCar);
    EXPECT_EQ(mng->RowVehicle(3)->GetDoorWidth(), 1500u);
    EXPECT_NE(mng->RowVehicle(3), mng->RowVehicle(4));
}

TEST_F(VehRowsTest, TheNewRowIsNeverDeletedAndTheGridNeverChangesRowsItself)
{
    Make();
    const std::vector<Row> before = Rows();
    grid.SetCurrentCell(vcName, NewRow());
    Act("actDelVehicle");
    Act("actCloneVehicle");
    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(host.undoRedo.Count(), 0);

    // The grid's own requests are answered no, and the work is done here.
    grid.SetAllowInsertRow(true);
    grid.SetAllowDeleteRow(true);
    EXPECT_FALSE(driver.DeleteRow(3));
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "C"}));
    EXPECT_FALSE(driver.InsertRow(2));
    EXPECT_EQ(Names().size(), 3u);
    EXPECT_EQ(host.undoRedo.Count(), 2);
}

TEST_F(VehRowsTest, RowsMoveByShiftArrowsAndLinks)
{
    Make();
    // Up from the first data row: nothing moves, nothing is recorded, the
    // key is still taken.
    grid.SetCurrentCell(vcLength, 2);
    EXPECT_TRUE(driver.PressKey(kUp, ssShift));
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(host.undoRedo.Count(), 0);

    // Down from row 2 of three: the selected column goes along; the hidden
    // door values move with their row and stay hidden.
    ASSERT_FALSE(mng->IsAdvanced());
    grid.SetCurrentCell(vcLength, 3);
    EXPECT_TRUE(driver.PressKey(kDown, ssShift));
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "C", "B"}));
    EXPECT_EQ(std::make_pair(grid.CurrentCol(), grid.CurrentRow()), std::make_pair(int(vcLength), 4));
    EXPECT_EQ(grid.Text(vcDoorWidth, 4), "1500");
    EXPECT_EQ(grid.Text(vcFrontAxlePos, 3), "1000");
    EXPECT_FALSE(mng->IsAdvanced());
    EXPECT_EQ(host.undoRedo.Count(), 1);
    // The last data row goes no further down.
    EXPECT_TRUE(driver.PressKey(kDown, ssShift));
    EXPECT_EQ(host.undoRedo.Count(), 1);

    EXPECT_FALSE(driver.ClickAnchor(2, 4, "up"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_FALSE(driver.ClickAnchor(2, 2, "down"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_EQ(grid.Text(1, 2), "<img src=\"idx:7\"/> <b>1</b>");
    EXPECT_EQ(host.undoRedo.Count(), 3);

    // Left and Right switch the advanced columns; all four keys are taken
    // with Shift only.
    EXPECT_TRUE(driver.PressKey(kRight, ssShift));
    EXPECT_TRUE(mng->IsAdvanced());
    EXPECT_TRUE(driver.PressKey(kRight, ssShift));
    EXPECT_TRUE(mng->IsAdvanced());
    EXPECT_TRUE(driver.PressKey(kLeft, ssShift));
    EXPECT_FALSE(mng->IsAdvanced());
    EXPECT_FALSE(host.actions.Find("actAdvVehicle")->Checked());
    for (std::uint16_t key : {kLeft, kUp, kRight, kDown}) EXPECT_FALSE(driver.PressKey(key, 0)) << key;
    EXPECT_EQ(Names(), (std::vector<std::string>{"B", "A", "C"}));
}

TEST_F(VehRowsTest, ACatalogueEntryDropsAsACopyOfItsVehicle)
{
    Make();
    const Ptr<KESL::Q6D::VehicleInfo> entry = CatalogueEntry(2e8);
    const Ptr<IVehicle> held = entry->GetVehicle();
    TDragForGridObject drag(nullptr, Ptr<Root>(entry));
    host.modified.clear();
    EXPECT_TRUE(driver.DragOver(&drag));
    driver.DragDrop(&drag);

    ASSERT_EQ(Names(), (std::vector<std::string>{"A", "B", "C", "Boxcar"}));
    EXPECT_EQ(grid.Text(vcKind, 5), "FreightCar");
    EXPECT_EQ(grid.Text(vcDoorWidth, 5), "1800");
    // Checked at once: the tonnage is flagged.
    EXPECT_EQ(grid.Comment(vcTonnage, 5), "Max tonnage of vehicle is 100000000.");
    EXPECT_EQ(Mask(5), 1u << vcTonnage);
    EXPECT_EQ(host.modified, std::vector<std::uint8_t>{2});
    // The row has a copy, catalogue texts included; the catalogue keeps its
    // own vehicle unchanged.
    const Ptr<IVehicle> dropped = mng->RowVehicle(5);
    ASSERT_TRUE(dropped);
    EXPECT_NE(dropped, held);
    EXPECT_EQ(entry->GetVehicle(), held);
    const Ptr<KESL::Q6D::IVehInfo> info = DynamicCast<KESL::Q6D::IVehInfo>(dropped);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->GetBrand(), "Works");
    dropped->SetSize(1, 1);
    EXPECT_EQ(held->Size(1), 2800u);

    // One step; its redo drops the same entry again.
    const Row shown = Texts(5);
    ASSERT_EQ(host.undoRedo.Count(), 1);
    EXPECT_EQ(host.undoRedo.Undo(1), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(host.undoRedo.Redo(1), 1);
    EXPECT_EQ(Texts(5), shown);
    EXPECT_EQ(Mask(5), 1u << vcTonnage);
}

TEST_F(VehRowsTest, WhatIsNoCatalogueEntryOrGivesNoVehicleAddsNothing)
{
    Make();
    struct OtherDrag : TGridDragObject {};
    OtherDrag other;
    TDragForGridObject empty(nullptr);
    TDragForGridObject plain(nullptr, Ptr<Root>(MakePtr<KESL::Q6D::Vehicle>()));
    TDragForGridObject category(nullptr, Ptr<Root>(MakePtr<KESL::Q6D::VehicleCategory>()));
    TDragForGridObject bare(nullptr, Ptr<Root>(MakePtr<KESL::Q6D::VehicleInfo>()));
    EXPECT_FALSE(driver.DragOver(nullptr));
    EXPECT_FALSE(driver.DragOver(&other));
    EXPECT_FALSE(driver.DragOver(&empty));
    EXPECT_FALSE(driver.DragOver(&plain));
    EXPECT_FALSE(driver.DragOver(&category));
    // A record without a vehicle is an entry, but its copy is no vehicle.
    EXPECT_TRUE(driver.DragOver(&bare));
    for (TGridDragObject* source : std::vector<TGridDragObject*>{nullptr, &other, &empty, &category, &bare})
        driver.DragDrop(source);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(host.undoRedo.Count(), 0);
}

TEST_F(VehRowsTest, SortingSparesTheNewRowAndIsRefusedForThreeColumns)
{
    Make();
    for (int col : {1, int(vcName), int(vcDoorWidth)}) {
        bool allow = true;
        mng->OnCanSort(col, allow);
        EXPECT_FALSE(allow) << col;
    }
    driver.ClickColumnTitle(vcName);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(host.modified.empty());

    driver.ClickColumnTitle(vcLength);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "C", "B"}));
    driver.ClickColumnTitle(vcLength);
    EXPECT_EQ(Names(), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_FALSE(grid.Object(0, NewRow()));
    EXPECT_EQ(grid.Text(0, NewRow()), "<i><b>new</b></i>");
    EXPECT_EQ(grid.Text(1, 2), "<img src=\"idx:7\"/> <b>1</b>");
    EXPECT_FALSE(host.modified.empty());
}

// A loaded job of plain vehicles through a script of every row operation:
// undoing it all gives the job back as the grid showed it, and redoing it
// step by step gives each step's rows and caption again.
TEST_F(VehRowsTest, AScriptUndoesToTheJobAndRedoesStepByStep)
{
    Make();
    const std::vector<Row> start = Rows();
    const std::string startCaption = panel.caption;
    const Ptr<KESL::Q6D::VehicleInfo> entry = CatalogueEntry(30000);
    TDragForGridObject drag(nullptr, Ptr<Root>(entry));
    const std::vector<std::function<void()>> script = {
        [&] { grid.SetCurrentCell(vcLength, 3); Act("actNewVehicle"); },
        [&] { grid.SetCurrentCell(vcLength, 2); Act("actCloneVehicle"); },
        [&] { grid.SetCurrentCell(vcLength, 5); Act("actDelVehicle"); },
        [&] { grid.SetCurrentCell(vcLength, 2); driver.PressKey(kDown, ssShift); },
        [&] { driver.DragDrop(&drag); },
        [&] { Act("actClearVehicles"); },
    };
    // Counter names differ between the first run and a redo.
    const auto state = [this] {
        std::vector<Row> rows = Rows();
        for (Row& row : rows) row[0] = std::regex_replace(row[0], std::regex("^vehicle[0-9]+$"), "vehicle##");
        return std::make_pair(rows, panel.caption);
    };
    std::vector<std::pair<std::vector<Row>, std::string>> steps;
    for (const auto& step : script) {
        step();
        steps.push_back(state());
    }
    ASSERT_EQ(steps[3].first.size(), 4u);
    EXPECT_EQ(steps[4].first.back()[0], "Boxcar");
    ASSERT_EQ(host.undoRedo.Count(), static_cast<int>(script.size()));

    EXPECT_EQ(host.undoRedo.Undo(host.undoRedo.Count()), static_cast<int>(script.size()));
    EXPECT_EQ(Rows(), start);
    EXPECT_EQ(panel.caption, startCaption);
    mng->StoreToTask();
    std::vector<std::string> stored;
    for (const Ptr<IVehicle>& v : *job->GetVehicles()) stored.push_back(v->GetName());
    EXPECT_EQ(stored, (std::vector<std::string>{"A", "B", "C"}));
    mng->LoadFromTask();
    EXPECT_EQ(Rows(), start);

    for (std::size_t i = 0; i < script.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(host.undoRedo.Redo(1), 1);
        EXPECT_EQ(state(), steps[i]);
    }
}

}  // namespace
