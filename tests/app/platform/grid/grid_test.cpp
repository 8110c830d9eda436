// The grid facade without a display: nodes and the displayed-row mapping,
// rows that carry everything with them, number texts, comments and the
// suspended painting.
#include "app/platform/grid/grid.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/comma_locale.h"

namespace {

// Counts how many of its kind were destroyed, so a test sees that the grid
// never deletes what its cells point at.
struct CountedObject : TGridObject {
    // The counter is shared with the test through this pointer and must outlive the object, whose
    // destructor adds to it.
    explicit CountedObject(int id, int* deaths) : id(id), deaths(deaths) {}
    ~CountedObject() override { ++*deaths; }
    int id;
    int* deaths;
};

// Two fixed rows, a node on row 2 over rows 2 to 4 and one on row 6 over
// rows 6 and 7; each cell of column 0 holds "r" and its row.
class NodeGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.SetColCount(3);
        grid.SetRowCount(9);
        grid.SetFixedRows(2);
        for (int row = 0; row < grid.AllRowCount(); ++row) grid.SetText(0, row, "r" + std::to_string(row));
        grid.AddNode(2, 3);
        grid.AddNode(6, 2);
    }

    // Checks that the two row mappings undo each other, in both directions, for whatever nodes are
    // contracted at the moment.
    void ExpectRoundTrips()
    {
        for (int shown = 0; shown < grid.RowCount(); ++shown)
            EXPECT_EQ(grid.DisplayRowIndex(grid.RealRowIndex(shown)), shown);
        // Hidden rows are left out because they have no displayed index to come back from.
        for (int row = 0; row < grid.AllRowCount(); ++row)
            if (!grid.IsRowHidden(row)) {
                EXPECT_EQ(grid.RealRowIndex(grid.DisplayRowIndex(row)), row);
            }
    }

    TGrid grid;
};

TEST_F(NodeGridTest, ContractedNodeHidesItsSpanWhileHiddenRowsStayReachable)
{
    ExpectRoundTrips();
    // The node's own row stays visible and only rows 3 and 4 go, so nine rows become seven and
    // real row 5 moves up to displayed row 3.
    grid.ContractNode(2);
    EXPECT_FALSE(grid.NodeExpanded(2));
    EXPECT_FALSE(grid.IsRowHidden(2));
    EXPECT_TRUE(grid.IsRowHidden(3));
    EXPECT_TRUE(grid.IsRowHidden(4));
    EXPECT_EQ(grid.RowCount(), 7);
    EXPECT_EQ(grid.AllRowCount(), 9);
    EXPECT_EQ(grid.RealRowIndex(3), 5);
    EXPECT_EQ(grid.ShownText(0, 3), "r5");
    // A hidden row has no displayed place and gives -1 instead of raising an error.
    EXPECT_EQ(grid.DisplayRowIndex(4), -1);
    ExpectRoundTrips();

    // Hidden rows by their real index, for reading and writing alike.
    int deaths = 0;
    CountedObject object(4, &deaths);
    // The cell only borrows the pointer; the object itself lives in this test.
    grid.SetObject(0, 4, &object);
    grid.AddCheckBox(1, 3, true);
    grid.SetComment(2, 4, "hidden");
    EXPECT_EQ(grid.Text(0, 3), "r3");
    EXPECT_EQ(grid.Object(0, 4), &object);
    EXPECT_TRUE(grid.CheckBoxState(1, 3));
    EXPECT_EQ(grid.Comment(2, 4), "hidden");

    // Row 7 goes as well. The displayed rows are now real rows 0, 1, 2, 5, 6 and 8, so index 5
    // gives 8.
    grid.ContractNode(6);
    EXPECT_EQ(grid.RowCount(), 6);
    EXPECT_EQ(grid.RealRowIndex(5), 8);
    ExpectRoundTrips();

    grid.ExpandAll();
    EXPECT_EQ(grid.RowCount(), 9);
    for (int row = 0; row < 9; ++row) EXPECT_EQ(grid.RealRowIndex(row), row);
    ExpectRoundTrips();
    EXPECT_THROW(grid.RealRowIndex(9), TGridIndexError);
}

TEST_F(NodeGridTest, ContractedOuterNodeHidesAContractedInnerOneWithItsRows)
{
    grid.RemoveNode(6);
    // Row 2 already carries the fixture's node over three rows; adding again gives it the longer
    // span.
    grid.AddNode(2, 6);  // rows 2 to 7
    grid.AddNode(4, 3);  // rows 4 to 6, inside
    // Hides rows 5 and 6, leaving seven of nine.
    grid.ContractNode(4);
    EXPECT_EQ(grid.RowCount(), 7);
    // Hides rows 3 to 7 and leaves 0, 1, 2 and 8. Rows 5 and 6 are now covered by both nodes but
    // counted once.
    grid.ContractNode(2);
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(grid.RealRowIndex(3), 8);
    grid.ExpandNode(2);
    // The inner node keeps its own state.
    EXPECT_EQ(grid.RowCount(), 7);
    EXPECT_EQ(grid.RealRowIndex(4), 4);
    // Rows 5 and 6 are still hidden by the inner node, so row 7 follows row 4.
    EXPECT_EQ(grid.RealRowIndex(5), 7);
}

// Rows of a grid with two fixed rows whose first cells are merged; each data
// row carries an object, a key text, a colour, a comment, a check box, a
// radio button and a merge that tell it apart.
class RowGridTest : public ::testing::Test {
protected:
    static constexpr int kData = 5;
    // Keys that sort differently as numbers and as bytes; 0xC0 (a Cyrillic
    // letter) compares above every ASCII byte.
    const std::vector<std::string> keys = {"10", "9", "\xC0", "abc", "100"};

    void SetUp() override
    {
        grid.SetColCount(6);
        grid.SetRowCount(2 + kData);
        grid.SetFixedRows(2);
        grid.SetFixedCols(1);
        // Markup and merges in the fixed rows let a test notice whether a row operation or a sort
        // disturbs them.
        grid.SetHtml(0, 0, "<b>title</b>");
        grid.MergeCells(0, 0, 3, 1);
        grid.MergeCells(3, 1, 2, 1);
        for (int id = 0; id < kData; ++id) {
            const int row = 2 + id;
            // The fixture owns the objects and the grid gets plain pointers, so a rise in deaths
            // while the fixture still holds them would mean the grid had deleted one.
            objects.push_back(std::make_unique<CountedObject>(id, &deaths));
            grid.SetObject(0, row, objects.back().get());
            grid.SetText(1, row, keys[id]);
            grid.SetCellColour(1, row, 0x010101 * id);
            grid.SetComment(1, row, "c" + std::to_string(id));
            // Check boxes are on for odd ids and radio buttons for even ones, so swapping either
            // between neighbouring rows shows up.
            grid.AddCheckBox(2, row, id % 2 == 1);
            grid.AddRadio(3, row);
            grid.SetRadioState(3, row, id % 2 == 0);
            // The merge is two columns wide and, for odd ids, two rows high: id 0 spans one row,
            // id 1 two.
            grid.MergeCells(4, row, 2, 1 + id % 2);
        }
    }

    // What a row carries, or "empty" for a row that was inserted.
    std::string Signature(int row) const
    {
        // The object tells which id the row should have. An inserted row has none and ends here as
        // "empty".
        auto* object = dynamic_cast<CountedObject*>(grid.Object(0, row));
        if (!object) return "empty";
        const int id = object->id;
        const bool same = grid.Text(1, row) == keys[id] && grid.CellColour(1, row) == 0x010101u * id &&
                          grid.Comment(1, row) == "c" + std::to_string(id) && grid.HasCheckBox(2, row) &&
                          grid.CheckBoxState(2, row) == (id % 2 == 1) && grid.HasRadio(3, row) &&
                          grid.RadioState(3, row) == (id % 2 == 0) && grid.SpanCols(4, row) == 2 &&
                          grid.SpanRows(4, row) == 1 + id % 2;
        // "mixed" and the id means that the object arrived in this row without some of the content
        // that belongs to it.
        return same ? std::to_string(id) : "mixed " + std::to_string(id);
    }

    std::vector<std::string> Signatures() const
    {
        std::vector<std::string> rows;
        // Goes by real rows and starts after the fixed ones, so the first entry is grid row 2.
        for (int row = grid.FixedRows(); row < grid.AllRowCount(); ++row) rows.push_back(Signature(row));
        return rows;
    }

    TGrid grid;
    int deaths = 0;
    std::vector<std::unique_ptr<CountedObject>> objects;
};

TEST_F(RowGridTest, RowOperationsAndSortsCarryEveryRowWithItsCellsAndSpareTheFixedRows)
{
    struct Case {
        const char* name;
        std::function<void(TGrid&)> change;
        std::vector<std::string> rows;
    };
    // The rows start as ids 0 to 4 in grid rows 2 to 6. MoveRow(2, 5) takes id 0 out and puts it
    // into row 5, giving 1, 2, 3, 0, 4. Ascending, the keys run 9, 10, 100, "abc" and then the
    // 0xC0 byte: numbers by value first, other texts by byte.
    const std::vector<Case> cases = {
        {"insert", [](TGrid& g) { g.InsertRows(3); }, {"0", "empty", "1", "2", "3", "4"}},
        {"insert two at the end", [](TGrid& g) { g.InsertRows(7, 2); }, {"0", "1", "2", "3", "4", "empty", "empty"}},
        {"remove", [](TGrid& g) { g.RemoveRows(3); }, {"0", "2", "3", "4"}},
        {"move down", [](TGrid& g) { g.MoveRow(2, 5); }, {"1", "2", "3", "0", "4"}},
        {"move up", [](TGrid& g) { g.MoveRow(6, 3); }, {"0", "4", "1", "2", "3"}},
        {"swap", [](TGrid& g) { g.SwapRows(2, 4); }, {"2", "1", "0", "3", "4"}},
        {"sort ascending", [](TGrid& g) { g.SortByColumn(1, true); }, {"1", "0", "4", "3", "2"}},
        {"sort descending", [](TGrid& g) { g.SortByColumn(1, false); }, {"2", "3", "4", "0", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds the fixture. Clearing the objects raises the counter, so it is set
        // back to zero only afterwards; shrinking to the two fixed rows drops the old data rows
        // before SetUp adds them anew.
        objects.clear();
        grid.SetRowCount(2);
        deaths = 0;
        SetUp();
        c.change(grid);
        EXPECT_EQ(Signatures(), c.rows);
        EXPECT_EQ(grid.Text(0, 0), "<b>title</b>");
        EXPECT_TRUE(grid.IsHtml(0, 0));
        EXPECT_EQ(grid.SpanCols(0, 0), 3);
        EXPECT_EQ(grid.SpanCols(3, 1), 2);
        EXPECT_EQ(deaths, 0) << "the grid deleted an object";
    }
}

TEST_F(RowGridTest, RowOperationsNeverTouchTheFixedRowsOrLeaveTheGrid)
{
    EXPECT_THROW(grid.InsertRows(1), TGridIndexError);
    EXPECT_THROW(grid.RemoveRows(0), TGridIndexError);
    EXPECT_THROW(grid.MoveRow(2, 1), TGridIndexError);
    EXPECT_THROW(grid.SwapRows(0, 3), TGridIndexError);
    // Three rows from row 5 would reach row 7, but the last row is 6.
    EXPECT_THROW(grid.RemoveRows(5, 3), TGridIndexError);
    EXPECT_THROW(grid.MoveRow(2, 7), TGridIndexError);
    // The row count can't fall below the two fixed rows.
    EXPECT_THROW(grid.SetRowCount(1), TGridIndexError);
    // The refused calls left no partial change behind.
    EXPECT_EQ(Signatures(), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
    // Destroying the grid leaves the objects alone.
    {
        TGrid other;
        other.SetObject(0, 0, objects[0].get());
    }
    EXPECT_EQ(deaths, 0);
}

TEST(GridCountsTest, RowAndColumnCountsGrowEmptyAndShrinkFromTheEnd)
{
    TGrid grid;
    grid.SetColCount(2);
    grid.SetRowCount(2);
    grid.SetText(1, 1, "kept");
    grid.SetColCount(4);
    grid.SetRowCount(4);
    EXPECT_EQ(grid.Text(1, 1), "kept");
    EXPECT_EQ(grid.Text(3, 3), "");
    grid.SetText(3, 3, "dropped");
    // Row 3 is cut off with its text, and the row added next comes up empty instead of bringing
    // "dropped" back.
    grid.SetRowCount(3);
    grid.AddRow();
    EXPECT_EQ(grid.AllRowCount(), 4);
    EXPECT_EQ(grid.Text(3, 3), "");

    grid.SetDefaultColWidth(100);
    grid.SetColWidth(2, 40);
    // Both ends are included, so columns 2 and 3 go and two of four stay visible. Texts and widths
    // are still reached by the full column index.
    grid.HideColumns(2, 3);
    EXPECT_EQ(grid.ColCount(), 2);
    EXPECT_EQ(grid.AllColCount(), 4);
    EXPECT_EQ(grid.Text(1, 1), "kept");
    EXPECT_EQ(grid.ColWidth(2), 40);
    EXPECT_EQ(grid.ColWidth(3), 100);
    grid.SetText(3, 0, "in hidden");
    // Column 2 stays hidden, so three columns are visible, not four.
    grid.UnhideColumn(3);
    EXPECT_EQ(grid.Text(3, 0), "in hidden");
    EXPECT_EQ(grid.ColCount(), 3);
    EXPECT_THROW(grid.HideColumn(4), TGridIndexError);
}

// Runs the same cases under whichever locale is active. The grid needs a cell at column 1, row 1
// and the float format "%.3f", which the "2.500" further down relies on.
void ExpectConversions(TGrid& grid)
{
    struct Case {
        const char* text;
        std::int32_t integer;
        // Null means that a value is expected, which is then compared with the field before it;
        // floatError works the same way.
        const char* intError;  // the message instead of a value
        double decimal;
        const char* floatError;
    };
    const char* noInt = "Cell does not contain integer value";
    const char* noFloat = "Cell does not contain a float value";
    // An empty cell and a lone minus read as zero, and blanks around a number are ignored. Text
    // left over after a number is an error, as is "1,5", even where the locale writes decimals
    // with a comma.
    const std::vector<Case> cases = {
        {"", 0, nullptr, 0, nullptr},
        {"-", 0, nullptr, 0, nullptr},
        {"12", 12, nullptr, 12, nullptr},
        {"-3", -3, nullptr, -3, nullptr},
        {" 7 ", 7, nullptr, 7, nullptr},
        {"1.5", 0, noInt, 1.5, nullptr},
        {"abc", 0, noInt, 0, noFloat},
        {"1.5x", 0, noInt, 0, noFloat},
        {"1,5", 0, noInt, 0, noFloat},
        {"inf", 0, noInt, 0, noFloat},
        // Past the 32-bit range is no integer, not a wrapped one.
        {"2147483648", 0, noInt, 2147483648.0, nullptr},
        {"-2147483648", INT32_MIN, nullptr, -2147483648.0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        grid.SetText(1, 1, c.text);
        if (c.intError) {
            // Caught by hand because the message is compared too, not just the type of the error.
            try {
                grid.IntValue(1, 1);
                ADD_FAILURE() << "no conversion error";
            } catch (const TGridConversionError& e) {
                EXPECT_STREQ(e.what(), c.intError);
            }
        } else {
            EXPECT_EQ(grid.IntValue(1, 1), c.integer);
        }
        if (c.floatError) {
            try {
                grid.FloatValue(1, 1);
                ADD_FAILURE() << "no conversion error";
            } catch (const TGridConversionError& e) {
                EXPECT_STREQ(e.what(), c.floatError);
            }
        } else {
            EXPECT_DOUBLE_EQ(grid.FloatValue(1, 1), c.decimal);
        }
    }
    grid.SetFloatValue(1, 1, 2.5);
    EXPECT_EQ(grid.Text(1, 1), "2.500");
    grid.SetIntValue(1, 1, -42);
    EXPECT_EQ(grid.Text(1, 1), "-42");
}

TEST(GridConversionTest, NumbersReadAndWriteInTheCFormUnderAnyLocale)
{
    TGrid grid;
    grid.SetColCount(2);
    grid.SetRowCount(2);
    grid.SetFloatFormat("%.3f");
    ExpectConversions(grid);
    {
        CommaLocale comma;
        ASSERT_COMMA_LOCALE(comma);
        ExpectConversions(grid);
    }
    // A float format that takes no double falls back to one that does.
    grid.SetFloatFormat("%s%s");
    grid.SetFloatValue(1, 1, 2.5);
    // The earlier "%.3f" would give "2.500", so the fallback is a format of its own and not the
    // last usable one.
    EXPECT_EQ(grid.Text(1, 1), "2.5");
}

TEST(GridConversionTest, AnIndexOutsideTheGridRaisesTheIndexError)
{
    TGrid grid;
    grid.SetColCount(2);
    grid.SetRowCount(3);
    // The grid has columns 0 and 1 and rows 0 to 2. Each call is one step outside, some by column,
    // some by row, some below zero.
    const std::vector<std::function<void()>> reads = {
        [&] { grid.Text(0, 3); },
        [&] { grid.IntValue(0, 3); },
        [&] { grid.FloatValue(2, 0); },
        [&] { grid.SetText(-1, 0, "x"); },
        [&] { grid.Object(0, -1); },
        [&] { grid.SetComment(0, 3, "x"); },
        [&] { grid.AddCheckBox(2, 2); },
        [&] { grid.ShownText(0, 3); },
        [&] { grid.SetCurrentCell(0, 3); },
        [&] { grid.SortByColumn(2, true); },
    };
    for (std::size_t i = 0; i < reads.size(); ++i) {
        SCOPED_TRACE(i);
        try {
            reads[i]();
            ADD_FAILURE() << "no index error";
        } catch (const TGridIndexError& e) {
            // The wording is the same when it is the column that lies outside, as in FloatValue(2,
            // 0).
            EXPECT_STREQ(e.what(), "Invalid row accessed");
        }
    }
}

// Counts what a view would be told.
struct PaintCounter : TGridObserver {
    void GridCellChanged(int, int) override { ++cells; }
    void GridLayoutChanged() override { ++layouts; }
    void GridShapeChanged() override { ++shapes; }
    void GridRepaint() override { ++repaints; }
    int cells = 0;
    int layouts = 0;
    int shapes = 0;
    int repaints = 0;
};

TEST(GridPaintTest, CommentRepaintsItsCellOnlyWhenItChanges)
{
    TGrid grid;
    PaintCounter counter;
    grid.AddObserver(&counter);
    // The result tells whether anything changed, and the cell is reported to observers only in
    // that case.
    EXPECT_TRUE(grid.SetComment(0, 0, "Min length of item is 1."));
    EXPECT_EQ(counter.cells, 1);
    EXPECT_FALSE(grid.SetComment(0, 0, "Min length of item is 1."));
    EXPECT_EQ(counter.cells, 1);
    EXPECT_TRUE(grid.SetComment(0, 0, "Max length of item is 100000000."));
    // The text is the same as before, but a new colour alone counts as a change.
    EXPECT_TRUE(grid.SetComment(0, 0, "Max length of item is 100000000.", 0x008000));
    EXPECT_EQ(grid.CommentColour(0, 0), 0x008000u);
    EXPECT_EQ(counter.cells, 3);
    EXPECT_TRUE(grid.RemoveComment(0, 0));
    EXPECT_FALSE(grid.HasComment(0, 0));
    EXPECT_FALSE(grid.RemoveComment(0, 0));
    EXPECT_FALSE(grid.SetComment(0, 0, ""));
    // Only the first removal adds to the three changes before it. Removing a comment that isn't
    // there, or setting an empty one on a cell without any, changes nothing.
    EXPECT_EQ(counter.cells, 4);
    // The counter is destroyed before the grid, being declared after it, so it has to be taken off
    // the list first.
    grid.RemoveObserver(&counter);
}

TEST(GridPaintTest, SuspendedPaintingRepaintsNothingUntilResumedWithOneRepaint)
{
    TGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(3);
    PaintCounter counter;
    grid.AddObserver(&counter);
    grid.SuspendPaint(true);
    grid.SetText(0, 0, "a");
    grid.SetText(1, 1, "b");
    grid.SetText(2, 2, "c");
    // Even an explicit repaint is held back while painting is suspended.
    grid.Repaint();
    EXPECT_EQ(counter.cells + counter.repaints + counter.layouts + counter.shapes, 0);

    grid.SuspendPaint(false);
    grid.Repaint();
    // The three cell changes are not told one by one afterwards; resuming and the Repaint call
    // together come to a single repaint.
    EXPECT_EQ(counter.cells, 0);
    EXPECT_EQ(counter.repaints, 1);
    EXPECT_EQ(counter.layouts, 0);

    // Rows and nodes changed meanwhile are told once on resuming.
    grid.SuspendPaint(true);
    grid.AddRow();
    grid.AddRow();
    grid.AddNode(1, 2);
    grid.SuspendPaint(false);
    // Two new rows and a node add up to one layout notice, which stands in for a shape notice and
    // a further repaint: the repaint count is still the 1 from before.
    EXPECT_EQ(counter.layouts, 1);
    EXPECT_EQ(counter.shapes, 0);
    EXPECT_EQ(counter.repaints, 1);
    grid.RemoveObserver(&counter);
}

}  // namespace
