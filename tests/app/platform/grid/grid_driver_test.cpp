// The user's steps through the driver, seen by a recording sink: which
// events come, in which order, with which values, and what the grid does
// with the answers.
#include "app/platform/grid/grid_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Booleans and key codes pass through here too, so true is logged as "1" and false as "0".
std::string Str(int n) { return std::to_string(n); }

// Records every event and every cell change in one log and answers from its
// settings.
struct RecordingSink : TGridEvents, TGridObserver {
    // The editor is returned through the reference; a test picks it by setting the editor field
    // before the driver runs.
    void GetEditorType(TGrid&, int col, int row, TEditorType& type) override
    {
        log.push_back("editor " + Str(col) + " " + Str(row));
        type = editor;
    }
    // The row here is the displayed one, as in the other grid events.
    void EditingDone(TGrid&, int col, int row) override { log.push_back("done " + Str(col) + " " + Str(row)); }
    // This comes from the observer side and carries the real row. With rows 3 and 4 hidden, one
    // edit logs "cell 3 5" but "done 3 3".
    void GridCellChanged(int col, int row) override { log.push_back("cell " + Str(col) + " " + Str(row)); }
    void CanSort(TGrid&, int col, bool& allow) override
    {
        log.push_back("cansort " + Str(col));
        allow = allowSort;
    }
    void ClickSort(TGrid&, int col) override { log.push_back("sorted " + Str(col)); }
    // Row comes before column in this event, the reverse of the editor and check box events, and
    // the log keeps the order of the arguments.
    void AnchorClick(TGrid&, int row, int col, const std::string& anchor, bool& autoHandle) override
    {
        log.push_back("anchor " + Str(row) + " " + Str(col) + " " + anchor);
        // The flag is only ever cleared, so for a link starting with "http" the value the driver
        // passed in stands.
        if (anchor.rfind("http", 0) != 0) autoHandle = false;
    }
    // The string works both ways: it arrives holding the link's target and leaves holding the hint
    // to show. A target other than "up" leaves it empty.
    void AnchorHint(TGrid&, int row, int col, std::string& anchor) override
    {
        log.push_back("hint " + Str(row) + " " + Str(col) + " " + anchor);
        anchor = anchor == "up" ? "Move row up" : "";
    }
    // Column 1 answers with its own text, found by the displayed row.
    void GridHint(TGrid& sender, int row, int col, std::string& hint) override
    {
        // Logged before the answer is written, so the log shows what the driver proposed and not
        // what the sink made of it.
        log.push_back("cellhint " + Str(row) + " " + Str(col) + " " + hint);
        if (col == 1) hint = "own " + sender.ShownText(col, row);
    }
    void CanDeleteRow(TGrid&, int row, bool& allow) override
    {
        log.push_back("candelete " + Str(row));
        allow = allowRows;
    }
    void CanInsertRow(TGrid&, int row, bool& allow) override
    {
        log.push_back("caninsert " + Str(row));
        allow = allowRows;
    }
    void KeyDown(TGrid&, std::uint16_t& key, TShiftState shift) override
    {
        log.push_back("key " + Str(key) + " " + Str(shift));
        // A key set to zero tells the driver that the sink has dealt with it.
        if (consumeKeys) key = 0;
    }
    void CheckBoxClick(TGrid&, int col, int row, bool state) override
    {
        log.push_back("check " + Str(col) + " " + Str(row) + " " + Str(state));
    }
    void RadioClick(TGrid&, int col, int row, int index) override
    {
        log.push_back("radio " + Str(col) + " " + Str(row) + " " + Str(index));
    }
    void BeforeExpandNode(TGrid&, int row, int realRow, bool& allow) override
    {
        // Both row numbers are logged because they part once a node further up is contracted.
        log.push_back("beforeexpand " + Str(row) + " " + Str(realRow));
        allow = allowNodes;
    }
    void ExpandNode(TGrid&, int row, int realRow) override
    {
        log.push_back("expand " + Str(row) + " " + Str(realRow));
    }
    void BeforeContractNode(TGrid&, int row, int realRow, bool& allow) override
    {
        log.push_back("beforecontract " + Str(row) + " " + Str(realRow));
        allow = allowNodes;
    }
    void ContractNode(TGrid&, int row, int realRow) override
    {
        log.push_back("contract " + Str(row) + " " + Str(realRow));
    }
    void CanClickCell(TGrid&, int row, int col, bool& allow) override
    {
        log.push_back("canclick " + Str(row) + " " + Str(col));
        allow = allowClicks;
    }
    void DragOver(TGrid&, TGridDragObject* source, bool& accept) override
    {
        log.push_back(source ? "dragover object" : "dragover none");
        accept = source != nullptr;
    }
    // Keeps the pointer instead of logging, so a test can check that the very same object arrived.
    void DragDrop(TGrid&, TGridDragObject* source) override { dropped = source; }

    // Events and cell changes share this one log; that is what lets a test check their order
    // against each other.
    std::vector<std::string> log;
    TEditorType editor = edNormal;
    // The answers default to yes, so a test changes only the one it wants refused.
    bool allowSort = true;
    bool allowRows = true;
    bool allowNodes = true;
    bool allowClicks = true;
    bool consumeKeys = false;
    TGridDragObject* dropped = nullptr;
};

// The host's colour editor: it gives the chosen colour whatever the cell held.
struct ColourLink : TGridEditLink {
    // Ignores the typed text, which shows that a custom editor's value comes from the link and not
    // from the typing.
    void GetEditorValue(TGrid&, std::string& value) override { value = "#FF0000"; }
};

// Two fixed rows and one fixed column, 5 columns and 8 rows; a node on
// row 2 over rows 2 to 4.
class DriverTest : public ::testing::Test {
protected:
    // The sink is attached last, so filling the grid leaves no lines in the log.
    void SetUp() override
    {
        grid.SetColCount(5);
        grid.SetRowCount(8);
        grid.SetFixedRows(2);
        grid.SetFixedCols(1);
        // Each text names the real row it was written to, so a test can tell which row it meets
        // after hiding, inserting or sorting.
        for (int row = 0; row < 8; ++row) grid.SetText(1, row, "r" + Str(row));
        grid.AddNode(2, 3);
        grid.SetEvents(&sink);
        grid.AddObserver(&sink);
    }
    // The sink is declared after the grid and so is destroyed before it; without this the grid
    // would still list an observer that is gone.
    void TearDown() override { grid.RemoveObserver(&sink); }

    // Hands out the log and empties it, so each check covers just the steps since the previous
    // call.
    std::vector<std::string> Log() { return std::exchange(sink.log, {}); }

    TGrid grid;
    TGridDriver driver{grid};
    RecordingSink sink;
};

using Lines = std::vector<std::string>;

TEST_F(DriverTest, EditGivesEditorTypeThenTheNewTextThenEditingDone)
{
    grid.AddComboItem("Container");
    grid.AddComboItem("Lorry");
    ColourLink colour;
    grid.SetEditLink(&colour);
    struct Case {
        TEditorType editor;
        const char* typed;
        const char* text;
        Lines log;
    };
    const Lines full = {"editor 3 6", "cell 3 6", "done 3 6"};
    // Without a change of text there is no cell line, yet the end of the edit is still told.
    const Lines unchanged = {"editor 3 6", "done 3 6"};
    // "Boat" is not among the combo items, so the list editor keeps "r6". With edNone the sink is
    // asked for the editor and nothing follows, not even the end of an edit.
    const std::vector<Case> cases = {
        {edNormal, "Box, small", "Box, small", full},
        // Number editors keep every key: the cell's check tells a number.
        {edPositiveNumeric, "12a-3", "12a-3", full},
        {edFloat, "-1.5e3x.", "-1.5e3x.", full},
        {edComboList, "Lorry", "Lorry", full},
        {edComboList, "Boat", "r6", unchanged},
        {edCustom, "typed", "#FF0000", full},
        {edNone, "typed", "r6", {"editor 3 6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case starts again from "r6", and the line this may log is thrown away before the
        // driver runs.
        grid.SetText(3, 6, "r6");
        Log();
        sink.editor = c.editor;
        EXPECT_EQ(driver.Edit(3, 6, c.typed), c.editor);
        EXPECT_EQ(Log(), c.log);
        EXPECT_EQ(grid.Text(3, 6), c.text);
        EXPECT_FALSE(grid.IsHtml(3, 6));
        EXPECT_FALSE(driver.Editing());
    }
    // A fixed cell opens no editor and asks nothing.
    EXPECT_EQ(driver.Edit(0, 6, "x"), edNone);
    // The cell before was in the fixed column 0; this one is in the fixed row 1.
    EXPECT_EQ(driver.Edit(3, 1, "x"), edNone);
    EXPECT_EQ(Log(), Lines{});
}

TEST_F(DriverTest, DropDownChoiceAndCancelEndTheEditWithEditingDone)
{
    grid.AddComboItem("Container");
    grid.AddComboItem("Lorry");
    grid.OnComboChange = [this](TGrid&, int index) { sink.log.push_back("change " + Str(index)); };
    sink.editor = edComboList;
    driver.BeginEdit(3, 5);
    // Items count from 0, so 1 is "Lorry". The change handler runs first, then the cell is
    // written, then the edit ends.
    driver.ChooseItem(1);
    EXPECT_EQ(Log(), (Lines{"editor 3 5", "change 1", "cell 3 5", "done 3 5"}));
    EXPECT_EQ(grid.Text(3, 5), "Lorry");

    // Whoever stopped painting when the edit began hears that it ended.
    sink.editor = edNormal;
    driver.BeginEdit(3, 5);
    // The new edit starts from the text the cell already holds.
    EXPECT_EQ(driver.EditText(), "Lorry");
    driver.CancelEdit();
    // No cell line: a cancel closes the edit without writing.
    EXPECT_EQ(Log(), (Lines{"editor 3 5", "done 3 5"}));
    EXPECT_EQ(grid.Text(3, 5), "Lorry");
}

TEST_F(DriverTest, EventsGiveDisplayedRowsWhileCellsChangeByRealRow)
{
    // Called on the grid and not on the driver, so no node events are logged. Real rows 3 and 4
    // are hidden from here on.
    grid.ContractNode(2);
    // Displayed row 3 is real row 5.
    driver.Edit(3, 3, "typed");
    EXPECT_EQ(grid.Text(3, 5), "typed");
    EXPECT_EQ(Log(), (Lines{"editor 3 3", "cell 3 5", "done 3 3"}));

    // Going through the driver asks first and tells afterwards, hence a pair of lines.
    driver.ExpandNode(2);
    EXPECT_EQ(Log(), (Lines{"beforeexpand 2 2", "expand 2 2"}));
    EXPECT_TRUE(grid.NodeExpanded(2));
    driver.ContractNode(2);
    EXPECT_EQ(Log(), (Lines{"beforecontract 2 2", "contract 2 2"}));
    EXPECT_FALSE(grid.NodeExpanded(2));

    // A node below a contracted one: displayed and real rows differ.
    grid.AddNode(5, 2);
    // The new node starts at real row 5, which is displayed as row 3 because node 2 still hides
    // two rows.
    driver.ContractNode(3);
    EXPECT_EQ(Log(), (Lines{"beforecontract 3 5", "contract 3 5"}));

    sink.allowNodes = false;
    // Node 2 is contracted, so toggling asks to expand it; the refusal stops it after the
    // question.
    driver.ToggleNode(2);
    EXPECT_EQ(Log(), Lines{"beforeexpand 2 2"});
    EXPECT_FALSE(grid.NodeExpanded(2));
    // A row that is no node raises nothing.
    driver.ToggleNode(4);
    // Node 2 hides two rows and node 5 hides row 6, so displayed row 4 is real row 7, a plain row.
    EXPECT_EQ(Log(), Lines{});
}

TEST_F(DriverTest, CheckBoxAndRadioClicksSwitchTheCellThenTellTheNewState)
{
    grid.AddCheckBox(2, 6);
    grid.AddRadio(4, 6);
    Log();
    driver.ClickCheckBox(2, 6);
    EXPECT_TRUE(grid.CheckBoxState(2, 6));
    // The click is asked about first, then the cell changes, and only then does the sink hear the
    // new state, so its handler can already read it from the grid.
    EXPECT_EQ(Log(), (Lines{"canclick 6 2", "cell 2 6", "check 2 6 1"}));
    driver.ClickCheckBox(2, 6);
    EXPECT_FALSE(grid.CheckBoxState(2, 6));
    EXPECT_EQ(Log().back(), "check 2 6 0");
    driver.ClickRadio(4, 6);
    EXPECT_TRUE(grid.RadioState(4, 6));
    EXPECT_EQ(Log().back(), "radio 4 6 0");
    // The clicked cell became the current one.
    EXPECT_EQ(grid.CurrentCol(), 4);
    EXPECT_EQ(grid.CurrentRow(), 6);

    // A header check box is clicked without moving the current cell.
    grid.AddCheckBox(3, 1, true);
    // The box was added checked, so the click switches it off and reports 0.
    driver.ClickCheckBox(3, 1);
    EXPECT_EQ(Log().back(), "check 3 1 0");
    EXPECT_EQ(grid.CurrentRow(), 6);

    sink.allowClicks = false;
    driver.ClickCheckBox(2, 6);
    // A refused click ends at the question: no cell change and no check event.
    EXPECT_EQ(Log(), Lines{"canclick 6 2"});
    EXPECT_FALSE(grid.CheckBoxState(2, 6));
}

TEST_F(DriverTest, AnchorClickAndHoverCarryTheLinkTextAndTheSinksAnswers)
{
    grid.SetHtml(0, 6, "<a href=\"down\">v</a> <a href=\"up\">^</a>");
    Log();
    // The result tells whether the grid should follow the link itself. The sink cleared the flag
    // for "up", so it is false.
    EXPECT_FALSE(driver.ClickAnchor(0, 6, "up"));
    EXPECT_EQ(Log(), (Lines{"canclick 6 0", "anchor 6 0 up"}));
    // Web links are left to the grid.
    EXPECT_TRUE(driver.ClickAnchor(0, 6, "https://example.org/"));
    EXPECT_EQ(driver.HoverAnchor(0, 6, "up"), "Move row up");
    // The sink answers "down" with an empty string, which replaces the link text as the hint.
    EXPECT_EQ(driver.HoverAnchor(0, 6, "down"), "");
    EXPECT_EQ(Log().back(), "hint 6 0 down");
}

TEST_F(DriverTest, CellHoverProposesTheCommentAndShowsTheSinksAnswer)
{
    // Rows 3 and 4 hidden: displayed row 3 is real row 5.
    grid.ContractNode(2);
    // Comments are set by real row, whereas the hover below names the displayed row: 5 here and 3
    // there mean the same row.
    grid.SetComment(4, 5, "note");
    Log();
    EXPECT_EQ(driver.HoverCell(4, 3), "note");
    EXPECT_EQ(driver.HoverCell(1, 3), "own r5");
    EXPECT_EQ(driver.HoverCell(2, 3), "");
    // Cells without a comment propose an empty hint, hence the trailing blank in the last two
    // lines.
    EXPECT_EQ(Log(), (Lines{"cellhint 3 4 note", "cellhint 3 1 ", "cellhint 3 2 "}));
    // Two of eight rows are hidden, so displayed rows end at 5 and columns at 4. The empty log
    // below shows that the index is checked before the sink is asked.
    EXPECT_THROW(driver.HoverCell(1, 6), TGridIndexError);
    EXPECT_THROW(driver.HoverCell(5, 3), TGridIndexError);
    EXPECT_TRUE(Log().empty());
}

TEST_F(DriverTest, KeysReachTheSinkWithTheirCodeAndMayInsertOrDeleteTheCurrentRow)
{
    grid.SetCurrentCell(2, 6);
    const int rows = grid.AllRowCount();
    EXPECT_FALSE(driver.PressKey(kKeyLeft, ssShift));
    // Inserting by key is off until the grid allows it, so the sink sees the key but is not asked
    // about a row.
    EXPECT_FALSE(driver.PressKey(kKeyInsert, 0));
    EXPECT_EQ(Log(), (Lines{"key 37 1", "key 45 0"}));
    EXPECT_EQ(grid.AllRowCount(), rows);

    grid.SetAllowInsertRow(true);
    grid.SetAllowDeleteRow(true);
    // The new row takes the place of current row 6 and pushes "r6" down to row 7; the deletion
    // below brings it back.
    EXPECT_TRUE(driver.PressKey(kKeyInsert, 0));
    EXPECT_EQ(Log(), (Lines{"key 45 0", "caninsert 6"}));
    EXPECT_EQ(grid.AllRowCount(), rows + 1);
    EXPECT_EQ(grid.Text(1, 6), "");
    EXPECT_TRUE(driver.PressKey(kKeyDelete, ssCtrl));
    EXPECT_EQ(Log(), (Lines{"key 46 4", "candelete 6"}));
    EXPECT_EQ(grid.Text(1, 6), "r6");

    sink.consumeKeys = true;
    // A key the sink has consumed counts as handled, so the result is true, but no row is asked
    // about or deleted.
    EXPECT_TRUE(driver.PressKey(kKeyDelete, ssCtrl));
    EXPECT_EQ(Log(), Lines{"key 46 4"});
    EXPECT_EQ(grid.AllRowCount(), rows);
}

TEST_F(DriverTest, RowsAreInsertedAndDeletedOnlyWhenTheSinkAllows)
{
    // One past the last row is a valid place to insert and appends: eight rows become nine, the
    // new one being row 8.
    EXPECT_TRUE(driver.InsertRow(grid.RowCount()));
    EXPECT_EQ(grid.AllRowCount(), 9);
    EXPECT_TRUE(driver.DeleteRow(8));
    EXPECT_EQ(Log(), (Lines{"caninsert 8", "candelete 8"}));
    // Fixed rows are never asked about.
    EXPECT_FALSE(driver.DeleteRow(1));
    sink.allowRows = false;
    EXPECT_FALSE(driver.DeleteRow(5));
    EXPECT_FALSE(driver.InsertRow(5));
    EXPECT_EQ(Log(), (Lines{"candelete 5", "caninsert 5"}));
    EXPECT_EQ(grid.AllRowCount(), 8);
}

TEST_F(DriverTest, TitleClicksSortAscendingThenDescendingAfterAskingTheSink)
{
    grid.RemoveNode(2);
    // Row by row these pair with "r2" to "r7", so "-1" belongs to "r5" and "abc" to "r7".
    const std::vector<std::string> numbers = {"3", "20", "100", "-1", "7", "abc"};
    for (int row = 2; row < 8; ++row) grid.SetText(2, row, numbers[row - 2]);
    const auto column = [this](int col) {
        std::vector<std::string> texts;
        for (int row = 2; row < 8; ++row) texts.push_back(grid.Text(col, row));
        return texts;
    };
    Log();
    driver.ClickColumnTitle(2);
    EXPECT_EQ(Log(), (Lines{"cansort 2", "sorted 2"}));
    // Numbers compare by value, as text "100" would come before "20"; "abc" is no number and
    // follows them.
    EXPECT_EQ(column(2), (std::vector<std::string>{"-1", "3", "7", "20", "100", "abc"}));
    // The other column moves along, which shows that whole rows are sorted.
    EXPECT_EQ(column(1), (std::vector<std::string>{"r5", "r2", "r6", "r3", "r4", "r7"}));
    driver.ClickColumnTitle(2);
    EXPECT_EQ(column(2), (std::vector<std::string>{"abc", "100", "20", "7", "3", "-1"}));
    // The last sort was descending, but a click on a different column starts ascending again.
    driver.ClickColumnTitle(1);
    EXPECT_TRUE(grid.SortAscending());
    EXPECT_EQ(column(1), (std::vector<std::string>{"r2", "r3", "r4", "r5", "r6", "r7"}));
    EXPECT_EQ(grid.Text(1, 0), "r0");

    sink.allowSort = false;
    Log();
    driver.ClickColumnTitle(2);
    EXPECT_EQ(Log(), Lines{"cansort 2"});
    EXPECT_EQ(column(1), (std::vector<std::string>{"r2", "r3", "r4", "r5", "r6", "r7"}));
}

TEST_F(DriverTest, DragsHandTheirObjectToTheSink)
{
    // An empty type is enough, since only the object's address is compared.
    struct Dragged : TGridDragObject {} dragged;
    EXPECT_TRUE(driver.DragOver(&dragged));
    EXPECT_FALSE(driver.DragOver(nullptr));
    EXPECT_EQ(Log(), (Lines{"dragover object", "dragover none"}));
    driver.DragDrop(&dragged);
    EXPECT_EQ(sink.dropped, &dragged);
}

}  // namespace
