// The Rest page of a solution page: the vehicles and items a calculation
// left over, their cells, and the titles taken from the task grids.
#include <QCoreApplication>
#include <QLabel>

#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/grids/grid_texts.h"
#include "app/grids/itm_columns.h"
#include "app/grids/veh_columns.h"
#include "app/lang/lang.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/pager.h"
#include "app/solution/sol_frame.h"
#include "app/solution/sol_images.h"
#include "job/task.h"
#include "model/axles.h"
#include "model/item_impl.h"
#include "model/vehicle.h"
#include "support/small_solution.h"
#include "page_host.h"

namespace {

using namespace KESL::Q6D;
using KESL::ULong;

// Gives the vehicle case below an entry that differs from a plain Vehicle just in IsOpen. It
// inherits the constructors, so it can have the same size and a quantity of 4 and still must get
// no row.
class OpenVehicle : public Vehicle {
public:
    using Vehicle::Vehicle;
    bool IsOpen() const override { return true; }
};

// The size is fixed at 6000 by 2400 by 2500, so the expected rows below repeat these three
// numbers; a case varies the name, quantity and tonnage.
Ptr<IVehicle> Lorry(const std::string& name, ULong quantity, double tonnage = 1000.0)
{
    return Ptr<IVehicle>(new Vehicle(name, 6000, 2400, 2500, quantity, tonnage));
}

// The expected text of a row's first cell: the picture by its index, then the row's number in
// bold. The number counts shown rows, not entries of the rest.
std::string Numbered(int image, int number)
{
    return "<img src=\"idx:" + std::to_string(image) + "\"/> <b>" + std::to_string(number) + "</b>";
}

// Reads each column, the number column included, so comparing with a full list checks the column
// count as well as the texts.
std::vector<std::string> Row(const TGrid& grid, int row)
{
    std::vector<std::string> texts;
    for (int col = 0; col < grid.AllColCount(); ++col) texts.push_back(grid.Text(col, row));
    return texts;
}

// A solution whose rest holds these vehicles and items.
Ptr<Solution> Rest(const std::vector<Ptr<IVehicle>>& vehicles, const std::vector<Ptr<IItem>>& items)
{
    // The lists are copied entry by entry, unset pointers included, so a case can hand the page an
    // empty entry. The solution gets its own Ptr made from the raw pointer, which relies on the
    // reference count being kept in the object itself.
    const Ptr<TaskSimple> rest(new TaskSimple);
    for (const Ptr<IVehicle>& v : vehicles) rest->GetVehicles()->push_back(v);
    for (const Ptr<IItem>& i : items) rest->GetItems()->push_back(i);
    const Ptr<Solution> s(new Solution);
    s->rest = Ptr<ITask>(rest.get());
    return s;
}

class SolRestTest : public ::testing::Test {
protected:
    // The task grids' column texts, as the program makes them at start.
    void SetUp() override
    {
        VehColumnDescriptors::Build();
        ItmColumnDescriptors::Build();
    }
    // Made before SetUp runs and destroyed after the test body, so it outlives the frames, which
    // are locals of the tests.
    FakePageHost host;
};

// The expected rest is worked out apart from the page, as the quantity asked for minus the units
// packed, and then compared with what the item grid shows.
TEST_F(SolRestTest, ItemsLeftByAPackedResultAreWhatThePackingDidNotTake)
{
    // One container cannot take the doubled boxes under a cut tonnage.
    const Ptr<Objective> job = testsupport::SmallTaskJob();
    // Filled by assignment under the item's name, so the items of the small task need distinct
    // names; a second item of the same name would replace the first one's quantity.
    std::map<std::string, ULong> quantities;
    for (const Ptr<IItem>& item : *job->GetItems()) {
        item->SetQuantity(item->GetQuantity() * 2);
        quantities[item->GetName()] = item->GetQuantity();
    }
    // Quantities and tonnage are changed before the calculation is made from the job, so that it
    // works with the new values.
    for (const Ptr<IVehicle>& vehicle : *job->GetVehicles()) vehicle->SetTonnage(800.0);
    const Ptr<Solution> calc = testsupport::NewSmallCalculation(job);
    calc->Calculate();
    ASSERT_EQ(calc->GetStatus(), Solution::kPacked);

    std::map<std::string, ULong> packed;
    ItemCountMap units;
    calc->CollectUnits(units, 1);
    // Counts are added up by name, because the units are keyed by item and more than one key could
    // carry the same name.
    for (const auto& [item, count] : units) packed[item->GetName()] += count;
    std::map<std::string, ULong> left;
    for (const auto& [name, quantity] : quantities) {
        // The comparison keeps the unsigned subtraction from wrapping and drops items that were
        // packed in full. With 10 asked for and 7 packed, 3 are left; a name never packed reads as
        // 0 here, so its whole quantity is left.
        if (quantity > packed[name]) left[name] = quantity - packed[name];
    }
    // An empty rest still shows one blank row, so the row count checked below, one title row plus
    // one row per item left, holds only when something is left.
    ASSERT_FALSE(left.empty());

    TFrameSol frame(nullptr, calc, 1);
    frame.LoadResult();
    const TGrid& grid = frame.gridRestItm->Grid();
    ASSERT_EQ(grid.AllRowCount(), static_cast<int>(left.size()) + 1);
    std::map<std::string, ULong> shown;
    for (int row = 1; row < grid.AllRowCount(); ++row) {
        EXPECT_TRUE(grid.Text(0, row).ends_with("<b>" + std::to_string(row) + "</b>")) << row;
        // Column 1 is the name and column 2 the quantity. Collecting into a map makes the
        // comparison independent of the row order; stoul throws on a blank cell, which fails the
        // test.
        shown[grid.Text(1, row)] = static_cast<ULong>(std::stoul(grid.Text(2, row)));
    }
    EXPECT_EQ(shown, left);

    frame.resize(900, 520);
    // The Rest page has to be the active one before the frame is shown, or the saved picture would
    // show another page. Pending events are then processed so that the layout is done before the
    // grab.
    frame.pagerSol->SetActivePageIndex(frame.pageRest->PageIndex());
    frame.show();
    QCoreApplication::processEvents();
    const QString path = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/solution-rest.png");
    ASSERT_TRUE(frame.grab().save(path));
    std::cout << "rest page: " << path.toStdString() << '\n';
}

// The axle rule does not load a lorry whose empty back axle is over its
// limit: the Resume page names it, with its load and its limit, in the
// page's language and in the other after a switch, and the Rest page leaves
// every item for the axle limit.
TEST_F(SolRestTest, ALorryOverItsAxleLimitWhenEmptyIsNamedAndKeepsItsItemsOut)
{
    LangMulti langs;
    langs.LoadLanguages(QUADROVA_PROGRAM_DIR "/lang");
    SetGridTextLanguages(&langs);
    // Clears the global language pointer on each way out, including the early return of a failed
    // ASSERT. It is declared after langs, so it is destroyed first and the pointer does not
    // outlive what it points to.
    struct Restore {
        ~Restore() { SetGridTextLanguages(nullptr); }
    } restore;
    const LangText* english = langs.FindLanguage("en");
    const LangText* russian = langs.FindLanguage("ru");
    ASSERT_TRUE(english && russian);
    // The current language is an index into langs, found here as the distance of the entry from
    // the first one: the second entry gives 1.
    langs.current = static_cast<std::int32_t>(english - langs.data());

    const Ptr<Objective> job = testsupport::SmallTaskJob();
    job->GetAlg()->SetParam(kParamAxles, true, 0);
    const Ptr<VehLorry> lorry(new VehLorry);
    lorry->SetName("axled");
    lorry->SetSize(0, 13600);
    lorry->SetSize(1, 2450);
    lorry->SetSize(2, 2700);
    lorry->SetQuantity(1);
    lorry->SetFrontAxlePos(1000);
    lorry->SetBackAxlePos(2000);
    // Empty, the front axle carries 3000 of its 9000 limit, while the back axle carries 4000
    // against 3500. Only the back axle is over, by 500, so it is the one the texts must name.
    lorry->SetFrontAxleMas(3000.0);
    lorry->SetBackAxleMas(4000.0);
    lorry->SetFrontAxleTon(9000.0);
    lorry->SetBackAxleTon(3500.0);
    // The axled lorry becomes the job's only vehicle; with any other one left, items could be
    // packed there and the result would have elements.
    job->GetVehicles()->clear();
    job->GetVehicles()->push_back(Ptr<IVehicle>(lorry.get()));
    const Ptr<Solution> calc = testsupport::NewSmallCalculation(job);
    calc->Calculate();
    EXPECT_TRUE(calc->GetElements().empty());

    TFrameSol frame(nullptr, calc, 1);
    frame.LoadResult();
    const TGrid& grid = frame.gridRestItm->Grid();
    ASSERT_EQ(grid.AllRowCount(), static_cast<int>(job->GetItems()->size()) + 1);
    // Column 9 gives the reason an item was left. Only the start of the text is compared, up to
    // the point where the load follows.
    for (int row = 1; row < grid.AllRowCount(); ++row)
        EXPECT_TRUE(grid.Text(9, row).starts_with("Axle limit: the back axle of axled would carry"))
            << grid.Text(9, row);
    const std::string line = "axled is not loaded: empty, its back axle carries 4000.0 kg, over its limit of 3500.0 kg.";
    // The frame has not been shown yet, so isVisible would be false for any child; isHidden tells
    // whether the label itself was hidden.
    EXPECT_FALSE(frame.lblSolNotes->isHidden());
    EXPECT_EQ(frame.lblSolNotes->text().toStdString(), line);

    // Setting the index picks the language, and ApplyForm then writes the frame's texts in it. The
    // result is neither calculated nor loaded again, so the note must keep its name and numbers
    // through the switch.
    langs.current = static_cast<std::int32_t>(russian - langs.data());
    GridTextLanguage().ApplyForm(frame.textComponents);
    EXPECT_EQ(frame.lblSolNotes->text(),
              QString::fromUtf8("axled не загружается: пустым он нагружает заднюю ось на 4000.0 кг, больше её "
                                "предела 3500.0 кг."));
    frame.resize(900, 500);
    frame.pagerSol->SetActivePageIndex(frame.pageSolResume->PageIndex());
    frame.show();
    QCoreApplication::processEvents();
    const QString path = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/resume-empty-axle-over.png");
    ASSERT_TRUE(frame.grab().save(path));
    std::cout << "resume page: " << path.toStdString() << '\n';
}

TEST_F(SolRestTest, VehiclesLeftThatAreShownAndTheirCells)
{
    // The picture and the kind text come from a sample lorry through the program's own functions,
    // so the cases check where they stand in the row, not their values.
    const int lorry = VehicleImage(Lorry("any", 1).get());
    const std::string kind = GetVehicleKindText(Lorry("any", 1)->GetKind());
    // Each case lists the rest and the one row expected under the titles. In the first, "first"
    // has quantity 0 and is skipped, so "second" is numbered 1. When nothing can be shown, the row
    // is eight empty texts. The quantity 0xFFFFFFFF and the tonnage -1 stand for no limit and give
    // blank cells.
    const struct {
        const char* what;
        std::vector<Ptr<IVehicle>> rest;
        std::vector<std::string> row;
    } cases[] = {
        {"two types, quantities 0 and 3",
         {Lorry("first", 0), Lorry("second", 3)},
         {Numbered(lorry, 1), "second", "3", kind, "6000", "2400", "2500", "1000.000"}},
        {"every quantity 0", {Lorry("first", 0), Lorry("second", 0)}, std::vector<std::string>(8)},
        {"unlimited quantity and tonnage",
         {Lorry("free", 0xFFFFFFFFu, -1.0)},
         {Numbered(lorry, 1), "free", "", kind, "6000", "2400", "2500", ""}},
        {"tonnage 750 kg", {Lorry("light", 2, 750.0)}, {Numbered(lorry, 1), "light", "2", kind, "6000", "2400", "2500", "750.000"}},
        {"an open vehicle and an unset entry before a shown one",
         {Ptr<IVehicle>(new OpenVehicle("open", 6000, 2400, 2500, 4, 1000.0)), Ptr<IVehicle>(), Lorry("last", 1)},
         {Numbered(lorry, 1), "last", "1", kind, "6000", "2400", "2500", "1000.000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TFrameSol frame(nullptr, Rest(c.rest, {}), 1);
        frame.FillRestGrids();
        const TGrid& grid = frame.gridRestVeh->Grid();
        // The count is 2 in each case: the title row and either the one shown vehicle or the blank
        // row.
        ASSERT_EQ(grid.AllRowCount(), 2);
        EXPECT_EQ(Row(grid, 1), c.row);
    }
}

TEST_F(SolRestTest, ItemCellsTitlesAndNamesAsWritten)
{
    // The name holds markup characters to prove that it reaches the cell unchanged and is drawn as
    // plain text, unlike the number cell beside it, which is HTML.
    const Ptr<IItem> red(new Item3dImpl("<b>x&", 300, 200, 100, 4, 0xFF0000, 5.5));
    // Neither this item, with quantity 0, nor the unset entry after it gets a row, so the red
    // item, third in the list, is numbered 1.
    const Ptr<IItem> gone(new Item3dImpl("gone", 300, 200, 100, 0, 0x00FF00, 1.0));
    TFrameSol frame(nullptr, Rest({}, {gone, Ptr<IItem>(), red}), 1);
    frame.FillRestGrids();
    const TGrid& itm = frame.gridRestItm->Grid();
    ASSERT_EQ(itm.AllRowCount(), 2);
    EXPECT_EQ(Row(itm, 1), (std::vector<std::string>{Numbered(ItemImage(red.get()), 1), "<b>x&", "4", "#FF0000",
                                                      GetItemText(red->GetKind()), "300", "200", "100", "5.500", ""}));
    // Painted red: the window colour word of pure red.
    EXPECT_EQ(itm.CellColour(3, 1), TGridColour{0x0000FF});
    EXPECT_FALSE(itm.IsHtml(1, 1));
    EXPECT_TRUE(itm.IsHtml(0, 1));

    const TGrid& veh = frame.gridRestVeh->Grid();
    ASSERT_EQ(veh.AllColCount(), 8);
    EXPECT_EQ(veh.Text(1, 0), "<b>Name</b>");
    EXPECT_EQ(veh.Text(2, 0), "<b>Quantity</b>");
    EXPECT_EQ(veh.Text(3, 0), "<img src=\"idx:2\"/> <b>Kind</b>");
    EXPECT_EQ(veh.Text(7, 0), "<img src=\"idx:11\"/> <b>Tonn.</b>");
    for (int col = 1; col < 8; ++col) {
        SCOPED_TRACE(col);
        // The grid column is offset by 2 from the column enumeration: column 1 takes the
        // descriptor of value 3, and column 7 that of value 9.
        const ObjGridColDescr descr = GetVehColDescr(static_cast<VehGridColumns>(col + 2));
        EXPECT_EQ(veh.Comment(col, 0), descr.hint);
        EXPECT_EQ(veh.CommentColour(col, 0), 0x008000u);
    }

    // Column 4 holds the kind under the vehicles' Kind title, without its
    // hint of vehicles; the sizes and the mass under the items' own titles.
    ASSERT_EQ(itm.AllColCount(), 10);
    const std::vector<std::string> titles = {"<b>Name</b>",
                                             "<b>Quantity</b>",
                                             "<img src=\"idx:33\"/> <b>Color</b>",
                                             "<img src=\"idx:2\"/> <b>Kind</b>",
                                             "<img src=\"idx:8\"/> <b>Length</b>",
                                             "<img src=\"idx:9\"/> <b>Width</b>",
                                             "<img src=\"idx:10\"/> <b>Height</b>",
                                             "<img src=\"idx:32\"/> <b>Mass</b>"};
    // The list starts at column 1, hence the index col - 1; column 0 has no entry, and column 9 is
    // checked on its own below.
    for (int col = 1; col < 9; ++col) EXPECT_EQ(itm.Text(col, 0), titles[static_cast<std::size_t>(col - 1)]) << col;
    // The last column says why an item was left; without a task to ask
    // (as here) it stays empty.
    EXPECT_EQ(itm.Text(9, 0), "<b>Why left</b>");
    EXPECT_FALSE(itm.HasComment(4, 0));
    EXPECT_EQ(itm.Comment(8, 0), GetItmColDescr(icMass).hint);
    EXPECT_EQ(itm.Comment(5, 0), GetItmColDescr(icLength).hint);
}

TEST_F(SolRestTest, AnEmptyHintAddsNoCommentAndWithoutARestOnlyTheTitlesAreSet)
{
    // Find gives the shared descriptor itself, not a copy, so clearing its hint affects whatever
    // reads it until the hint is put back.
    ObjGridColDescr* name = VehColumnDescriptors::Find(vcName);
    ASSERT_NE(name, nullptr);
    const std::string hint = name->hint;
    name->hint.clear();
    TFrameSol frame(nullptr, Ptr<Solution>(new Solution), 1);
    frame.FillRestGrids();
    // Put back right after the fill and before the checks, so the shared descriptor is whole again
    // whatever they find. The missing comment then shows that the hint was read during the fill.
    name->hint = hint;
    const TGrid& veh = frame.gridRestVeh->Grid();
    EXPECT_FALSE(veh.HasComment(1, 0));
    // The next column still has its comment, so the one missing above comes from the empty hint
    // and not from the missing rest.
    EXPECT_TRUE(veh.HasComment(2, 0));
    EXPECT_EQ(veh.Text(1, 0), "<b>Name</b>");
    EXPECT_EQ(veh.AllRowCount(), 2);
    EXPECT_EQ(Row(veh, 1), std::vector<std::string>(8));
    EXPECT_EQ(frame.gridRestItm->Grid().AllRowCount(), 2);
}

}  // namespace
