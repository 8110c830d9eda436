// The items grid as the user works it: the new-item row, row operations and
// their undo, activity and editors, links, hints, keys and the caption.
#include "app/grids/gmng_items.h"

#include "app/grids/grid_texts.h"
#include "app/platform/action.h"
#include "app/platform/grid/grid_driver.h"
#include "core/format.h"
#include "model/item_elem.h"
#include "model/item_impl.h"
#include "model/item_type.h"
#include "support/grid_fakes.h"
#include "support/grid_routing.h"

#include <gtest/gtest.h>
#include <array>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace KESL;
using namespace KESL::Q6D;

// The grid's key codes, held in the 16-bit type that the key field of the row-operation cases
// uses.
constexpr std::uint16_t kLeft = kKeyLeft;
constexpr std::uint16_t kUp = kKeyUp;
constexpr std::uint16_t kRight = kKeyRight;
constexpr std::uint16_t kDown = kKeyDown;

// The main window's colour selector: the edit ends with the colour chosen.
class ColourHost : public FakeGridHost {
public:
    struct Link : TGridEditLink {
        // Stands in for a colour window: a test sets chosen first, and when the edit ends the grid
        // is handed it as six upper-case hex digits, so 0xAB0000 becomes "#AB0000".
        void GetEditorValue(TGrid&, std::string& value) override
        {
            value = FormatC(16, "#%06X", static_cast<unsigned>(chosen));
        }
        std::uint32_t chosen = 0;
    };
    // Hands out the address of a member, so the host keeps ownership and a test can compare the
    // grid's active link with &host.link.
    TGridEditLink* ColourEditLink() override { return &link; }
    Link link;
};

using Fields = std::tuple<std::string, ULong, ULong, std::array<ULong, 3>, double, std::array<UShort, 3>,
                          std::array<double, 6>>;

// Copies an item's values into a tuple, so two states compare with one ==, the doubles exactly.
// The reference cast throws std::bad_cast for an item that is not an Item3dImpl, so items built on
// a shared type must not come here. The face pressures sit at index 6, which a test reads with
// std::get<6>.
Fields FieldsOf(const IItem& entry)
{
    const auto& item = dynamic_cast<const Item3dImpl&>(entry);
    std::array<ULong, 3> size{};
    std::array<UShort, 3> dir{};
    std::array<double, 6> press{};
    for (int a = 0; a < 3; ++a) size[a] = item.size_value[a];
    for (int a = 0; a < 3; ++a) dir[a] = item.dir_restrict_value[a];
    for (int s = 0; s < 6; ++s) press[s] = item.press_value[s];
    return {item.name_value, item.quantity_value, item.color_value, size, item.mass_value, dir, press};
}

// Builds an item that carries its own data, 1200 x 800 x 600 in size. With fixed set, the third
// axis gets direction value 2 and the other two stay kDirAny; otherwise all three are kDirAny.
Ptr<Item3dImpl> SelfTyped(const std::string& name, ULong quantity, ULong colour, double mass, bool fixed,
                          double press)
{
    auto item = MakePtr<Item3dImpl>(name, 1200, 800, 600, quantity, colour, mass);
    for (int a = 0; a < 3; ++a) item->dir_restrict_value[a] = kDirAny;
    if (fixed) item->dir_restrict_value[2] = 2;
    // The pressure goes to the first two faces, which column 12 shows together. The other four get
    // -1, which the grid shows as an empty cell.
    for (int s = 0; s < 6; ++s) item->press_value[s] = s < 2 ? press : -1.0;
    return item;
}

// Puts three self-typed items into a job before any manager exists. Each test then calls Make,
// works the grid through the driver or the actions, and looks at the grid, the host's records or,
// after StoreToTask, the job. Rows 0 and 1 are headers, so Box, Bag and Drum are rows 2, 3 and 4
// and the new-item row is 5.
struct ItemsEditTest : ::testing::Test {
    ItemsEditTest()
    {
        // The language list is a member because the grid texts are given its address; it has to
        // last until the destructor takes that address back.
        langs.emplace_back("en");
        SetGridTextLanguages(&langs);
        RegisterGridTexts();
        // Act looks actions up by name in host.actions, so every name a test uses has to be
        // registered here.
        for (const char* action : {"actAdvItem", "actNewItem", "actDelItem", "actClearItems", "actDefItems",
                                   "actCloneItem", "actNewItmGroup0", "actNewItmGroup1", "actNewItmGroup2"})
            new TAction(&host.actions, action, "Items");
        job->GetItems()->push_back(Ptr<IItem>(SelfTyped("Box", 5, 0x123456, 2.5, true, 100)));
        job->GetItems()->push_back(Ptr<IItem>(SelfTyped("Bag", 2, 0x00FF00, 1.25, false, -1)));
        job->GetItems()->push_back(Ptr<IItem>(SelfTyped("Drum", 7, 0x0000FF, 10, false, 40)));
    }
    // The routing was built on the manager, so it goes first. Both are gone before the language
    // pointer is cleared, and that happens before langs itself is destroyed.
    ~ItemsEditTest() override
    {
        routing.reset();
        mng.reset();
        SetGridTextLanguages(nullptr);
    }

    // Builds the manager over the job as it stands, so tests that change the starting items do so
    // before this call. A test that calls it again resets routing and mng first: plain assignment
    // would construct the new manager while the old one still holds the same grid and host.
    GridMngItems& Make()
    {
        mng = std::make_unique<GridMngItems>(host, job, grid, &panel);
        routing = std::make_unique<GridMngRouting>(*mng, host);
        return *mng;
    }
    // The row index of the new-item row. With three items there are two header rows, three data
    // rows and this one, six in all, so the result is 5. It moves with every insert and delete, so
    // ask again after each.
    int Last() const { return grid.AllRowCount() - 1; }
    // Reads the name column of the data rows from the grid, not from the job, so edits not yet
    // stored are included. The new-item row is left out.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (int row = 2; row < Last(); ++row) names.push_back(grid.Text(3, row));
        return names;
    }
    // Reads the job, not the grid: call StoreToTask first if edits made in the grid should count.
    std::vector<Fields> JobFields() const
    {
        std::vector<Fields> fields;
        for (const Ptr<IItem>& item : *job->GetItems()) fields.push_back(FieldsOf(*item));
        return fields;
    }
    void Act(const char* action) { mng->DoAction(host.actions.Find(action)); }
    // What a repaint asks of every cell.
    void Paint()
    {
        // The colours are thrown away; the call matters for its side effect. Check boxes of
        // inactive cells are removed, and those of active cells restored, while the cells are
        // asked for their colours.
        for (int row = 0; row < grid.AllRowCount(); ++row) {
            for (int col = 0; col < grid.AllColCount(); ++col) {
                TGridBrush brush;
                TGridFont font;
                grid.CellColours(col, row, TGridDrawState{}, brush, font);
            }
        }
    }

    LangMulti langs;
    ColourHost host;
    FakeGridPanel panel;
    TGrid grid;
    // Bound to grid, so it must be declared after it.
    TGridDriver driver{grid};
    Ptr<Objective> job{new Objective};
    std::unique_ptr<GridMngItems> mng;
    std::unique_ptr<GridMngRouting> routing;
};

TEST_F(ItemsEditTest, TypingIntoTheNewItemRowMakesOneItemThatOneUndoRemoves)
{
    Make();
    ASSERT_EQ(Last(), 5);
    EXPECT_EQ(grid.Text(0, 5), "<i><b>new</b></i>");
    EXPECT_EQ(grid.SpanCols(0, 5), 3);
    // Whatever building the manager recorded is dropped, so the later check sees the marks of the
    // edit alone.
    host.modified.clear();

    driver.Edit(3, 5, "Crate");
    EXPECT_EQ(grid.Text(3, 5), "Crate");
    ASSERT_EQ(Last(), 6);
    ASSERT_NE(mng->RowObject(5), nullptr);
    // The typed name lives in the grid until the store: the new item still has the name the job
    // gave it, and becomes "Crate" only after StoreToTask.
    EXPECT_EQ(mng->RowObject(5)->item->GetName(), "item01");
    EXPECT_EQ(mng->RowObject(6), nullptr);
    // The old new-item row is data row 4 now, the new last row the new-item row.
    EXPECT_EQ(grid.Text(1, 5), "<img src=\"idx:0\"/> <b>4</b>");
    EXPECT_TRUE(grid.IsHtml(1, 5));
    EXPECT_EQ(grid.Text(2, 5), "<a href=\"down\"><img src=\"idx:50\"/></a> <a href=\"up\"><img src=\"idx:51\"/></a>");
    EXPECT_EQ(grid.SpanCols(0, 5), 1);
    EXPECT_EQ(grid.SpanCols(0, 6), 3);
    EXPECT_EQ(grid.Text(0, 6), "<i><b>new</b></i>");
    EXPECT_TRUE(grid.HasCheckBox(10, 6));
    EXPECT_EQ(host.modified, std::vector<std::uint8_t>{3});
    // Making the row and typing its name count as one step, so a single undo takes away both.
    EXPECT_EQ(host.undoRedo.Count(), 1);

    mng->StoreToTask();
    ASSERT_EQ(job->GetItems()->size(), 4u);
    EXPECT_EQ(job->GetItems()->back()->GetName(), "Crate");

    // The undo works on the grid even though the row has already been stored in the job.
    EXPECT_EQ(host.undoRedo.Undo(1), 1);
    EXPECT_EQ(Last(), 5);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Box", "Bag", "Drum"}));
    EXPECT_EQ(grid.Text(3, 5), "");
    EXPECT_EQ(grid.Text(0, 5), "<i><b>new</b></i>");
}

TEST_F(ItemsEditTest, ItemsImportedWithoutColoursAndTypedAfterAllGetColoursOfTheirOwn)
{
    Make();
    MngDataTab table;
    // Each imported row maps column numbers to text, here 3 for the name and 4 for the quantity.
    // Column 5, the colour, is left out so that the import has to choose one.
    for (const char* name : {"A", "B", "C", "D", "E"}) table.push_back(MngDataRow{{3, name}, {4, "1"}});
    // One imported row brings its colour, the second default one.
    table.back()[5] = FormatC(16, "#%06X", static_cast<unsigned>(DefaultItemColor(1)));
    mng->ImportRows(table);
    // Reading a part starts the job's own count of colours again.
    job->AfterRead();
    // Last() is evaluated again on each pass, because every edit turns the new-item row into a
    // data row and adds a fresh one below.
    for (const char* name : {"F", "G", "H"}) driver.Edit(3, Last(), name);
    Act("actNewItem");
    // A row typed after the store knows only the table.
    mng->StoreToTask();
    // With the job emptied, it can no longer tell which colours are taken, so the next row must
    // avoid those shown in the table.
    job->GetItems()->clear();
    driver.Edit(4, Last(), "2");

    std::set<std::string> shown;
    for (int row = 2; row < Last(); ++row) shown.insert(grid.Text(5, row));
    // Ten rows: five imported, F, G and H, the row of the action and the one typed last. The
    // import replaced Box, Bag and Drum, so they add no colours.
    EXPECT_EQ(shown.size(), 10u);
    EXPECT_EQ(shown.count("#FFFFFF"), 0u);
    mng->StoreToTask();
    std::set<ULong> stored;
    for (const Ptr<IItem>& item : *job->GetItems()) stored.insert(item->GetColor());
    EXPECT_EQ(stored.size(), 10u);
    // The rows without a colour walk the default colours, passing the one
    // the table brought.
    EXPECT_EQ(grid.Text(5, 2), FormatC(16, "#%06X", static_cast<unsigned>(DefaultItemColor(0))));
    EXPECT_EQ(grid.Text(5, 3), FormatC(16, "#%06X", static_cast<unsigned>(DefaultItemColor(2))));
}

TEST_F(ItemsEditTest, LeavingTheNewItemRowEmptyOrWhiteMakesNothing)
{
    Make();
    // Empty name, then the colour editor choosing white.
    driver.Edit(3, 5, "");
    // White counts as no colour chosen, so ending the editor on it leaves the new-item row without
    // an object, a modified mark or an undo step.
    host.link.chosen = 0xFFFFFF;
    EXPECT_EQ(driver.BeginEdit(5, 5), edCustom);
    driver.EndEdit();
    EXPECT_EQ(Last(), 5);
    EXPECT_EQ(mng->RowObject(5), nullptr);
    EXPECT_TRUE(host.modified.empty());
    EXPECT_EQ(host.undoRedo.Count(), 0);

    // Another colour makes the item, its colour kept for the store.
    host.link.chosen = 0xAB0000;
    driver.BeginEdit(5, 5);
    driver.EndEdit();
    ASSERT_EQ(Last(), 6);
    EXPECT_EQ(grid.Text(5, 5), "#AB0000");
    mng->StoreToTask();
    EXPECT_EQ(job->GetItems()->back()->GetColor(), 0xAB0000u);
}

// Each operation is one step that undoes and redoes; every one marks the
// items part modified, clearing too.
TEST_F(ItemsEditTest, RowOperationsAreOneUndoStepEach)
{
    using Names_ = std::vector<std::string>;
    struct Case {
        const char* what;
        int row;  // selected before, -1 for none
        // Null for the moves, which are made by pressing key together with Shift.
        const char* action;
        std::uint16_t key;
        Names_ after;
    };
    // Rows are grid rows, so 3 is Bag. New and cloned items go in above the selected row: cloning
    // Bag gives "Bag (1)" in row 3 and pushes Bag to row 4. With nothing selected a new item goes
    // to the end.
    const Case cases[] = {
        {"new at a row", 3, "actNewItem", 0, {"Box", "item", "Bag", "Drum"}},
        {"new at the end", -1, "actNewItem", 0, {"Box", "Bag", "Drum", "item"}},
        {"clone", 3, "actCloneItem", 0, {"Box", "Bag (1)", "Bag", "Drum"}},
        {"delete", 3, "actDelItem", 0, {"Box", "Drum"}},
        {"clear", 3, "actClearItems", 0, {}},
        {"move up", 3, nullptr, kUp, {"Bag", "Box", "Drum"}},
        {"move down", 3, nullptr, kDown, {"Box", "Drum", "Bag"}},
    };
    // New items are named by the job's counter, which every insert moves on.
    const auto names = [this] {
        // Cuts a name such as "item01" down to "item", so the expected lists do not depend on how
        // many inserts earlier cases made.
        Names_ shown = Names();
        for (std::string& name : shown) {
            if (name.rfind("item", 0) == 0) name = "item";
        }
        return shown;
    };
    // No case stores to the job, so each Make shows Box, Bag and Drum again, whatever the case
    // before did to the grid.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Steps recorded through the previous manager must not be counted or undone in this case.
        host.undoRedo.Clear();
        Make();
        if (c.row >= 0) grid.SetCurrentCell(4, c.row);
        // Cleared after the selection is set, so the single mark expected below comes from the
        // operation itself.
        host.modified.clear();
        const Names_ before = names();
        if (c.action)
            Act(c.action);
        else
            EXPECT_TRUE(driver.PressKey(c.key, ssShift));
        EXPECT_EQ(names(), c.after);
        EXPECT_EQ(host.modified, std::vector<std::uint8_t>{3});
        EXPECT_EQ(host.undoRedo.Count(), 1);
        EXPECT_EQ(host.undoRedo.Undo(1), 1);
        EXPECT_EQ(names(), before);
        EXPECT_EQ(host.undoRedo.Redo(1), 1);
        EXPECT_EQ(names(), c.after);
        EXPECT_EQ(grid.Text(0, Last()), "<i><b>new</b></i>");
        // Taken down in this order, routing before the manager it refers to, so that the next Make
        // starts with neither.
        routing.reset();
        mng.reset();
    }
}

TEST_F(ItemsEditTest, MovesStayAmongPlainRowsOrInsideOneOpenGroup)
{
    // Rows 2 Box, 3 Bag, 4 Drum, 5 and 6 two more; a group over 4..6 (node
    // row 4 and its two members).
    job->GetItems()->push_back(Ptr<IItem>(SelfTyped("Can", 1, 0, 1, false, -1)));
    job->GetItems()->push_back(Ptr<IItem>(SelfTyped("Jar", 1, 0, 1, false, -1)));
    job->GetItems()->push_back(Ptr<IItem>(SelfTyped("Urn", 1, 0, 1, false, -1)));
    struct Case {
        int row;
        bool up;
        bool moves;
    };
    const Case cases[] = {
        {2, true, false},   // first data row
        {3, false, false},  // plain row onto the group row
        {5, true, false},   // first member onto its group row
        {5, false, true},   // within the group
        {6, true, true},    {6, false, false},  // last member onto a plain row
        {7, true, false},   // plain row into the group
        {7, false, false},  // last plain row
        {4, false, false},  // the group row itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << (c.up ? " up" : " down"));
        host.undoRedo.Clear();
        Make();
        // The group is made after Make, on the filled grid, and before the names are noted, so
        // that a difference in names can come only from the move.
        grid.AddNode(4, 3);
        const std::vector<std::string> before = Names();
        grid.SetCurrentCell(3, c.row);
        driver.PressKey(c.up ? kUp : kDown, ssShift);
        // A refused move must leave no trace: the same order of names and no undo step, so the
        // user never undoes something that did not happen.
        EXPECT_EQ(Names() != before, c.moves);
        EXPECT_EQ(host.undoRedo.Count(), c.moves ? 1 : 0);
        if (c.moves) {
            // The selection follows the moved row, so repeated key presses carry the same item
            // further.
            EXPECT_EQ(grid.CurrentRow(), c.up ? c.row - 1 : c.row + 1);
        }
        routing.reset();
        mng.reset();
    }
    // A contracted group hides its members: the row below does not go in.
    Make();
    grid.AddNode(4, 3);
    grid.ContractNode(4);
    // The call returns 6 although Urn is still in row 7, so the text of the row, not the returned
    // number, shows that nothing moved.
    EXPECT_EQ(mng->DoMoveRow(7, true, 0), 6);
    EXPECT_EQ(grid.Text(3, 7), "Urn");
}

TEST_F(ItemsEditTest, DeletedItemLeavesTheJobOnlyWithTheStore)
{
    Make();
    // Holding a pointer of our own keeps Bag alive after the job lets go of it, so its address
    // cannot be reused by another item and the comparison below stays meaningful.
    Ptr<IItem> bag = *std::next(job->GetItems()->begin());
    grid.SetCurrentCell(3, 3);
    Act("actDelItem");
    // Deleting takes the row out of the grid alone; the job still has all three items until the
    // store.
    EXPECT_EQ(job->GetItems()->size(), 3u);
    mng->StoreToTask();
    ASSERT_EQ(job->GetItems()->size(), 2u);
    for (const Ptr<IItem>& item : *job->GetItems()) EXPECT_NE(item.get(), bag.get());
    // The new-item row is never deleted.
    grid.SetCurrentCell(3, Last());
    bool allow = true;
    mng->OnCanDeleteRow(Last(), allow, 1);
    EXPECT_FALSE(allow);
    EXPECT_EQ(Names().size(), 2u);
}

TEST_F(ItemsEditTest, UndoingAScriptGivesBackTheStartingItems)
{
    const std::vector<Fields> start = JobFields();
    Make();
    grid.SetCurrentCell(4, 3);
    // The new item takes row 3, above Bag, and is renamed Fresh there. Cloning Box then puts "Box
    // (1)" in row 2, so row 4 is Fresh when its box is clicked and it is moved below Bag. The
    // delete removes the clone, and the quantity 12 goes to Box.
    Act("actNewItem");
    driver.Edit(3, 3, "Fresh");
    Act("actAdvItem");
    grid.SetCurrentCell(4, 2);
    Act("actCloneItem");
    driver.Edit(9, 2, "9.5");
    driver.ClickCheckBox(10, 4);
    grid.SetCurrentCell(4, 4);
    driver.PressKey(kDown, ssShift);
    grid.SetCurrentCell(4, 2);
    Act("actDelItem");
    driver.Edit(4, 2, "12");
    driver.Edit(3, Last(), "Typed");
    Act("actClearItems");
    const int steps = host.undoRedo.Count();
    // Each action, edit, box click and move is one step, the advanced-columns switch included.
    // Typing into the new-item row is one as well, and selecting a cell is none.
    EXPECT_EQ(steps, 11);
    EXPECT_EQ(host.undoRedo.Undo(steps), steps);
    mng->StoreToTask();
    // Comparing all fields after a store also catches values that undo might lose without a
    // visible sign, such as directions and the pressure of a single face.
    EXPECT_EQ(JobFields(), start);
}

// The faces of one axis bear differently: the cell shows both, and an edit
// writes only what the user typed and saw.
TEST_F(ItemsEditTest, APressPerFaceShowsBothFacesAndEditsKeepWhatWasTyped)
{
    auto& box = dynamic_cast<Item3dImpl&>(*job->GetItems()->front());
    box.press_value[0] = 900;
    box.press_value[1] = 50;
    Make();
    Act("actAdvItem");
    // Stores the grid first, then fetches the front item from the job again and returns its first
    // two face pressures, the pair behind column 12.
    const auto lengthFaces = [&] {
        mng->StoreToTask();
        const auto& stored = dynamic_cast<const Item3dImpl&>(*job->GetItems()->front());
        return std::make_pair(stored.press_value[0], stored.press_value[1]);
    };
    // The faces differ, so both are shown. Column 13 covers two faces that hold -1 and stays
    // empty.
    EXPECT_EQ(grid.Text(12, 2), "900.000 / 50.000");
    EXPECT_EQ(grid.Text(13, 2), "");
    EXPECT_EQ(lengthFaces(), std::make_pair(900.0, 50.0));

    // One value is both faces; two are one each.
    driver.Edit(12, 2, "800");
    EXPECT_EQ(grid.Text(12, 2), "800.000");
    EXPECT_EQ(lengthFaces(), std::make_pair(800.0, 800.0));
    driver.Edit(12, 2, "800 / 50");
    EXPECT_EQ(grid.Text(12, 2), "800.000 / 50.000");
    EXPECT_EQ(mng->RowObject(2)->incorrect, 0u);
    EXPECT_EQ(lengthFaces(), std::make_pair(800.0, 50.0));
    // The other axes' faces were never touched.
    EXPECT_EQ(std::get<6>(FieldsOf(*job->GetItems()->front())), (std::array<double, 6>{800, 50, -1, -1, -1, -1}));

    // A value out of range flags the cell and leaves both faces.
    driver.Edit(12, 2, "700 / -5");
    // The flag's bit number is the column number, so column 12 sets 1u << 12.
    EXPECT_EQ(mng->RowObject(2)->incorrect, 1u << 12);
    EXPECT_EQ(grid.Comment(12, 2), "Min press value of item is 0.");
    // The edit is refused as a whole: 700 would do on its own, but -5 would not, so neither face
    // changes.
    EXPECT_EQ(lengthFaces(), std::make_pair(800.0, 50.0));

    // The refused edit is a step too. Two undos take back "700 / -5" and "800 / 50", which leaves
    // the single 800 for both faces and clears the flag.
    EXPECT_EQ(host.undoRedo.Undo(2), 2);
    EXPECT_EQ(grid.Text(12, 2), "800.000");
    EXPECT_EQ(mng->RowObject(2)->incorrect, 0u);
    EXPECT_EQ(lengthFaces(), std::make_pair(800.0, 800.0));
    EXPECT_EQ(host.undoRedo.Undo(1), 1);
    EXPECT_EQ(grid.Text(12, 2), "900.000 / 50.000");
    EXPECT_EQ(lengthFaces(), std::make_pair(900.0, 50.0));
    EXPECT_EQ(host.undoRedo.Redo(2), 2);
    EXPECT_EQ(grid.Text(12, 2), "800.000 / 50.000");
    EXPECT_EQ(lengthFaces(), std::make_pair(800.0, 50.0));
}

TEST_F(ItemsEditTest, ActivityAndEditorsOfTheCells)
{
    // An item built on a shared type lets the user edit just name, quantity and colour in its row;
    // columns 6 to 14 are inactive there.
    auto type = MakePtr<ItemType>("Shared", 500, 400, 300, 7.0);
    job->GetItems()->push_back(Ptr<IItem>(MakePtr<Item3dElem>("Elem", Ptr<IItemType>(type), 3, 0xAA0000, 0.0)));
    Make();
    Act("actAdvItem");
    const int elem = 5;
    // Columns 3 to 14 of a self-typed row.
    const std::vector<TEditorType> plain = {edNormal, edNormal, edCustom, edPositiveNumeric, edPositiveNumeric,
                                            edPositiveNumeric, edFloat, edNone, edNone, edFloat, edFloat, edFloat};
    for (int col = 3; col < 15; ++col) {
        SCOPED_TRACE(col);
        // The expected editors start at column 3, hence the offset: column 5 reads plain[2], the
        // colour editor.
        EXPECT_EQ(driver.BeginEdit(col, 2), plain[col - 3]);
        EXPECT_EQ(driver.BeginEdit(col, elem), col <= 5 ? plain[col - 3] : edNone);
        EXPECT_EQ(mng->IsCellActive(col, elem), col <= 5);
        driver.CancelEdit();
    }
    // Boxes are put in or taken out during a repaint, so one is needed before asking which cells
    // have them.
    Paint();
    EXPECT_FALSE(grid.HasCheckBox(10, elem));
    EXPECT_FALSE(grid.HasCheckBox(11, elem));
    TGridBrush brush;
    TGridFont font;
    grid.CellColours(7, elem, TGridDrawState{}, brush, font);
    EXPECT_TRUE(font.italic);
    EXPECT_EQ(brush.colour, 0xDDDDDDu);

    // The colour editor starts from the cell's colour in the window's order.
    EXPECT_EQ(driver.BeginEdit(5, 2), edCustom);
    EXPECT_EQ(grid.EditLink(), &host.link);
    // The window wants the colour's outer bytes swapped: Box's 0x123456 is handed over as
    // 0x563412.
    EXPECT_EQ(host.selectorColour, 0x563412u);
    driver.CancelEdit();

    // The pressure box switches its columns off in every row and tells the
    // other grids.
    driver.ClickCheckBox(12, 1);
    EXPECT_EQ(host.features, std::vector<std::uint8_t>{6});
    for (int row : {2, 3, 4}) {
        for (int col = 12; col < 15; ++col) {
            EXPECT_FALSE(mng->IsCellActive(col, row));
            EXPECT_EQ(driver.BeginEdit(col, row), edNone);
        }
        EXPECT_TRUE(mng->IsCellActive(9, row));
    }
    // The direction box: the boxes go at the next repaint and come back
    // with their states.
    ASSERT_TRUE(grid.CheckBoxState(10, 2));
    driver.ClickCheckBox(10, 1);
    EXPECT_FALSE(mng->IsCellActive(11, 3));
    // The cell is inactive at once, but its box stays until the next repaint removes it.
    EXPECT_TRUE(grid.HasCheckBox(10, 2));
    Paint();
    for (int row : {2, 3, 4}) EXPECT_FALSE(grid.HasCheckBox(10, row) || grid.HasCheckBox(11, row));
    driver.ClickCheckBox(10, 1);
    Paint();
    // The states must come back as they were: checked for Box, whose third axis is fixed, and
    // unchecked in column 11 for Bag, which has no fixed axis.
    EXPECT_TRUE(grid.HasCheckBox(10, 2) && grid.CheckBoxState(10, 2));
    EXPECT_TRUE(grid.HasCheckBox(11, 3) && !grid.CheckBoxState(11, 3));
}

TEST_F(ItemsEditTest, CloneKeepsTheStateOfBoxesASwitchedOffColumnRemoved)
{
    Make();
    driver.ClickCheckBox(10, 1);
    // Without the repaint the boxes would still be in the cells, and the clone could simply copy
    // them.
    Paint();
    ASSERT_FALSE(grid.HasCheckBox(10, 2));
    grid.SetCurrentCell(4, 2);
    Act("actCloneItem");
    mng->StoreToTask();
    ASSERT_EQ(job->GetItems()->size(), 4u);
    EXPECT_EQ(job->GetItems()->front()->GetName(), "Box (1)");
    // The clone is inserted above Box and so is the front item. It has Box's direction value 2
    // although no box was in the cell to read it from.
    EXPECT_EQ(dynamic_cast<Item3dImpl&>(*job->GetItems()->front()).dir_restrict_value[2], 2);
    driver.ClickCheckBox(10, 1);
    Paint();
    EXPECT_TRUE(grid.CheckBoxState(10, 2));
}

TEST_F(ItemsEditTest, AlarmLinksLeadToTheFlaggedCell)
{
    Make();
    // Setting the text directly skips the check an edit makes, so UpdateCell has to run for the
    // value to be judged out of range and the row header to get its alarm link.
    grid.SetText(13, 4, "200000000");
    mng->UpdateCell(13, 4, true);
    EXPECT_EQ(grid.Text(1, 4), "<img src=\"idx:0\"/> <b>3</b><a href=\"alarm\"><img src=\"idx:53\"/></a>");
    ASSERT_FALSE(mng->IsAdvanced());
    EXPECT_FALSE(driver.ClickAnchor(1, 4, "alarm"));
    // Column 13 is among the advanced columns, so following the link must show them first and keep
    // the action's check mark in step.
    EXPECT_TRUE(mng->IsAdvanced());
    EXPECT_TRUE(host.actions.Find("actAdvItem")->Checked());
    EXPECT_EQ(std::make_pair(grid.CurrentCol(), grid.CurrentRow()), std::make_pair(13, 4));

    // Moves the selection away, so that arriving at the flagged cell again can be credited to the
    // panel's link.
    grid.SetCurrentCell(3, 2);
    std::string alarm = "alarm";
    mng->OnPanelAnchorClick(alarm);
    EXPECT_EQ(std::make_pair(grid.CurrentCol(), grid.CurrentRow()), std::make_pair(13, 4));

    // The move links of the row header.
    driver.ClickAnchor(2, 3, "up");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Bag", "Box", "Drum"}));
}

TEST_F(ItemsEditTest, HintsOfTheLinks)
{
    Make();
    const std::vector<std::tuple<int, std::string, std::string>> cases = {
        {1, "alarm", GetHintText(10)},        {5, "alarm", GetHintText(11)},
        {4, "alarm", ""},                     {2, "up", GetHintText(13)},
        {2, "down", GetHintText(14)},         {2, "add_in_group", GetHintText(15)},
        {2, "clear_group", GetHintText(16)},  {2, "other", "other"},
    };
    // The hint depends on the column as well as the anchor: "alarm" has one text in column 1,
    // another in column 5 and none in column 4. An anchor that column 2 does not know comes back
    // unchanged.
    for (const auto& [col, anchor, hint] : cases) EXPECT_EQ(driver.HoverAnchor(col, 2, anchor), hint) << anchor;
    EXPECT_EQ(GetHintText(13), "Move row up");
    std::string panelAnchor = "alarm";
    // The string is passed by reference and goes both ways: the anchor's name in, the hint's text
    // out.
    mng->OnPanelAnchorHint(panelAnchor);
    EXPECT_EQ(panelAnchor, GetHintText(12));
}

TEST_F(ItemsEditTest, CaptionSumsTheCorrectRows)
{
    job->GetItems()->clear();
    Make();
    EXPECT_EQ(panel.caption,
              "<img src=\"idx:1\"> <b>Items</b> (items: 0, types: 0, volume: 0 mm^3, mass: 0 g)");
    for (int i = 0; i < 2; ++i) {
        Act("actNewItem");
        // Direct cell changes do not go through an edit, so the caption is recomputed by hand
        // below. Two rows of 3 pieces at 2.5 kg give 6 items and 15 kg; the 6 m^3 mean that a new
        // item starts at 1 m^3.
        grid.SetText(4, 2 + i, "3");
        grid.SetText(9, 2 + i, "2.5");
    }
    mng->UpdateCaption();
    EXPECT_EQ(panel.caption,
              "<img src=\"idx:1\"> <b>Items</b> (items: 6, types: 2, volume: 6 m^3, mass: 15 kg)");
    EXPECT_EQ(mng->GetTotalQuantity(), 6u);

    const std::string alarmed = "<a href=\"alarm\"><img src=\"idx:53\"/></a><img src=\"idx:1\"> ";
    // A flagged row, and one whose size is no number, are left out.
    for (const auto& [col, text] : {std::pair{4, "1000001"}, std::pair{6, "abc"}}) {
        SCOPED_TRACE(text);
        grid.SetText(col, 3, text);
        if (col == 4) mng->UpdateCell(col, 3, true);
        EXPECT_NO_THROW(mng->UpdateCaption());
        EXPECT_EQ(panel.caption.rfind(alarmed + "<b>Items</b> (items: 3, types: 1, volume: 3 m^3, mass: ", 0), 0u)
            << panel.caption;
        grid.SetText(4, 3, "3");
        mng->UpdateCell(4, 3, true);
    }
    // Wide sums: the total stops at the largest count.
    grid.SetText(4, 2, "2000000000");
    grid.SetText(4, 3, "2000000000");
    grid.SetText(6, 3, "1000");
    mng->UpdateCaption();
    EXPECT_EQ(mng->GetTotalQuantity(), 2147483647u);
    EXPECT_NE(panel.caption.find("(items: 2147483647, types: 2,"), std::string::npos) << panel.caption;
}

TEST_F(ItemsEditTest, ShiftLeftAndRightSwitchAdvancedColumnsOrGroups)
{
    Make();
    grid.SetCurrentCell(3, 2);
    driver.PressKey(kRight, ssShift);
    EXPECT_TRUE(mng->IsAdvanced());
    EXPECT_EQ(host.undoRedo.Count(), 1);
    driver.PressKey(kLeft, ssShift);
    EXPECT_FALSE(mng->IsAdvanced());
    EXPECT_FALSE(host.actions.Find("actAdvItem")->Checked());
    // Switching on and switching off are separate steps, so one undo takes back just the switching
    // off.
    EXPECT_EQ(host.undoRedo.Undo(1), 1);
    EXPECT_TRUE(mng->IsAdvanced());
    // Without Shift the keys stay with the grid.
    EXPECT_FALSE(driver.PressKey(kLeft, 0));
    EXPECT_TRUE(mng->IsAdvanced());

    // A group over rows 3 and 4. With its row selected, the same keys close and open the group and
    // leave the advanced columns as they are.
    grid.AddNode(3, 2);
    grid.SetCurrentCell(3, 3);
    driver.PressKey(kLeft, ssShift);
    EXPECT_FALSE(grid.NodeExpanded(3));
    EXPECT_TRUE(mng->IsAdvanced());
    driver.PressKey(kRight, ssShift);
    EXPECT_TRUE(grid.NodeExpanded(3));
    // A group row is active in its name, quantity and colour only.
    EXPECT_EQ(driver.BeginEdit(4, 3), edPositiveNumeric);
    EXPECT_EQ(driver.BeginEdit(6, 3), edNone);
    driver.CancelEdit();
    // The group actions do nothing.
    const int rows = grid.AllRowCount();
    for (const char* action : {"actNewItmGroup0", "actNewItmGroup1", "actNewItmGroup2", "actDefItems"}) Act(action);
    EXPECT_EQ(grid.AllRowCount(), rows);

    mng->ShowAdvanced(false);
    EXPECT_FALSE(mng->IsAdvanced());
    // Asking for the state already in place must change nothing; a toggle would show the columns
    // here.
    mng->ShowAdvanced(false);
    EXPECT_FALSE(mng->IsAdvanced());
}

TEST_F(ItemsEditTest, TranslatedTextsRetitleTheColumns)
{
    Make();
    EXPECT_EQ(grid.Text(4, 0), "<b>Quantity</b>");
    EXPECT_EQ(grid.Comment(4, 0), "Quantity of avalible for packing items of that type.");
    // Runs with the advanced columns hidden and then shown, since H-Press in column 14 must be
    // retitled in both states and applying texts must not change which columns are shown.
    for (bool shown : {false, true}) {
        mng->ShowAdvanced(shown);
        TextContainer table;
        table["Quantity"] = TextElement("Menge", "Anzahl", 0);
        table["H-Press"] = TextElement("H-Druck", "", 0);
        mng->ApplyTexts(table);
        EXPECT_EQ(grid.Text(4, 0), "<b>Menge</b>");
        EXPECT_EQ(grid.Comment(4, 0), "Anzahl");
        EXPECT_NE(grid.Text(14, 0).find("<b>H-Druck</b>"), std::string::npos);
        EXPECT_EQ(mng->GetColName(14), "H-Druck");
        EXPECT_EQ(mng->IsAdvanced(), shown);
    }
    TextContainer collected;
    mng->CollectTexts(collected);
    // Collecting returns the texts now in use: the translated name for Quantity, and the built-in
    // description for Mass, which the table did not mention.
    EXPECT_EQ(collected["Quantity"].name, "Menge");
    EXPECT_EQ(collected["Mass"].desc, "Mass of item in kilogramms.");
}

}  // namespace
