/*
 * Drives the vehicles grid manager through a fake host and a grid driver, and checks which cells
 * open, which alarms appear and what the host records. The fixture fills a job with vehicles and
 * feature flags, and Make then builds the manager and its routing over the shared grid, so job
 * changes have to come before Make or be followed by LoadFromTask. Rows 0 and 1 are headers,
 * vehicles start at row 2 and the last row takes new entries. Typed text sits in the grid until
 * StoreToTask writes it to the job.
 */
#include "app/grids/gmng_vehicles.h"

#include "app/grids/grid_texts.h"
#include "app/platform/action.h"
#include "app/platform/grid/grid_driver.h"
#include "app/undo/undo_redo.h"
#include "model/axles.h"
#include "model/pack_alg_if.h"
#include "support/grid_fakes.h"
#include "support/grid_routing.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using KESL::Q6D::IVehAxles;
using KESL::Q6D::IVehicle;
using KESL::Q6D::Objective;
using KESL::Q6D::VehicleKind;

const std::string kAxlesAlarm = "Incorrect positions of axles.";
// Expected at the end of the column 1 text while a cell of that row carries an alarm.
const std::string kAlarmLink = "<a href=\"alarm\"><img src=\"idx:53\"/></a>";

// The override counts calls and does not build a caption. Virtual calls made inside the base
// constructor do not reach it, so captions counts from after construction.
class CountingVehicles : public GridMngVehicles {
public:
    using GridMngVehicles::GridMngVehicles;
    void UpdateCaption() override { ++captions; }
    int captions = 0;
};

struct VehEditTest : ::testing::Test {
    VehEditTest()
    {
        langs.emplace_back("en");
        SetGridTextLanguages(&langs);
        RegisterGridTexts();
    }
    // The routing is built on *mng, so it goes first. The language pointer is cleared last because
    // it points at langs, a member that dies right after this body.
    ~VehEditTest() override
    {
        routing.reset();
        mng.reset();
        SetGridTextLanguages(nullptr);
    }

    Ptr<IVehicle> Add(VehicleKind kind, const std::string& name)
    {
        Ptr<IVehicle> v = job->NewVehicle(kind, name, nullptr);
        job->GetVehicles()->push_back(v);
        return v;
    }
    void Features(bool tonnage, bool axles)
    {
        job->GetAlg()->SetParam(KESL::Q6D::kParamTonnage, tonnage, 0);
        job->GetAlg()->SetParam(KESL::Q6D::kParamAxles, axles, 0);
    }
    // Replaces an earlier manager on the same grid, taking the old pair down before the new one
    // attaches. The returned reference is valid until the next Make.
    CountingVehicles& Make()
    {
        routing.reset();
        mng.reset();
        mng = std::make_unique<CountingVehicles>(host, job, grid);
        routing = std::make_unique<GridMngRouting>(*mng, host);
        return *mng;
    }
    // Moves down by one when a row is added, so a value taken before an edit may name a vehicle
    // row afterwards.
    int NewRow() const { return grid.AllRowCount() - 1; }
    bool Greyed(int col, int row)
    {
        TGridBrush brush;
        TGridFont font;
        grid.CellColours(col, row, TGridDrawState{}, brush, font);
        return font.italic && font.colour == 0x888888 && brush.colour == 0xDDDDDD;
    }
    // Editable through the driver, and drawn so.
    bool Editable(int col, int row)
    {
        // The editor is closed again at once, so a probe changes no text and leaves nothing open
        // for the next one.
        const bool opens = driver.BeginEdit(col, row) != edNone;
        driver.CancelEdit();
        EXPECT_EQ(opens, !Greyed(col, row)) << col << "," << row;
        return opens;
    }
    // Bit n stands for column n. A row without a GrdObject in column 0 also gives 0.
    std::uint32_t Mask(int row) const
    {
        const auto* object = dynamic_cast<const GrdObject*>(grid.Object(0, row));
        return object ? object->incorrect : 0;
    }

    // Declared first and so destroyed last, after the objects that may still read grid texts.
    LangMulti langs;
    FakeGridHost host;
    TGrid grid;
    TGridDriver driver{grid};
    Ptr<Objective> job{new Objective};
    std::unique_ptr<CountingVehicles> mng;
    std::unique_ptr<GridMngRouting> routing;
};

TEST_F(VehEditTest, ActiveCellsFollowTheKindCellAndTheHeaderBoxes)
{
    Features(true, true);
    Add(0, "box");
    Add(2, "car");
    Add(1, "lorry");
    Add(3, "trailer");
    Add(4, "semi");
    Add(0, "odd");
    Make();
    // Written straight into the grid, past the combo list. The vehicle behind the row still has
    // kind 0, so this shows that the cell text decides.
    grid.SetText(vcKind, 7, "lorry");  // matches no kind
    struct Row {
        int row;
        bool doors;
        bool axles;
    };
    // Rows follow the order of the Add calls: kind 2 in row 3 opens the door cells, and kinds 1, 3
    // and 4 in rows 4 to 6 open the axle cells.
    const Row rows[] = {{2, false, false}, {3, true, false}, {4, false, true},
                        {5, false, true},  {6, false, true}, {7, false, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(grid.Text(vcName, r.row));
        for (int col = vcName; col <= vcTonnage; ++col) EXPECT_TRUE(Editable(col, r.row)) << col;
        for (int col = vcDoorWidth; col <= vcDoorPos; ++col) EXPECT_EQ(Editable(col, r.row), r.doors) << col;
        for (int col = vcFrontAxleTonnage; col <= vcBackAxleMass; ++col)
            EXPECT_EQ(Editable(col, r.row), r.axles) << col;
    }

    // Both features start switched on, so these clicks turn them off.
    driver.ClickCheckBox(vcFrontAxleTonnage, 1);
    driver.ClickCheckBox(vcTonnage, 1);
    // Six vehicles fill rows 2 to 7, and row 8 is the new row.
    for (int row = 2; row < 8; ++row) {
        EXPECT_FALSE(Editable(vcTonnage, row)) << row;
        EXPECT_TRUE(Editable(vcLength, row)) << row;
        for (int col = vcFrontAxleTonnage; col <= vcBackAxleMass; ++col) EXPECT_FALSE(Editable(col, row)) << col;
    }
    EXPECT_EQ(Editable(vcDoorWidth, 3), true);
    // Header rows and the new row stay active whatever the boxes say, even in the columns just
    // switched off.
    for (int col = 0; col < 19; ++col) {
        EXPECT_TRUE(mng->IsCellActive(col, 0)) << col;
        EXPECT_TRUE(mng->IsCellActive(col, 1)) << col;
        EXPECT_TRUE(mng->IsCellActive(col, NewRow())) << col;
    }
    EXPECT_FALSE(Greyed(vcBackAxleMass, NewRow()));
    EXPECT_EQ(driver.BeginEdit(vcBackAxleMass, NewRow()), edPositiveNumeric);
}

TEST_F(VehEditTest, EditorsFollowTheColumnsAndAChosenKindTakesEffectAtOnce)
{
    Features(true, true);
    Add(1, "lorry");
    Add(0, "box");
    Make();
    ASSERT_EQ(driver.BeginEdit(vcKind, 2), edComboList);
    EXPECT_EQ(grid.ComboItems(),
              std::vector<std::string>({"Container", "Lorry", "FreightCar", "Trailer", "SemiTrailer"}));
    driver.CancelEdit();
    EXPECT_EQ(driver.BeginEdit(vcName, 2), edNormal);
    EXPECT_EQ(driver.BeginEdit(vcTonnage, 2), edFloat);
    for (int col : {vcQuantity, vcLength, vcWidth, vcHeight, vcFrontAxleTonnage, vcBackAxleTonnage, vcFrontAxlePos,
                    vcBackAxlePos, vcFrontAxleMass, vcBackAxleMass})
        EXPECT_EQ(driver.BeginEdit(col, 2), edPositiveNumeric) << col;
    driver.CancelEdit();

    ASSERT_FALSE(Editable(vcDoorWidth, 3));
    ASSERT_EQ(driver.BeginEdit(vcKind, 3), edComboList);
    // Item 2 is FreightCar, the same number as the kind. The images checked here and below run as
    // 5 plus kind, so 2 gives 7.
    driver.ChooseItem(2);
    EXPECT_FALSE(driver.Editing());
    EXPECT_EQ(host.comboChanges, 1);
    EXPECT_EQ(grid.Text(vcKind, 3), "FreightCar");
    EXPECT_EQ(mng->RowKindImage(3), 7);
    EXPECT_NE(grid.Text(1, 3).find("idx:7"), std::string::npos);
    for (int col = vcDoorWidth; col <= vcDoorPos; ++col) EXPECT_EQ(driver.BeginEdit(col, 3), edPositiveNumeric);
    driver.CancelEdit();
    EXPECT_FALSE(Editable(vcFrontAxlePos, 3));
}

TEST_F(VehEditTest, EditsAreCheckedAndTheRowShowsItsAlarmLink)
{
    Features(true, true);
    Add(1, "lorry");
    Add(0, "box");
    CountingVehicles& m = Make();
    // Drops whatever loading recorded, so that the count at the end covers just the edits.
    host.modified.clear();
    EXPECT_EQ(grid.Text(1, 2), "<img src=\"idx:6\"/> <b>1</b>");
    EXPECT_EQ(grid.Text(1, 3), "<img src=\"idx:5\"/> <b>2</b>");
    EXPECT_EQ(grid.Text(2, 2), "<a href=\"down\"><img src=\"idx:50\"/></a> <a href=\"up\"><img src=\"idx:51\"/></a>");
    EXPECT_EQ(grid.Text(0, NewRow()), "<i><b>new</b></i>");
    EXPECT_EQ(grid.SpanCols(0, NewRow()), 3);

    driver.Edit(vcLength, 2, "10000");
    driver.Edit(vcBackAxlePos, 2, "2000");
    // With length 10000 the positions 9000 and 2000 add up to 11000 and both cells are flagged; at
    // length 12000 the same pair passes.
    driver.Edit(vcFrontAxlePos, 2, "9000");
    EXPECT_EQ(grid.Comment(vcFrontAxlePos, 2), kAxlesAlarm);
    EXPECT_EQ(grid.Comment(vcBackAxlePos, 2), kAxlesAlarm);
    EXPECT_EQ(Mask(2), (1u << vcFrontAxlePos) | (1u << vcBackAxlePos));
    EXPECT_EQ(grid.Text(1, 2), "<img src=\"idx:6\"/> <b>1</b>" + kAlarmLink);
    EXPECT_FALSE(m.IsCorrect());
    // Changing the length checks the axle cells again, though neither of them was edited.
    driver.Edit(vcLength, 2, "12000");
    EXPECT_FALSE(grid.HasComment(vcFrontAxlePos, 2));
    EXPECT_FALSE(grid.HasComment(vcBackAxlePos, 2));
    EXPECT_EQ(Mask(2), 0u);
    EXPECT_EQ(grid.Text(1, 2), "<img src=\"idx:6\"/> <b>1</b>");

    driver.Edit(vcLength, 3, "");
    EXPECT_EQ(grid.Comment(vcLength, 3), "Min length of vehicle is 1.");
    EXPECT_NE(grid.Text(1, 3).find(kAlarmLink), std::string::npos);
    driver.Edit(vcLength, 3, "12000");
    EXPECT_EQ(grid.Text(1, 3), "<img src=\"idx:5\"/> <b>2</b>");
    // Unlike the length, these two columns may be left empty.
    for (int col : {vcQuantity, vcTonnage}) {
        driver.Edit(col, 2, "");
        EXPECT_FALSE(grid.HasComment(col, 2)) << col;
    }
    // The quantity keeps its range as every other number does.
    driver.Edit(vcQuantity, 2, "2000000");
    EXPECT_EQ(grid.Comment(vcQuantity, 2), "Max quantity of vehicles is 1000000.");
    EXPECT_EQ(Mask(2), 1u << vcQuantity);
    EXPECT_FALSE(m.IsCorrect());
    driver.Edit(vcQuantity, 2, "1000000");
    EXPECT_FALSE(grid.HasComment(vcQuantity, 2));
    EXPECT_EQ(Mask(2), 0u);
    EXPECT_TRUE(m.IsCorrect());

    // Every data-row edit is one undo step and flags the vehicles part.
    EXPECT_EQ(host.undoRedo.Count(), 10);
    // Parentheses matter: this is ten elements of value 2, where braces would make the two
    // elements 10 and 2.
    EXPECT_EQ(host.modified, std::vector<std::uint8_t>(10, 2));
    EXPECT_EQ(m.captions, 10);
}

TEST_F(VehEditTest, TypingIntoTheNewRowMakesAVehicleThatIsSavedAndUndone)
{
    Add(0, "box");
    CountingVehicles& m = Make();
    host.modified.clear();
    const int captions = m.captions;
    // Row 3 is the new row here. The edit turns it into a vehicle row and puts a fresh new row at
    // 4, making five rows.
    ASSERT_EQ(driver.Edit(vcName, 3, "truck"), edNormal);
    ASSERT_EQ(grid.AllRowCount(), 5);
    ASSERT_TRUE(m.RowVehicle(3));
    // The vehicle keeps its generated name while the cell already shows the typed one; storing
    // brings the two together.
    EXPECT_EQ(m.RowVehicle(3)->GetName(), "vehicle01");
    EXPECT_EQ(m.RowVehicle(3)->GetKind(), 0);
    EXPECT_EQ(grid.Text(vcName, 3), "truck");
    EXPECT_EQ(grid.Text(vcKind, 3), "Container");
    EXPECT_FALSE(m.RowVehicle(NewRow()));
    EXPECT_EQ(grid.Text(1, 3), "<img src=\"idx:5\"/> <b>2</b>");
    EXPECT_EQ(grid.SpanCols(0, 3), 1);
    EXPECT_EQ(grid.SpanCols(0, NewRow()), 3);
    EXPECT_EQ(grid.Text(0, NewRow()), "<i><b>new</b></i>");
    EXPECT_EQ(host.undoRedo.Count(), 1);
    EXPECT_EQ(host.modified, std::vector<std::uint8_t>({2}));
    EXPECT_EQ(m.captions, captions + 1);

    m.StoreToTask();
    ASSERT_EQ(job->GetVehicles()->size(), 2u);
    EXPECT_EQ(job->GetVehicles()->back()->GetName(), "truck");

    // Creating the row and setting its name form one step, so a single undo removes both.
    host.undoRedo.Undo(1);
    EXPECT_EQ(grid.AllRowCount(), 4);
    EXPECT_EQ(grid.Text(vcName, 2), "box");

    // A value typed there is checked at once.
    driver.Edit(vcLength, NewRow(), "0");
    EXPECT_EQ(grid.Comment(vcLength, 3), "Min length of vehicle is 1.");
    EXPECT_NE(grid.Text(1, 3).find(kAlarmLink), std::string::npos);
}

TEST_F(VehEditTest, LoadedAndImportedValuesAreCheckedAtOnce)
{
    Features(true, true);
    // Size index 0 is the length.
    Add(0, "fine")->SetSize(0, 6000);
    Ptr<IVehicle> lorry = Add(1, "lorry");
    lorry->SetSize(0, 10000);
    DynamicCast<IVehAxles>(lorry)->SetFrontAxlePos(9000);
    DynamicCast<IVehAxles>(lorry)->SetBackAxlePos(2000);
    Make();
    for (int col = 3; col < 19; ++col) EXPECT_FALSE(grid.HasComment(col, 2)) << col;
    EXPECT_EQ(Mask(2), 0u);
    EXPECT_EQ(grid.Comment(vcFrontAxlePos, 3), kAxlesAlarm);
    EXPECT_EQ(grid.Comment(vcBackAxlePos, 3), kAxlesAlarm);
    EXPECT_NE(grid.Text(1, 3).find(kAlarmLink), std::string::npos);

    job->GetVehicles()->clear();
    Add(0, "empty")->SetSize(0, 0);
    mng->LoadFromTask();
    EXPECT_EQ(grid.Comment(vcLength, 2), "Min length of vehicle is 1.");
    EXPECT_EQ(Mask(2), 1u << vcLength);

    const std::string notANumber = "Cant set value 'abc' for this cell by reason:\n";
    // Sizes left out of a table would store as 1: they are flagged too.
    const MngDataRow sized = {{vcLength, "9000"}, {vcWidth, "2400"}, {vcHeight, "2500"}};
    // Parentheses again: three copies of the sized row, which the next lines spoil one by one.
    MngDataTab table(3, sized);
    auto it = table.begin();
    // The key is already present, so a plain insert would leave 9000 in place. The later rows add
    // new keys, for which insert is enough.
    it->insert_or_assign(vcLength, "abc");
    (++it)->insert({{vcKind, "1"}, {vcQuantity, "x"}, {vcFrontAxlePos, "abc"}});
    (++it)->insert({{vcKind, "0"}, {vcDoorWidth, "abc"}});
    table.push_back({{vcLength, "9000"}});
    ASSERT_NO_THROW(mng->ImportRows(table));
    // rfind with position 0 tests for a prefix; the reason after it is left open.
    EXPECT_EQ(grid.Comment(vcLength, 2).rfind(notANumber, 0), 0u) << grid.Comment(vcLength, 2);
    EXPECT_EQ(Mask(2), 1u << vcLength);
    EXPECT_TRUE(grid.HasComment(vcQuantity, 3));
    EXPECT_TRUE(grid.HasComment(vcFrontAxlePos, 3));
    // The cross-check waits for a number.
    EXPECT_FALSE(grid.HasComment(vcBackAxlePos, 3));
    EXPECT_EQ(Mask(3), (1u << vcQuantity) | (1u << vcFrontAxlePos));
    // A container has no doors: its door cell does not count.
    EXPECT_EQ(Mask(4), 0u);
    EXPECT_EQ(Mask(5), (1u << vcWidth) | (1u << vcHeight));

    // Once the cell reads, its alarm goes.
    ASSERT_NO_THROW(driver.Edit(vcQuantity, 3, "4"));
    EXPECT_FALSE(grid.HasComment(vcQuantity, 3));
    // Repairing one cell clears its own bit and leaves the other alarm of the row standing.
    EXPECT_EQ(Mask(3), 1u << vcFrontAxlePos);
}

TEST_F(VehEditTest, HeaderBoxesFollowTheAlgorithmAndTheOtherGrids)
{
    Features(false, true);
    Add(1, "lorry");
    Make();
    EXPECT_FALSE(grid.CheckBoxState(vcTonnage, 1));
    EXPECT_TRUE(grid.CheckBoxState(vcFrontAxleTonnage, 1));
    EXPECT_EQ(grid.SpanCols(vcDoorWidth, 1), 3);
    EXPECT_EQ(grid.SpanCols(vcFrontAxleTonnage, 1), 6);
    EXPECT_EQ(grid.SpanCols(vcName, 1), 6);
    host.modified.clear();

    driver.ClickCheckBox(vcFrontAxleTonnage, 1);
    EXPECT_FALSE(grid.CheckBoxState(vcFrontAxleTonnage, 1));
    EXPECT_FALSE(Editable(vcFrontAxlePos, 2));
    // The axles box stays within this grid, while the tonnage box is also reported to the host.
    EXPECT_TRUE(host.features.empty());
    driver.ClickCheckBox(vcTonnage, 1);
    EXPECT_EQ(host.features, std::vector<std::uint8_t>({KESL::Q6D::kParamTonnage}));
    // Box clicks are not undo steps, yet each one flags the vehicles part as modified.
    EXPECT_EQ(host.undoRedo.Count(), 0);
    EXPECT_EQ(host.modified, std::vector<std::uint8_t>({2, 2}));

    mng->StoreToTask();
    EXPECT_TRUE(job->GetAlg()->GetParam(KESL::Q6D::kParamTonnage, nullptr));
    EXPECT_FALSE(job->GetAlg()->GetParam(KESL::Q6D::kParamAxles, nullptr));

    // Tonnage on, axles off now; each call in turn.
    struct Case {
        std::uint8_t feature;
        bool state;
        bool tonnage;
        bool axles;
    };
    // The cases build on each other: feature 1 moves the tonnage box, feature 3 the axles box, and
    // 2 and 6 change neither. The fourth case therefore still shows the axles state set by the
    // second.
    for (const Case& c : {Case{1, false, false, false}, Case{3, true, false, true}, Case{2, true, false, true},
                          Case{6, false, false, true}, Case{1, true, true, true}}) {
        // c is const, so the call gets a local copy it can modify.
        std::uint8_t feature = c.feature;
        mng->OnOtherGridCheck(feature, c.state, 0);
        EXPECT_EQ(grid.CheckBoxState(vcTonnage, 1), c.tonnage) << int(c.feature);
        EXPECT_EQ(grid.CheckBoxState(vcFrontAxleTonnage, 1), c.axles) << int(c.feature);
    }
}

TEST_F(VehEditTest, AdvancedColumnsToggleAsOneUndoableGroup)
{
    auto* action = new TAction(&host.actions, "actAdvVehicle", "Vehicles");
    Add(2, "car");
    Make();
    // Reports the state of column 10 and fails the test if any of columns 11 to 18 differs, so the
    // group has to switch as a whole.
    const auto shown = [&] {
        for (int col = 10; col < 19; ++col)
            if (grid.IsColumnHidden(col) != grid.IsColumnHidden(10)) ADD_FAILURE() << col;
        return !grid.IsColumnHidden(10);
    };
    EXPECT_FALSE(shown());
    EXPECT_FALSE(mng->IsAdvanced());
    EXPECT_EQ(host.undoRedo.Count(), 0);
    // Asking for the state already in force records no step, and the repeated ShowAdvanced(true)
    // below adds none either.
    mng->ShowAdvanced(false);
    EXPECT_EQ(host.undoRedo.Count(), 0);

    mng->ShowAdvanced(true);
    mng->ShowAdvanced(true);
    EXPECT_TRUE(shown());
    EXPECT_TRUE(action->Checked());
    EXPECT_EQ(host.undoRedo.Count(), 1);
    EXPECT_EQ(grid.Text(vcDoorWidth, 2), "2000");
    host.undoRedo.Undo(1);
    EXPECT_FALSE(shown());
    // Hiding affects the display alone; the cell keeps its text.
    EXPECT_EQ(grid.Text(vcDoorWidth, 2), "2000");

    // Each call flips the state: the first shows the columns, the second hides them, and each is
    // its own undo step.
    mng->DoAction(action);
    mng->DoAction(action);
    EXPECT_FALSE(shown());
    EXPECT_FALSE(action->Checked());
    host.undoRedo.Undo(1);
    EXPECT_TRUE(shown());
    host.undoRedo.Undo(1);
    EXPECT_FALSE(shown());
    // Undone steps still count. The step undone earlier was dropped when the first new one was
    // recorded, which leaves 2 and not 3.
    EXPECT_EQ(host.undoRedo.Count(), 2);
}

}  // namespace
