/*
 * Drives a GridMngAlg over a real TGrid, with fakes for the host, the panel and, in some tests,
 * the job's algorithm. AlgBench wires these together: LoadFromTask carries the job's algorithm
 * into the cells, clicks and edits go through the driver and the routing to the manager, and
 * StoreToTask carries the cells back. Eight rows in two groups are checked, Speed in rows 0 to 4
 * and Features in rows 5 to 7, with values in column 2. Expected texts use real row numbers
 * through Value, whereas the driver takes rows as currently shown, so the two differ once a group
 * is contracted. The language list is shared through a global pointer, which has to be set before
 * a manager is built and cleared after it is gone.
 */
#include "app/grids/gmng_alg.h"

#include "app/grids/grid_texts.h"
#include "app/platform/grid/grid_driver.h"
#include "model/pack_alg_if.h"
#include "support/grid_fakes.h"
#include "support/grid_routing.h"

#include <array>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace KESL;
using namespace KESL::Q6D;

using ParamSet = std::tuple<int, bool, int>;

// Keeps a speed level (as a preset algorithm does, 4 for none) and its
// switches, and records what it is told.
class RecordingAlg : public virtual IQuadrova {
public:
    // A code that was not set gives false and leaves value untouched. A stored code hands out its
    // number even when its switch is off, so a test can pair "off" with a leftover value such as
    // {false, 3}.
    bool GetParam(const Byte& code, Long* value) const override
    {
        const auto it = params.find(code);
        if (it == params.end()) return false;
        if (value) *value = it->second.second;
        return it->second.first;
    }
    void SetParam(const Byte& code, const bool& on, const Long& value) override
    {
        // The code and value become plain ints here, so the expected sets can be written with
        // ordinary literals. The list keeps the order and repetition of calls, while params keeps
        // just the latest setting of a code.
        sets.emplace_back(code, on, value);
        params[code] = {on, value};
    }
    Ptr<Root> PackTask(const Ptr<PackResult>&, const Ptr<ItemList>&, const Ptr<IListVehicle>&,
                       const Ptr<Root>&) override
    {
        return Ptr<Root>();
    }
    ULong GetSpeed() const override { return level; }
    // The request is recorded before the range check, so speeds also shows refused values. Passing
    // 4 appends 4, returns false and leaves level as it was; 0 to 3 are accepted.
    bool SetSpeed(const Byte& l) override
    {
        speeds.push_back(l);
        if (l > 3) return false;
        level = l;
        return true;
    }
    void SetDefaults() override {}

    ULong level = 4;
    std::map<Byte, std::pair<bool, Long>> params;
    std::vector<ParamSet> sets;
    std::vector<int> speeds;
};

// Each update replaces the whole list, so undo and redo hold the latest menus. Entry 0 of undo is
// the newest step, the one undone next.
struct MenuHost : IUndoHost {
    void EnableActions(bool, bool) override {}
    void SetUndoMenu(const std::vector<UndoMenuEntry>& entries) override { undo = entries; }
    void SetRedoMenu(const std::vector<UndoMenuEntry>& entries) override { redo = entries; }
    void BeginWait() override {}
    void EndWait() override {}
    std::vector<UndoMenuEntry> undo;
    std::vector<UndoMenuEntry> redo;
};

// The manager over a job with the engine's default algorithm, the grid's
// events routed to it, in a language of its own.
struct AlgBench {
    // The order matters: the language list and the grid texts must be in place before the manager
    // is built, because its constructor fills the rows from them and adds missing entries to the
    // language. The routing takes a reference to the manager and so comes last.
    AlgBench()
    {
        langs.emplace_back("en");
        SetGridTextLanguages(&langs);
        RegisterGridTexts();
        host.undoRedo.SetHost(&menus);
        mng = std::make_unique<GridMngAlg>(host, job, grid, &panel);
        routing = std::make_unique<GridMngRouting>(*mng, host);
    }
    // Members are destroyed in reverse order, so menus goes before host; detaching it first keeps
    // undoRedo from holding a pointer to a destroyed object. The routing refers to the manager and
    // is released before it. The global language pointer is cleared last, while langs is still
    // alive, so that the next test does not inherit it.
    ~AlgBench()
    {
        host.undoRedo.SetHost(nullptr);
        routing.reset();
        mng.reset();
        SetGridTextLanguages(nullptr);
    }

    // Takes the real row, counted with the contracted rows included, so Value(6) is the compaction
    // cell whether or not its group is open.
    std::string Value(int row) const { return grid.Text(GridMngAlg::kValueCol, row); }
    // The selected speed rows, as "1" and "0" for rows 1 to 4.
    std::string Radios() const
    {
        // Level n sits in row n + 1, so level 2 reads "0010". Level 4, meaning none, reads "0000".
        std::string s;
        for (int row = 1; row <= 4; ++row) s += grid.RadioState(GridMngAlg::kValueCol, row) ? "1" : "0";
        return s;
    }
    RecordingAlg& UseRecordingAlg()
    {
        // The job's Ptr takes charge of the object; the returned reference is meant for use while
        // the job still holds this algorithm.
        auto* alg = new RecordingAlg;
        job->SetAlg(Ptr<IQuadrova>(alg));
        return *alg;
    }
    std::string Caption(const std::string& speed, const std::string& features) const
    {
        // The two arguments mirror the value cells of the group heads, row 0 for the speed and row
        // 5 for the features, so both are empty before the first load.
        return "<img src=\"idx:4\"> <b>Alg-Settings</b> (speed: " + speed + ", features: " + features + ")";
    }

    // Declared first and so destroyed last: the manager and the grid texts work on this list
    // through a pointer.
    LangMulti langs;
    FakeGridHost host;
    MenuHost menus;
    FakeGridPanel panel;
    TGrid grid;
    TGridDriver driver{grid};
    Ptr<Objective> job{new Objective};
    std::unique_ptr<GridMngAlg> mng;
    std::unique_ptr<GridMngRouting> routing;
};

// Looks at the state before any LoadFromTask: the rows and texts exist, but no level is chosen and
// the heads' value cells are empty.
TEST(GridMngAlg, ConstructionLaysOutTheRowsFromTheTable)
{
    AlgBench b;
    const TGrid& grid = b.grid;
    EXPECT_EQ(grid.AllRowCount(), 8);
    EXPECT_EQ(grid.AllColCount(), 4);
    EXPECT_EQ(grid.FixedRows(), 0);
    EXPECT_EQ(grid.FixedCols(), 2);
    EXPECT_EQ(grid.ColWidth(0), 20);
    EXPECT_EQ(grid.ColWidth(1), 110);
    EXPECT_EQ(grid.ColWidth(3), 70);
    // Both groups contracted: only their head rows show.
    EXPECT_EQ(grid.RowCount(), 2);
    // A span counts the head row itself: 5 covers rows 0 to 4 and 3 covers rows 5 to 7, together
    // the 8 rows of AllRowCount. RowCount gives just the shown ones.
    EXPECT_EQ(grid.NodeSpan(0), 5);
    EXPECT_EQ(grid.NodeSpan(5), 3);
    EXPECT_FALSE(grid.NodeExpanded(0));
    EXPECT_FALSE(grid.NodeExpanded(5));
    EXPECT_EQ(b.Radios(), "0000");
    for (int row = 1; row <= 4; ++row) EXPECT_TRUE(grid.HasRadio(2, row)) << row;
    EXPECT_EQ(b.Value(0), "");
    EXPECT_EQ(b.Value(5), "");
    EXPECT_EQ(b.Value(6), "no");
    EXPECT_EQ(b.panel.caption, b.Caption("", ""));
    for (int row = 0; row < 8; ++row) EXPECT_EQ(grid.Alignment(2, row), TCellAlign::Centre) << row;

    // Indexed by real row. Texts are compared character for character, with the grid cells and
    // with the language entries, so a change of wording in the table has to be made here too.
    const struct {
        int image;
        const char* name;
        const char* hint;
    } rows[] = {
        {94, "Speed", "Speed of algorithm, slower algotithm is little better for quality."},
        {95, "fast", "Fastest parameters, all excess and muli-combination of blocks are turn off."},
        {96, "norm", "Normal parameters, all excess are turn off and muli-combination of blocks are simple."},
        {97, "slow", "Slow parameters, muli-combination of blocks are fully turn on and excess are simple."},
        {98, "full",
         "Slowest parameters, don't use it, all excess and muli-combination of blocks are fully turn on; "
         "block combining ends at 100000 stored blocks, and the calculation's log says so."},
        {12, "Features", "Turn on/off features of algorithm."},
        {99, "Compact", "Direction of compactization."},
        {171, "D.Area", "Distance before door of freihgt car, wich need to be pecked under door height."},
    };
    // The bench's language started without these texts; finding them here shows that building the
    // manager wrote the built-in ones into it.
    const TextContainer* texts = b.langs[0].tables.Find("alg");
    ASSERT_NE(texts, nullptr);
    EXPECT_EQ(texts->name, "Alg-Settings");
    for (int row = 0; row < 8; ++row) {
        SCOPED_TRACE(rows[row].name);
        EXPECT_EQ(grid.Text(1, row),
                  "<img src=\"idx:" + std::to_string(rows[row].image) + "\"> <b>" + rows[row].name + "</b>");
        EXPECT_EQ(grid.Text(3, row), std::string("<i>") + rows[row].hint + "</i>");
        // The language gains what it lacked.
        const TextElement* element = texts->Find(rows[row].name);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->img, rows[row].image);
        EXPECT_EQ(element->desc, rows[row].hint);
    }
    EXPECT_EQ(b.mng->GetGridMask(), GridMng::kMaskAlg);
    EXPECT_EQ(b.mng->GetGridId(), "alg");
    EXPECT_EQ(b.mng->name, "AlgSettings");
    EXPECT_EQ(b.mng->Speed(), 4);
    // The two placeholders take the old and the new level name, as in Edit speed "fast"->"norm".
    const URActDesc* desc = b.host.undoRedo.FindDesc(21);
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->format, "Edit speed \"%s\"->\"%s\"");
}

TEST(GridMngAlg, TranslatedRowTextsReplaceTheBuiltInOnes)
{
    LangMulti langs;
    LangText& de = langs.emplace_back("de");
    // The entry is found by its built-in key "norm"; just its name and description are translated.
    // The key must stay as it is for the row to find its text.
    de.tables["alg"]["norm"].name = "normal";
    de.tables["alg"]["norm"].desc = "Mittel.";
    SetGridTextLanguages(&langs);
    {
        FakeGridHost host;
        TGrid grid;
        GridMngAlg mng(host, Ptr<Objective>(new Objective), grid);
        EXPECT_EQ(grid.Text(1, 2), "<img src=\"idx:96\"> <b>normal</b>");
        EXPECT_EQ(grid.Text(3, 2), "<i>Mittel.</i>");
        // Level 1 belongs to row 2, and the value cell in row 0 takes the translated name from
        // there, not the key.
        mng.SelectSpeed(1);
        EXPECT_EQ(grid.Text(2, 0), "normal");
        // Untranslated rows keep theirs and enter the language.
        EXPECT_EQ(grid.Text(1, 1), "<img src=\"idx:95\"> <b>fast</b>");
        EXPECT_EQ(de.tables["alg"]["fast"].name, "fast");
    }
    SetGridTextLanguages(nullptr);
}

TEST(GridMngAlg, LoadingShowsTheAlgorithmAndKeepsTheGroups)
{
    struct Case {
        int level;
        bool compactOn;
        int dir;
        int area;
        const char* radios;
        const char* name;
        const char* compact;
        const char* areaText;
        const char* features;
    };
    // The feature count is the number of switches that are on. In the second case compaction is on
    // with direction 1, shown as "Y", and an area of 0 is set as off, which gives "1 / 2".
    const Case cases[] = {
        {0, true, 0, 500, "1000", "fast", "X", "500", "2 / 2"},
        {1, true, 1, 0, "0100", "norm", "Y", "0", "1 / 2"},
        {2, true, 2, 300, "0010", "slow", "Z", "300", "2 / 2"},
        {3, false, 0, 0, "0001", "full", "no", "0", "0 / 2"},
    };
    AlgBench b;
    // One group is open and the other contracted, so a load that opened or closed groups alike
    // would be caught by one of the two checks below.
    b.grid.ExpandNode(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ptr<IQuadrova>& alg = b.job->GetAlg();
        ASSERT_TRUE(alg);
        ASSERT_TRUE(b.job->SetSpeed(static_cast<Char>(c.level)));
        alg->SetParam(kParamCompactDir, c.compactOn, c.dir);
        alg->SetParam(kParamDoorArea, c.area != 0, c.area);
        // Cleared after the job is prepared, so the list holds what LoadFromTask alone causes: one
        // 'B' entry and then one 'R' entry.
        b.host.updates.clear();
        b.mng->LoadFromTask();
        EXPECT_EQ(b.Radios(), c.radios);
        EXPECT_EQ(b.mng->Speed(), c.level);
        EXPECT_EQ(b.Value(0), c.name);
        EXPECT_EQ(b.Value(6), c.compact);
        EXPECT_EQ(b.Value(7), c.areaText);
        EXPECT_EQ(b.Value(5), c.features);
        EXPECT_EQ(b.panel.caption, b.Caption(c.name, c.features));
        EXPECT_FALSE(b.grid.NodeExpanded(0));
        EXPECT_TRUE(b.grid.NodeExpanded(5));
        EXPECT_EQ(b.host.updates, (std::vector<std::pair<char, std::uint16_t>>{{'B', 1}, {'R', 1}}));
    }
    // Loading is not an edit: four loads leave the task unmodified and add no undo step.
    EXPECT_TRUE(b.host.modified.empty());
    EXPECT_EQ(b.host.undoRedo.Count(), 0);
}

TEST(GridMngAlg, AnAlgorithmOfNoPresetShowsNoLevelAndKeepsItsSpeedWhenStored)
{
    AlgBench b;
    // Level 2 is shown first, so that "0000" afterwards proves that the load cleared the old
    // selection.
    b.job->SetSpeed(2);
    b.mng->LoadFromTask();
    ASSERT_EQ(b.Radios(), "0010");
    RecordingAlg& alg = b.UseRecordingAlg();
    // Just the compaction is known to this algorithm. The door area is not found and counts as
    // off, hence "1 / 2".
    alg.params[kParamCompactDir] = {true, 1};
    b.mng->LoadFromTask();
    EXPECT_EQ(b.Radios(), "0000");
    EXPECT_EQ(b.mng->Speed(), 4);
    EXPECT_EQ(b.Value(0), "");
    EXPECT_EQ(b.panel.caption, b.Caption("", "1 / 2"));
    // The manager passes on 4 for "no level"; the algorithm refuses it and keeps its own speed, so
    // storing does not force a preset on it.
    b.mng->StoreToTask();
    EXPECT_EQ(alg.speeds, std::vector<int>{4});
    EXPECT_EQ(alg.level, 4u);

    // Without an algorithm the cells stay and only the speed is handed on.
    b.job->SetAlg(Ptr<IQuadrova>());
    b.mng->LoadFromTask();
    EXPECT_EQ(b.Value(6), "Y");
    EXPECT_NO_THROW(b.mng->StoreToTask());
}

TEST(GridMngAlg, ClearingResetsTheAlgorithmToItsDefaults)
{
    AlgBench b;
    // The second pass runs on the same bench with the algorithm removed, so ClearRows also has to
    // supply a new one, not just reset what is there.
    for (bool withAlg : {true, false}) {
        SCOPED_TRACE(withAlg);
        if (withAlg) {
            b.job->SetSpeed(3);
            b.job->GetAlg()->SetParam(kParamCompactDir, true, 2);
            b.job->GetAlg()->SetParam(kParamDoorArea, true, 300);
        } else {
            b.job->SetAlg(Ptr<IQuadrova>());
        }
        b.mng->LoadFromTask();
        b.mng->ClearRows();
        ASSERT_TRUE(b.job->GetAlg());
        // The defaults are level 0, compaction "X" and a door area of 500, with both features on.
        // The rows themselves stay: clearing resets their values and the count remains 8.
        EXPECT_EQ(b.job->GetSpeed(), 0);
        EXPECT_EQ(b.Radios(), "1000");
        EXPECT_EQ(b.Value(0), "fast");
        EXPECT_EQ(b.Value(6), "X");
        EXPECT_EQ(b.Value(7), "500");
        EXPECT_EQ(b.Value(5), "2 / 2");
        EXPECT_EQ(b.grid.AllRowCount(), 8);
    }
}

TEST(GridMngAlg, StoringWritesTheCellsIntoTheAlgorithm)
{
    struct Case {
        const char* compact;
        const char* area;
        std::vector<ParamSet> sets;
        const char* features;
    };
    // Code 2 is the compaction and 5 the door area. An empty area and a wrong one differ: "" is
    // stored as off with 0, while "abc" leaves the algorithm's setting untouched. The expected
    // order, compaction before area, is part of the comparison.
    const Case cases[] = {
        {"Y", "300", {{2, true, 1}, {5, true, 300}}, "2 / 2"},
        {"no", "0", {{2, false, 0}, {5, false, 0}}, "0 / 2"},
        {"X", "", {{2, true, 0}, {5, false, 0}}, "1 / 2"},
        // Pasted texts: a compaction of no choice counts as on and stores
        // nothing; a door area of no number counts as off and stores nothing.
        {"sideways", "12", {{5, true, 12}}, "2 / 2"},
        {"Z", "abc", {{2, true, 2}}, "1 / 2"},
    };
    AlgBench b;
    RecordingAlg& alg = b.UseRecordingAlg();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.compact) + " " + c.area);
        // SetText writes the cell directly, without an editor, so the count in row 5 has to be
        // refreshed by calling UpdateFeatureCount.
        b.grid.SetText(2, 6, c.compact);
        b.grid.SetText(2, 7, c.area);
        alg.sets.clear();
        b.host.updates.clear();
        EXPECT_NO_THROW(b.mng->UpdateFeatureCount());
        EXPECT_EQ(b.Value(5), c.features);
        EXPECT_NO_THROW(b.mng->StoreToTask());
        EXPECT_EQ(alg.sets, c.sets);
        // Groups and painting are back as they were.
        EXPECT_EQ(b.grid.RowCount(), 2);
        // The refresh and the store together leave a single pair of entries.
        EXPECT_EQ(b.host.updates, (std::vector<std::pair<char, std::uint16_t>>{{'B', 1}, {'R', 1}}));
    }
}

TEST(GridMngAlg, ChoosingASpeedIsOneUndoableStep)
{
    AlgBench b;
    b.mng->LoadFromTask();
    ASSERT_EQ(b.Radios(), "1000");
    b.grid.ExpandNode(0);
    // With the Speed group open, shown and real rows agree up to row 4, so this is the "norm" row,
    // level 1.
    b.driver.ClickRadio(2, 2);
    EXPECT_EQ(b.Radios(), "0100");
    EXPECT_EQ(b.Value(0), "norm");
    EXPECT_EQ(b.panel.caption, b.Caption("norm", "2 / 2"));
    EXPECT_EQ(b.host.modified, std::vector<std::uint8_t>{1});
    ASSERT_EQ(b.menus.undo.size(), 1u);
    EXPECT_EQ(b.menus.undo[0].caption, "Edit speed \"fast\"->\"norm\"");
    EXPECT_EQ(b.menus.undo[0].image, 94);
    // The host's record describes the step as an edit of the value cell in row 0 with its former
    // text, although the click was in row 2.
    EXPECT_EQ(b.host.record.editRow, 0);
    EXPECT_EQ(b.host.record.editText, "fast");

    // The level already chosen records nothing and changes nothing.
    b.driver.ClickRadio(2, 2);
    EXPECT_EQ(b.host.undoRedo.Count(), 1);
    EXPECT_EQ(b.host.modified.size(), 1u);

    // Undone with the group contracted: the caption follows and the task is
    // changed again; the page stays.
    b.grid.ContractNode(0);
    EXPECT_EQ(b.host.undoRedo.Undo(1), 1);
    EXPECT_EQ(b.Radios(), "1000");
    EXPECT_EQ(b.Value(0), "fast");
    EXPECT_EQ(b.panel.caption, b.Caption("fast", "2 / 2"));
    EXPECT_EQ(b.host.modified, (std::vector<std::uint8_t>{1, 1}));
    EXPECT_EQ(b.host.taskPageShown, 0);
    EXPECT_FALSE(b.grid.NodeExpanded(0));
    EXPECT_EQ(b.host.undoRedo.Redo(1), 1);
    EXPECT_EQ(b.Radios(), "0100");
    EXPECT_EQ(b.panel.caption, b.Caption("norm", "2 / 2"));
    b.mng->StoreToTask();
    EXPECT_EQ(b.job->GetSpeed(), 1);

    // A click on a speed row's description chooses its level.
    b.grid.ExpandNode(0);
    // Column 3 holds the descriptions; row 3 is "slow", level 2.
    EXPECT_TRUE(b.driver.ClickCell(3, 3));
    EXPECT_EQ(b.Radios(), "0010");
    ASSERT_EQ(b.menus.undo.size(), 2u);
    EXPECT_EQ(b.menus.undo[0].caption, "Edit speed \"norm\"->\"slow\"");
}

TEST(GridMngAlg, TheSpeedCellOpensItsGroupOnAClickAndChoosesFromItsDropDown)
{
    AlgBench b;
    b.mng->LoadFromTask();
    ASSERT_FALSE(b.grid.NodeExpanded(0));
    // A click shows the levels' buttons, as the node button does.
    EXPECT_TRUE(b.driver.ClickCell(2, 0));
    EXPECT_TRUE(b.grid.NodeExpanded(0));
    // Opening the group is itself an undo step. This is why the undo menu holds two entries after
    // the one choice from the drop-down below, while ContractNode, called on the grid directly,
    // adds none.
    EXPECT_EQ(b.host.undoRedo.Count(), 1);
    b.driver.ClickCell(2, 0);
    EXPECT_TRUE(b.grid.NodeExpanded(0));
    EXPECT_EQ(b.host.undoRedo.Count(), 1);
    b.grid.ContractNode(0);

    // The drop-down names the levels; a choice is one speed step, named as
    // a radio click names it, and no edit of the cell.
    ASSERT_EQ(b.driver.BeginEdit(2, 0), edComboList);
    EXPECT_EQ(b.grid.ComboItems(), (std::vector<std::string>{"fast", "norm", "slow", "full"}));
    // The item index is the level itself, so item 2 is "slow".
    b.driver.ChooseItem(2);
    EXPECT_EQ(b.Radios(), "0010");
    EXPECT_EQ(b.Value(0), "slow");
    EXPECT_EQ(b.panel.caption, b.Caption("slow", "2 / 2"));
    ASSERT_EQ(b.menus.undo.size(), 2u);
    EXPECT_EQ(b.menus.undo[0].caption, "Edit speed \"fast\"->\"slow\"");
    b.mng->StoreToTask();
    EXPECT_EQ(b.job->GetSpeed(), 2);

    // The same level, a cancelled edit or a pasted text change nothing.
    const std::size_t modified = b.host.modified.size();
    b.driver.BeginEdit(2, 0);
    b.driver.ChooseItem(2);
    b.driver.BeginEdit(2, 0);
    b.driver.CancelEdit();
    b.driver.Edit(2, 0, "quick");
    EXPECT_EQ(b.Value(0), "slow");
    EXPECT_EQ(b.host.undoRedo.Count(), 2);
    EXPECT_EQ(b.host.modified.size(), modified);
    EXPECT_EQ(b.host.undoRedo.Undo(1), 1);
    EXPECT_EQ(b.Radios(), "1000");
}

TEST(GridMngAlg, AStepFromNoLevelIsNamedAsRowZeroShowedIt)
{
    AlgBench b;
    RecordingAlg& alg = b.UseRecordingAlg();
    // The value 3 lies outside the three directions, but the switch is off, so the compaction
    // counts as off and the total is "0 / 2".
    alg.params[kParamCompactDir] = {false, 3};
    b.mng->LoadFromTask();
    b.grid.ExpandNode(0);
    b.driver.ClickRadio(2, 4);
    ASSERT_EQ(b.menus.undo.size(), 1u);
    EXPECT_EQ(b.menus.undo[0].caption, "Edit speed \"\"->\"full\"");
    b.host.undoRedo.Undo(1);
    EXPECT_EQ(b.Radios(), "0000");
    EXPECT_EQ(b.Value(0), "");
    EXPECT_EQ(b.panel.caption, b.Caption("", "0 / 2"));
    b.mng->StoreToTask();
    // Exactly one call with 4: choosing "full" and undoing it did not reach the algorithm. A level
    // gets there through StoreToTask, and undoing the step brought back "no level", not level 0.
    EXPECT_EQ(alg.speeds, std::vector<int>{4});
}

TEST(GridMngAlg, CellEditsThroughContractedSpeedRowsAreUndoneInTheirOwnRow)
{
    AlgBench b;
    b.mng->LoadFromTask();
    b.grid.ExpandNode(5);
    // Speed contracted: the compaction row shows as row 2.
    ASSERT_EQ(b.grid.RealRowIndex(2), 6);
    ASSERT_EQ(b.driver.BeginEdit(2, 2), edComboList);
    EXPECT_EQ(b.grid.ComboItems(), (std::vector<std::string>{"no", "X", "Y", "Z"}));
    b.driver.ChooseItem(0);
    EXPECT_FALSE(b.driver.Editing());
    EXPECT_EQ(b.host.comboChanges, 1);
    EXPECT_EQ(b.Value(6), "no");
    EXPECT_EQ(b.Value(5), "1 / 2");
    EXPECT_EQ(b.panel.caption, b.Caption("fast", "1 / 2"));
    EXPECT_EQ(b.host.modified, std::vector<std::uint8_t>{1});

    EXPECT_EQ(b.host.undoRedo.Undo(1), 1);
    EXPECT_EQ(b.Value(6), "X");
    // Real row 2 is the "norm" row. If undo used the shown row number 2 instead of the real row 6,
    // the old text would land here.
    EXPECT_EQ(b.Value(2), "");
    EXPECT_EQ(b.Radios(), "1000");
    EXPECT_EQ(b.Value(5), "2 / 2");
    EXPECT_EQ(b.panel.caption, b.Caption("fast", "2 / 2"));
    EXPECT_EQ(b.host.modified, (std::vector<std::uint8_t>{1, 1}));

    // The door area keeps what was typed: a text that is no number is
    // alarmed and turns its feature off, as an area of 0 does.
    b.driver.Edit(2, 3, "0x");
    EXPECT_EQ(b.Value(7), "0x");
    EXPECT_TRUE(b.grid.HasComment(2, 7));
    EXPECT_FALSE(b.mng->IsCorrect());
    EXPECT_EQ(b.Value(5), "1 / 2");
    b.driver.Edit(2, 3, "0");
    EXPECT_FALSE(b.grid.HasComment(2, 7));
    EXPECT_EQ(b.Value(5), "1 / 2");
    // Two steps to take back: "0" returns to "0x", and then "0x" returns to the loaded "500",
    // which turns the feature on again.
    b.host.undoRedo.Undo(1);
    b.host.undoRedo.Undo(1);
    EXPECT_EQ(b.Value(7), "500");
    EXPECT_EQ(b.Value(5), "2 / 2");
}

TEST(GridMngAlg, EditorsKeysAndLayout)
{
    AlgBench b;
    b.grid.ExpandAll();
    for (int row = 0; row < 8; ++row) {
        for (int col = 2; col < 4; ++col) {
            SCOPED_TRACE(std::to_string(col) + "," + std::to_string(row));
            // Starts with a type that no cell here expects, so the check fails if the manager
            // leaves a cell undecided.
            TEditorType type = edNormal;
            b.mng->OnGetEditorType(col, row, type);
            const TEditorType expected = col == 2 && (row == 0 || row == 6) ? edComboList
                                         : col == 2 && row == 7 ? edPositiveNumeric
                                                                : edNone;
            EXPECT_EQ(type, expected);
        }
    }
    // Column 1 is one of the two fixed columns, so no editor opens even in a row whose value can
    // be edited.
    EXPECT_EQ(b.driver.BeginEdit(1, 7), edNone);

    // Left contracts the open Speed group; Right on a row that is no node
    // does nothing; both are consumed, other keys pass.
    b.grid.SetCurrentCell(2, 0);
    EXPECT_TRUE(b.driver.PressKey(kKeyLeft, 0));
    EXPECT_FALSE(b.grid.NodeExpanded(0));
    EXPECT_TRUE(b.driver.PressKey(kKeyRight, 0));
    EXPECT_TRUE(b.grid.NodeExpanded(0));
    b.grid.SetCurrentCell(2, 7);
    EXPECT_TRUE(b.driver.PressKey(kKeyRight, 0));
    EXPECT_TRUE(b.driver.PressKey(kKeyLeft, 0));
    EXPECT_TRUE(b.grid.NodeExpanded(0));
    EXPECT_TRUE(b.grid.NodeExpanded(5));
    EXPECT_FALSE(b.driver.PressKey(kKeyDown, 0));

    b.mng->OnPanelResize();
    EXPECT_EQ(b.panel.gridBounds, (std::array<int, 4>{0, 20, 400, 130}));
    // The description column takes the rest of the panel's width: 400 less 20 and 110 for the
    // first two columns, and less 64 and 25, leaves 181.
    EXPECT_EQ(b.grid.ColWidth(3), 400 - 20 - 110 - 64 - 25);
    // The set of rows is fixed: the request inserts nothing and returns 0.
    EXPECT_EQ(b.mng->InsertRow(3, true), 0);
    EXPECT_EQ(b.grid.AllRowCount(), 8);

    // Context help names the row under the point.
    b.panel.gridClientHeight = 400;
    // All groups are open, so y 145 falls in the last of the eight rows. At y 300 there is no row,
    // and y 450 is beyond the client height of 400; both still ask for help on the table, with an
    // empty row name.
    const std::pair<TGridPoint, const char*> points[] = {
        {{60, 145}, "D.Area"}, {{10, 5}, "Speed"}, {{60, 300}, ""}, {{60, 450}, ""}};
    for (const auto& [point, key] : points) {
        b.host.helps.clear();
        b.mng->ShowContextHelp(point);
        ASSERT_EQ(b.host.helps.size(), 1u);
        EXPECT_EQ(b.host.helps[0], (std::array<std::string, 3>{"tables", "alg", key}));
    }
}

TEST(GridMngAlg, ValueCellsFollowALanguageSwitch)
{
    AlgBench b;
    LangText& de = b.langs.emplace_back("de");
    // The word for "off" in the compaction cell comes from this entry, separate from the table's
    // row texts, so both kinds of text must follow the switch.
    de.others["hints"]["022"].name = "nein";
    de.tables["alg"]["slow"].name = "langsam";
    b.job->SetSpeed(2);
    b.job->GetAlg()->SetParam(kParamCompactDir, false, 0);
    b.job->GetAlg()->SetParam(kParamDoorArea, false, 0);
    b.mng->LoadFromTask();
    ASSERT_EQ(b.Value(6), "no");

    b.langs.current = 1;
    // Changing current alone does not rewrite the cells; ApplyTable lets the manager replace the
    // row texts and the words in the value cells.
    b.langs[1].ApplyTable(*b.mng);
    EXPECT_EQ(b.Value(0), "langsam");
    EXPECT_EQ(b.Value(6), "nein");
    EXPECT_EQ(b.grid.Text(1, 3), "<img src=\"idx:97\"> <b>langsam</b>");
    EXPECT_EQ(b.grid.RowCount(), 2);
    // The count is worked out from the cell text, so "nein" must now be recognised as off. Taken
    // for an unknown text it would count as on, as "sideways" does in the storing test, and give
    // "1 / 2".
    b.mng->UpdateFeatureCount();
    EXPECT_EQ(b.Value(5), "0 / 2");
    // Installed without a new load, so what is stored comes from the translated cells. The first
    // set is the compaction: "nein" is written as off with 0, not skipped.
    RecordingAlg& alg = b.UseRecordingAlg();
    b.mng->StoreToTask();
    EXPECT_EQ(alg.sets.front(), (ParamSet{2, false, 0}));
}

}  // namespace
