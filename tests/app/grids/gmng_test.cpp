/*
 * Tests what GridMng does for every table, through the small TestGridMng that counts or records
 * the calls reaching it. User actions go from the grid driver into the grid, from there through
 * the routing to the manager, and come out as changed cells, as notes in the fake host or as
 * counters. Two things run through most tests: the last row is a placeholder without an object,
 * and contracted nodes make displayed row numbers differ from real ones. Row objects belong to the
 * manager, and a static count of the living ones shows whether they are deleted.
 */
#include "app/grids/gmng.h"

#include "app/grids/grid_texts.h"
#include "app/platform/action.h"
#include "app/platform/grid/grid_driver.h"
#include "support/grid_fakes.h"
#include "support/grid_routing.h"
#include "test_grid_mng.h"

#include <gtest/gtest.h>
#include <memory>
#include <tuple>
#include <vector>

namespace {

// The manager's grid with its routing, three data rows "Box", "Crate",
// "Bag" in rows 2 to 4 and the placeholder in row 5.
struct GridMngTest : ::testing::Test {
    // The count of living rows is static and shared by all tests, so it starts again from 0 here.
    // The routing refers to the manager and is made after it.
    GridMngTest()
    {
        CountedRow::alive = 0;
        langs.emplace_back("en");
        SetGridTextLanguages(&langs);
        RegisterGridTexts();
        mng = std::make_unique<TestGridMng>(host, grid, &panel);
        routing = std::make_unique<GridMngRouting>(*mng, host);
        mng->AddRows({"Box", "Crate", "Bag"});
    }
    // Takes down in reverse order: the routing before the manager it refers to, and the global
    // language pointer last, before langs itself goes.
    ~GridMngTest() override
    {
        routing.reset();
        mng.reset();
        SetGridTextLanguages(nullptr);
    }

    // The number moves with each row added or removed. A test that needs the old place after an
    // insertion has to keep a copy.
    int Placeholder() const { return grid.AllRowCount() - 1; }

    LangMulti langs;
    FakeGridHost host;
    FakeGridPanel panel;
    TGrid grid;
    TGridDriver driver{grid};
    std::unique_ptr<TestGridMng> mng;
    std::unique_ptr<GridMngRouting> routing;
};

struct RepaintCounter : TGridObserver {
    void GridRepaint() override { ++repaints; }
    int repaints = 0;
};

TEST_F(GridMngTest, ClearRowsLeavesTheHeaderAndOnePlaceholderAndDeletesEveryRowObject)
{
    ASSERT_EQ(CountedRow::alive, 3);
    // Compared as a difference, since building the fixture already updates the caption.
    const int captions = mng->captions;
    mng->ClearRows();
    EXPECT_EQ(grid.AllRowCount(), 3);
    EXPECT_EQ(grid.FixedRows(), 2);
    EXPECT_EQ(CountedRow::alive, 0);
    EXPECT_EQ(grid.Object(0, 2), nullptr);
    EXPECT_EQ(grid.Text(TestGridMng::kName, 2), "");
    EXPECT_EQ(mng->captions, captions + 1);
    EXPECT_EQ(panel.caption, "<b>Test</b> 0");
    // An empty table stays so.
    mng->ClearRows();
    EXPECT_EQ(grid.AllRowCount(), 3);
}

TEST_F(GridMngTest, DeletingRefusesThePlaceholderAndDeletesADataRowsObject)
{
    // The refusal must leave the row count and the objects alone, not just answer false.
    EXPECT_FALSE(driver.DeleteRow(Placeholder()));
    EXPECT_EQ(grid.AllRowCount(), 6);
    EXPECT_EQ(CountedRow::alive, 3);

    // After Crate goes from row 3, Bag moves up into its place.
    EXPECT_TRUE(driver.DeleteRow(3));
    EXPECT_EQ(grid.AllRowCount(), 5);
    EXPECT_EQ(CountedRow::alive, 2);
    EXPECT_EQ(grid.Text(TestGridMng::kName, 3), "Bag");

    // The "del" link of the row header removes its row; a row without an
    // object and any other link are left.
    driver.ClickAnchor(0, Placeholder(), "del");
    driver.ClickAnchor(0, 2, "other");
    EXPECT_EQ(grid.AllRowCount(), 5);
    const int headers = mng->rowHeaders;
    driver.ClickAnchor(0, 2, "del");
    EXPECT_EQ(grid.AllRowCount(), 4);
    EXPECT_EQ(CountedRow::alive, 1);
    // One deleted row rebuilds the row headers once, so the numbers below it stay right; the two
    // ignored clicks before do not count.
    EXPECT_EQ(mng->rowHeaders, headers + 1);
}

TEST_F(GridMngTest, AValueSetIntoThePlaceholderAsksForANewRowFirst)
{
    // Copied because the insertion pushes the placeholder one row down. The value then belongs at
    // this old number, which has become a data row.
    const int placeholder = Placeholder();
    EXPECT_EQ(mng->SetCellValue(placeholder, TestGridMng::kName, "Drum", 7), placeholder);
    ASSERT_EQ(mng->askedInsert.size(), 1u);
    // The last argument of SetCellValue is handed on with the request for the row.
    EXPECT_EQ(mng->askedInsert[0], std::make_pair(placeholder, 7));
    EXPECT_EQ(CountedRow::alive, 4);
    EXPECT_EQ(grid.Text(TestGridMng::kName, placeholder), "Drum");
    EXPECT_EQ(grid.Text(TestGridMng::kName, Placeholder()), "");
    // A value into a data row asks nothing; a column beyond the grid
    // changes nothing.
    mng->SetCellValue(2, TestGridMng::kName, "Box 2", 0);
    EXPECT_EQ(grid.Text(TestGridMng::kName, 2), "Box 2");
    // The table has columns 0 to 4, so 5 is the first one beyond. The row is still returned as it
    // came.
    EXPECT_EQ(mng->SetCellValue(2, 5, "x", 0), 2);
    EXPECT_EQ(mng->askedInsert.size(), 1u);
}

// A text checks the box when it reads as a number other than 0: "2" does and is read back as "1",
// while "yes" and the empty text do not.
TEST_F(GridMngTest, CellValuesOfCheckBoxesAreOneAndZero)
{
    const int on = TestGridMng::kOn;
    EXPECT_EQ(mng->GetCellValue(2, on), "0");
    struct Case {
        const char* text;
        bool checked;
    };
    for (const Case& c : {Case{"2", true}, Case{"", false}, Case{"1", true}, Case{"0", false}, Case{"yes", false}}) {
        mng->SetCellValue(2, on, c.text, 0);
        EXPECT_EQ(grid.CheckBoxState(on, 2), c.checked) << c.text;
        EXPECT_EQ(mng->GetCellValue(2, on), c.checked ? "1" : "0") << c.text;
    }
    EXPECT_EQ(mng->GetCellValue(3, TestGridMng::kName), "Crate");
    // Header rows, the placeholder, the row header and columns beyond give
    // nothing.
    for (auto [row, col] : std::vector<std::pair<int, int>>{{0, 1}, {1, 4}, {Placeholder(), 1}, {2, 0}, {2, 5}})
        EXPECT_EQ(mng->GetCellValue(row, col), "") << row << "," << col;
}

TEST_F(GridMngTest, IsCorrectUntilARowFlagsAFailedCell)
{
    EXPECT_TRUE(mng->IsCorrect());
    auto* row = dynamic_cast<GrdObject*>(grid.Object(0, 3));
    ASSERT_NE(row, nullptr);
    // 160 is 128 + 32, the bits of columns 7 and 5. Clearing one of them leaves the row incorrect
    // until the other is cleared too.
    row->incorrect = 160;
    EXPECT_FALSE(mng->IsCorrect());
    row->SetIncorrect(5, false);
    EXPECT_FALSE(mng->IsCorrect());
    row->SetIncorrect(7, false);
    EXPECT_TRUE(mng->IsCorrect());
}

TEST_F(GridMngTest, ASwitchedOffColumnIsGreyBelowTheHeaderAboveThePlaceholder)
{
    mng->AddRows({"Sack", "Pallet"});
    grid.SetCheckBoxState(TestGridMng::kWeight, 1, false);
    // A contracted node: the event's displayed rows are no real rows.
    grid.AddNode(2, 2);
    grid.ContractNode(2);
    ASSERT_LT(grid.RowCount(), grid.AllRowCount());

    // The colours the grid paints a cell (real row) in, with the manager as
    // the grid's sink.
    auto colours = [&](int col, int row) {
        TGridDrawState state;
        state.fixed = grid.IsFixed(col, row);
        TGridBrush brush;
        TGridFont font;
        grid.CellColours(col, row, state, brush, font);
        return std::tuple{brush.colour, font.colour, font.italic};
    };
    const auto grey = std::tuple{TGridColour{0xDDDDDD}, TGridColour{0x888888}, true};
    const auto window = std::tuple{kGridWindowColour, kGridTextColour, false};
    const auto fixed = std::tuple{kGridFixedColour, kGridTextColour, false};
    for (int row = 2; row < Placeholder(); ++row) {
        // A hidden row is not painted, so it has no colours worth comparing.
        if (grid.IsRowHidden(row)) continue;
        EXPECT_EQ(colours(TestGridMng::kWeight, row), grey) << row;
        EXPECT_EQ(colours(TestGridMng::kOn, row), window) << row;
        EXPECT_EQ(colours(0, row), fixed) << row;
    }
    EXPECT_EQ(colours(TestGridMng::kWeight, 0), fixed);
    EXPECT_EQ(colours(TestGridMng::kWeight, 1), fixed);
    // The placeholder keeps the window colour and counts as active even in a switched-off column,
    // unlike the data rows above it.
    EXPECT_EQ(colours(TestGridMng::kWeight, Placeholder()), window);
    EXPECT_TRUE(mng->IsCellActive(TestGridMng::kWeight, Placeholder()));
    EXPECT_FALSE(mng->IsCellActive(TestGridMng::kWeight, 3));
}

TEST_F(GridMngTest, AHeaderCheckBoxClickRecordsTheStateBeforeAndRepaintsOnce)
{
    RepaintCounter counter;
    grid.AddObserver(&counter);
    // Sets the start directly and not by a click, so the first case begins from unchecked and
    // records "no" as the state before.
    grid.SetCheckBoxState(TestGridMng::kWeight, 1, false);
    struct Case {
        bool checks;
        const char* before;
    };
    for (const Case& c : {Case{true, "no"}, Case{false, "yes"}}) {
        // Everything is reset for each click, so that the single repaint and the single finished
        // edit are those of this click.
        host.record = {};
        counter.repaints = 0;
        mng->editsDone.clear();
        driver.ClickCheckBox(TestGridMng::kWeight, 1);
        EXPECT_EQ(grid.CheckBoxState(TestGridMng::kWeight, 1), c.checks);
        EXPECT_EQ(host.record.editGrid, &grid);
        EXPECT_EQ(host.record.editCol, TestGridMng::kWeight);
        EXPECT_EQ(host.record.editRow, 1);
        EXPECT_EQ(host.record.editText, c.before);
        EXPECT_EQ(counter.repaints, 1);
        ASSERT_EQ(mng->editsDone.size(), 1u);
        EXPECT_EQ(mng->editsDone[0], std::make_pair(TestGridMng::kWeight, 1));
    }
    // A data row's box is recorded by its real row and repaints nothing.
    grid.AddNode(2, 2);
    grid.ContractNode(2);
    counter.repaints = 0;
    driver.ClickCheckBox(TestGridMng::kOn, 3);
    // The contracted node hides real row 3, so the click on displayed row 3 lands on real row 4.
    // The record must hold the real number, since the displayed one changes with every toggle.
    EXPECT_EQ(host.record.editRow, 4);
    EXPECT_EQ(host.record.editText, "no");
    EXPECT_EQ(counter.repaints, 0);
    grid.RemoveObserver(&counter);
}

// The text is taken when the editor opens, because it is gone once the edit ends. The finished
// edit is reported with the real row as well.
TEST_F(GridMngTest, OpeningAnEditorRecordsTheCellsText)
{
    grid.AddNode(2, 2);
    grid.ContractNode(2);
    // Displayed row 3 is real row 4.
    driver.BeginEdit(TestGridMng::kName, 3);
    EXPECT_EQ(host.record.editGrid, &grid);
    EXPECT_EQ(host.record.editCol, TestGridMng::kName);
    EXPECT_EQ(host.record.editRow, 4);
    EXPECT_EQ(host.record.editText, "Bag");
    driver.EndEdit("Big bag");
    ASSERT_EQ(mng->editsDone.size(), 1u);
    EXPECT_EQ(mng->editsDone[0], std::make_pair(TestGridMng::kName, 4));
}

TEST_F(GridMngTest, ANodeToggleBeginsAndEndsTheGridUpdateOfItsMask)
{
    grid.AddNode(2, 2);
    driver.ContractNode(2);
    driver.ExpandNode(2);
    using Step = std::pair<char, std::uint16_t>;
    // A contraction and an expansion each make one closed pair. An update left open would show up
    // in the suspended count below.
    EXPECT_EQ(host.updates, (std::vector<Step>{{'B', 8}, {'R', 8}, {'B', 8}, {'R', 8}}));
    EXPECT_EQ(host.suspended, 0);
    EXPECT_EQ(mng->FindNodeRow(3), 2);
    // The search goes upwards to the nearest node even past the node's own rows; with no node
    // above, the answer is 0.
    EXPECT_EQ(mng->FindNodeRow(Placeholder()), 2);
    EXPECT_EQ(mng->FindNodeRow(1), 0);
}

TEST_F(GridMngTest, NodeStatesComeBackAfterTheRowsWereRebuilt)
{
    grid.AddNode(2, 2);
    grid.ContractNode(2);
    // Saving also expands the nodes, so that the rows can be rebuilt without hidden ones. In the
    // map, true stands for a node that was contracted.
    const std::map<int, bool> states = mng->SaveNodeStates();
    EXPECT_EQ(states, (std::map<int, bool>{{2, true}}));
    EXPECT_TRUE(grid.NodeExpanded(2));
    grid.AddNode(4, 1);
    grid.ContractNode(4);
    mng->RestoreNodeStates(states);
    EXPECT_FALSE(grid.NodeExpanded(2));
    // The node in row 4 was contracted after the save and is not in the map, so restoring opens
    // it.
    EXPECT_TRUE(grid.NodeExpanded(4));
}

TEST(GridMngClone, NamesCountTheirCopies)
{
    struct Case {
        const char* name;
        const char* clone;
    };
    // A number from 1 to 9999 before the closing bracket counts as a copy number and is raised by
    // one. Zero, five digits or letters are taken as part of the name, and " (1)" is added behind
    // them. The spacing is made uniform: "Box(12)" becomes "Box (13)".
    for (const Case& c : {Case{"Box", "Box (1)"}, Case{"Box (1)", "Box (2)"}, Case{"Box (9)", "Box (10)"},
                          Case{"Box (12345)", "Box (12345) (1)"}, Case{"Box(12)", "Box (13)"}, Case{"(5)", "(6)"},
                          Case{"Box (9999)", "Box (10000)"}, Case{"Box (0)", "Box (0) (1)"},
                          Case{"Box (x)", "Box (x) (1)"}, Case{"", " (1)"}, Case{"Box 12)", "Box (13)"}})
        EXPECT_EQ(GridMng::CloneName(c.name), c.clone) << c.name;
}

TEST_F(GridMngTest, ACloneLiesAboveItsSourceWithItsTextsAndChecks)
{
    grid.SetText(TestGridMng::kName, 3, "Crate (4)");
    grid.SetCheckBoxState(TestGridMng::kOn, 3, true);
    const int headers = mng->rowHeaders;
    // The clone takes row 3 and pushes its source to row 4, so the raised number is looked for in
    // the upper of the two.
    mng->CloneRow(3);
    ASSERT_EQ(grid.AllRowCount(), 7);
    EXPECT_EQ(CountedRow::alive, 4);
    EXPECT_EQ(grid.Text(TestGridMng::kName, 3), "Crate (5)");
    EXPECT_EQ(grid.Text(TestGridMng::kName, 4), "Crate (4)");
    for (int col : {TestGridMng::kQuantity, TestGridMng::kWeight})
        EXPECT_EQ(grid.Text(col, 3), grid.Text(col, 4)) << col;
    EXPECT_TRUE(grid.CheckBoxState(TestGridMng::kOn, 3));
    EXPECT_NE(grid.Object(0, 3), grid.Object(0, 4));
    EXPECT_EQ(mng->rowHeaders, headers + 1);

    // When the insertion is refused, the clone stops at once: no text is copied over the existing
    // row, and the headers are not rebuilt.
    mng->refuseInsert = true;
    mng->CloneRow(2);
    EXPECT_EQ(grid.AllRowCount(), 7);
    EXPECT_EQ(grid.Text(TestGridMng::kName, 2), "Box");
    EXPECT_EQ(mng->rowHeaders, headers + 1);
}

TEST_F(GridMngTest, ColumnWidthsAsText)
{
    for (int col = 0; col < 5; ++col) grid.SetColWidth(col, 10 + col);
    // The parts 0 and "abc" are no usable widths, so columns 1 and 2 keep 11 and 12. Column 4 has
    // no part at all and keeps 14.
    mng->SetColWidthsText("30,0,abc,45");
    EXPECT_EQ(mng->GetColWidthsText(), "30,11,12,45,14,");
    // Parts beyond the columns are ignored; a hidden column keeps its width.
    grid.HideColumn(4);
    mng->SetColWidthsText("1,2,3,4,5,6,7");
    EXPECT_EQ(mng->GetColWidthsText(), "1,2,3,4,5,");

    TGrid small;
    TestGridMng other(host, small);
    // The count of columns is cut after the manager was made, which shows that the text follows
    // the grid's present columns.
    small.SetColCount(3);
    const int widths[] = {20, 60, 50};
    for (int col = 0; col < 3; ++col) small.SetColWidth(col, widths[col]);
    EXPECT_EQ(other.GetColWidthsText(), "20,60,50,");
}

TEST_F(GridMngTest, SortingLeavesThePlaceholderLast)
{
    mng->sortable = true;
    const int headers = mng->rowHeaders;
    // The empty placeholder sorts first; the manager puts it back.
    driver.ClickColumnTitle(TestGridMng::kName);
    EXPECT_EQ(grid.Object(0, Placeholder()), nullptr);
    EXPECT_EQ(grid.Text(TestGridMng::kName, 2), "Bag");
    EXPECT_EQ(grid.Text(TestGridMng::kName, 4), "Crate");
    EXPECT_EQ(mng->rowHeaders, headers + 1);

    mng->sortable = false;
    // A refused title click must leave the earlier sort column in place.
    driver.ClickColumnTitle(TestGridMng::kQuantity);
    EXPECT_EQ(grid.SortColumn(), TestGridMng::kName);
}

// The answer comes from three sources in turn: rows selected as a whole, then the top of the
// selected rectangle, then the placeholder if neither is given.
TEST_F(GridMngTest, TheFirstSelectedRow)
{
    EXPECT_EQ(mng->FirstSelectedRow(), Placeholder());
    // The rectangle runs from column 1, row 3 to column 2, row 4, so its top row is 3.
    grid.SetSelection({1, 3, 2, 4});
    EXPECT_EQ(mng->FirstSelectedRow(), 3);
    grid.SetRowSelected(4, true);
    EXPECT_EQ(mng->FirstSelectedRow(), 4);
}

TEST(GridMngPanel, ButtonsStandBesideTheGridWhileTheyFit)
{
    FakeGridHost host;
    // Holds the actions of category "Test" in the order they were added, including the disabled
    // one at index 1 and the hidden one at index 2.
    std::vector<TAction*> own;
    auto add = [&](const char* name, const char* category) {
        auto* action = new TAction(&host.actions, name, category);
        if (QString(category) == "Test") own.push_back(action);
        return action;
    };
    add("actFirst", "Test");
    add("actOther", "Other");
    add("actDisabled", "Test")->setEnabled(false);
    add("actHidden", "Test")->setVisible(false);
    for (const char* name : {"actB", "actC", "actD", "actE", "actF"}) add(name, "Test");

    FakeGridPanel panel;
    TGrid grid;
    TestGridMng mng(host, grid, &panel);
    ASSERT_EQ(mng.buttons.size(), 6u);
    // Without indexes 1 and 2, six of the eight actions are left, in their old order.
    const std::vector<TAction*> expected = {own[0], own[3], own[4], own[5], own[6], own[7]};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(mng.buttons[i]->Action(), expected[i]) << i;
        EXPECT_EQ(mng.FindButton(expected[i]), mng.buttons[i]);
        EXPECT_TRUE(mng.IsOwnAction(expected[i]));
        EXPECT_FALSE(panel.Button(i).visible) << "shown before the layout";
    }
    EXPECT_EQ(mng.FindButton(own[1]), nullptr);
    EXPECT_FALSE(mng.IsOwnAction(host.actions.Find("actOther")));

    mng.OnPanelResize();
    // From the panel's 400 pixels the button column takes 22: a button of 20 with one pixel on
    // each side.
    EXPECT_EQ(panel.gridBounds, (std::array<int, 4>{0, 20, 378, 130}));
    const int tops[] = {21, 43, 65, 87, 109, 131};
    for (std::size_t i = 0; i < 6; ++i) {
        const FakeSpeedButton& button = panel.Button(i);
        EXPECT_EQ(button.left, 379) << i;
        EXPECT_EQ(button.top, tops[i]) << i;
        EXPECT_EQ(button.width, 20);
        EXPECT_EQ(button.height, 20);
        // The tops go up by 22 from 21. The fifth button ends at 109 + 20 = 129, but the sixth
        // would end at 151, past the panel's bottom at 20 + 130 = 150, and stays hidden.
        EXPECT_EQ(button.visible, i < 5) << i;
    }

    // Another category has no action here: no buttons, the whole width.
    FakeGridPanel bare;
    TGrid other;
    TestGridMng without(host, other, &bare, "Nothing");
    EXPECT_TRUE(without.buttons.empty());
    without.OnPanelResize();
    EXPECT_EQ(bare.gridBounds, (std::array<int, 4>{0, 20, 400, 130}));

    // Without a panel: no buttons and no layout.
    TGrid alone;
    TestGridMng unplaced(host, alone);
    EXPECT_TRUE(unplaced.buttons.empty());
    unplaced.OnPanelResize();
}

// Help opens for every point, but with a column key only where the point lies in a title cell that
// has one. At x = 110 with cells 50 wide the column is 110 / 50 = 2, the quantity. At y = 45 the
// row is 2, no longer the title. The points 300 and 100 are the first ones outside the client
// area.
TEST_F(GridMngTest, ContextHelpOpensTheColumnsKeyOnlyOverAClientTitleCell)
{
    // Cells of 50 x 20 in a client area of 300 x 100.
    struct Case {
        TGridPoint point;
        const char* key;
    };
    for (const Case& c : {Case{{110, 5}, "quantity"}, Case{{60, 5}, ""}, Case{{110, 45}, ""}, Case{{10, 5}, ""},
                          Case{{-1, 5}, ""}, Case{{110, -1}, ""}, Case{{300, 5}, ""}, Case{{110, 100}, ""}}) {
        host.helps.clear();
        mng->ShowContextHelp(c.point);
        ASSERT_EQ(host.helps.size(), 1u);
        EXPECT_EQ(host.helps[0], (std::array<std::string, 3>{"tables", "tst", c.key}))
            << c.point.x << "," << c.point.y;
    }
    // Without a panel no cell lies under any point.
    TGrid alone;
    TestGridMng unplaced(host, alone);
    host.helps.clear();
    unplaced.ShowContextHelp({110, 5});
    EXPECT_EQ(host.helps.at(0), (std::array<std::string, 3>{"tables", "tst", ""}));
}

TEST_F(GridMngTest, TheGroupHeaderStoresItsDefaultCaption)
{
    // Building the header has put its default wording into the language table, where a translation
    // can replace it.
    const TextElement* basic = langs[0].others["table"].Find("basic");
    ASSERT_NE(basic, nullptr);
    EXPECT_EQ(basic->name, "necessary parameters");
    EXPECT_EQ(grid.Text(1, 1), "<P align=\"center\"><i>necessary parameters</i></P>");
    EXPECT_TRUE(grid.IsHtml(1, 1));
    EXPECT_EQ(grid.SpanCols(1, 1), 2);
    EXPECT_EQ(grid.Alignment(3, 1), TCellAlign::Centre);
    EXPECT_EQ(grid.Alignment(4, 1), TCellAlign::Centre);

    langs[0].others["table"]["basic"].name = "Grundwerte";
    // The second build finds an entry under the same key and uses it, so the changed text wins
    // over the default.
    mng->BuildGroupHeader(2);
    EXPECT_EQ(grid.Text(1, 1), "<P align=\"center\"><i>Grundwerte</i></P>");
}

// A drag object of a foreign type, for checking that the manager tells it from its own.
struct OtherDrag : TGridDragObject {};

TEST_F(GridMngTest, TheBaseRefusesEveryDrop)
{
    QObject tree;
    TDragForGridObject drag(&tree);
    OtherDrag other;
    EXPECT_FALSE(driver.DragOver(&drag));
    EXPECT_FALSE(driver.DragOver(&other));
    EXPECT_FALSE(driver.DragOver(nullptr));
    driver.DragDrop(&drag);
    driver.DragDrop(&other);
    // Both drops reach the handler although they were refused while hovering. The foreign object
    // arrives as null, so an override has to expect that.
    EXPECT_EQ(mng->dropped, (std::vector<TDragForGridObject*>{&drag, nullptr}));
}

TEST_F(GridMngTest, BaseAnswersOfTheEvents)
{
    EXPECT_EQ(driver.HoverAnchor(0, 2, "del"), "");
    std::string link = "x";
    mng->OnPanelAnchorHint(link);
    EXPECT_EQ(link, "");
    bool allow = true;
    // The answer starts as true, so the false must come from the manager.
    mng->OnCanSort(1, allow);
    EXPECT_FALSE(allow);
    EXPECT_EQ(mng->GetAction(1), nullptr);
    EXPECT_EQ(mng->GetTotalQuantity(), 0u);
    EXPECT_EQ(mng->GetTitle(), "");
    int a = 0, b = 0, c = 0, d = 0, e = 0;
    EXPECT_FALSE(mng->GetDataRange(a, b, c, d, e));
    // Editing done for every cell of a rectangle, column by column.
    mng->EditCells({1, 2, 2, 3});
    using Cell = std::pair<int, int>;
    EXPECT_EQ(mng->editsDone, (std::vector<Cell>{{1, 2}, {1, 3}, {2, 2}, {2, 3}}));
}

TEST(GridMngHistory, EveryManagerRegistersTheGridEditDescriptions)
{
    FakeGridHost host;
    // Id 3 is already taken before a manager exists. Each manager adds the grid edit descriptions,
    // and the second one must not add them twice: the ids 0 to 7, 9 and 10 make the ten entries.
    host.undoRedo.AddDesc(3, "Node %d of %s", "");
    TGrid first;
    TGrid second;
    TestGridMng a(host, first);
    TestGridMng b(host, second);
    const URManager::Descriptions& descs = host.undoRedo.GetDescriptions();
    ASSERT_EQ(descs.size(), 10u);  // with the history's own id 0; the clone's 8 has none
    EXPECT_EQ(descs.at(1).format, "Edit %s.%s \"%s\"->\"%s\"");
    EXPECT_EQ(descs.at(3).format, "Node %d of %s");
    EXPECT_EQ(descs.at(7).format, "Clear %s");
    EXPECT_EQ(descs.at(9).format, "Sort %s by %s");
    EXPECT_EQ(descs.at(10).format, "Import rows into %s");
    EXPECT_EQ(descs.at(7).hint, "");
}

TEST(GridMngLife, TheManagerDeletesEveryRowObjectItHolds)
{
    FakeGridHost host;
    TGrid grid;
    // This test does without the fixture, so it has to reset the static count itself.
    CountedRow::alive = 0;
    {
        // The inner scope lets the grid outlive the manager. Its cells must then hold null, since
        // the objects they pointed to are deleted.
        TestGridMng mng(host, grid);
        mng.AddRows({"Box", "Crate"});
        // A header row's object is the manager's as well.
        grid.SetObject(0, 0, new CountedRow);
        EXPECT_EQ(CountedRow::alive, 3);
    }
    EXPECT_EQ(CountedRow::alive, 0);
    EXPECT_EQ(grid.Object(0, 0), nullptr);
    EXPECT_EQ(grid.Object(0, 2), nullptr);
    EXPECT_EQ(grid.Object(0, 3), nullptr);
}

}  // namespace
