// What the user types into the task grids of the real main window stays as
// typed: undo and redo after a sort, after a task came back from a result,
// of deleted, inserted and typed rows; number cells that are stored or
// alarmed but never changed; workbook imports that are refused or undone;
// and a document that fails to open at start. Every step goes through the
// grid driver or the window's actions, and each test looks at the job after
// the grids were stored into it.
#include "app/shell/main_form.h"

#include "app/alerts/alert_form.h"
#include "app/grids/gmng_items.h"
#include "app/grids/gmng_vehicles.h"
#include "app/platform/grid/grid_driver.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/registry.h"
#include "app/platform/timer.h"
#include "app/shell/program_start.h"
#include "model/item_impl.h"
#include "model/pack_alg_if.h"
#include "model/veh_info.h"
#include "model/vehicle_kind.h"
#include "support/scratch_dir.h"
#include "support/scripted_main_window.h"
#include "support/scripted_modal.h"
#include "support/small_solution.h"

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace KESL::Q6D;
using testsupport::CleanSettings;

// Every cell text of a grid, row after row, hidden rows and columns too.
std::vector<std::string> Texts(TGrid& grid)
{
    std::vector<std::string> texts;
    for (int row = 0; row < grid.AllRowCount(); ++row)
        for (int col = 0; col < grid.AllColCount(); ++col) texts.push_back(grid.Text(col, row));
    return texts;
}

Ptr<Item3dImpl> NewItem(const std::string& name, KESL::ULong quantity = 1)
{
    // The case table of typed numbers relies on the length 500 and the mass 1.5 as the values an
    // alarmed cell leaves in the job.
    return Ptr<Item3dImpl>(new Item3dImpl(name, 500, 400, 300, quantity, 0x445566, 1.5));
}

// The tests fill the job, load the grids from it, edit through the driver and read the job again
// after storing. The constructor empties the vehicles and items, so grid rows are predictable:
// rows 0 and 1 belong to the header and row 2 is the first entry.
class TaskEditsTest : public ::testing::Test, protected testsupport::ScriptedMainWindow {
protected:
    TaskEditsTest()
    {
        // The start's own run (default parts, command line) stays out.
        form.timerInit->SetEnabled(false);
        form.job->GetVehicles()->clear();
        form.job->GetItems()->clear();
    }

    TGrid& Veh() { return form.gridVeh->Grid(); }
    TGrid& Itm() { return form.gridItm->Grid(); }
    // The displayed row of the new-entry row.
    int NewRow(TGrid& grid) { return grid.RowCount() - 1; }

    // Changes the job only; the grid shows the vehicle after LoadGridsFromTask. Storing the grids
    // before that would write the old rows over it.
    Ptr<IVehicle> AddVehicle(const std::string& name, KESL::ULong length, KESL::ULong quantity = 1)
    {
        Ptr<IVehicle> vehicle = form.job->NewVehicle(kKindContainer, name, nullptr);
        vehicle->SetSize(0, length);
        vehicle->SetQuantity(quantity);
        form.job->GetVehicles()->push_back(vehicle);
        return vehicle;
    }
    // The job's vehicles or items after the grids were stored.
    std::vector<Ptr<IVehicle>> StoredVehicles()
    {
        // Storing comes first, so the result reflects what the grid holds now and not what was
        // loaded. The list is copied, which lets a test keep it across a later store.
        form.StoreGridsToTask();
        return {form.job->GetVehicles()->begin(), form.job->GetVehicles()->end()};
    }
    std::vector<Ptr<IItem>> StoredItems()
    {
        form.StoreGridsToTask();
        return {form.job->GetItems()->begin(), form.job->GetItems()->end()};
    }
    std::vector<std::string> VehicleNames()
    {
        std::vector<std::string> names;
        for (const Ptr<IVehicle>& v : StoredVehicles()) names.push_back(v->GetName());
        return names;
    }
    std::vector<std::string> ItemNames()
    {
        std::vector<std::string> names;
        for (const Ptr<IItem>& item : StoredItems()) names.push_back(item->GetName());
        return names;
    }
    // Ctrl+Z and Ctrl+Y.
    void Undo() { form.actEditUndo->Execute(); }
    void Redo() { form.actEditRedo->Execute(); }
    std::vector<std::string> Messages()
    {
        std::vector<std::string> texts;
        for (const TMessageRequest& m : modal.messages) texts.push_back(TGridView::EngineText(m.text));
        // Emptied after reading, so each call returns what was said since the one before.
        modal.messages.clear();
        return texts;
    }

    testsupport::ScratchDir dir{"task-edits"};
};

TEST_F(TaskEditsTest, UndoAfterASortRenamesBackOnlyTheRenamedVehicle)
{
    AddVehicle("A", 6000);
    AddVehicle("B", 12000);
    AddVehicle("C", 8000);
    form.LoadGridsFromTask();
    TGridDriver driver(Veh());
    // Row 4 is the third vehicle, C.
    driver.Edit(vcName, 4, "C2");
    driver.ClickColumnTitle(vcLength);
    // Sorted by length, 6000, 8000, 12000, so the renamed vehicle moves from the third place to
    // the second.
    EXPECT_EQ(VehicleNames(), (std::vector<std::string>{"A", "C2", "B"}));

    // The sort goes back first, then the name.
    Undo();
    // The rename was made on row 4, where B stands while the list is sorted. Undo has to put the
    // order back before the name, or follow the vehicle, or B would be renamed.
    EXPECT_EQ(VehicleNames(), (std::vector<std::string>{"A", "B", "C2"}));
    Undo();
    const std::vector<Ptr<IVehicle>> back = StoredVehicles();
    ASSERT_EQ(back.size(), 3u);
    const std::vector<std::pair<std::string, KESL::ULong>> original{{"A", 6000}, {"B", 12000}, {"C", 8000}};
    for (std::size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i]->GetName(), original[i].first);
        // Name and length are compared as a pair, which shows that rows went back whole and not
        // just their name cells.
        EXPECT_EQ(back[i]->Size(0), original[i].second);
    }

    Redo();
    // Redo runs in the order of the edits: first the name, then the sort.
    Redo();
    EXPECT_EQ(VehicleNames(), (std::vector<std::string>{"A", "C2", "B"}));
    EXPECT_EQ(StoredVehicles()[1]->Size(0), 8000u);

    // Ctrl+Delete, and undo: the vehicle's catalogue information, which no
    // cell shows, comes back with it.
    DynamicCast<IVehInfo>(StoredVehicles()[0])->SetBrand("Brand A");
    // The brand was set on the job's vehicle directly, so the grids are loaded again to start from
    // it.
    form.LoadGridsFromTask();
    Veh().SetCurrentCell(vcName, 2);
    // The key acts on the row of the current cell, here row 2 with vehicle A.
    EXPECT_TRUE(driver.PressKey(kKeyDelete, ssCtrl));
    EXPECT_EQ(VehicleNames(), (std::vector<std::string>{"C2", "B"}));
    Undo();
    EXPECT_EQ(VehicleNames(), (std::vector<std::string>{"A", "C2", "B"}));
    const Ptr<IVehInfo> info = DynamicCast<IVehInfo>(StoredVehicles()[0]);
    // The cast gives null for a vehicle without catalogue information, so it is checked before the
    // brand is read.
    ASSERT_TRUE(info);
    EXPECT_EQ(info->GetBrand(), "Brand A");
}

TEST_F(TaskEditsTest, TheTaskOfAResultComesBackWithAnEmptyHistory)
{
    form.job->GetItems()->push_back(Ptr<IItem>(NewItem("Mine")));
    form.LoadGridsFromTask();
    // Makes one undo step, so that there is a history for the restored task to clear.
    TGridDriver(Itm()).Edit(icName, 2, "Renamed");
    ASSERT_TRUE(form.actEditUndo->isEnabled());

    const Ptr<Solution> result = testsupport::NewSmallCalculation(testsupport::SmallTaskJob());
    form.RestoreTaskFromSolution(result);
    const std::vector<std::string> items = Texts(Itm());
    const std::vector<std::string> vehicles = Texts(Veh());
    EXPECT_FALSE(form.actEditUndo->isEnabled());
    // The action is run although it is disabled: even then, no edit of the earlier task may reach
    // the new rows.
    Undo();
    EXPECT_EQ(Texts(Itm()), items);
    EXPECT_EQ(Texts(Veh()), vehicles);
    std::vector<std::string> expected;
    // The expected names come from the result's own task, so the earlier "Mine" and "Renamed" must
    // both be gone.
    for (const Ptr<IItem>& item : *result->task->GetItems()) expected.push_back(item->GetName());
    EXPECT_EQ(ItemNames(), expected);
}

TEST_F(TaskEditsTest, ADeletedRowComesBackWithWhatItsCellsDoNotShow)
{
    // H-Fixed checked, under a header box that is then switched off, and
    // two faces of one axis with pressures of their own.
    const Ptr<Item3dImpl> item = NewItem("Fixed");
    item->dir_restrict_value[2] = 2;
    item->press_value[4] = 40;
    item->press_value[5] = 50;
    form.job->GetItems()->push_back(Ptr<IItem>(item));
    form.job->GetItems()->push_back(Ptr<IItem>(NewItem("Other")));
    // Switched on in the job before the grids load it; the click on the header box in row 1 then
    // switches it off through the grid.
    form.job->GetAlg()->SetParam(kParamDirRestrict, true, 0);
    form.LoadGridsFromTask();
    TGridDriver driver(Itm());
    driver.ClickCheckBox(icHFixed, 1);
    // Painting takes the box of a switched-off cell away.
    TGridBrush brush;
    TGridFont font;
    Itm().CellColours(icHFixed, 2, TGridDrawState{}, brush, font);
    // Makes sure the state under test was reached: the cell no longer has a box, so an undo that
    // rebuilt the row from its cells could not recover the setting.
    ASSERT_FALSE(Itm().HasCheckBox(icHFixed, 2));

    Itm().SetCurrentCell(icName, 2);
    EXPECT_TRUE(driver.PressKey(kKeyDelete, ssCtrl));
    EXPECT_EQ(ItemNames(), (std::vector<std::string>{"Other"}));
    Undo();
    const std::vector<Ptr<IItem>> items = StoredItems();
    ASSERT_EQ(items.size(), 2u);
    // The direction and pressure arrays are fields of Item3dImpl and not reached through IItem,
    // hence the cast.
    const auto* back = dynamic_cast<const Item3dImpl*>(items[0].get());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetName(), "Fixed");
    for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(back->dir_restrict_value[axis], item->dir_restrict_value[axis]);
    // Faces 4 and 5 hold 40 and 50, so a row put back with one pressure for the whole axis would
    // fail here.
    for (int face = 0; face < 6; ++face) EXPECT_EQ(back->press_value[face], item->press_value[face]);

    // Insert asks the same row operations.
    Itm().SetCurrentCell(icName, 2);
    EXPECT_TRUE(driver.PressKey(kKeyInsert, 0));
    // Two items came back from the undo, and the inserted row makes three.
    EXPECT_EQ(StoredItems().size(), 3u);
}

TEST_F(TaskEditsTest, ATypedNewRowComesBackAsTypedAndACancelledOneMakesNone)
{
    AddVehicle("A", 6000);
    form.job->GetItems()->push_back(Ptr<IItem>(NewItem("Box")));
    form.LoadGridsFromTask();
    struct Grid {
        TGrid& grid;
        int col;
        // A function and not a list, because the names have to be read afresh, after a new store,
        // at each stage.
        std::function<std::vector<std::string>()> names;
    };
    for (const Grid& g : {Grid{Itm(), icName, [this] { return ItemNames(); }},
                          Grid{Veh(), vcName, [this] { return VehicleNames(); }}}) {
        TGridDriver driver(g.grid);
        const std::vector<std::string> before = g.names();
        const int steps = form.undoRedo.Count();
        driver.BeginEdit(g.col, NewRow(g.grid));
        driver.CancelEdit();
        EXPECT_EQ(g.names(), before);
        // Opening the new-entry row and cancelling must leave neither a row nor an undo step; a
        // step without effect would use up the user's next Ctrl+Z.
        EXPECT_EQ(form.undoRedo.Count(), steps);

        driver.Edit(g.col, NewRow(g.grid), "Crate");
        std::vector<std::string> typed = before;
        typed.push_back("Crate");
        // The typed row becomes the last entry, so the expected list is the old one with the name
        // appended.
        EXPECT_EQ(g.names(), typed);
        Undo();
        EXPECT_EQ(g.names(), before);
        Redo();
        EXPECT_EQ(g.names(), typed);
    }
}

TEST_F(TaskEditsTest, ATypedNumberIsStoredAsItStandsOrAlarmedAndNotStored)
{
    struct Case {
        bool vehicles;
        int col;
        const char* text;
        std::optional<double> stored;  // none: alarmed, the job keeps its value
        const char* shown = nullptr;   // none: as typed
    };
    // 4294967295 is 2^32 - 1, the largest 32-bit unsigned number; it is what an emptied vehicle
    // quantity stores.
    const double unlimited = 4294967295.0;
    form.job->GetAlg()->SetParam(kParamTonnage, true, 0);
    // The same text can end differently by column. "1e3" is 1000 as a mass or tonnage but alarmed
    // as a length; an empty quantity is 0 for items and unlimited for vehicles, while an empty
    // length is alarmed. " 12 " stores 12 and keeps its spaces on screen. "0.1234" stays as typed,
    // because three decimals would show 0.123. A tonnage of "-5" is shown as "-5.000" and still
    // refused.
    const Case cases[] = {
        {false, icQuantity, "2000000", std::nullopt}, {true, vcQuantity, "2000000", std::nullopt},
        {false, icLength, "-600", std::nullopt},      {true, vcLength, "-600", std::nullopt},
        {false, icLength, "4x0", std::nullopt},       {true, vcLength, "4x0", std::nullopt},
        {false, icLength, "1e3", std::nullopt},       {true, vcLength, "1e3", std::nullopt},
        {false, icMass, "1e3", 1000, "1000.000"},     {true, vcTonnage, "1e3", 1000, "1000.000"},
        // A decimal shows in its column's format, unless the format rounds it.
        {false, icMass, "400", 400, "400.000"},       {true, vcTonnage, "26680", 26680, "26680.000"},
        {false, icMass, "0.1234", 0.1234},            {true, vcTonnage, "-5", std::nullopt, "-5.000"},
        {false, icQuantity, " 12 ", 12},              {true, vcQuantity, " 12 ", 12},
        {false, icLength, " 12 ", 12},                {true, vcLength, " 12 ", 12},
        {false, icQuantity, "", 0},                   {true, vcQuantity, "", unlimited},
        {false, icLength, "", std::nullopt},          {true, vcLength, "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.vehicles ? "vehicles " : "items ") + std::to_string(c.col) + " \"" + c.text + "\"");
        // Vehicle and item are made anew for each case, so no value or alarm carries over from the
        // one before.
        form.job->GetVehicles()->clear();
        form.job->GetItems()->clear();
        AddVehicle("V", 6000, 3)->SetTonnage(20000);
        form.job->GetItems()->push_back(Ptr<IItem>(NewItem("I", 5)));
        form.LoadGridsFromTask();
        TGrid& grid = c.vehicles ? Veh() : Itm();
        TGridDriver(grid).Edit(c.col, 2, c.text);
        const std::string shown = c.shown ? c.shown : c.text;
        EXPECT_EQ(grid.Text(c.col, 2), shown);
        // Alarm and storing exclude each other: the cell has a comment exactly when the case
        // expects no stored value.
        EXPECT_EQ(grid.HasComment(c.col, 2), !c.stored.has_value());

        double value = 0;
        if (c.vehicles) {
            const Ptr<IVehicle> v = StoredVehicles().front();
            value = c.col == vcQuantity ? v->GetQuantity() : c.col == vcLength ? v->Size(0) : v->GetTonnage();
        } else {
            const Ptr<IItem> item = StoredItems().front();
            value = c.col == icQuantity ? item->GetQuantity() : c.col == icLength ? item->GetSize(0) : item->GetMass();
        }
        // These repeat the numbers set up above: quantity 3, length 6000 and tonnage 20000 for the
        // vehicle; 5, 500 and 1.5 for the item. Change them together.
        const double before = c.vehicles ? (c.col == vcQuantity ? 3 : c.col == vcLength ? 6000 : 20000)
                                         : (c.col == icQuantity ? 5 : c.col == icLength ? 500 : 1.5);
        // An alarmed "-600" in the item's length must therefore leave 500 in the job.
        EXPECT_DOUBLE_EQ(value, c.stored.value_or(before));
    }

    // On screen: the texts as typed, each failed cell with its alarm.
    form.show();
    // The window has to be on screen before it is grabbed, so the test stops if it does not appear
    // in time.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The grids still hold the rows of the last case, so these edits add to the emptied vehicle
    // length that is already alarmed.
    TGridDriver(Itm()).Edit(icLength, 2, "-600");
    TGridDriver(Itm()).Edit(icWidth, 2, "4x0");
    TGridDriver(Veh()).Edit(vcQuantity, 2, "2000000");
    // Lets the pending repaints run, so that the picture shows the alarms.
    QApplication::processEvents();
    const QString picture = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/typed-numbers.png");
    ASSERT_TRUE(form.grab().save(picture, "PNG"));
    std::cout << "typed numbers picture: " << picture.toStdString() << std::endl;
}

TEST_F(TaskEditsTest, AWorkbookWithoutKeysIsRefusedAndAnImportIsOneStep)
{
    form.job->GetItems()->push_back(Ptr<IItem>(NewItem("A")));
    form.job->GetItems()->push_back(Ptr<IItem>(NewItem("B")));
    form.LoadGridsFromTask();
    const std::string plain = QUADROVA_SHELL_TEST_DATA "/plain-items.xlsx";
    // Answers are queued before the action, which takes one when it asks for a file.
    modal.fileAnswers.push_back(QString::fromStdString(plain));
    form.actOpenItm->Execute();
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(plain), std::string::npos) << messages[0];
    // The message has to name the file and the key it looked for, so the user can tell what the
    // workbook lacks.
    EXPECT_NE(messages[0].find("[Name]"), std::string::npos) << messages[0];
    EXPECT_EQ(ItemNames(), (std::vector<std::string>{"A", "B"}));

    const std::string exported = dir.File("items.xlsx");
    modal.fileAnswers.push_back(QString::fromStdString(exported));
    // Exported while the items are still A and B, which gives the later import a known content
    // that differs from the edited grid.
    form.actSaveItm->Execute();
    ASSERT_TRUE(std::filesystem::exists(exported));
    TGridDriver driver(Itm());
    driver.Edit(icName, 2, "A2");
    // Two separate steps by now, the rename and the new row; the import becomes the third.
    driver.Edit(icName, NewRow(Itm()), "C");
    const std::vector<std::string> edited{"A2", "B", "C"};
    ASSERT_EQ(ItemNames(), edited);

    modal.fileAnswers.push_back(QString::fromStdString(exported));
    form.actOpenItm->Execute();
    EXPECT_TRUE(Messages().empty());
    // The import replaces the rows and does not add to them: A2 and C are gone.
    EXPECT_EQ(ItemNames(), (std::vector<std::string>{"A", "B"}));
    Undo();
    // One undo takes back the entire import, however many rows it changed.
    EXPECT_EQ(ItemNames(), edited);
    // The steps before the import still undo on their rows.
    Undo();
    // The first of these two undos removes C, the second turns A2 back into A. Both were recorded
    // before the import swapped the rows, so they must still find the right ones.
    Undo();
    EXPECT_EQ(ItemNames(), (std::vector<std::string>{"A", "B"}));
    Redo();
    Redo();
    // Rename, new row and import run again in that order, ending on the content of the workbook.
    Redo();
    EXPECT_EQ(ItemNames(), (std::vector<std::string>{"A", "B"}));
}

// The start as main makes it, with a document cut short on the command line.
TEST(TaskStart, ADocumentThatFailsToOpenLeavesTheWholeDefaultTask)
{
    CleanSettings clean;
    ScriptedModal modal;
    testsupport::ScratchDir dir("failed-start");
    const std::string path = dir.File("cut.q6d");
    ASSERT_EQ(testsupport::SmallTaskJob()->Save(path.c_str(), kPartData, Ptr<Solution>(), 1), kStreamOk);
    // Half of a valid file: it exists and begins correctly, but breaks off part way through
    // reading.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);

    const std::unique_ptr<TProgramWindows> program = CreateProgramWindows();
    TMainForm& form = *program->mainForm;
    // The shipped default parts, as beside the program.
    form.exeDir = QUADROVA_PROGRAM_DIR;
    // With the timer off, the start runs when the test calls its handler below, after the folder
    // and the command line are in place.
    form.timerInit->SetEnabled(false);
    // Laid out like a real command line, with the program's name first and the document second.
    form.commandLine = QStringList{QStringLiteral("quadrova-solo"), QString::fromStdString(path)};
    form.timerInitTimer(nullptr);
    std::vector<std::string> messages;
    for (const TMessageRequest& m : modal.messages) messages.push_back(TGridView::EngineText(m.text));
    // One failure gives one message; loading the default parts afterwards must add none.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(path), std::string::npos) << messages[0];

    std::vector<std::vector<std::string>> shown;
    // The texts are taken before the grids are stored, so they show what the failed start left on
    // screen.
    for (TGridView* view : {form.gridAlg, form.gridVeh, form.gridItm}) shown.push_back(Texts(view->Grid()));
    form.StoreGridsToTask();
    const std::size_t vehicles = form.job->GetVehicles()->size();
    const KESL::Char speed = form.job->GetSpeed();

    // A new task made in the same window serves as the yardstick, so the test needs no list of the
    // default values.
    form.actNewTaskExecute(nullptr);
    std::vector<std::vector<std::string>> fresh;
    for (TGridView* view : {form.gridAlg, form.gridVeh, form.gridItm}) fresh.push_back(Texts(view->Grid()));
    EXPECT_EQ(shown, fresh);
    form.StoreGridsToTask();
    EXPECT_EQ(vehicles, form.job->GetVehicles()->size());
    // Vehicle count and speed are compared in the job as well, since a half-read document could
    // leave traces there that the grids do not show.
    EXPECT_EQ(speed, form.job->GetSpeed());
    // Two empty tasks would also be equal, so at least one default vehicle is required.
    EXPECT_GE(vehicles, 1u);
}

}  // namespace
