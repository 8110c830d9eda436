/*
 * Runs grid edits on a bench of manager, grid, driver and fake window, and checks that they are
 * recorded as steps which restore the grid exactly in both directions. An edit enters through the
 * driver or the manager, which records a step in the window's undoRedo; Undo and Redo then change
 * the grid, and text snapshots taken before and after are compared. Row objects are counted to
 * catch leaked or shared ones, and a fake menu host keeps the captions and images made for the
 * steps.
 */
#include "app/grids/grid_undo.h"

#include "app/grids/gmng.h"
#include "app/grids/grid_texts.h"
#include "app/platform/action.h"
#include "app/platform/grid/grid_driver.h"
#include "support/grid_fakes.h"
#include "support/grid_routing.h"
#include "test_grid_mng.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The test manager with what the undo steps call: rows inserted, deleted
// and moved as the items manager does it (each recorded), row objects and
// check boxes for restored rows, the advanced column (Weight) and a
// title, column names and actions for the menu texts.
class UndoMng : public TestGridMng {
public:
    using TestGridMng::TestGridMng;

    std::string GetTitle() const override { return title; }
    std::string GetColName(std::uint8_t key) override
    {
        const char* names[] = {"", "Name", "Quantity", "Weight", "On"};
        return key < 5 ? names[key] : "";
    }
    TAction* GetAction(std::uint8_t kind) override { return kind < kinds.size() ? kinds[kind] : nullptr; }
    void DoAction(TAction* action) override
    {
        if (!action || action != GetAction(0)) return;
        if (grid.IsColumnHidden(kWeight))
            grid.UnhideColumn(kWeight);
        else
            grid.HideColumn(kWeight);
        DoShowAdvanced();
    }
    void OnCanInsertRow(int row, bool& allow, int flag) override
    {
        // The row passed in is a displayed one, while the history works on real rows, so it is
        // converted before anything changes the grid.
        const int real = grid.RealRowIndex(row);
        TestGridMng::OnCanInsertRow(row, allow, flag);
        DoInsertRow(real, real);
    }
    void OnCanDeleteRow(int row, bool& allow, int flag) override
    {
        const int real = grid.RealRowIndex(row);
        // The last row is the placeholder, whose deletion is not recorded. For a data row the step
        // is made before the base method is asked, while the row is still in the grid.
        if (real < grid.AllRowCount() - 1) DoDeleteRows(real, real, 0);
        GridMng::OnCanDeleteRow(row, allow, flag);
    }
    int DoMoveRow(int row, bool up, int /*target*/) override
    {
        const int target = up ? row - 1 : row + 1;
        // Neither the fixed rows nor the placeholder may take part. With data in rows 2 to 5 and
        // the placeholder in 6, moving row 5 down aims at 6 and returns 5 without a step.
        if (target < grid.FixedRows() || target >= grid.AllRowCount() - 1 || row >= grid.AllRowCount() - 1)
            return row;
        grid.SwapRows(row, target);
        return GridMng::DoMoveRow(row, up, target);
    }
    void CreateRowObject(int row) override
    {
        // An object already in the slot is kept; putting a new one over it would lose the old one
        // and throw off the CountedRow count.
        if (!grid.Object(0, row)) grid.SetObject(0, row, new CountedRow);
    }
    void InitRowCells(int row) override
    {
        if (!grid.HasCheckBox(kOn, row)) grid.AddCheckBox(kOn, row, false);
    }
    void UpdateCell(int col, int row, bool refreshHeader) override
    {
        updatedCells.push_back({col, row, refreshHeader ? 1 : 0});
    }
    void UpdateRow(int realRow) override { updatedRows.push_back(realRow); }

    std::string title = "Test";
    std::vector<TAction*> kinds;
    std::vector<std::array<int, 3>> updatedCells;
    std::vector<int> updatedRows;
};

// The fake window, telling a test when the task page is shown.
struct ShowingHost : FakeGridHost {
    void ShowTaskPage() override
    {
        FakeGridHost::ShowTaskPage();
        if (onShow) onShow();
    }
    std::function<void()> onShow;
};

// The undo and redo menus as the history hands them over.
struct MenuHost : IUndoHost {
    void EnableActions(bool, bool) override {}
    void SetUndoMenu(const std::vector<UndoMenuEntry>& entries) override { undo = entries; }
    void SetRedoMenu(const std::vector<UndoMenuEntry>& entries) override { redo = entries; }
    void BeginWait() override {}
    void EndWait() override {}
    std::vector<UndoMenuEntry> undo;
    std::vector<UndoMenuEntry> redo;
};

struct Scrolls : TGridObserver {
    void GridScrollInView(int col, int row) override { cells.push_back({col, row}); }
    std::vector<std::pair<int, int>> cells;
};

// Rows 2 to 5 "Box", "Crate" (its box checked), "Bag" and "Sack", the last
// two an open group; the placeholder in row 6. Every row has a box in the
// "On" column. Actions of kinds 0 to 3 and 5 have the images 70 + kind;
// `language` holds description texts set before the manager registers its
// own.
struct UndoBench {
    explicit UndoBench(const std::map<int, std::string>& language = {}, bool withActions = true)
    {
        CountedRow::alive = 0;
        langs.emplace_back("en");
        SetGridTextLanguages(&langs);
        RegisterGridTexts();
        // An id set here wins over the manager's own text for it, which is how a test puts a
        // translated format in place.
        for (const auto& [id, format] : language) host.undoRedo.AddDesc(id, format, "");
        host.undoRedo.SetHost(&menus);
        mng = std::make_unique<UndoMng>(host, grid);
        routing = std::make_unique<GridMngRouting>(*mng, host);
        if (withActions) {
            for (int kind = 0; kind < 6; ++kind) {
                TAction* action = nullptr;
                // Kind 4 has no action but still takes its place as null, so that kind 5 is found
                // at index 5.
                if (kind != 4) {
                    action = new TAction(&host.actions, QString("actKind%1").arg(kind), "Other");
                    action->SetImageIndex(70 + kind);
                }
                mng->kinds.push_back(action);
            }
        }
        mng->InitRowCells(grid.AllRowCount() - 1);
        mng->AddRows({"Box", "Crate", "Bag", "Sack"});
        // State is set on the grid directly, not through the driver, so the history is still empty
        // when a test makes its first edit.
        grid.SetCheckBoxState(TestGridMng::kOn, 3, true);
        grid.AddNode(4, 2);
        grid.AddObserver(&scrolls);
    }
    // Cuts the links before the members go. Members are destroyed in reverse order, so menus and
    // scrolls die before the host and the grid that point at them, and the routing has to go
    // before the manager it was built on.
    ~UndoBench()
    {
        grid.RemoveObserver(&scrolls);
        host.undoRedo.SetHost(nullptr);
        routing.reset();
        mng.reset();
        SetGridTextLanguages(nullptr);
    }

    // Everything of the grid that an edit can change, one line per row, and
    // the hidden columns.
    std::vector<std::string> Shot() const
    {
        // A row's line gives its node span, + or - for open or closed, whether it has an object,
        // and then each cell; row 4 of the fresh bench starts with "span 2+ obj". Comparing lines
        // of text also makes a failure readable.
        std::vector<std::string> lines;
        std::string hidden = "hidden:";
        for (int col = 0; col < grid.AllColCount(); ++col) hidden += grid.IsColumnHidden(col) ? "1" : "0";
        lines.push_back(hidden);
        for (int row = 0; row < grid.AllRowCount(); ++row) {
            std::string line = "span " + std::to_string(grid.NodeSpan(row)) + (grid.NodeExpanded(row) ? "+" : "-") +
                               (grid.Object(0, row) ? " obj" : " -");
            for (int col = 0; col < grid.AllColCount(); ++col) {
                line += " | " + grid.Text(col, row) + (grid.IsHtml(col, row) ? " html" : "");
                if (grid.HasCheckBox(col, row)) line += grid.CheckBoxState(col, row) ? " [x]" : " [ ]";
            }
            lines.push_back(line);
        }
        return lines;
    }
    // One row object of its own for every data row, none for the
    // placeholder, and no other alive.
    void ExpectOneObjectPerDataRow() const
    {
        // The set drops duplicates, so its size equals the number of data rows only when no two
        // rows share an object; the alive count then shows that no removed row left one behind.
        // For the fresh bench both are 6 - 2 = 4.
        std::set<TGridObject*> seen;
        const int last = grid.AllRowCount() - 1;
        for (int row = grid.FixedRows(); row < last; ++row) {
            EXPECT_NE(grid.Object(0, row), nullptr) << row;
            seen.insert(grid.Object(0, row));
        }
        EXPECT_EQ(grid.Object(0, last), nullptr);
        EXPECT_EQ(static_cast<int>(seen.size()), last - grid.FixedRows());
        EXPECT_EQ(CountedRow::alive, last - grid.FixedRows());
    }
    std::string Caption() const { return menus.undo.empty() ? "<none>" : menus.undo.front().caption; }
    // -2 means that there is no step at all, which keeps it apart from the -1 of a step without an
    // image.
    int Image() const { return menus.undo.empty() ? -2 : menus.undo.front().image; }

    LangMulti langs;
    ShowingHost host;
    MenuHost menus;
    TGrid grid;
    TGridDriver driver{grid};
    Scrolls scrolls;
    std::unique_ptr<UndoMng> mng;
    std::unique_ptr<GridMngRouting> routing;
};

constexpr int kName = TestGridMng::kName;
constexpr int kOn = TestGridMng::kOn;

// One edit with what it must leave: the caption and image of its step, whether undo and redo mark
// data as modified, and whether the task page is shown before the work (true) or after it, for
// undo and redo separately.
struct EditCase {
    const char* what;
    std::function<void(UndoBench&)> edit;
    const char* caption;
    int image;
    bool changesData;
    bool undoShowsFirst;
    bool redoShowsFirst;
};

const std::vector<EditCase>& EditCases()
{
    // Insert and delete captions count from the first data row: grid row 3 with two fixed rows is
    // 3 - 2 + 1 = 2. Move and node captions give the real row number unchanged, such as 3 and 4.
    static const std::vector<EditCase> cases = {
        {"text", [](UndoBench& b) { b.driver.Edit(kName, 2, "Carton"); }, "Edit Test.Name \"Box\"->\"Carton\"", 64,
         true, false, false},
        {"check box", [](UndoBench& b) { b.driver.ClickCheckBox(kOn, 2); }, "Edit Test.On \"no\"->\"yes\"", 64, true,
         false, false},
        {"insert", [](UndoBench& b) { b.driver.InsertRow(3); }, "Insert row 2 in Test", 71, true, true, true},
        {"clone", [](UndoBench& b) { b.mng->CloneRow(3); }, "action", 75, true, true, true},
        {"delete", [](UndoBench& b) { b.driver.DeleteRow(3); }, "Delete row 2 in Test", 72, true, false, true},
        {"move up", [](UndoBench& b) { b.mng->DoMoveRow(3, true, 0); }, "Move up row 3 in Test", 51, true, true, true},
        {"move down", [](UndoBench& b) { b.mng->DoMoveRow(2, false, 0); }, "Move down row 2 in Test", 50, true, true,
         true},
        {"clear",
         [](UndoBench& b) {
             // DoClear makes the step and must run while the rows are still there; ClearRows then
             // empties the grid.
             b.mng->DoClear();
             b.mng->ClearRows();
         },
         "Clear Test", 73, true, false, false},
        {"node", [](UndoBench& b) { b.driver.ContractNode(4); }, "Expand/Contract node 4 in Test", 66, false, true,
         true},
        {"advanced", [](UndoBench& b) { b.mng->DoAction(b.mng->GetAction(0)); },
         "Show/Hide advanced parameters of Test", 70, false, true, true},
    };
    return cases;
}

TEST(GridUndo, EveryEditIsOneStepThatUndoesAndRedoesExactly)
{
    for (const EditCase& c : EditCases()) {
        SCOPED_TRACE(c.what);
        UndoBench b;
        const std::vector<std::string> before = b.Shot();
        c.edit(b);
        const std::vector<std::string> after = b.Shot();
        // An edit that changed nothing would let the undo check below pass for no reason.
        ASSERT_NE(before, after);
        ASSERT_EQ(b.host.undoRedo.Count(), 1);
        EXPECT_EQ(b.Caption(), c.caption);
        EXPECT_EQ(b.Image(), c.image);

        // The task page shows with the lock set, before or after the work.
        std::vector<std::string> shown;
        bool lockedAtShow = false;
        // The snapshot is taken at the moment the page is shown, so during an undo it equals the
        // state after the edit if the page came first, and the state before the edit if the work
        // was already done.
        b.host.onShow = [&] {
            shown = b.Shot();
            lockedAtShow = b.host.undoLock;
        };
        const std::vector<std::uint8_t> modified = c.changesData ? std::vector<std::uint8_t>{3}
                                                                 : std::vector<std::uint8_t>{};
        b.host.modified.clear();
        ASSERT_EQ(b.host.undoRedo.Undo(1), 1);
        EXPECT_EQ(b.Shot(), before);
        EXPECT_EQ(shown, c.undoShowsFirst ? after : before);
        EXPECT_TRUE(lockedAtShow);
        EXPECT_FALSE(b.host.undoLock);
        EXPECT_EQ(b.host.modified, modified);
        EXPECT_EQ(b.host.taskPageShown, 1);
        // An undone step stays in the history for the redo, and replaying must not add a step of
        // its own.
        EXPECT_EQ(b.host.undoRedo.Count(), 1);

        b.host.modified.clear();
        ASSERT_EQ(b.host.undoRedo.Redo(1), 1);
        EXPECT_EQ(b.Shot(), after);
        EXPECT_EQ(shown, c.redoShowsFirst ? before : after);
        EXPECT_FALSE(b.host.undoLock);
        EXPECT_EQ(b.host.modified, modified);
        EXPECT_EQ(b.host.taskPageShown, 2);
        EXPECT_EQ(b.host.undoRedo.Count(), 1);
        b.ExpectOneObjectPerDataRow();
    }
}

TEST(GridUndo, ImagesOfTheGridsActionsAreNoneWithoutThem)
{
    // These images come from the steps themselves; those in the 70s come from the actions and turn
    // to -1 when there are none.
    const std::set<int> own = {50, 51, 64, 65, 66};
    for (const EditCase& c : EditCases()) {
        UndoBench b({}, false);
        // Without its action the grid switches nothing; the step is recorded
        // as the manager would after switching.
        if (c.image == 70)
            b.mng->DoShowAdvanced();
        else
            c.edit(b);
        EXPECT_EQ(b.Image(), own.count(c.image) ? c.image : -1) << c.what;
    }
}

TEST(GridUndo, UndoingACellEditTakesTheOldTextOverAndSelectsTheCell)
{
    UndoBench b;
    b.driver.Edit(kName, 3, "Carton");
    b.grid.SetCurrentCell(kOn, 5);
    const int headers = b.mng->rowHeaders;
    const int captions = b.mng->captions;
    b.host.undoRedo.Undo(1);
    EXPECT_EQ(b.grid.Text(kName, 3), "Crate");
    using Cell = std::array<int, 3>;
    EXPECT_EQ(b.mng->updatedCells, (std::vector<Cell>{{kName, 3, 1}}));
    EXPECT_EQ(b.mng->rowHeaders, headers + 1);
    EXPECT_EQ(b.mng->captions, captions + 1);
    EXPECT_EQ(b.grid.CurrentCol(), kName);
    EXPECT_EQ(b.grid.CurrentRow(), 3);
    EXPECT_EQ(b.grid.Selection(), (TGridRect{kName, 3, kName, 3}));
    EXPECT_EQ(b.scrolls.cells.back(), std::make_pair(kName, 3));

    // A check box takes its state back; its text is not written and the
    // manager is not asked to take the cell over.
    b.mng->updatedCells.clear();
    b.driver.ClickCheckBox(kOn, 3);
    EXPECT_FALSE(b.grid.CheckBoxState(kOn, 3));
    b.host.undoRedo.Undo(1);
    EXPECT_TRUE(b.grid.CheckBoxState(kOn, 3));
    EXPECT_EQ(b.grid.Text(kOn, 3), "");
    EXPECT_TRUE(b.mng->updatedCells.empty());
    b.host.undoRedo.Redo(1);
    EXPECT_FALSE(b.grid.CheckBoxState(kOn, 3));
}

TEST(GridUndo, AMenuTextIsCutAt127CharactersAndMadeOnce)
{
    UndoBench b;
    b.driver.Edit(kName, 2, std::string(200, 'x'));
    const std::string text = b.Caption();
    // The 23 characters up to the opening quote of the new text leave room for 104 of the 200 x's,
    // and the closing quote is lost as well.
    EXPECT_EQ(text.size(), 127u);
    EXPECT_EQ(text.substr(0, 28), "Edit Test.Name \"Box\"->\"xxxxx");
    // Texts keep the titles of the moment they were made.
    b.mng->title = "Renamed";
    b.driver.Edit(kName, 3, "Carton");
    ASSERT_EQ(b.menus.undo.size(), 2u);
    EXPECT_EQ(b.menus.undo[0].caption, "Edit Renamed.Name \"Crate\"->\"Carton\"");
    EXPECT_EQ(b.menus.undo[1].caption, text);
}

TEST(GridUndo, ANodeUndoesOnItsRealRowAndScrollsItIntoView)
{
    for (bool aboveContracted : {false, true}) {
        SCOPED_TRACE(aboveContracted);
        UndoBench b;
        b.mng->AddRows({"Drum"});
        // Rows 2 and 3 a group above the group of rows 4 and 5.
        b.grid.AddNode(2, 2);
        b.grid.ContractNode(4);
        if (aboveContracted) b.driver.ContractNode(2);
        // With the upper group closed, row 3 is hidden and real row 4 is shown as row 3. The
        // driver takes the shown row, yet the step must hold the real one.
        const int shown = b.grid.DisplayRowIndex(4);
        EXPECT_EQ(shown, aboveContracted ? 3 : 4);
        // Drops the step that closing the upper group through the driver made, so the undo below
        // meets only the node under test.
        b.host.undoRedo.Clear();

        b.driver.ExpandNode(shown);
        ASSERT_TRUE(b.grid.NodeExpanded(4));
        EXPECT_EQ(b.Caption(), "Expand/Contract node 4 in Test");
        EXPECT_EQ(b.Image(), 65);
        b.scrolls.cells.clear();
        b.host.undoRedo.Undo(1);
        EXPECT_FALSE(b.grid.NodeExpanded(4));
        EXPECT_EQ(b.grid.NodeExpanded(2), !aboveContracted);
        b.host.undoRedo.Redo(1);
        EXPECT_TRUE(b.grid.NodeExpanded(4));
        ASSERT_EQ(b.scrolls.cells.size(), 2u);
        EXPECT_EQ(b.scrolls.cells[0].second, 4);
        EXPECT_EQ(b.scrolls.cells[1].second, 4);

        b.driver.ContractNode(shown);
        EXPECT_EQ(b.Image(), 66);
        b.host.undoRedo.Undo(1);
        EXPECT_TRUE(b.grid.NodeExpanded(4));
    }
}

TEST(GridUndo, RowNodeKinds)
{
    UndoBench b;
    b.grid.RemoveNode(4);
    b.mng->AddRows({"Drum", "Tube", "Roll"});
    // Row 2 plain, rows 3 and 4 a closed group, rows 5 to 7 an open one,
    // row 8 below it and the placeholder in row 9.
    b.grid.AddNode(3, 2);
    b.grid.ContractNode(3);
    b.grid.AddNode(5, 3);
    // 0 is a plain row, 1 the head of a closed group, 2 the head of an open group and 3 a row
    // inside an open group. Row 4, hidden in the closed group, gives 0 like a plain row.
    const std::map<int, int> kinds = {{2, 0}, {3, 1}, {4, 0}, {5, 2}, {6, 3}, {7, 3}, {8, 0}, {9, 0}};
    for (const auto& [row, kind] : kinds) EXPECT_EQ(b.mng->RowNodeKind(row), kind) << row;
}

TEST(GridUndo, UndoingAClearBringsTheGroupsBackAndOnePlaceholder)
{
    UndoBench b;
    b.grid.SetText(TestGridMng::kQuantity, 5, "");
    const std::vector<std::string> before = b.Shot();
    b.mng->DoClear();
    b.mng->ClearRows();
    ASSERT_EQ(b.grid.AllRowCount(), 3);
    b.mng->updatedRows.clear();
    b.host.undoRedo.Undo(1);
    EXPECT_EQ(b.Shot(), before);
    EXPECT_EQ(b.grid.NodeSpan(4), 2);
    EXPECT_TRUE(b.grid.NodeExpanded(4));
    EXPECT_EQ(b.mng->updatedRows, (std::vector<int>{2, 3, 4, 5}));
    b.ExpectOneObjectPerDataRow();
    b.host.undoRedo.Redo(1);
    EXPECT_EQ(b.grid.AllRowCount(), 3);
    EXPECT_EQ(CountedRow::alive, 0);
}

TEST(GridUndo, EveryStepOfAScriptUndoesToTheStartAndRedoesToTheEnd)
{
    UndoBench b;
    const std::vector<std::string> start = b.Shot();
    b.driver.Edit(kName, 2, "Carton");
    b.driver.ClickCheckBox(kOn, 4);
    b.driver.InsertRow(3);
    b.driver.Edit(TestGridMng::kQuantity, 3, "12");
    b.mng->CloneRow(4);
    b.driver.DeleteRow(2);
    b.mng->DoMoveRow(3, false, 0);
    b.mng->DoClear();
    b.mng->ClearRows();
    // After the clear the last shown row is the placeholder, so the new row goes in above it and
    // becomes row 2, which the next two edits use.
    b.driver.InsertRow(b.grid.RowCount() - 1);
    b.driver.Edit(kName, 2, "Drum");
    b.driver.ClickCheckBox(kOn, 2);
    const std::vector<std::string> end = b.Shot();
    const int steps = b.host.undoRedo.Count();
    // The clear is a single step, since ClearRows records nothing, and each of the other ten calls
    // makes one.
    ASSERT_EQ(steps, 11);

    EXPECT_EQ(b.host.undoRedo.Undo(steps), steps);
    EXPECT_EQ(b.Shot(), start);
    b.ExpectOneObjectPerDataRow();
    EXPECT_EQ(b.host.undoRedo.Redo(steps), steps);
    EXPECT_EQ(b.Shot(), end);
    b.ExpectOneObjectPerDataRow();
    EXPECT_EQ(b.host.undoRedo.Count(), steps);
}

TEST(GridUndo, TheLockIsClearedWhenAStepFails)
{
    UndoBench b;
    b.driver.Edit(kName, 5, "Carton");
    // The row went without the history knowing.
    b.driver.Edit(kName, 5, "Crate");
    for (int row : {4, 5}) {
        delete b.grid.Object(0, row);
        b.grid.SetObject(0, row, nullptr);
    }
    b.grid.RemoveRows(4, 2);
    // Removing rows 4 and 5 leaves rows 0 to 4, so the step for row 5 reaches past the end and
    // throws; the lock must be released on that way out too.
    EXPECT_THROW(b.host.undoRedo.Undo(1), TGridIndexError);
    EXPECT_FALSE(b.host.undoLock);
    // Nothing is recorded while the lock is set.
    b.host.undoLock = true;
    b.driver.Edit(kName, 2, "Tin");
    b.mng->DoClear();
    // Still the two edits of row 5: the failed undo dropped none, and the locked edit and clear
    // added none.
    EXPECT_EQ(b.host.undoRedo.Count(), 2);
}

TEST(GridUndo, TranslatedFormatsAreUsedOnlyWhenTheyTakeTheValues)
{
    struct Case {
        int id;
        const char* format;
        std::function<void(UndoBench&)> edit;
        const char* caption;
    };
    const auto clear = [](UndoBench& b) { b.mng->DoClear(); };
    const auto clone = [](UndoBench& b) { b.mng->CloneRow(3); };
    const auto edit = [](UndoBench& b) { b.driver.Edit(kName, 2, "Carton"); };
    // A translation is used if its conversions fit the values. Surplus ones, a %n, or a %d where a
    // text comes first fall back to the English, while a format with none is taken as it stands.
    for (const Case& c : {Case{7, "%s%s%s%s", clear, "Clear Test"}, Case{7, "Leeren: %s", clear, "Leeren: Test"},
                          Case{7, "Leeren", clear, "Leeren"}, Case{7, "%n%s", clear, "Clear Test"},
                          Case{8, nullptr, clone, "action"}, Case{8, "Clone row %d in %s", clone, "Clone row 2 in Test"},
                          Case{8, "%s%s", clone, "2 Test"},
                          Case{1, "%d %s %s %s", edit, "Edit Test.Name \"Box\"->\"Carton\""}}) {
        std::map<int, std::string> language;
        // A null format registers nothing, and since id 8 has no text of its own the caption is
        // then "action".
        if (c.format) language[c.id] = c.format;
        UndoBench b(language);
        c.edit(b);
        EXPECT_EQ(b.Caption(), c.caption) << c.id << " " << (c.format ? c.format : "-");
    }
}

}  // namespace
