// Loading a result into a solution page: the summary grid and its totals,
// the axle cells, the information view, the views and the rest export.
#include <QCoreApplication>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/calc/calc_host.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/html_view.h"
#include "app/platform/image_list.h"
#include "app/platform/pager.h"
#include "app/solution/html_escape.h"
#include "app/solution/sol_frame.h"
#include "app/solution/sol_host.h"
#include "app/solution/sol_summary.h"
#include "app/solution/sol_table.h"
#include "job/task.h"
#include "model/item_impl.h"
#include "model/vehicle.h"
#include "placement/block_uni.h"
#include "render/gl_layer.h"
#include "result/result_fakes.h"
#include "support/recording_gl.h"
#include "support/scratch_dir.h"
#include "support/small_solution.h"
#include "page_host.h"

namespace {

using namespace KESL::Q6D;
using KESL::ULong;

using FakeHost = FakePageHost;

// Builds result pages over a calculated solution or over hand-made ones whose figures can be
// worked out on paper, fills them through FillSummary or LoadResult, and reads back the grid
// cells, views, alerts and export files. A solution holds packed elements plus a rest task, and
// the expected totals draw on both. The fixture's host exists before a test makes its frame and
// outlives it; tests steer the page through the host's debug level and rest path. The escaping and
// axle cell tests need no page and call their functions directly.
class SolSummaryTest : public ::testing::Test {
protected:
    FakeHost host;
};

// Sides of 1000 let a test read the fill straight from a box length: 500 gives 50 percent and 900
// gives 90.
Ptr<IVehicle> Cube(const std::string& name) { return Ptr<IVehicle>(new Vehicle(name, 1000, 1000, 1000, 1, -1.0)); }

// One box of length / 1000 of the cube's volume and the given mass.
Ptr<PackResultElement> Filled(const std::string& name, ULong length, double mass, ULong quantity)
{
    // The manager is wrapped a second time from its raw pointer to get a Ptr of the interface
    // type. The temporary from Holding lives until the end of the full expression, so the new Ptr
    // has its reference before the first one is dropped.
    const Ptr<PackResultElement> e =
        restest::Packed(Cube(name), Ptr<IPackManager>(restest::Holding({restest::OneBox(0, length, mass)}).get()));
    // The quantity is written straight into the field, so a test can also ask for 0, which the
    // totals have to pass over while the row stays.
    e->quantity_value = quantity;
    return e;
}

// With restItems false the rest task stays in place but its item list is null, which is a
// different case from a list that is merely empty. The default keeps the list TaskSimple brings
// along, and the export test pushes its items into that.
Ptr<Solution> HandMade(const std::vector<Ptr<PackResultElement>>& elements, bool restItems = true)
{
    const Ptr<Solution> s(new Solution);
    for (const Ptr<PackResultElement>& e : elements) s->Append(e);
    const Ptr<TaskSimple> rest(new TaskSimple);
    if (!restItems) rest->SetItems(Ptr<ItemList>());
    s->rest = Ptr<ITask>(rest.get());
    return s;
}

// A plain item, not a block, which is what decides whether the rest export writes a file. The
// quantity may be 0.
Ptr<IItem> Elementary(ULong quantity)
{
    return Ptr<IItem>(new Item3dImpl("crate", 300, 200, 100, quantity, 0, 5.0));
}

// An ampersand that already starts an entity is escaped again, so "&lt;" becomes "&amp;lt;".
// Escaping a text twice therefore changes it, and a caller must do it once. Quotes pass through
// unchanged, so the result is fit for element text but not for a quoted attribute value.
TEST(HtmlEscape, EscapesAmpersandAndAnglesOnce)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"A&B <x>", "A&amp;B &lt;x&gt;"},
        {"&lt;", "&amp;lt;"},
        {"say \"hi\" 'x'", "say \"hi\" 'x'"},
        {"&&", "&amp;&amp;"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(HtmlEscape(c.in), c.out) << c.in;
}

TEST_F(SolSummaryTest, LoadedSummaryShowsEachPackedVehicleAndTheItemTotals)
{
    const Ptr<Solution> calc = testsupport::CalculatedSmallSolution();
    TFrameSol frame(nullptr, calc, 1);
    frame.LoadResult();
    const TGrid& grid = frame.gridSolResume->Grid();

    ASSERT_GT(calc->Size(), 0u);
    // Three rows come before the vehicles: titles in row 0, item totals in row 1 and vehicle
    // totals in row 2. A result of two packed elements would give five rows, with the elements in
    // rows 3 and 4.
    EXPECT_EQ(grid.AllRowCount(), static_cast<int>(calc->Size()) + 3);
    EXPECT_EQ(grid.AllColCount(), 10);
    const std::vector<std::string> captions = {"<b>Quantity</b>",
                                               "<img src=\"idx:78\"> <b>Filled</b>",
                                               "<img src=\"idx:79\"> <b>Empty</b>",
                                               "<img src=\"idx:80\"> <b>Items</b>",
                                               "<img src=\"idx:81\"> <b>Types</b>",
                                               "<img src=\"idx:32\"> <b>Mass</b>",
                                               "<img src=\"idx:140\"> <b>FA-Press</b>",
                                               "<img src=\"idx:141\"> <b>BA-Press</b>",
                                               "<img src=\"idx:165\"> <b>R-Meter</b>"};
    EXPECT_EQ(grid.Text(0, 0), "");
    // Column 0 has no title, so the caption of column 1 is the first of the list, hence the index
    // col - 1.
    for (int col = 1; col < 10; ++col) {
        EXPECT_EQ(grid.Text(col, 0), captions[static_cast<std::size_t>(col - 1)]);
        EXPECT_TRUE(grid.HasComment(col, 0)) << col;
        EXPECT_EQ(grid.CommentColour(col, 0), 0x008000u) << col;
    }
    EXPECT_EQ(grid.Comment(6, 0), "Summ mass of packed items in kilograms");

    int row = 3;
    for (const Ptr<PackResultElement>& e : calc->GetElements()) {
        SCOPED_TRACE(row);
        // The row's object links the row back to its packed element. The cast gives null for an
        // object of another class, and the assertion stops there before the pointer is used.
        const auto* object = dynamic_cast<PREObject*>(grid.Object(0, row));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->element, e);
        EXPECT_EQ(grid.Text(1, row), std::to_string(e->GetQuantity()));
        EXPECT_EQ(grid.Text(2, row), KESL::FormatC(32, "%.3f", 100 * e->GetVolumeFill()));
        // Filled and empty shares are complements: a fill of 0.8 shows as 80.000 and 20.000. The
        // expected text is formatted from the same expression and format, so rounding cannot make
        // the two sides differ.
        EXPECT_EQ(grid.Text(3, row), KESL::FormatC(32, "%.3f", (1 - e->GetVolumeFill()) * 100));
        EXPECT_EQ(grid.Text(6, row), KESL::FormatC(32, "%.3f", e->GetLoadMass()));
        EXPECT_EQ(grid.Text(9, row), std::to_string(e->GetLoadLength()));
        ++row;
    }

    ItemCountMap all;
    calc->CollectUnits(all, 1);
    ItemCountMap rest;
    calc->rest->GetItems()->AddUnitsToMap(rest, 1);
    // The item totals cover packed and left-over units together. An item found in both maps adds
    // up under one key, while an item that was never packed gets a new one: 3 crates packed and 2
    // left make 5 items but 1 type.
    for (const auto& [item, count] : rest) all[item] += count;
    EXPECT_EQ(grid.Text(0, 1), "<img src=\"idx:1\"/> <b>All Items</b>");
    EXPECT_EQ(grid.Text(4, 1), std::to_string(SumItemCounts(all)));
    EXPECT_EQ(grid.Text(5, 1), std::to_string(all.size()));
    EXPECT_EQ(grid.Text(6, 1), KESL::FormatC(32, "%.3f", SumItemMasses(all)));
    EXPECT_EQ(grid.Text(9, 2), std::to_string(calc->GetRunningMeters()));

    // The information view holds the info report of this solution.
    ReportInfo info;
    info.solution = calc;
    // A second report given the same solution must render the same text, so the check follows the
    // template instead of repeating its wording.
    EXPECT_EQ(frame.htmlSolInfo->Text(), info.Render());
    EXPECT_EQ(frame.htmlSolInfo->Background(), 0xFBDFCBu);
    EXPECT_EQ(frame.state, q6dStateFinished);

    frame.resize(900, 520);
    // The summary page has to be the active one, and the pending events processed, before the
    // grab, or the picture might show another page or an unfinished layout.
    frame.pagerSol->SetActivePageIndex(frame.pageSolResume->PageIndex());
    frame.show();
    QCoreApplication::processEvents();
    // The output directory macro has to expand to a string literal, because it is joined with the
    // file name at compile time.
    const QString path = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/solution-summary.png");
    ASSERT_TRUE(frame.grab().save(path));
    std::cout << "summary page: " << path.toStdString() << '\n';
}

// The fills are 50, 90 and 70 percent with quantities 1, 3 and 0. Weighted, that is (50 x 1 + 90 x
// 3 + 70 x 0) / 4 = 80, whereas a plain mean of the three would be 70.
TEST_F(SolSummaryTest, VehicleTotalsWeighFillsByQuantityAndSkipEmptyQuantities)
{
    const Ptr<Solution> s = HandMade({Filled("<b>A&B", 500, 100, 1), Filled("second", 900, 50, 3),
                                      Filled("none", 700, 1000, 0)});
    TFrameSol frame(nullptr, s, 1);
    frame.FillSummary();
    const TGrid& grid = frame.gridSolResume->Grid();
    ASSERT_EQ(grid.AllRowCount(), 6);
    EXPECT_EQ(grid.Text(0, 2), "<img src=\"idx:2\"/> <b>All Vehicles</b>");
    EXPECT_EQ(grid.Text(1, 2), "4");
    EXPECT_EQ(grid.Text(2, 2), "80.000");
    EXPECT_EQ(grid.Text(3, 2), "20.000");
    // Items are weighted in the same way: one box per vehicle, in 1 + 3 vehicles.
    EXPECT_EQ(grid.Text(4, 2), "4");
    // The mass loaded: 100 x 1 + 50 x 3.
    EXPECT_EQ(grid.Text(6, 2), "250.000");
    // The name is shown as text, not as markup.
    EXPECT_EQ(grid.Text(0, 3), "<img src=\"idx:5\"/> <b>-</b> &lt;b&gt;A&amp;B");
    // Quantity 0 has its row and adds nothing.
    EXPECT_EQ(grid.Text(1, 5), "0");
    // The row of quantity 0 still shows its own fill and mass, though its 1000 is missing from the
    // total of 250.
    EXPECT_EQ(grid.Text(2, 5), "70.000");
    EXPECT_EQ(grid.Text(6, 5), "1000.000");
}

// Three degrees of missing data are told apart: no solution leaves only the titles, a null rest
// list leaves the other cells blank, and an empty solution gets its counts but no percentages.
TEST_F(SolSummaryTest, WithoutSolutionRestListOrVolumeTheSummaryKeepsToWhatItHas)
{
    TFrameSol none(nullptr, Ptr<Solution>(), 1);
    none.FillSummary();
    const TGrid& noneGrid = none.gridSolResume->Grid();
    EXPECT_EQ(noneGrid.AllRowCount(), 2);
    EXPECT_EQ(noneGrid.Text(1, 0), "<b>Quantity</b>");
    EXPECT_EQ(noneGrid.Text(0, 1), "");

    TFrameSol noList(nullptr, HandMade({Filled("a", 500, 1, 1)}, false), 1);
    noList.FillSummary();
    const TGrid& noListGrid = noList.gridSolResume->Grid();
    // The rows are already sized for the one element, 1 + 3, but none below the titles is filled,
    // not even the packed vehicle's own.
    EXPECT_EQ(noListGrid.AllRowCount(), 4);
    EXPECT_EQ(noListGrid.Text(1, 0), "<b>Quantity</b>");
    for (int row = 1; row < 4; ++row) {
        for (int col = 0; col < 10; ++col) EXPECT_EQ(noListGrid.Text(col, row), "") << col << "," << row;
    }

    // Nothing packed and nothing left: no volume to share.
    TFrameSol empty(nullptr, HandMade({}), 1);
    empty.FillSummary();
    const TGrid& emptyGrid = empty.gridSolResume->Grid();
    EXPECT_EQ(emptyGrid.Text(0, 1), "<img src=\"idx:1\"/> <b>All Items</b>");
    // With a total volume of zero a share would be a division by zero, so both percentages stay
    // blank while the item count is a plain 0.
    EXPECT_EQ(emptyGrid.Text(2, 1), "");
    EXPECT_EQ(emptyGrid.Text(3, 1), "");
    EXPECT_EQ(emptyGrid.Text(4, 1), "0");
}

TEST(SummaryAxleCell, StatusDecidesTextAndColour)
{
    // No status writes this colour, so finding it afterwards proves that the cell's colour was
    // left alone.
    constexpr TGridColour kKept = 0x123456;
    const struct {
        KESL::Char status;
        const char* text;
        TGridColour colour;
    } cases[] = {{-1, "", kKept}, {0, "1500.500", 0x9999FF}, {1, "1500.500", kKept}, {2, "1500.500", 0x99FF99}};
    // Each case starts from a cell with old text and a known colour. Status -1 has to clear the
    // text without touching the colour; the other three write the value in the grid's float
    // format, and of them only 0 and 2 recolour.
    for (const auto& c : cases) {
        TGrid grid;
        grid.SetColCount(2);
        grid.SetRowCount(1);
        grid.SetFloatFormat("%.3f");
        grid.SetText(1, 0, "old");
        grid.SetCellColour(1, 0, kKept);
        WriteAxleCell(grid, 1, 0, c.status, 1500.5);
        EXPECT_EQ(grid.Text(1, 0), c.text) << int(c.status);
        EXPECT_EQ(grid.CellColour(1, 0), c.colour) << int(c.status);
    }
}

// The limit is passed as one floating-point argument, so a format is usable only if it takes
// exactly that. "%s" would read the number as a pointer, and "%d %f" asks for two arguments; both
// give way to the fallback format.
TEST(SummaryAxleCell, OverloadCommentTakesTheLimitOrFallsBack)
{
    const struct {
        const char* format;
        const char* comment;
    } cases[] = {
        {"Back axle over its limit of %.3f", "Back axle over its limit of 13000.000"},
        {"%.0f kg at most", "13000 kg at most"},
        // A format that would take other arguments is not used.
        {"%s", "Back axle over its limit of 13000.000"},
        {"%d %f", "Back axle over its limit of 13000.000"},
    };
    for (const auto& c : cases) {
        TGrid grid;
        grid.SetColCount(9);
        grid.SetRowCount(4);
        WriteAxleComment(grid, 8, 3, c.format, kAxleOverFormats[1], 13000.0);
        EXPECT_EQ(grid.Comment(8, 3), c.comment) << c.format;
    }
}

TEST_F(SolSummaryTest, EmptyResultAlertsAndBothViewsDrawTheFirstVehicle)
{
    // The recorder and its installation are declared before the frame and so are destroyed after
    // it, which keeps them in place while the frame still exists.
    testsupport::RecordingGl gl;
    const KESL::Q6D::GLInstall install(gl);
    const Ptr<Solution> s = HandMade({});
    const Ptr<TaskSimple> task(new TaskSimple);
    // The result has no packed element, so the views can take a vehicle only from the task.
    task->GetVehicles()->push_back(Cube("first"));
    s->task = Ptr<ITask>(task.get());
    TFrameSol frame(nullptr, s, 1);
    frame.LoadResult();

    ASSERT_EQ(host.alertCalls.size(), 1u);
    EXPECT_EQ(host.alertCalls[0],
              "empty_result|Result of loading is empty.\nPlease, check size and other parameters of vehicles and "
              "items.|0");
    for (const Ptr<GLView>& view : {frame.view, frame.mainView}) {
        ASSERT_TRUE(view);
        // Clearing the calls before each paint makes sure the primitives found come from this view
        // and not from the one before.
        gl.calls.clear();
        view->Paint();
        EXPECT_FALSE(gl.Primitives().empty());
        EXPECT_EQ(view->GetPainter()->Colors().veh_border, 0x88D8D8D8u);
    }
    EXPECT_EQ(frame.view->GetPainter()->Options().cursor_type, 5u);
}

TEST_F(SolSummaryTest, DebugLevelShowsTheLogTabAndTheOverlapDrawing)
{
    for (const std::int32_t level : {0, 1}) {
        // The level is set before the frame is built, and a new frame is made for each level, so
        // nothing carries over from the pass before.
        host.debug = level;
        TFrameSol frame(nullptr, testsupport::CalculatedSmallSolution(), 1);
        frame.LoadResult();
        EXPECT_EQ(frame.pageLog->TabVisible(), level > 0) << level;
        EXPECT_EQ(frame.view->GetPainter()->show_overlaps != 0, level > 0) << level;
    }
}

// A list holding nothing but a block yields no file, even though the block is built from a crate.
// A quantity of 0 does not keep an elementary item out. A path in a missing folder yields no file,
// raises no alert and does not create the folder.
TEST_F(SolSummaryTest, RestExportWritesOnlyElementaryItemsAndPassesOverAnUnwritablePath)
{
    const testsupport::ScratchDir dir("rest-export");
    const Ptr<Item3dImpl> crate(new Item3dImpl("crate", 300, 200, 100, 2, 0, 5.0));
    const struct {
        const char* name;
        std::vector<Ptr<IItem>> items;
        std::string path;
        bool written;
    } cases[] = {
        {"blocks only", {Ptr<IItem>(new Block3dU(Ptr<IItem3d>(crate.get()), 2, 1, 1))}, dir.File("blocks.xml"),
         false},
        {"elementary of quantity 0", {Elementary(0)}, dir.File("one.xml"), true},
        {"missing folder", {Elementary(1)}, dir.File("missing/rest.xml"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One packed vehicle keeps the result from being empty; otherwise LoadResult would raise
        // the alert for empty results and the check for no alerts would fail.
        const Ptr<Solution> s = HandMade({Filled("a", 500, 1, 1)});
        for (const Ptr<IItem>& item : c.items) s->rest->GetItems()->push_back(item);
        host.restFile = c.path;
        TFrameSol frame(nullptr, s, 1);
        frame.LoadResult();
        EXPECT_TRUE(host.alerts.empty());
        // This has to be an assertion, since the reading below needs the file to be there.
        ASSERT_EQ(std::filesystem::exists(c.path), c.written);
        if (c.written) {
            const std::string text = testsupport::ReadBytes(c.path);
            EXPECT_NE(text.find("object=\"item\""), std::string::npos) << text;
            EXPECT_NE(text.find("version=\"1.4\""), std::string::npos) << text;
            EXPECT_NE(text.find("crate"), std::string::npos);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
}

}  // namespace
