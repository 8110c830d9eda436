// The Table page of a solution page: its groups of vehicles and steps, the
// unit counts of the steps, the names as written, the result grids' hints,
// the images of vehicles and items, and the summary's row object.
#include "app/solution/sol_table.h"

#include <QApplication>
#include <QCoreApplication>

#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/platform/grid/grid_view.h"
#include "app/platform/image_list.h"
#include "app/platform/pager.h"
#include "app/solution/sol_frame.h"
#include "app/solution/sol_host.h"
#include "app/solution/sol_images.h"
#include "model/vehicle.h"
#include "model/vehicle_kind.h"
#include "placement/block_multi.h"
#include "placement/block_uni.h"
#include "placement/geo_fakes.h"
#include "support/small_solution.h"

namespace {

using namespace KESL::Q6D;
using geo_test::Box;
using geo_test::P3;
using geo_test::Place;

// Fills the result table of a solution page from calculated and hand-made results and compares the
// cells with the placements they came from. A packed vehicle is a node row, followed by one row
// for each box of its step list in the frame's step style. The hand-made tests therefore create
// the frame first, store their steps under its style and only then assign the solution and fill.
// Other tests check the hints the grids give, the image numbers picked for vehicles and items, and
// how long a row object keeps its element alive.
constexpr TGridColour kVehicleRowColour = 0xECE9D8;

// The constructor registers the object as the host of solution pages and the destructor clears
// that again, so only one may exist at a time and it must outlive the frames. As a fixture member
// it does, since frames are local to the tests. The image list stays empty: the tests compare the
// image numbers in the cell texts, not pictures.
class ImagesHost final : public ISolHost {
public:
    ImagesHost() { SetSolHost(this); }
    ~ImagesHost() { SetSolHost(nullptr); }
    TImageList images;
    const TImageList* SolImages() override { return &images; }
    SolToolActions SolActions() override { return {}; }
    void SolModified(std::uint8_t) override {}
    void SolCalcError() override {}
};

// The text of a numbered cell, for example image 31 and number 2 give the markup for image 31
// followed by a bold 2.
std::string Numbered(int image, int number)
{
    return "<img src=\"idx:" + std::to_string(image) + "\"/> <b>" + std::to_string(number) + "</b>";
}

Ptr<IVehicle> Lorry(const std::string& name) { return Ptr<IVehicle>(new Vehicle(name, 6000, 2400, 2500, 1, -1.0)); }

// A packed vehicle whose steps in the style are the given boxes.
Ptr<PackResultElement> Packed(const Ptr<IVehicle>& vehicle, const std::vector<Ptr<IBoxPos>>& steps,
                              const StepStyle& style)
{
    // No pack manager is set, so the step list stored below is the one source of the rows. It has
    // to be stored under the style the frame asks for.
    const Ptr<PackResultElement> e(new PackResultElement);
    e->vehicle_value = vehicle;
    e->quantity_value = 1;
    e->step_lists[style] = BoxPosList(steps.begin(), steps.end());
    return e;
}

// n boxes of 100 mm side in a row along x.
std::vector<Ptr<IBoxPos>> Row(int n)
{
    // Box i runs from 100 x i to 100 x i + 100 along x and starts at 0 on the other axes, so the
    // last of five spans 400 to 500.
    std::vector<Ptr<IBoxPos>> boxes;
    for (int i = 0; i < n; ++i) boxes.emplace_back(Place(Box(100, 100, 100), 0, P3(100 * i, 0, 0)).get());
    return boxes;
}

// Both column bounds are inclusive: 3 to 8 gives six texts, the three minimum and the three
// maximum coordinates.
std::vector<std::string> Texts(const TGrid& grid, int row, int from, int to)
{
    std::vector<std::string> texts;
    for (int col = from; col <= to; ++col) texts.push_back(grid.Text(col, row));
    return texts;
}

class SolTableTest : public ::testing::Test {
protected:
    ImagesHost host;
};

// Recomputes the whole table from the solution and walks both side by side, then folds and unfolds
// the first group.
TEST_F(SolTableTest, ListsEveryPackedVehicleOfTheResultWithItsSteps)
{
    const Ptr<Solution> calc = testsupport::CalculatedSmallSolution();
    TFrameSol frame(nullptr, calc, 1);
    frame.FillResultTable();
    const TGrid& grid = frame.gridSolTable->Grid();

    // The count starts at 1 for the title row. A vehicle adds one row for itself and one for each
    // step, so 4 steps make 5 rows.
    int rows = 1;
    for (const Ptr<PackResultElement>& e : calc->GetElements())
        rows += static_cast<int>(e->GetStep(frame.stepStyle).size()) + 1;
    // Without a packed vehicle the loops below would run over nothing and the test would pass
    // without checking a row.
    ASSERT_FALSE(calc->GetElements().empty());
    EXPECT_EQ(grid.AllRowCount(), rows);
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(grid.FixedCols(), 2);
    // The first title spans both fixed columns, which is why the titles proper begin with the name
    // in column 2.
    EXPECT_EQ(grid.SpanCols(0, 0), 2);
    EXPECT_EQ((std::vector<int>{grid.ColWidth(0), grid.ColWidth(1)}), (std::vector<int>{20, 40}));
    EXPECT_EQ(grid.Text(2, 0), "<b>Name</b>");
    EXPECT_EQ(grid.Text(11, 0), "<img src=\"idx:90\"/> <b>num-z</b>");

    int row = 1;
    // Vehicles are numbered through the whole table, while the step counter starts again at 1
    // below each vehicle. The increments inside the checks are sound because the macro evaluates
    // its arguments once.
    int number = 0;
    for (const Ptr<PackResultElement>& e : calc->GetElements()) {
        SCOPED_TRACE(row);
        const BoxPosList& steps = e->GetStep(frame.stepStyle);
        EXPECT_EQ(grid.Text(1, row), Numbered(VehicleImage(e->GetVehicle().get()), ++number));
        // The span of a node counts its own row, so it is one more than the number of steps.
        EXPECT_EQ(grid.NodeSpan(row), static_cast<int>(steps.size()) + 1);
        EXPECT_EQ(grid.Text(2, row), e->GetName());
        // A vehicle row shows the vehicle as a box from the origin to its full size. Its three
        // unit count cells stay blank, since those belong to steps.
        EXPECT_EQ(Texts(grid, row, 3, 11),
                  (std::vector<std::string>{"0", "0", "0", std::to_string(e->Size(0)), std::to_string(e->Size(1)),
                                            std::to_string(e->Size(2)), "", "", ""}));
        EXPECT_FALSE(grid.CellColour(1, row));
        // The row colour starts at column 2; the number cell in the fixed part keeps no colour of
        // its own.
        for (int col = 2; col < 12; ++col) EXPECT_EQ(grid.CellColour(col, row), kVehicleRowColour) << col;
        ++row;
        int step = 0;
        for (const Ptr<IBoxPos>& s : steps) {
            // A cast to a reference throws if a step is not three-dimensional, so a wrong type
            // fails the test instead of being passed over.
            const auto& box = dynamic_cast<const IBoxPos3d&>(*s);
            const Ptr<IItem> item = box.GetItem();
            EXPECT_EQ(grid.Text(1, row), Numbered(ItemImage(item.get()), ++step));
            EXPECT_EQ(grid.Text(2, row), item->GetName());
            const auto pos = box.GetPos();
            // The size comes from the placed box rather than from the item, because a turned box
            // has its sides on other axes. The maximum columns hold position plus this size.
            const auto size = PlacedSize(box);
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_EQ(grid.IntValue(3 + axis, row), pos[axis]);
                EXPECT_EQ(grid.IntValue(6 + axis, row), pos[axis] + size[axis]);
                EXPECT_GE(pos[axis], 0);
                const auto limit = static_cast<KESL::Long>(e->Size(static_cast<KESL::UShort>(axis)));
                // Checks the placement itself as well: no box may reach beyond its vehicle on any
                // axis.
                EXPECT_LE(grid.IntValue(6 + axis, row), limit);
            }
            EXPECT_FALSE(grid.CellColour(2, row));
            ++row;
        }
    }

    // The first group folds its steps away; they keep their texts.
    const int firstSteps = grid.NodeSpan(1) - 1;
    const std::string lastStep = grid.Text(1, firstSteps + 1);
    frame.gridSolTable->Driver().ContractNode(1);
    // After folding, RowCount gives the displayed rows only. Text and IsRowHidden still take the
    // full row index, so the hidden step can be read at its old place.
    EXPECT_EQ(grid.RowCount(), rows - firstSteps);
    for (int r = 2; r <= firstSteps + 1; ++r) EXPECT_TRUE(grid.IsRowHidden(r)) << r;
    EXPECT_FALSE(grid.IsRowHidden(1));
    EXPECT_EQ(grid.Text(1, firstSteps + 1), lastStep);
    // The group is opened again so that the picture saved below shows its steps.
    frame.gridSolTable->Driver().ExpandNode(1);

    frame.resize(900, 520);
    frame.pagerSol->SetActivePageIndex(frame.pageSolTable->PageIndex());
    frame.show();
    QCoreApplication::processEvents();
    const QString path = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/solution-table.png");
    ASSERT_TRUE(frame.grab().save(path));
    std::cout << "table page: " << path.toStdString() << '\n';
}

TEST_F(SolTableTest, GroupsFollowTheStepListsAndWithoutASolutionOnlyTheHeaderStays)
{
    TFrameSol frame(nullptr, Ptr<Solution>(), 1);
    const Ptr<Solution> result(new Solution);
    result->Append(Packed(Lorry("first"), Row(3), frame.stepStyle));
    // A null element between two good ones must take neither a row nor a number: the second lorry
    // is still numbered 2.
    result->Append(Ptr<PackResultElement>());
    result->Append(Packed(Lorry("second"), Row(5), frame.stepStyle));
    frame.solution = result;
    frame.FillResultTable();
    const TGrid& grid = frame.gridSolTable->Grid();
    // One title row, 1 + 3 rows for the first vehicle and 1 + 5 for the second make 11, which puts
    // the nodes at rows 1 and 5.
    ASSERT_EQ(grid.AllRowCount(), 11);
    std::vector<int> nodes;
    std::vector<std::string> numbers;
    for (int row = 1; row < 11; ++row) {
        if (grid.IsNode(row)) nodes.push_back(row);
        numbers.push_back(grid.Text(1, row));
    }
    EXPECT_EQ(nodes, (std::vector<int>{1, 5}));
    EXPECT_EQ(grid.NodeSpan(5), 6);
    const int box = ItemImage(Box(1, 1, 1).get());
    const int lorry = VehicleImage(Lorry("any").get());
    EXPECT_EQ(numbers, (std::vector<std::string>{Numbered(lorry, 1), Numbered(box, 1), Numbered(box, 2),
                                                 Numbered(box, 3), Numbered(lorry, 2), Numbered(box, 1),
                                                 Numbered(box, 2), Numbered(box, 3), Numbered(box, 4),
                                                 Numbered(box, 5)}));
    // Row 10 is the fifth box of the second lorry, at x = 400 with sides of 100.
    EXPECT_EQ(Texts(grid, 10, 3, 8), (std::vector<std::string>{"400", "0", "0", "500", "100", "100"}));

    // Refilled without a solution: nothing of the groups is left.
    frame.solution = Ptr<Solution>();
    frame.FillResultTable();
    // A refill has to undo nodes, texts and colours of the earlier result. What remains is the
    // title row and one blank row, with the titles and their span intact.
    EXPECT_EQ(grid.AllRowCount(), 2);
    EXPECT_FALSE(grid.IsNode(1));
    EXPECT_EQ(Texts(grid, 1, 0, 11), std::vector<std::string>(12));
    EXPECT_FALSE(grid.CellColour(2, 1));
    EXPECT_EQ(grid.SpanCols(0, 0), 2);
    EXPECT_EQ(grid.Text(3, 0), "<img src=\"idx:82\"/> <b>min-x</b>");
}

TEST_F(SolTableTest, UnitCountsFollowTheItemAndTheTurnOfItsBox)
{
    TFrameSol frame(nullptr, Ptr<Solution>(), 1);
    const Ptr<IItem3d> item(Box(100, 200, 300).get());
    const Ptr<IItem3d> block(new Block3dUni(item, 2, 3, 4));
    const Ptr<IItem3d> pair(new Block3dMulti(item, 0, item, 0));
    // A uniform block shows its units along the axes of the vehicle, so 2, 3, 4 becomes 3, 2, 4
    // when turn code 12 swaps x and y. A single item counts 1 on each axis whatever its turn. A
    // block of mixed parts has no such counts and leaves them blank, as does a box without an
    // item, which also has no name and gets image 0.
    const struct {
        Ptr<IItem3d> item;
        KESL::UShort code;
        int image;
        std::string name;
        std::vector<std::string> units;
    } cases[] = {
        {block, 0, 92, block->GetName(), {"2", "3", "4"}},
        {block, 12, 92, block->GetName(), {"3", "2", "4"}},
        {item, 0, 31, "box", {"1", "1", "1"}},
        {item, 17, 31, "box", {"1", "1", "1"}},
        {pair, 0, 91, pair->GetName(), {"", "", ""}},
        {pair, 9, 91, pair->GetName(), {"", "", ""}},
        {Ptr<IItem3d>(), 0, 0, "", {"", "", ""}},
    };
    std::vector<Ptr<IBoxPos>> steps;
    // The boxes share one position and overlap, which does not matter here: the table lists steps
    // and does not judge them.
    for (const auto& c : cases) steps.emplace_back(Place(c.item, c.code, P3(10, 20, 30)).get());
    const Ptr<Solution> result(new Solution);
    result->Append(Packed(Lorry("lorry"), steps, frame.stepStyle));
    frame.solution = result;
    frame.FillResultTable();
    const TGrid& grid = frame.gridSolTable->Grid();
    ASSERT_EQ(grid.AllRowCount(), 2 + static_cast<int>(std::size(cases)));
    // Steps start at row 2, below the vehicle, so a step's number is its row less 1. After the
    // loop, row stands one past the last step.
    int row = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(row);
        EXPECT_EQ(grid.Text(1, row), Numbered(c.image, row - 1));
        EXPECT_EQ(grid.Text(2, row), c.name);
        EXPECT_EQ(Texts(grid, row, 9, 11), c.units);
        ++row;
    }
    // A box without an item ends where it starts.
    EXPECT_EQ(Texts(grid, row - 1, 3, 8), (std::vector<std::string>{"10", "20", "30", "10", "20", "30"}));
}

TEST_F(SolTableTest, NamesShowAsWrittenAndTheirCellsHintTheirOwnText)
{
    TFrameSol frame(nullptr, Ptr<Solution>(), 1);
    const Ptr<Solution> result(new Solution);
    result->Append(Packed(Lorry("<b>A&B"), Row(2), frame.stepStyle));
    frame.solution = result;
    frame.FillResultTable();
    TGrid& grid = frame.gridSolTable->Grid();
    EXPECT_EQ(grid.Text(2, 1), "<b>A&B");
    // Names are the user's own text, so their column is not read as HTML and needs no escaping.
    // The number and coordinate columns beside it are HTML.
    EXPECT_FALSE(grid.IsHtml(2, 1));
    EXPECT_FALSE(grid.IsHtml(2, 2));
    EXPECT_TRUE(grid.IsHtml(1, 1));
    EXPECT_TRUE(grid.IsHtml(6, 1));

    // Hints are looked up by pixel position, so the page must be laid out and shown before the
    // cell rectangles can be used.
    frame.resize(900, 400);
    frame.pagerSol->SetActivePageIndex(frame.pageSolTable->PageIndex());
    frame.show();
    QCoreApplication::processEvents();
    TGridView& view = *frame.gridSolTable;
    // A cell outside the name column answers with its comment, or with nothing when it has none,
    // as column 4 shows below.
    grid.SetComment(3, 2, "placed here");
    EXPECT_EQ(view.ToolTipAt(view.CellRect(2, 1).center()), QStringLiteral("<b>A&B"));
    EXPECT_EQ(view.ToolTipAt(view.CellRect(2, 2).center()), QStringLiteral("box"));
    EXPECT_EQ(view.ToolTipAt(view.CellRect(3, 2).center()), QStringLiteral("placed here"));
    EXPECT_EQ(view.ToolTipAt(view.CellRect(4, 2).center()), QString());

    // The rest grids ask the same handler, each about its own cells, whose
    // names stand in column 1; rows are the displayed ones.
    for (TGridView* rest : {frame.gridRestVeh, frame.gridRestItm}) {
        TGrid& g = rest->Grid();
        g.SetColCount(4);
        g.SetRowCount(4);
        // Each grid carries its own object name as the text, so an answer taken from the wrong
        // grid would show.
        g.SetText(1, 3, rest->objectName().toStdString());
        g.SetText(2, 3, "7");
        g.SetComment(3, 3, "left over");
        g.AddNode(1, 2);
        // Folding the node hides row 2, so displayed row 2 is stored row 3, the one that was
        // filled. A handler that used the displayed index on the stored rows would find an empty
        // cell.
        g.ContractNode(1);
        EXPECT_EQ(rest->Driver().HoverCell(1, 2), rest->objectName().toStdString());
        EXPECT_EQ(rest->Driver().HoverCell(3, 2), "left over");
        // Column 2 holds a 7 but has no comment, and text outside the name column gives no hint.
        EXPECT_EQ(rest->Driver().HoverCell(2, 2), "");
    }
}

// A kind without a picture of its own, such as 1 or -1 for items, gives image 0, and so does a
// null pointer. Callers may therefore ask without checking first.
TEST(SolImages, VehiclesByKindAndItemsByBlockClassOrKind)
{
    const Ptr<IVehicle> plain = Lorry("v");
    const struct {
        VehicleKind kind;
        int image;
    } vehicles[] = {{0, 5}, {1, 6}, {2, 7}, {3, 202}, {4, 203}};
    for (const auto& v : vehicles) {
        SCOPED_TRACE(int(v.kind));
        // The vehicle is made anew for each kind from the same plain one, which supplies its data.
        const Ptr<IVehicle> vehicle = MakeVehicle(v.kind, plain);
        ASSERT_TRUE(vehicle);
        EXPECT_EQ(VehicleImage(vehicle.get()), v.image);
    }
    EXPECT_EQ(VehicleImage(nullptr), 0);

    const struct {
        KESL::Char kind;
        int image;
    } items[] = {{0, 31}, {101, 100}, {102, 186}, {1, 0}, {-1, 0}};
    for (const auto& i : items) {
        SCOPED_TRACE(int(i.kind));
        const Ptr<Item3dImpl> item = Box(10, 10, 10);
        item->SetKind(i.kind);
        EXPECT_EQ(ItemImage(item.get()), i.image);
    }
    EXPECT_EQ(ItemImage(nullptr), 0);
}

TEST_F(SolTableTest, TheSummaryRowObjectHoldsItsElementUntilTheFrameGoes)
{
    const Ptr<PackResultElement> element = Packed(Lorry("v"), {}, StepStyle());
    // Only the difference from this count matters, so the test does not depend on how many
    // references exist at the start.
    const int free = element->RefCount();
    {
        TFrameSol frame(nullptr, Ptr<Solution>(), 1);
        TGrid& summary = frame.gridSolResume->Grid();
        summary.SetRowCount(4);
        // The grid takes over the new object, and the object holds one reference to the element.
        // Both end with the frame when the block closes, so nobody else may delete the object.
        summary.SetObject(0, 3, new PREObject(element));
        EXPECT_EQ(element->RefCount(), free + 1);
        EXPECT_EQ(dynamic_cast<PREObject&>(*summary.Object(0, 3)).element.get(), element.get());
    }
    EXPECT_EQ(element->RefCount(), free);
}

}  // namespace
