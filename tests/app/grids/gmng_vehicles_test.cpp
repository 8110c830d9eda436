/*
 * Checks how the vehicles grid's manager turns a job's vehicles into rows and the rows back into
 * vehicles. A test fills the job with Add and then calls Make, whose new manager loads the list
 * into the grid. Cells are then edited directly or through the manager, and StoreToTask writes the
 * rows back to the job, where the results are read. Data rows begin at row 2, under two header
 * rows, and the last row is the one for a new vehicle. A store builds new vehicle objects, so a
 * pointer taken before it no longer leads to the row's vehicle.
 */
#include "app/grids/gmng_vehicles.h"

#include "app/grids/grid_texts.h"
#include "app/platform/action.h"
#include "model/axles.h"
#include "model/veh_info.h"
#include "support/comma_locale.h"
#include "support/grid_fakes.h"

#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using KESL::Q6D::IVehAxles;
using KESL::Q6D::IVehicle;
using KESL::Q6D::Objective;
using KESL::Q6D::VehicleKind;

// Sets up one language, an empty job and a grid, but no manager: a test has to call Make itself,
// after it has filled the job.
struct VehGridTest : ::testing::Test {
    VehGridTest()
    {
        langs.emplace_back("en");
        // The text lookup keeps this pointer, so a later change to langs shows at once. The
        // destructor must take the pointer back before langs is gone.
        SetGridTextLanguages(&langs);
        RegisterGridTexts();
    }
    ~VehGridTest() override
    {
        // The manager goes while the grid, the job and the texts it works with still exist.
        mng.reset();
        SetGridTextLanguages(nullptr);
    }

    // A vehicle of the kind added to the job's list.
    Ptr<IVehicle> Add(VehicleKind kind, const std::string& name)
    {
        // The returned pointer is the object in the list, so values set through it before Make are
        // what the rows show. The job needs a vehicle list here; a new one has it, a job without a
        // task has none.
        Ptr<IVehicle> v = job->NewVehicle(kind, name, nullptr);
        job->GetVehicles()->push_back(v);
        return v;
    }
    GridMngVehicles& Make()
    {
        // The old manager frees the grid's row objects first.
        mng.reset();
        // The constructor loads the list, so vehicles added later stay unseen until LoadFromTask.
        // Assigning without the reset above would build the new manager on the grid while the old
        // one still held its rows.
        mng = std::make_unique<GridMngVehicles>(host, job, grid);
        return *mng;
    }
    std::vector<std::string> JobNames() const
    {
        std::vector<std::string> names;
        for (const Ptr<IVehicle>& v : *job->GetVehicles()) names.push_back(v->GetName());
        return names;
    }
    // The new row is last: with three vehicles there are 2 + 3 + 1 = 6 rows, and this gives 5. Ask
    // again after each insert, as the index moves.
    int NewRow() const { return grid.AllRowCount() - 1; }

    // Members are destroyed from the last to the first, so the languages, the host and the grid
    // outlive the manager.
    LangMulti langs;
    FakeGridHost host;
    TGrid grid;
    Ptr<Objective> job{new Objective};
    std::unique_ptr<GridMngVehicles> mng;
};

TEST_F(VehGridTest, AnEmptyListGivesTheHeaderRowsAndTheNewRowInTheFixedLayout)
{
    GridMngVehicles& m = Make();
    EXPECT_EQ(grid.AllRowCount(), 3);
    EXPECT_EQ(grid.FixedRows(), 2);
    EXPECT_EQ(grid.AllColCount(), 19);
    EXPECT_EQ(grid.FixedCols(), 3);
    EXPECT_EQ(grid.FloatFormat(), "%.3f");
    EXPECT_EQ(grid.ColWidth(0), 20);
    EXPECT_EQ(grid.ColWidth(1), 60);
    EXPECT_EQ(grid.ColWidth(2), 50);
    for (int row = 0; row < 2; ++row) EXPECT_EQ(grid.SpanCols(0, row), 3) << row;
    // Columns 0 to 9 are shown and the nine advanced ones, 10 to 18, start hidden.
    for (int col = 0; col < 19; ++col) EXPECT_EQ(grid.IsColumnHidden(col), col >= 10) << col;

    EXPECT_EQ(m.GetGridMask(), GridMng::kMaskVeh);
    EXPECT_EQ(m.GetGridId(), "veh");
    EXPECT_EQ(m.GetTitle(), "Vehicles");
    int firstRow = 0, endRow = 0, firstCol = 0, endCol = 0, group = 0;
    ASSERT_TRUE(m.GetDataRange(firstRow, endRow, firstCol, endCol, group));
    // Both ranges leave out their end: rows 2 to 2 are no rows at all, and columns 3 to 19 are the
    // 16 data columns after the three fixed ones.
    EXPECT_EQ(std::vector<int>({firstRow, endRow, firstCol, endCol, group}), std::vector<int>({2, 2, 3, 19, 6}));
}

TEST_F(VehGridTest, ColumnsAndActionsAreFoundByNumberAndName)
{
    // The order matters: an action's place in this array is the code GetAction has to find it by.
    const char* const names[] = {"actAdvVehicle",    "actNewVehicle",  "actDelVehicle",
                                 "actClearVehicles", "actDefVehicles", "actCloneVehicle"};
    // Registered first, so a lookup by position in the host's list instead of by name would be one
    // off.
    new TAction(&host.actions, "actOther", "Vehicles");
    for (const char* name : names) new TAction(&host.actions, name, "Vehicles");
    GridMngVehicles& m = Make();
    for (std::uint8_t code = 0; code < 6; ++code) {
        ASSERT_NE(m.GetAction(code), nullptr) << int(code);
        EXPECT_EQ(m.GetAction(code), host.actions.Find(names[code])) << int(code);
    }
    EXPECT_EQ(m.GetAction(6), nullptr);

    ASSERT_NE(m.GetColDescr(vcFrontAxleTonnage), nullptr);
    EXPECT_EQ(m.GetColDescr(vcFrontAxleTonnage)->key, "FA-Ton.");
    EXPECT_EQ(m.GetColName(vcLength), "Length");
    // Two fixed columns, the first number past the last column and one far outside: each has to
    // give null and an empty name.
    for (int none : {0, 2, 19, 200}) {
        EXPECT_EQ(m.GetColDescr(static_cast<std::uint8_t>(none)), nullptr) << none;
        EXPECT_EQ(m.GetColName(static_cast<std::uint8_t>(none)), "") << none;
    }
}

TEST_F(VehGridTest, VehiclesLoadInListOrderAndHiddenColumnsKeepTheirValues)
{
    Add(0, "A");
    Ptr<IVehicle> lorry = Add(1, "B");
    Add(2, "C");
    DynamicCast<IVehAxles>(lorry)->SetFrontAxlePos(1500);
    Make();
    ASSERT_EQ(grid.AllRowCount(), 6);
    int row = 2;
    for (const Ptr<IVehicle>& v : *job->GetVehicles()) {
        EXPECT_EQ(grid.Text(vcName, row), v->GetName());
        // After a load the row holds the job's own vehicle, not a copy.
        EXPECT_EQ(mng->RowVehicle(row), v);
        ++row;
    }
    EXPECT_FALSE(mng->RowVehicle(NewRow()));
    EXPECT_TRUE(grid.IsColumnHidden(vcFrontAxlePos));
    // Row 3 is the lorry. Its front axle cell is filled although the column is hidden, so showing
    // the column later needs no reload.
    EXPECT_EQ(grid.Text(vcFrontAxlePos, 3), "1500");
    EXPECT_EQ(grid.Text(vcDoorWidth, 4), "2000");
}

TEST_F(VehGridTest, WithoutJobOrTaskOnlyTheHeaderAndNewRowStay)
{
    Add(0, "A");
    Make();
    ASSERT_EQ(grid.AllRowCount(), 4);
    // A job without a task has no vehicle list. Loading then empties the rows, while importing and
    // storing do nothing and do not create a list.
    job->SetTask(nullptr);
    mng->LoadFromTask();
    EXPECT_EQ(grid.AllRowCount(), 3);
    mng->ImportRows({{{vcName, "X"}}});
    EXPECT_EQ(grid.AllRowCount(), 3);
    mng->StoreToTask();
    EXPECT_FALSE(job->GetVehicles());

    // The second manager gets a grid of its own, because the first still works on the fixture's.
    // It is declared after that grid and so is destroyed before it.
    TGrid other;
    GridMngVehicles jobless(host, nullptr, other);
    EXPECT_EQ(other.AllRowCount(), 3);
    jobless.ImportRows({{{vcName, "X"}}});
    jobless.StoreToTask();
    EXPECT_EQ(other.AllRowCount(), 3);
}

TEST_F(VehGridTest, StoringFollowsTheRowOrderWithNewVehicleObjects)
{
    // Holding the old vehicles keeps their memory in use, so a new vehicle cannot get an old
    // address and spoil the comparison below.
    const std::vector<Ptr<IVehicle>> before = {Add(0, "A"), Add(1, "B"), Add(2, "C")};
    Make();
    // Row 4 goes to row 2, which turns A, B, C into C, A, B.
    grid.MoveRow(4, 2);
    // The grid inserts this row without the manager, so it has no vehicle, and the store has to
    // skip it.
    grid.InsertRows(NewRow(), 1);  // a row without a row object
    mng->StoreToTask();
    EXPECT_EQ(JobNames(), std::vector<std::string>({"C", "A", "B"}));
    int row = 2;
    for (const Ptr<IVehicle>& v : *job->GetVehicles()) {
        // The rows and the job must share the same new objects after a store; otherwise later
        // edits would go to vehicles the job no longer lists.
        EXPECT_EQ(mng->RowVehicle(row++), v);
        for (const Ptr<IVehicle>& old : before) EXPECT_NE(v, old);
    }
    EXPECT_EQ(job->GetVehicles()->front()->GetKind(), 2);
}

TEST_F(VehGridTest, AStoreWithoutEditsKeepsEveryValueAsShown)
{
    Ptr<IVehicle> container = Add(0, "box");
    container->SetQuantity(3);
    container->SetSize(0, 6000);
    container->SetTonnage(12000.25);
    Ptr<IVehicle> lorry = Add(1, "truck");
    const Ptr<IVehAxles> axles = DynamicCast<IVehAxles>(lorry);
    // Axle loads and masses are shown as whole numbers, cut and not rounded: 7000.8 comes back as
    // 7000 and 3000.6 as 3000. Tonnage keeps its decimals. The -1.0 below means no limit and must
    // survive.
    axles->SetFrontAxleTon(7000.8);
    axles->SetBackAxleTon(-1.0);
    axles->SetFrontAxlePos(900);
    axles->SetBackAxlePos(1100);
    axles->SetFrontAxleMas(3000.6);
    axles->SetBackAxleMas(2500.0);
    Ptr<IVehicle> car = Add(2, "car");
    car->SetSize(0, 12000);
    car->SetSize(1, 2800);
    car->SetDoorWidth(2000);
    // A freight car's door height of 0 is not kept: it comes back as 2000.
    car->SetDoorHeight(0);
    car->SetDoorPos(300);
    Ptr<IVehicle> catalogued = Add(0, "catalogued");
    const Ptr<KESL::Q6D::IVehInfo> info = DynamicCast<KESL::Q6D::IVehInfo>(catalogued);
    ASSERT_TRUE(info);
    // These three texts have no column, so the store must carry them from the old vehicle to the
    // new one or they would be lost.
    info->SetInfo("info");
    info->SetBrand("brand");
    info->SetPict("pict.png");

    Make();
    const TGrid& shown = grid;
    std::vector<std::vector<std::string>> texts;
    for (int row = 2; row < 6; ++row) {
        std::vector<std::string> line;
        for (int col = 3; col < 19; ++col) line.push_back(shown.Text(col, row));
        texts.push_back(line);
    }
    mng->StoreToTask();
    // Loading again fills the cells from the stored vehicles, so the comparison covers the whole
    // way from cell to vehicle and back.
    mng->LoadFromTask();
    for (int row = 2; row < 6; ++row)
        for (int col = 3; col < 19; ++col)
            EXPECT_EQ(grid.Text(col, row), texts[std::size_t(row - 2)][std::size_t(col - 3)]) << col << "," << row;

    const std::vector<Ptr<IVehicle>> stored(job->GetVehicles()->begin(), job->GetVehicles()->end());
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[0]->GetQuantity(), 3u);
    EXPECT_EQ(stored[0]->Size(0), 6000u);
    EXPECT_DOUBLE_EQ(stored[0]->GetTonnage(), 12000.25);
    const Ptr<IVehAxles> a = DynamicCast<IVehAxles>(stored[1]);
    ASSERT_TRUE(a);
    EXPECT_EQ(std::vector<double>({a->GetFrontAxleTon(), a->GetBackAxleTon(), a->GetFrontAxleMas(),
                                   a->GetBackAxleMas()}),
              std::vector<double>({7000.0, -1.0, 3000.0, 2500.0}));
    EXPECT_EQ(a->GetFrontAxlePos(), 900);
    EXPECT_EQ(a->GetBackAxlePos(), 1100);
    EXPECT_EQ(stored[2]->GetKind(), 2);
    EXPECT_EQ(std::vector<KESL::ULong>({stored[2]->GetDoorWidth(), stored[2]->GetDoorHeight(),
                                        stored[2]->GetDoorPos()}),
              std::vector<KESL::ULong>({2000, 2000, 300}));
    const Ptr<KESL::Q6D::IVehInfo> kept = DynamicCast<KESL::Q6D::IVehInfo>(stored[3]);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->GetInfo(), "info");
    EXPECT_EQ(kept->GetBrand(), "brand");
    EXPECT_EQ(kept->GetPict(), "pict.png");
}

TEST_F(VehGridTest, ImportingFillsRowsAndTakesKindsByNumberOrName)
{
    Add(0, "old1");
    Add(0, "old2");
    Make();
    // The kind may be a number or a name. An unknown number (7) or text (x) becomes a container; a
    // row without a kind has an empty kind cell, but its vehicle is still of kind 0. Columns -4
    // and 40 do not exist and are passed over.
    const MngDataTab table = {
        {{vcName, "car"}, {vcKind, "2"}, {vcLength, "12000"}, {vcWidth, "2500"}, {vcDoorWidth, "1500"}},
        {{vcName, "seven"}, {vcKind, "7"}},
        {{vcName, "junk"}, {vcKind, "x"}},
        {{vcName, "truck"}, {vcKind, "Lorry"}, {vcFrontAxleTonnage, "8000"}},
        {{vcName, "plain"}, {vcLength, "5000"}, {-4, "?"}, {40, "?"}},
    };
    mng->ImportRows(table);
    ASSERT_EQ(grid.AllRowCount(), 8);
    // No store was called: the import itself replaces the job's list, and the two old vehicles are
    // gone.
    EXPECT_EQ(JobNames(), std::vector<std::string>({"car", "seven", "junk", "truck", "plain"}));
    const std::vector<std::string> kindTexts = {"FreightCar", "Container", "Container", "Lorry", ""};
    const std::vector<VehicleKind> kinds = {2, 0, 0, 1, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(grid.Text(vcKind, 2 + i), kindTexts[std::size_t(i)]) << i;
        EXPECT_EQ(mng->RowVehicle(2 + i)->GetKind(), kinds[std::size_t(i)]) << i;
    }
    EXPECT_EQ(grid.Text(vcDoorWidth, 2), "1500");
    EXPECT_EQ(mng->RowVehicle(2)->GetDoorWidth(), 1500u);
    EXPECT_EQ(grid.Text(vcFrontAxleTonnage, 5), "8000");
    EXPECT_DOUBLE_EQ(DynamicCast<IVehAxles>(mng->RowVehicle(5))->GetFrontAxleTon(), 8000.0);
    EXPECT_EQ(mng->RowVehicle(6)->Size(0), 5000u);
}

TEST_F(VehGridTest, NewNamesCountOnAndABadTranslationFallsBack)
{
    GridMngVehicles& m = Make();
    for (int i = 0; i < 3; ++i) m.InsertRow(NewRow(), true);
    EXPECT_EQ(std::vector<std::string>({grid.Text(vcName, 2), grid.Text(vcName, 3), grid.Text(vcName, 4)}),
              std::vector<std::string>({"vehicle01", "vehicle02", "vehicle03"}));
    // Clearing the rows does not reset the counter, so the next name is number 4 and not 1 again.
    m.ClearRows();
    grid.InsertRows(NewRow(), 1);
    m.CreateRowObject(2);
    m.CreateRowObject(2);  // holds one already: no number is used up
    EXPECT_EQ(m.RowVehicle(2)->GetName(), "vehicle04");

    // A format that cannot take the number is not used; the built-in one gives the name. Each call
    // uses up a number, so 5 is spent here and 6 comes next.
    langs[0].others["vehicles"]["new"].name = "%s";
    EXPECT_EQ(m.NewRowName(), "vehicle05");
    langs[0].others["vehicles"]["new"].name = "truck-%d";
    EXPECT_EQ(m.NewRowName(), "truck-6");
}

TEST_F(VehGridTest, TheKindTravelsAsItsNumber)
{
    Add(0, "A");
    GridMngVehicles& m = Make();
    struct Case {
        const char* cell;
        const char* value;
    };
    // Reading turns the shown name into its number. The match is exact, so "lorry" in small
    // letters and the bare digit 5 both give -100, the answer for no kind.
    for (const Case& c : {Case{"Lorry", "1"}, Case{"Container", "0"}, Case{"SemiTrailer", "4"},
                          Case{"lorry", "-100"}, Case{"5", "-100"}}) {
        grid.SetText(vcKind, 2, c.cell);
        EXPECT_EQ(m.GetCellValue(2, vcKind), c.value) << c.cell;
    }
    struct Set {
        const char* text;
        const char* cell;
    };
    // 258 cut to one byte would be 2, a freight car, so the range has to be checked before the
    // number is narrowed.
    for (const Set& s : {Set{"2", "FreightCar"}, Set{"4", "SemiTrailer"}, Set{"x", "Container"},
                         Set{"7", "Container"}, Set{"258", "Container"}, Set{"-1", "Container"}}) {
        m.SetCellValue(2, vcKind, s.text, 0);
        EXPECT_EQ(grid.Text(vcKind, 2), s.cell) << s.text;
    }
    // Only the kind column is translated; a name that reads "2" stays as it is.
    m.SetCellValue(2, vcName, "2", 0);
    EXPECT_EQ(m.GetCellValue(2, vcName), "2");
}

// Each case runs a single vehicle through load, optional edits and store. The shown texts are
// compared before the edits, the stored values after the store.
TEST_F(VehGridTest, RowValuesShowAndStore)
{
    struct Case {
        const char* what;
        VehicleKind kind;
        std::function<void(IVehicle&)> setup;
        std::map<int, std::string> shown;
        std::map<int, std::string> edits;
        std::function<void(IVehicle&)> stored;
        bool commaLocale = false;
    };
    // Gives null for a vehicle without axles, so only the cases of kind 1 use it. The cases
    // capture it by reference, and it must be declared before them.
    auto axles = [](IVehicle& v) { return dynamic_cast<IVehAxles*>(&v); };
    const std::vector<Case> cases = {
        {"unlimited quantity and tonnage", 0,
         [](IVehicle& v) {
             v.SetQuantity(0xFFFFFFFFu);
             v.SetTonnage(-1.0);
         },
         {{vcQuantity, ""}, {vcTonnage, ""}}, {},
         [](IVehicle& v) {
             EXPECT_EQ(v.GetQuantity(), 0xFFFFFFFFu);
             EXPECT_EQ(v.GetTonnage(), -1.0);
         }},
        {"tonnage", 0, [](IVehicle& v) { v.SetTonnage(20000); }, {{vcTonnage, "20000.000"}}, {},
         [](IVehicle& v) { EXPECT_EQ(v.GetTonnage(), 20000.0); }},
        {"tonnage, decimal comma", 0, [](IVehicle& v) { v.SetTonnage(20000); }, {{vcTonnage, "20000.000"}}, {},
         [](IVehicle& v) { EXPECT_EQ(v.GetTonnage(), 20000.0); }, true},
        {"front axle limit", 1, [&](IVehicle& v) { axles(v)->SetFrontAxleTon(7500.9); },
         {{vcFrontAxleTonnage, "7500"}}, {}, [&](IVehicle& v) { EXPECT_EQ(axles(v)->GetFrontAxleTon(), 7500.0); }},
        {"crossing axles", 1, [](IVehicle& v) { v.SetSize(0, 13600); }, {{vcLength, "13600"}},
         {{vcBackAxlePos, "1000"}, {vcFrontAxlePos, "13000"}},
         [&](IVehicle& v) {
             // The two positions may not add up to more than the length: 1000 + 13000 = 14000 is
             // over 13600, so both are stored as 0. In the next case 1000 + 12600 is exactly 13600
             // and is kept.
             EXPECT_EQ(axles(v)->GetFrontAxlePos(), 0);
             EXPECT_EQ(axles(v)->GetBackAxlePos(), 0);
         }},
        {"axles that just fit", 1, [](IVehicle& v) { v.SetSize(0, 13600); }, {},
         {{vcBackAxlePos, "1000"}, {vcFrontAxlePos, "12600"}},
         [&](IVehicle& v) {
             EXPECT_EQ(axles(v)->GetFrontAxlePos(), 12600);
             EXPECT_EQ(axles(v)->GetBackAxlePos(), 1000);
         }},
        // A value out of its range is alarmed and not stored, never cut.
        {"quantity over the limit", 0, [](IVehicle& v) { v.SetQuantity(3); }, {}, {{vcQuantity, "2000000"}},
         [](IVehicle& v) { EXPECT_EQ(v.GetQuantity(), 3u); }},
        {"freight car door of width 0", 2,
         [](IVehicle& v) {
             // A door width of 0 takes the vehicle's own width, here 2750, both in the cell and in
             // the store.
             v.SetSize(1, 2750);
             v.SetDoorWidth(0);
         },
         {{vcDoorWidth, "2750"}}, {}, [](IVehicle& v) { EXPECT_EQ(v.GetDoorWidth(), 2750u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        job->GetVehicles()->clear();
        c.setup(*Add(c.kind, c.what));
        // The locale must cover the load and the store, and it ends with this pass of the loop, so
        // the next case runs without it.
        std::optional<CommaLocale> comma;
        if (c.commaLocale) {
            comma.emplace();
            ASSERT_COMMA_LOCALE(*comma);
        }
        Make();
        for (const auto& [col, text] : c.shown) EXPECT_EQ(grid.Text(col, 2), text) << col;
        for (const auto& [col, text] : c.edits) grid.SetText(col, 2, text);
        mng->StoreToTask();
        ASSERT_EQ(job->GetVehicles()->size(), 1u);
        EXPECT_EQ(job->GetVehicles()->front()->GetKind(), c.kind);
        c.stored(*job->GetVehicles()->front());
    }
}

TEST_F(VehGridTest, AChangedKindRebuildsTheVehicle)
{
    Ptr<IVehicle> lorry = Add(1, "truck");
    lorry->SetQuantity(4);
    lorry->SetSize(2, 2600);
    lorry->SetTonnage(18000);
    DynamicCast<IVehAxles>(lorry)->SetFrontAxleTon(7000);
    Add(0, "box");
    Add(0, "odd")->SetSize(1, 2300);
    Make();

    // Changing the text alone does not touch the vehicle; the store below compares and builds one
    // of the new kind.
    grid.SetText(vcKind, 2, "Container");
    grid.SetText(vcKind, 3, "Lorry");
    // An unreadable length keeps the vehicle's earlier 10000, and the readable width in the same
    // row is stored all the same.
    grid.SetText(vcLength, 4, "abc");
    grid.SetText(vcWidth, 4, "2400");
    mng->StoreToTask();

    const Ptr<IVehicle> container = mng->RowVehicle(2);
    EXPECT_EQ(container->GetKind(), 0);
    EXPECT_FALSE(DynamicCast<IVehAxles>(container));
    EXPECT_EQ(container->GetName(), "truck");
    EXPECT_EQ(container->GetQuantity(), 4u);
    EXPECT_EQ(container->Size(0), 10000u);
    EXPECT_EQ(container->Size(2), 2600u);
    EXPECT_EQ(container->GetTonnage(), 18000.0);
    // The container has no axles, but the cell keeps the lorry's 7000.
    EXPECT_EQ(grid.Text(vcFrontAxleTonnage, 2), "7000");

    const Ptr<IVehAxles> axles = DynamicCast<IVehAxles>(mng->RowVehicle(3));
    ASSERT_TRUE(axles);
    // The box had no axle values, so its empty cells give the lorry -1 for both limits, meaning
    // none, and 0 for masses and positions.
    EXPECT_EQ(std::vector<double>({axles->GetFrontAxleTon(), axles->GetBackAxleTon(), axles->GetFrontAxleMas(),
                                   axles->GetBackAxleMas()}),
              std::vector<double>({-1.0, -1.0, 0.0, 0.0}));
    EXPECT_EQ(axles->GetFrontAxlePos(), 0);
    EXPECT_EQ(axles->GetBackAxlePos(), 0);

    EXPECT_EQ(mng->RowVehicle(4)->Size(0), 10000u);
    EXPECT_EQ(mng->RowVehicle(4)->Size(1), 2400u);
}

}  // namespace
