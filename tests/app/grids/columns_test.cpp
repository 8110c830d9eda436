// The column tables of the items and vehicles grids: their entries as
// built, lookups of columns without one, rebuilding over translations, and
// range checks with their texts.
#include "app/grids/itm_columns.h"
#include "app/grids/veh_columns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/grids/grid_texts.h"

namespace {

// One expected descriptor. key stands for the name as well, since a table fresh from Build has the
// two equal; the alarm texts are kept with their %d unfilled.
struct Row {
    std::int32_t code;
    const char* key;
    std::int32_t image;
    std::int32_t width;
    std::int32_t min;
    std::int32_t max;
    std::uint8_t editor;
    std::int32_t empty;
    const char* hint;
    const char* minAlarm;
    const char* maxAlarm;
};

constexpr std::int32_t kBig = 100000000;
const char* const kPressMin = "Min press value of item is %d.";
const char* const kPressMax = "Max press value of item is %d.";

// Rows follow the column codes 3 to 14 without a gap. The rows with equal bounds, -1 and -1 for
// the name, 0 and 0 for the colour and the two fixed columns, have no range check and carry empty
// alarm texts.
const Row kItemRows[] = {
    {3, "Name", 0, -1, -1, -1, edNormal, 0, "Name of item.\nFor information purpose only, not using in calculation.",
     "", ""},
    {4, "Quantity", 0, -1, 0, 1000000, edNormal, 0, "Quantity of avalible for packing items of that type.",
     "Min quantity of items is %d.", "Max quantity of items is %d."},
    {5, "Color", 33, -1, 0, 0, edNormal, 0, "Color of item, it's using for draw items on packing schemes.", "", ""},
    {6, "Length", 8, -1, 1, kBig, edPositiveNumeric, 1, "Length of item in millimeters.", "Min length of item is %d.",
     "Max length of item is %d."},
    {7, "Width", 9, -1, 1, kBig, edPositiveNumeric, 1, "Width of item in millimeters.", "Min width of item is %d.",
     "Max width of item is %d."},
    {8, "Height", 10, -1, 1, kBig, edPositiveNumeric, 1, "Height of item in millimeters.",
     "Min height of item is %d.", "Max height of item is %d."},
    {9, "Mass", 32, -1, 0, kBig, edFloat, 0, "Mass of item in kilogramms.", "Min mass of item is %d.",
     "Max mass of item is %d."},
    {10, "H-Fixed", 56, -1, 0, 0, edNone, 0,
     "Do not turn over, height of item must be directed along the height of vehicle.", "", ""},
    {11, "L-Fixed", 57, -1, 0, 0, edNone, 0, "Leight of item must be directed along the length of vehicle.", "", ""},
    {12, "L-Press", 59, -1, 0, kBig, edFloat, -1,
     "Maximal total mass of items,\nwhich can be placed on top of that item,\nwhen its length directed "
     "verticaly.\nAll that rests on it counts, the whole stack above;\n"
     "0 means nothing may be placed on it.\nThis value to make no sense if H-Fixed is checked.",
     kPressMin, kPressMax},
    {13, "W-Press", 60, -1, 0, kBig, edFloat, -1,
     "Maximal total mass of items,\nwhich can be placed on top of that item,\nwhen its width directed "
     "verticaly.\nAll that rests on it counts, the whole stack above;\n"
     "0 means nothing may be placed on it.\nThis value to make no sense if H-Fixed is checked.",
     kPressMin, kPressMax},
    {14, "H-Press", 61, -1, 0, kBig, edFloat, -1,
     "Maximal total mass of items,\nwhich can be placed on top of that item,\nwhen its height directed verticaly.\n"
     "All that rests on it counts, the whole stack above;\n0 means nothing may be placed on it.",
     kPressMin, kPressMax},
};

// Codes run from 3 to 18. Quantity and tonnage have the empty value -1, below their minimum 0, so
// an empty cell can stand for "without limits" and raises no alarm. The two axle positions take
// negative values down to -100000000. From code 10 on the width is 90 instead of -1.
const Row kVehicleRows[] = {
    {3, "Name", 0, -1, -1, -1, edNormal, 0, "Name of vehicle.\nFor information purpose only, not using in calculation.",
     "", ""},
    {4, "Quantity", 0, -1, 0, 1000000, edPositiveNumeric, -1,
     "Quantity of avalible for packing vehicles of such type.\nIf without limits, use empty string.",
     "Min quantity of vehicles is %d.", "Max quantity of vehicles is %d."},
    {5, "Kind", 2, -1, 0, 0, edComboList, 0, "Kind of vehicle.", "", ""},
    {6, "Length", 8, -1, 1, kBig, edPositiveNumeric, 1, "Length of vehicle in millimeters.",
     "Min length of vehicle is %d.", "Max length of vehicle is %d."},
    {7, "Width", 9, -1, 1, kBig, edPositiveNumeric, 1, "Width of vehicle in millimeters.",
     "Min width of vehicle is %d.", "Max width of vehicle is %d."},
    {8, "Height", 10, -1, 1, kBig, edPositiveNumeric, 1, "Height of vehicle in millimeters.",
     "Min height of vehicle is %d.", "Max height of vehicle is %d."},
    {9, "Tonn.", 11, -1, 0, kBig, edFloat, -1,
     "Tonnage of vehicle in kilogramms.\nIf without limits, use empty string.", "Min tonnage of vehicle is %d.",
     "Max tonnage of vehicle is %d."},
    {10, "D-Width", 16, 90, 0, kBig, edPositiveNumeric, 1,
     "Width of vehicles door in millimeters.\nThis value make sence only for FreightCar.", "Min width of door is %d.",
     "Max width of door is %d."},
    {11, "D-Height", 17, 90, 0, kBig, edPositiveNumeric, 1,
     "Height of vehicles door in millimeters.\nThis value make sence only for FreightCar.",
     "Min height of door is %d.", "Max height of door is %d."},
    {12, "D-Pos", 170, 90, 0, kBig, edPositiveNumeric, 1,
     "Position of vehicles door in millimeters.\nThis value make sence only for FreightCar.",
     "Min position of door is %d.", "Max position of door is %d."},
    {13, "FA-Ton.", 140, 90, 0, kBig, edPositiveNumeric, 1,
     "Restriction of pressure on front axle of vehicle.\nThis value make sence only for Lorry.\nIf without limits, "
     "use empty string.",
     "Min press-restriction for axle is %d.", "Max press-restriction for axle is %d."},
    {14, "BA-Ton.", 141, 90, 0, kBig, edPositiveNumeric, 1,
     "Restriction of pressure on back axle of vehicle.\nThis value make sence only for Lorry.\nIf without limits, "
     "use empty string.",
     "Min press-restriction for axle is %d.", "Max press-restriction for axle is %d."},
    {15, "FA-Pos.", 142, 90, -kBig, kBig, edPositiveNumeric, 1,
     "Position of front axle of vehicle.\nThis value make sence only for Lorry.\nValue means distance between axle "
     "and front side of vehicle.",
     "Min position for axle is %d.", "Max position for axle is %d."},
    {16, "BA-Pos.", 143, 90, -kBig, kBig, edPositiveNumeric, 1,
     "Position of back axle of vehicle.\nThis value make sence only for Lorry.\nValue means distance between axle "
     "and back side of vehicle.",
     "Min position for axle is %d.", "Max position for axle is %d."},
    {17, "FA-Mas.", 179, 90, 0, kBig, edPositiveNumeric, 1,
     "Pressure on front axle of empty vehicle.\nThis value make sence only for Lorry.",
     "Min empty press for axle is %d.", "Max empty press for axle is %d."},
    {18, "BA-Mas.", 180, 90, 0, kBig, edPositiveNumeric, 1,
     "Pressure on back axle of empty vehicle.\nThis value make sence only for Lorry.",
     "Min empty press for axle is %d.", "Max empty press for axle is %d."},
};

// Gives the keys in the table's own order of iteration, so a comparison with Range checks order,
// gaps and extra entries at once.
template <class Table>
std::vector<std::int32_t> Keys(const Table& table)
{
    std::vector<std::int32_t> keys;
    for (const auto& [key, descr] : table) keys.push_back(key);
    return keys;
}

// Both ends are included: Range(3, 14) gives the 12 codes of the items table. With from above to,
// the result is empty.
std::vector<std::int32_t> Range(std::int32_t from, std::int32_t to)
{
    std::vector<std::int32_t> keys;
    for (std::int32_t k = from; k <= to; ++k) keys.push_back(k);
    return keys;
}

template <class Table, std::size_t N>
void ExpectRows(const Table& table, const Row (&rows)[N])
{
    // N is deduced from the array passed in, so the number of expected rows need not be given. An
    // ASSERT here leaves this helper only; the calling test goes on after it.
    ASSERT_EQ(table.size(), N);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        // The two tables are keyed by their own column types, so the plain code is cast to the key
        // type of the table passed in.
        const auto it = table.find(static_cast<typename Table::key_type>(row.code));
        // Must stop here on a missing entry, since the next line reads through the iterator.
        ASSERT_NE(it, table.end());
        const ObjGridColDescr& d = it->second;
        EXPECT_TRUE(d.defined);
        EXPECT_EQ(d.code, row.code);
        EXPECT_EQ(d.key, row.key);
        EXPECT_EQ(d.name, row.key);
        EXPECT_EQ(d.image, row.image);
        EXPECT_EQ(d.width, row.width);
        EXPECT_EQ(d.min, row.min);
        EXPECT_EQ(d.max, row.max);
        EXPECT_EQ(d.editor, row.editor);
        EXPECT_EQ(d.empty_value, row.empty);
        EXPECT_EQ(d.hint, row.hint);
        EXPECT_EQ(d.min_alarm, row.minAlarm);
        EXPECT_EQ(d.max_alarm, row.maxAlarm);
    }
}

// Every entry in another language, as the language texts would leave it.
template <class Table>
void Translate(Table& table)
{
    // descr is a reference into the table, so the entries themselves change. Assigning the
    // TextElement replaces the texts but not the key: for "Height" the name becomes "NHeight".
    for (auto& [key, descr] : table) {
        TextElement element("N" + descr.key, "H", 0);
        element.amin = "Min %d!";
        element.amax = "Max %d!";
        descr = element;
    }
}

class ColumnTablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        langs.emplace_back("en");
        SetGridTextLanguages(&langs);
        RegisterGridTexts();
        // The last vehicles column has code 18, so 19 columns are needed. With two of the three
        // rows fixed, row 2 is the one left for data, and the checks write there.
        grid.SetColCount(19);
        grid.SetRowCount(3);
        grid.SetFixedRows(2);
    }
    // The list belongs to the fixture, so the shared pointer to it is withdrawn before langs is
    // destroyed.
    void TearDown() override { SetGridTextLanguages(nullptr); }

    LangMulti langs;
    TGrid grid;
};

TEST_F(ColumnTablesTest, ItemsTableAsBuilt)
{
    // The tables are reached through the class, not an object, so their contents last from one
    // test to the next. Each test calls Build first so as not to depend on the order of the tests.
    ItmColumnDescriptors::Build();
    EXPECT_EQ(Keys(ItmColumnDescriptors::Entries()), Range(3, 14));
    ExpectRows(ItmColumnDescriptors::Entries(), kItemRows);
}

TEST_F(ColumnTablesTest, VehiclesTableAsBuilt)
{
    VehColumnDescriptors::Build();
    EXPECT_EQ(Keys(VehColumnDescriptors::Entries()), Range(3, 18));
    ExpectRows(VehColumnDescriptors::Entries(), kVehicleRows);
}

TEST_F(ColumnTablesTest, ColumnsWithoutEntry)
{
    ItmColumnDescriptors::Build();
    VehColumnDescriptors::Build();
    // 2 is the column just before the first entry and 15 the one just after the last; the vehicles
    // loop uses 19 in the same way. For such a column the getter returns an undefined descriptor
    // with empty texts, while Find returns a null pointer that a caller must test.
    for (int col : {0, 2, 15}) {
        const ItmGridColDescr d = GetItmColDescr(static_cast<ItmGridColumns>(col));
        EXPECT_FALSE(d.defined) << col;
        EXPECT_EQ(d.name, "") << col;
        EXPECT_EQ(ItmColumnDescriptors::Find(static_cast<ItmGridColumns>(col)), nullptr) << col;
    }
    for (int col : {0, 2, 19}) {
        const ObjGridColDescr d = GetVehColDescr(static_cast<VehGridColumns>(col));
        EXPECT_FALSE(d.defined) << col;
        EXPECT_EQ(d.key, "") << col;
        EXPECT_EQ(VehColumnDescriptors::Find(static_cast<VehGridColumns>(col)), nullptr) << col;
    }
    EXPECT_EQ(GetItmColDescr(icMass).image, 32);
    EXPECT_EQ(GetVehColDescr(vcKind).editor, edComboList);
    // Find hands out the address of the entry itself, not of a copy, so a change made through it
    // is a change to the table.
    EXPECT_EQ(VehColumnDescriptors::Find(vcLength), &VehColumnDescriptors::Entries().at(vcLength));
}

TEST_F(ColumnTablesTest, RebuildingBringsTheEnglishTextsBack)
{
    ItmColumnDescriptors::Build();
    // A second Build in a row must leave the same entries, neither doubled nor altered.
    ItmColumnDescriptors::Build();
    ExpectRows(ItmColumnDescriptors::Entries(), kItemRows);
    VehColumnDescriptors::Build();
    VehColumnDescriptors::Build();
    ExpectRows(VehColumnDescriptors::Entries(), kVehicleRows);

    Translate(ItmColumnDescriptors::Entries());
    Translate(VehColumnDescriptors::Entries());
    // Checks that the translation took hold; otherwise the rebuild below would compare English
    // with English and prove nothing.
    ASSERT_EQ(GetItmColDescr(icHeight).name, "NHeight");
    ASSERT_EQ(GetVehColDescr(vcDoorPos).max_alarm, "Max %d!");
    ItmColumnDescriptors::Build();
    VehColumnDescriptors::Build();
    ExpectRows(ItmColumnDescriptors::Entries(), kItemRows);
    ExpectRows(VehColumnDescriptors::Entries(), kVehicleRows);
}

TEST_F(ColumnTablesTest, ChecksOfTableColumns)
{
    ItmColumnDescriptors::Build();
    VehColumnDescriptors::Build();
    // Find is dereferenced without a test because each of these columns has an entry once Build
    // has run; for a column without one this would read through null.
    ItmGridColDescr& quantity = *ItmColumnDescriptors::Find(icQuantity);
    ItmGridColDescr& length = *ItmColumnDescriptors::Find(icLength);
    ItmGridColDescr& press = *ItmColumnDescriptors::Find(icLPress);
    ObjGridColDescr& tonnage = *VehColumnDescriptors::Find(vcTonnage);
    ObjGridColDescr& vehicles = *VehColumnDescriptors::Find(vcQuantity);
    ObjGridColDescr& axle = *VehColumnDescriptors::Find(vcFrontAxlePos);

    // value is what the getter gives after clamping, and message is the filled-in alarm, empty
    // when none is due. So a quantity of 1000001 reads as 1000000 and is reported, a colour of -5
    // passes because its bounds are both 0, and an axle position of -2000 lies within its bounds.
    const struct {
        ObjGridColDescr* descr;
        bool asFloat;
        const char* text;
        double value;
        const char* message;
    } cases[] = {
        {&quantity, false, "1000001", 1000000, "Max quantity of items is 1000000."},
        {&length, false, "0", 1, "Min length of item is 1."},
        {&length, false, "", 1, "Min length of item is 1."},
        {&press, true, "", -1, ""},
        {ItmColumnDescriptors::Find(icMass), true, "", 0, ""},
        {ItmColumnDescriptors::Find(icColor), false, "-5", -5, ""},
        {&tonnage, true, "100000001", 100000000, "Max tonnage of vehicle is 100000000."},
        {&tonnage, true, "", -1, ""},
        {&vehicles, false, "", -1, ""},
        {&vehicles, false, "1000001", 1000000, "Max quantity of vehicles is 1000000."},
        {&axle, false, "-2000", -2000, ""},
        {VehColumnDescriptors::Find(vcHeight), false, "", 1, "Min height of vehicle is 1."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.descr->key + " '" + c.text + "'");
        // A descriptor's code is also its grid column, which is where the getters and checks look
        // when no column is passed.
        const int col = c.descr->code;
        grid.SetText(col, 2, c.text);
        bool alarm = false;
        // asFloat selects the getter and its matching check together. value is a double in both
        // cases, and the whole numbers compare exactly.
        if (c.asFloat) {
            EXPECT_EQ(c.descr->GetFloatValue(grid, 2), c.value);
            c.descr->CheckFloatValue(grid, 2, alarm);
        } else {
            EXPECT_EQ(c.descr->GetIntValue(grid, 2), c.value);
            c.descr->CheckIntValue(grid, 2, alarm);
        }
        EXPECT_EQ(alarm, *c.message != '\0');
        EXPECT_EQ(grid.Comment(col, 2), c.message);
    }
    // -1 is the empty value of both columns and lies below their minimum of 0, so writing it
    // clears the cell: "without limits" goes back as the empty text from which it is read.
    vehicles.SetIntValue(grid, 2, -1);
    EXPECT_EQ(grid.Text(vcQuantity, 2), "");
    tonnage.SetFloatValue(grid, 2, -1.0);
    EXPECT_EQ(grid.Text(vcTonnage, 2), "");
}

}  // namespace
