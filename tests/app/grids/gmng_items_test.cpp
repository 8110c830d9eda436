/*
 * Checks GridMngItems by running it over a job with two kinds of item and comparing three places:
 * the grid's cells, the fields of the items and the order of the job's item list. The usual path
 * is load on construction, an edit made directly in the grid, an optional cell or row update that
 * judges the text, then StoreToTask and a look at the items. The fixture puts the job together
 * first and leaves the manager to Make, so that a test can change the job before it is loaded. A
 * recording algorithm stands behind the job and shows which switches a store passes on. Tests with
 * many cases build a fresh grid and manager for each, because cell texts and flags would otherwise
 * carry over.
 */
#include "app/grids/gmng_items.h"

#include "app/grids/grid_texts.h"
#include "core/format.h"
#include "model/item_elem.h"
#include "model/item_impl.h"
#include "model/item_type.h"
#include "support/grid_fakes.h"

#include <gtest/gtest.h>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace {

using namespace KESL;
using namespace KESL::Q6D;

// Answers the switches it was given (on by default) and records every set.
class RecordingAlg : public virtual IQuadrova {
public:
    // A code that was never set answers true, which is why the header boxes load checked unless a
    // test switches one off beforehand. The Long out-parameter is left untouched.
    bool GetParam(const Byte& code, Long*) const override
    {
        const auto it = on.find(code);
        return it == on.end() || it->second;
    }
    // Logs the call and also changes the answer of later GetParam calls, so a store followed by a
    // load sees its own switches.
    void SetParam(const Byte& code, const bool& state, const Long& value) override
    {
        sets.emplace_back(code, state, value);
        on[code] = state;
    }
    Ptr<Root> PackTask(const Ptr<PackResult>&, const Ptr<ItemList>&, const Ptr<IListVehicle>&,
                       const Ptr<Root>&) override
    {
        return Ptr<Root>();
    }
    ULong GetSpeed() const override { return 4; }
    bool SetSpeed(const Byte&) override { return false; }
    void SetDefaults() override {}

    std::map<Byte, bool> on;
    // Code, state and value in the order of the calls. Tests clear it just before a store to see
    // that store's calls alone.
    std::vector<std::tuple<int, bool, int>> sets;
};

// The grid of the fixture outlives a counter on a test's stack, so the counter has to be removed
// as an observer before the test ends.
struct RepaintCounter : TGridObserver {
    void GridRepaint() override { ++repaints; }
    int repaints = 0;
};

// Every stored field of an item type, and of a self-typed item its
// quantity and colour.
struct ItemFields {
    std::string name;
    ULong quantity = 0;
    ULong colour = 0;
    std::array<ULong, 3> size{};
    double mass = 0;
    std::array<UShort, 3> dir{};
    // Two faces for each axis: 0 and 1 go with column 12, 2 and 3 with column 13, 4 and 5 with
    // column 14. A limit of -1 means none.
    std::array<double, 6> press{};
    // The defaulted comparison is exact, for the doubles too, so a mass or press that was only
    // rounded on its way through a cell counts as a change. A field added above joins the
    // comparison by itself.
    bool operator==(const ItemFields&) const = default;
};

// An Item3dImpl is also an ItemType, so one function serves both. For a plain type the cast gives
// null, and quantity and colour stay 0 on both sides of a comparison.
ItemFields Of(const ItemType& type)
{
    ItemFields f;
    f.name = type.name_value;
    f.mass = type.mass_value;
    for (int a = 0; a < 3; ++a) f.size[a] = type.size_value[a];
    for (int a = 0; a < 3; ++a) f.dir[a] = type.dir_restrict_value[a];
    for (int s = 0; s < 6; ++s) f.press[s] = type.press_value[s];
    if (const auto* item = dynamic_cast<const Item3dImpl*>(&type)) {
        f.quantity = item->quantity_value;
        f.colour = item->color_value;
    }
    return f;
}

// The axes are length, width and height, in that order. The length box shows checked for a 0 at
// index 0, the height box for a 2 at index 2.
void SetDir(Item3dImpl& item, std::array<UShort, 3> dir)
{
    for (int a = 0; a < 3; ++a) item.dir_restrict_value[a] = dir[a];
}

// A job with a self-typed item (what the grid cannot show exactly: a width
// restriction, a height restriction other than vertical, two presses on the
// faces of one axis, four decimals of mass) and an element over a shared
// type, in rows 2 and 3.
struct ItemsGridTest : ::testing::Test {
    // The languages are set before the texts are registered, and the job is filled completely
    // before any manager exists, because constructing the manager loads the job.
    ItemsGridTest()
    {
        langs.emplace_back("en");
        SetGridTextLanguages(&langs);
        RegisterGridTexts();
        job->SetAlg(Ptr<IQuadrova>(alg));
        // The mass 2.34567 is shown as 2.346, so a store that read the cell back without noticing
        // that it is unedited would change the item.
        box = MakePtr<Item3dImpl>("Box", 1200, 800, 600, 5, 0x123456, 2.34567);
        SetDir(*box, {3, 1, 0});
        // Column 12 then reads "100.000 / 200.000" and column 14 "50.000 /", since face 5 keeps
        // its -1. Column 13 has no limit on either face and is empty.
        box->press_value[0] = 100;
        box->press_value[1] = 200;
        box->press_value[4] = 50;
        type = MakePtr<ItemType>("Crate type", 500, 400, 300, 7.0);
        // These two values check both boxes of the crate's row, the opposite of the box's row.
        type->dir_restrict_value[0] = 0;
        type->dir_restrict_value[2] = 2;
        crate = MakePtr<Item3dElem>("Crate", Ptr<IItemType>(type), 3, 0xAA0000, 0.0);
        job->GetItems()->push_back(Ptr<IItem>(box));
        job->GetItems()->push_back(Ptr<IItem>(crate));
    }
    // The manager goes first, while the languages it may use are still set. The global pointer is
    // cleared afterwards because langs is a member and dies with the fixture.
    ~ItemsGridTest() override
    {
        mng.reset();
        SetGridTextLanguages(nullptr);
    }

    // Creates the manager late, so that a test can alter the job first. The rows are there on
    // return; no separate LoadFromTask is needed.
    GridMngItems& Make()
    {
        mng = std::make_unique<GridMngItems>(host, job, grid);
        return *mng;
    }
    // Plain pointers in list order, so that a comparison checks the identity of the items and
    // their order, not just equal contents.
    std::vector<IItem*> JobItems() const
    {
        std::vector<IItem*> items;
        for (const Ptr<IItem>& item : *job->GetItems()) items.push_back(item.get());
        return items;
    }
    // The flags of a row as a bit mask with one bit for each column number: a bad quantity in
    // column 4 gives 1 << 4, which is 16.
    std::uint32_t Incorrect(int row) const { return mng->RowObject(row)->incorrect; }

    LangMulti langs;
    FakeGridHost host;
    TGrid grid;
    Ptr<Objective> job{new Objective};
    // A plain pointer for looking at the records; the job is given the Ptr. A test that exchanges
    // the job's algorithm keeps a Ptr of its own to the new one instead of using this.
    RecordingAlg* alg = new RecordingAlg;
    Ptr<Item3dImpl> box;
    Ptr<ItemType> type;
    Ptr<Item3dElem> crate;
    // Declared last and so destroyed first, ahead of the grid, job and host that it was given.
    std::unique_ptr<GridMngItems> mng;
};

TEST_F(ItemsGridTest, LaysOutTheGridAndDescribesTheTable)
{
    // With no items the three rows are the two header rows and the new-item row, which makes the
    // layout visible by itself.
    job->GetItems()->clear();
    GridMngItems& m = Make();
    EXPECT_EQ(grid.AllRowCount(), 3);
    EXPECT_EQ(grid.FixedRows(), 2);
    EXPECT_EQ(grid.AllColCount(), 15);
    EXPECT_EQ(grid.FixedCols(), 3);
    EXPECT_EQ(grid.DefaultColWidth(), 100);
    EXPECT_EQ(grid.DefaultRowHeight(), 21);
    EXPECT_EQ(grid.DefaultEditor(), edPositiveNumeric);
    EXPECT_EQ(grid.FloatFormat(), "%.3f");
    EXPECT_EQ(std::make_tuple(grid.ColWidth(0), grid.ColWidth(1), grid.ColWidth(2), grid.ColWidth(3)),
              std::make_tuple(20, 60, 50, 100));
    EXPECT_EQ(grid.SpanCols(0, 0), 3);
    EXPECT_EQ(grid.SpanCols(0, 1), 3);
    // Columns 10 to 14 are the advanced ones and start hidden; 3 to 9 show.
    for (int col = 3; col < 15; ++col) EXPECT_EQ(grid.IsColumnHidden(col), col >= 10) << col;
    // The header boxes over the direction and the pressure columns.
    EXPECT_EQ(grid.SpanCols(3, 1), 6);
    EXPECT_EQ(grid.SpanCols(10, 1), 2);
    EXPECT_EQ(grid.SpanCols(12, 1), 3);
    EXPECT_TRUE(grid.CheckBoxState(10, 1));
    EXPECT_TRUE(grid.CheckBoxState(12, 1));
    // The new-item row has its unchecked boxes.
    for (int col : {10, 11}) {
        EXPECT_TRUE(grid.HasCheckBox(col, 2));
        EXPECT_FALSE(grid.CheckBoxState(col, 2));
        EXPECT_EQ(grid.ObjectNumber(col, 2), 0);
    }

    EXPECT_EQ(m.GetGridMask(), 8);
    EXPECT_EQ(m.GetGridId(), "itm");
    EXPECT_EQ(m.GetTitle(), "Items");
    EXPECT_EQ(m.GetColName(4), "Quantity");
    EXPECT_EQ(m.GetColName(14), "H-Press");
    EXPECT_EQ(m.GetColName(2), "");
    // Column 15 is one past the last and has no descriptor, while the mass in column 9 is the last
    // one before the advanced columns.
    EXPECT_EQ(m.GetColDescr(15), nullptr);
    EXPECT_EQ(m.GetColDescr(9), ItmColumnDescriptors::Find(icMass));
    int firstRow = 0, endRow = 0, firstCol = 0, endCol = 0, group = 0;
    EXPECT_TRUE(m.GetDataRange(firstRow, endRow, firstCol, endCol, group));
    // The end values are exclusive: first row and end row are both 2 for a table without data, and
    // the data columns run from 3 up to but not including 15. The last value, 6, equals the span
    // of the first header group.
    EXPECT_EQ(std::make_tuple(firstRow, endRow, firstCol, endCol, group), std::make_tuple(2, 2, 3, 15, 6));
    // The language holds the table under its id.
    EXPECT_NE(GridTextLanguage().tables.Find("itm"), nullptr);
}

TEST_F(ItemsGridTest, LoadShowsEveryColumnOfBothItemKinds)
{
    Make();
    // Two header rows, two items and the new-item row.
    ASSERT_EQ(grid.AllRowCount(), 5);
    // The cast picks the same base that the row object points to, so that the two pointers are
    // comparable under multiple inheritance.
    EXPECT_EQ(mng->RowObject(2)->item.get(), static_cast<IItem3d*>(box.get()));
    EXPECT_EQ(mng->RowObject(3)->item.get(), static_cast<IItem3d*>(crate.get()));
    // The inner index is the column less 3. The empty strings at places 7 and 8 are columns 10 and
    // 11, which hold check boxes and no text. The crate's sizes and mass come from its shared
    // type.
    const std::vector<std::vector<std::string>> expected = {
        {"Box", "5", "#123456", "1200", "800", "600", "2.346", "", "", "100.000 / 200.000", "", "50.000 /"},
        {"Crate", "3", "#AA0000", "500", "400", "300", "7.000", "", "", "", "", ""},
    };
    for (int r = 0; r < 2; ++r) {
        for (int col = 3; col < 15; ++col)
            EXPECT_EQ(grid.Text(col, r + 2), expected[r][col - 3]) << "row " << r + 2 << " col " << col;
        EXPECT_EQ(Incorrect(r + 2), 0u);
    }
    // The item keeps its colour as red, green, blue and the grid wants the bytes the other way
    // round: 0x123456 becomes 0x563412.
    EXPECT_EQ(grid.CellColour(5, 2), std::optional<TGridColour>(0x563412));
    EXPECT_EQ(grid.CellColour(5, 3), std::optional<TGridColour>(0x0000AA));
    // Box: height restriction 0, length any; the crate's type: 2 and 0.
    EXPECT_EQ(std::make_tuple(grid.CheckBoxState(10, 2), grid.CheckBoxState(11, 2)), std::make_tuple(false, false));
    EXPECT_EQ(std::make_tuple(grid.CheckBoxState(10, 3), grid.CheckBoxState(11, 3)), std::make_tuple(true, true));
    EXPECT_EQ(std::make_tuple(grid.ObjectNumber(10, 3), grid.ObjectNumber(11, 3)), std::make_tuple(1, 1));
    // Loading with the advanced columns hidden leaves them hidden.
    EXPECT_TRUE(grid.IsColumnHidden(10));
    EXPECT_TRUE(grid.IsColumnHidden(14));
}

// Guards the values that the cells cannot show exactly. A store that wrote back what it reads from
// the grid would round the mass and replace the width restriction even though nobody edited them.
TEST_F(ItemsGridTest, StoringWithoutEditsLeavesEveryFieldAndTheOrder)
{
    Make();
    const ItemFields before = Of(*box);
    const ItemFields typeBefore = Of(*type);
    // Drops what was logged up to here, so that the expectation below covers the store alone.
    host.updates.clear();
    mng->StoreToTask();
    EXPECT_EQ(Of(*box), before);
    EXPECT_EQ(std::make_tuple(crate->name_value, crate->GetQuantity(), crate->initial_quantity, crate->color_value),
              std::make_tuple(std::string("Crate"), ULong{3}, ULong{3}, ULong{0xAA0000}));
    // The element must still point to the very same type object, not to an equal copy.
    EXPECT_EQ(crate->GetType().get(), static_cast<IItemType*>(type.get()));
    EXPECT_EQ(Of(*type), typeBefore);
    EXPECT_EQ(JobItems(), (std::vector<IItem*>{box.get(), crate.get()}));
    // One bulk update of the items grid, painted at its end; the advanced
    // columns shown for it are hidden again.
    EXPECT_EQ(host.updates, (std::vector<std::pair<char, std::uint16_t>>{{'B', 8}, {'R', 8}}));
    EXPECT_TRUE(grid.IsColumnHidden(12));
}

// Puts the same edits into both rows. The self-typed item takes the readable, valid ones; the
// element takes just its name and colour, since its sizes, mass and presses belong to a type that
// other elements may share.
TEST_F(ItemsGridTest, EditedCellsAreWrittenIntoTheSelfTypedItemOnly)
{
    Make();
    const std::vector<std::pair<int, std::string>> edits = {
        {3, "Big box"}, {4, "2000000"}, {5, "#ABCDEF"}, {6, "abc"},   {7, "810"},
        {9, "3"},       {12, ""},       {13, "70"},     {14, "50.000 /"}};
    // Both rows get the same texts except for the name, so that the two items can still be told
    // apart.
    for (int row : {2, 3})
        for (const auto& [col, text] : edits) grid.SetText(col, row, row == 3 && col == 3 ? "Big crate" : text);
    ItemFields expected = Of(*box);
    expected.name = "Big box";
    // A quantity out of its range is alarmed, not cut to the limit: the
    // item keeps its own.
    expected.colour = 0xABCDEF;
    const ULong crateQuantity = crate->GetQuantity();
    const ULong crateInitial = crate->initial_quantity;
    // The length cell does not read: only its own store stops.
    expected.size[1] = 810;
    expected.mass = 3;
    // An empty press is no limit; "50.000 /" is what the cell showed.
    expected.press = {-1, -1, 70, 70, 50, -1};
    const ItemFields typeBefore = Of(*type);

    mng->StoreToTask();
    EXPECT_EQ(Of(*box), expected);
    EXPECT_EQ(grid.CellColour(5, 2), std::optional<TGridColour>(0xEFCDAB));
    EXPECT_EQ(std::make_tuple(crate->name_value, crate->GetQuantity(), crate->initial_quantity, crate->color_value),
              std::make_tuple(std::string("Big crate"), crateQuantity, crateInitial, ULong{0xABCDEF}));
    EXPECT_EQ(Of(*type), typeBefore);
}

// One stored restriction, the boxes it must load as, an optional click and the restriction
// expected after the store.
struct RestrictionCase {
    std::array<UShort, 3> stored;
    bool hLoaded, lLoaded;
    int click;  // the column switched before the store, 0 for none
    std::array<UShort, 3> after;
};

// An untouched row keeps its restriction whatever the two boxes can express. Once a box changes,
// all three axes are written from the boxes. From {3, 1, 0}, checking the height box gives {3, 3,
// 2}: height becomes 2, length stays 3 for its unchecked box, and the width, which has no box,
// goes from 1 to 3.
TEST_F(ItemsGridTest, RestrictionBoxesShowExactValuesAndAChangedBoxWritesTheAxes)
{
    const RestrictionCase cases[] = {
        {{3, 1, 0}, false, false, 0, {3, 1, 0}},  {{3, 3, 1}, false, false, 0, {3, 3, 1}},
        {{1, 3, 3}, false, false, 0, {1, 3, 3}},  {{0, 1, 2}, true, true, 0, {0, 1, 2}},
        {{3, 1, 0}, false, false, 10, {3, 3, 2}}, {{3, 1, 2}, true, false, 10, {3, 3, 3}},
        {{3, 1, 0}, false, false, 11, {0, 3, 0}}, {{0, 1, 2}, true, true, 11, {3, 3, 2}},
    };
    for (const RestrictionCase& c : cases) {
        SetDir(*box, c.stored);
        TGrid g;
        GridMngItems m(host, job, g);
        EXPECT_EQ(std::make_tuple(g.CheckBoxState(10, 2), g.CheckBoxState(11, 2)), std::make_tuple(c.hLoaded, c.lLoaded));
        // Switches the box to the opposite of what was loaded, so a case whose box loads checked
        // tests the unchecking.
        if (c.click) g.SetCheckBoxState(c.click, 2, !g.CheckBoxState(c.click, 2));
        m.StoreToTask();
        EXPECT_EQ(Of(*box).dir, c.after) << c.stored[0] << c.stored[1] << c.stored[2] << " click " << c.click;
    }
}

TEST_F(ItemsGridTest, AnEmptyJobGivesTheHeaderAndTheNewItemRow)
{
    job->GetItems()->clear();
    Make();
    EXPECT_EQ(grid.AllRowCount(), 3);
    mng->StoreToTask();
    EXPECT_TRUE(job->GetItems()->empty());
    // A row put in shows the job's new item, which the job takes at the store.
    EXPECT_EQ(mng->InsertRow(2, false), 2);
    EXPECT_EQ(std::make_tuple(grid.Text(3, 2), grid.Text(4, 2), grid.Text(6, 2)),
              std::make_tuple("item01", "1", "1000"));
    EXPECT_TRUE(job->GetItems()->empty());
    mng->StoreToTask();
    EXPECT_EQ(JobItems(), (std::vector<IItem*>{mng->RowObject(2)->item.get()}));
}

TEST_F(ItemsGridTest, TheJobTakesTheGridsOrderOnlyAtStoreAndSkipsRowsWithoutItem)
{
    const Ptr<Item3dImpl> bag = MakePtr<Item3dImpl>("Bag", 10, 10, 10, 1, 0, 1.0);
    job->GetItems()->push_back(Ptr<IItem>(bag));
    Make();
    // The rows Box, Crate, Bag become Bag, Box, Crate, so the box is in row 3 afterwards.
    grid.MoveRow(4, 2);
    EXPECT_EQ(JobItems(), (std::vector<IItem*>{box.get(), crate.get(), bag.get()}));
    mng->RowObject(3)->item = nullptr;  // the box's row
    mng->StoreToTask();
    // A row without an item adds nothing to the list. The box therefore leaves the job, and the
    // two others keep the order of their rows.
    EXPECT_EQ(JobItems(), (std::vector<IItem*>{bag.get(), crate.get()}));
}

// The switches travel both ways: from the algorithm to the header boxes on load, and from the
// boxes back to it on store. A change reported by another grid moves a box as well.
TEST_F(ItemsGridTest, HeaderBoxesFollowTheAlgorithmsSwitches)
{
    alg->on[kParamItemPress] = false;
    Make();
    EXPECT_FALSE(grid.CheckBoxState(12, 1));
    EXPECT_TRUE(grid.CheckBoxState(10, 1));

    grid.SetCheckBoxState(10, 1, false);
    alg->sets.clear();
    mng->StoreToTask();
    // Code 6 belongs to the press box in (12,1) and code 7 to the direction box in (10,1). The
    // store sends both, in this order, including the one that did not change.
    EXPECT_EQ(alg->sets, (std::vector<std::tuple<int, bool, int>>{{6, false, 0}, {7, false, 0}}));

    RepaintCounter counter;
    grid.AddObserver(&counter);
    // The cases build on each other: the boxes and the repaint count carry over from one to the
    // next. Codes 5 and 1 belong to no box of this grid, so they change nothing and the count
    // stays at 2.
    const std::tuple<std::uint8_t, bool, bool, bool, int> cases[] = {
        // code, state, then (12,1) and (10,1), repaints so far
        {6, true, true, false, 1},
        {7, true, true, true, 2},
        {5, false, true, true, 2},
        {1, false, true, true, 2},
    };
    for (const auto& [code, state, press, dir, repaints] : cases) {
        std::uint8_t feature = code;
        mng->OnOtherGridCheck(feature, state, 0);
        EXPECT_EQ(std::make_tuple(grid.CheckBoxState(12, 1), grid.CheckBoxState(10, 1), counter.repaints),
                  std::make_tuple(press, dir, repaints))
            << int(code);
    }
    grid.RemoveObserver(&counter);
}

TEST_F(ItemsGridTest, WithoutAlgorithmOrItemListNothingMovesButTheRowsAreCleared)
{
    job->SetAlg(Ptr<IQuadrova>());
    Make();
    ASSERT_EQ(grid.AllRowCount(), 5);
    // With no algorithm to ask, the header boxes show checked.
    EXPECT_TRUE(grid.CheckBoxState(12, 1));
    mng->StoreToTask();
    EXPECT_EQ(JobItems().size(), 2u);

    // Held by the test itself, so its records can be read whatever the job does with its own
    // pointer.
    const Ptr<RecordingAlg> other(new RecordingAlg);
    job->SetAlg(Ptr<IQuadrova>(other));
    // Without a task there is no item list. The store then stops before it reaches the algorithm,
    // so not even the switches are sent.
    job->SetTask(Ptr<ITask>());
    mng->StoreToTask();
    EXPECT_TRUE(other->sets.empty());
    // Loading still clears the two old rows, which leaves the header and the new-item row.
    mng->LoadFromTask();
    EXPECT_EQ(grid.AllRowCount(), 3);
    mng->ImportRows(MngDataTab{MngDataRow{{3, "A"}}});
    EXPECT_EQ(grid.AllRowCount(), 3);
    EXPECT_TRUE(other->sets.empty());
}

TEST_F(ItemsGridTest, ImportReplacesTheItemsInTableOrderAndFlagsWhatIsOutOfRange)
{
    Make();
    const MngDataRow sizes = {{6, "100"}, {7, "200"}, {8, "300"}, {9, "1.5"}};
    // Three copies of the same sizes; the inserts below add what differs. An insert does not
    // replace a key that is already present, so the shared columns 6 to 9 stay as they are.
    MngDataTab table(3, sizes);
    auto row = table.begin();
    row->insert({{3, "A"}, {4, "2"}, {10, "2"}});
    (++row)->insert({{3, "B"}, {4, "5000000"}, {10, "0"}, {11, "abc"}});
    (++row)->insert({{3, "C"}, {5, "#00FF00"}, {10, ""}, {11, " +1x"}, {0, "x"}, {40, "y"}});
    mng->ImportRows(table);

    ASSERT_EQ(grid.AllRowCount(), 6);
    const std::vector<IItem*> items = JobItems();
    ASSERT_EQ(items.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(items[i], static_cast<IItem*>(mng->RowObject(i + 2)->item.get()));
    const auto& a = dynamic_cast<const Item3dImpl&>(*items[0]);
    const auto& b = dynamic_cast<const Item3dImpl&>(*items[1]);
    const auto& c = dynamic_cast<const Item3dImpl&>(*items[2]);
    EXPECT_EQ(std::make_tuple(a.name_value, b.name_value, c.name_value), std::make_tuple("A", "B", "C"));
    // A row without a colour gets the default for its place in the table, counted from 0. The
    // third row brings its own.
    EXPECT_EQ(std::make_tuple(a.color_value, b.color_value, c.color_value),
              std::make_tuple(DefaultItemColor(0), DefaultItemColor(1), ULong{0x00FF00}));
    EXPECT_EQ(grid.Text(5, 3), FormatC(16, "#%06X", static_cast<unsigned>(DefaultItemColor(1))));
    EXPECT_EQ(Of(a).size, (std::array<ULong, 3>{100, 200, 300}));
    EXPECT_EQ(a.mass_value, 1.5);
    // "2" and "+1x" check, "0", "abc" and "" do not.
    EXPECT_EQ(std::make_tuple(grid.CheckBoxState(10, 2), grid.CheckBoxState(10, 3), grid.CheckBoxState(11, 3),
                              grid.CheckBoxState(10, 4), grid.CheckBoxState(11, 4)),
              std::make_tuple(true, false, false, false, true));
    // Row A checks the height box and gets 2 on that axis. Row B checks neither and gets 3 on all
    // of them.
    EXPECT_EQ(Of(a).dir, (std::array<UShort, 3>{3, 3, 2}));
    EXPECT_EQ(Of(b).dir, (std::array<UShort, 3>{3, 3, 3}));
    // The quantity stays as read and flags its row; the new item keeps its
    // own quantity rather than one the table does not hold.
    EXPECT_EQ(grid.Text(4, 3), "5000000");
    EXPECT_EQ(std::make_tuple(Incorrect(2), Incorrect(3), Incorrect(4)), std::make_tuple(0u, 1u << 4, 0u));
    EXPECT_EQ(grid.Comment(4, 3), "Max quantity of items is 1000000.");
    EXPECT_EQ(b.quantity_value, 1u);
    EXPECT_FALSE(mng->IsCorrect());
    EXPECT_EQ(grid.Text(0, 4), "");
    EXPECT_TRUE(grid.IsColumnHidden(10));
}

// The cells show what the item holds even when it is outside the limits, and flag it at once. A
// quantity of 0xFFFFFFFF is shown as the signed value -1 and so falls below the minimum, not above
// the maximum. The limit of 1000000 itself is allowed.
TEST_F(ItemsGridTest, OutOfRangeValuesFromAFileLoadFlagged)
{
    const std::tuple<ULong, std::string, std::string> cases[] = {
        {5000000, "5000000", "Max quantity of items is 1000000."},
        {0xFFFFFFFFu, "-1", "Min quantity of items is 0."},
        {1000000, "1000000", ""},
    };
    for (const auto& [quantity, text, comment] : cases) {
        box->quantity_value = quantity;
        TGrid g;
        GridMngItems m(host, job, g);
        EXPECT_EQ(g.Text(4, 2), text);
        EXPECT_EQ(m.RowObject(2)->incorrect, comment.empty() ? 0u : 1u << 4) << text;
        EXPECT_EQ(g.Comment(4, 2), comment);
        EXPECT_EQ(m.IsCorrect(), comment.empty());
    }
}

// Goes through one cell after another in the same row. Each case must set the bit of its own
// column and no other, and must leave neither bit nor comment behind once the old text is back.
// Column 12, for example, gives 1 << 12, or 4096.
TEST_F(ItemsGridTest, ACheckSetsExactlyItsColumnsBitAndAlarm)
{
    Make();
    // On a press, -1 is accepted as the mark for no limit, so "-1/0" passes while -2 and -5 fail
    // against the minimum of 0.
    const std::tuple<int, std::string, std::string> cases[] = {
        {4, "-5", "Min quantity of items is 0."},
        {7, "0", "Min width of item is 1."},
        {9, "200000000", "Max mass of item is 100000000."},
        {13, "-2", "Min press value of item is 0."},
        {13, "", ""},
        // Each face of a press is checked as one value is.
        {12, "800 / -5", "Min press value of item is 0."},
        {12, "200000000 / 5", "Max press value of item is 100000000."},
        {12, "8 / x", "Cant set value 'x' for this cell by reason:\nCell does not contain a float value"},
        {12, "1 / 2 / 3", "Cant set value '1 / 2 / 3' for this cell by reason:\nCell holds more than two values"},
        {12, "/ 50", ""},
        {12, "-1/0", ""},
        {6, "1", ""},
    };
    for (const auto& [col, text, comment] : cases) {
        const std::string before = grid.Text(col, 2);
        grid.SetText(col, 2, text);
        mng->UpdateCell(col, 2, true);
        EXPECT_EQ(Incorrect(2), comment.empty() ? 0u : 1u << col) << col << " " << text;
        EXPECT_EQ(grid.Comment(col, 2), comment);
        grid.SetText(col, 2, before);
        // The row update judges the restored text again, which clears the flag and the comment
        // before the next case starts.
        mng->UpdateRow(2);
        EXPECT_EQ(Incorrect(2), 0u);
        EXPECT_FALSE(grid.HasComment(col, 2));
    }
    // A text that is no number says so.
    grid.SetText(6, 2, "abc");
    mng->UpdateCell(6, 2, true);
    EXPECT_EQ(Incorrect(2), 1u << 6);
    EXPECT_TRUE(grid.HasComment(6, 2));
}

// The faces of an axis as the press cell shows them, and what a store of
// the shown or a typed text leaves on them.
TEST_F(ItemsGridTest, APressCellShowsBothFacesOfItsAxisAndStoresWhatItShows)
{
    struct LoadCase {
        double low, high;
        const char* shown;
    };
    const LoadCase loads[] = {
        {100, 200, "100.000 / 200.000"}, {70, 70, "70.000"}, {-1, 50, "/ 50.000"}, {50, -1, "50.000 /"},
        {-1, -1, ""},                    {0, 50, "0.000 / 50.000"},
        // A negative press is no limit, however it is stored, and a store of
        // the cell as loaded keeps it.
        {-5, -1, ""},
    };
    for (const LoadCase& c : loads) {
        SCOPED_TRACE(c.shown);
        box->press_value[2] = c.low;
        box->press_value[3] = c.high;
        TGrid g;
        GridMngItems m(host, job, g);
        EXPECT_EQ(g.Text(13, 2), c.shown);
        EXPECT_EQ(m.RowObject(2)->incorrect, 0u);
        m.StoreToTask();
        EXPECT_EQ(std::make_pair(box->press_value[2], box->press_value[3]), std::make_pair(c.low, c.high));
    }

    struct StoreCase {
        const char* typed;
        const char* shown;
        double low, high;
    };
    // The faces start at 100 and 200; a cell that fails its check leaves them.
    const StoreCase stores[] = {
        {"800", "800.000", 800, 800},
        {"800 / 50", "800.000 / 50.000", 800, 50},
        {" 7/8 ", "7.000 / 8.000", 7, 8},
        {"800 / 800", "800.000 / 800.000", 800, 800},
        {"/ 50", "/ 50.000", -1, 50},
        {"800 /", "800.000 /", 800, -1},
        {"-1 / 5", "-1.000 / 5.000", -1, 5},
        {"", "", -1, -1},
        {"/", "/", -1, -1},
        {"800 / -5", "800.000 / -5.000", 100, 200},
        {"1 / 2 / 3", "1 / 2 / 3", 100, 200},
        {"8 / x", "8 / x", 100, 200},
        {"0.0001 / 5", "0.0001 / 5", 0.0001, 5},
    };
    for (const StoreCase& c : stores) {
        SCOPED_TRACE(c.typed);
        box->press_value[2] = 100;
        box->press_value[3] = 200;
        TGrid g;
        GridMngItems m(host, job, g);
        g.SetText(13, 2, c.typed);
        // The update comes before the store, as after an edit: it rewrites the text and sets or
        // clears the flag that the store goes by.
        m.UpdateCell(13, 2, true);
        EXPECT_EQ(g.Text(13, 2), c.shown);
        m.StoreToTask();
        EXPECT_EQ(std::make_pair(box->press_value[2], box->press_value[3]), std::make_pair(c.low, c.high));
        // The presses of the other two axes must come through every case unchanged.
        EXPECT_EQ(std::make_tuple(box->press_value[0], box->press_value[1], box->press_value[4], box->press_value[5]),
                  std::make_tuple(100.0, 200.0, 50.0, -1.0));
    }
}

}  // namespace
