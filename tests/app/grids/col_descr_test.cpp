// The column descriptor on a small grid: reading with the empty value and
// the range, writing the empty value as an empty cell, checks that show as
// the cell's comment, and the texts.
#include "app/grids/col_descr.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <optional>
#include <string>

#include "app/grids/grid_texts.h"

namespace {

// The arguments are code, image, name, width, minimum, maximum, hint, the two alarm texts, editor
// and empty value. Here the empty value 1 equals the minimum, so an empty cell reads as 1 and
// still raises the minimum alarm.
const ObjGridColDescr kLength(6, 8, "Length", -1, 1, 100000000, "Length of item in millimeters.",
                              "Min length of item is %d.", "Max length of item is %d.", edPositiveNumeric, 1);
// The empty value -1 lies outside 0..100000000, so an empty cell reads as -1 with no alarm, while
// a typed -5 is clamped to 0 and reported.
const ObjGridColDescr kPress(6, 59, "L-Press", -1, 0, 100000000, "Press.", "Min press value of item is %d.",
                             "Max press value of item is %d.", edFloat, -1);
// Equal bounds switch the range off rather than allow a single value: with 5 and 5, -7 reads back
// as -7 and nothing is reported. kNoRange reaches the same state through 0 and 0.
const ObjGridColDescr kEqualRange(6, 0, "Name", -1, 5, 5, "Name.", "Min %d.", "Max %d.", edNormal, 0);
const ObjGridColDescr kNoRange(6, 0, "Speed", "Speed of the calculation.");

const std::string kNoInteger =
    "Cant set value 'abc' for this cell by reason:\nCell does not contain integer value";
const std::string kNoFloat = "Cant set value 'abc' for this cell by reason:\nCell does not contain a float value";

// Counts the cells the grid asks to paint again.
struct RepaintCounter : TGridObserver {
    void GridCellChanged(int, int) override { ++cells; }
    int cells = 0;
};

class ColDescrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        langs.emplace_back("en");
        SetGridTextLanguages(&langs);
        RegisterGridTexts();
        grid.SetColCount(8);
        grid.SetRowCount(4);
        grid.SetFixedRows(1);
        grid.AddObserver(&counter);
    }
    void TearDown() override
    {
        // Members are destroyed in reverse order, counter before grid, so the grid must let go of
        // the observer here or it would hold a pointer to a dead object.
        grid.RemoveObserver(&counter);
        SetGridTextLanguages(nullptr);
    }

    LangMulti langs;
    TGrid grid;
    RepaintCounter counter;
};

struct CellCase {
    const ObjGridColDescr* descr;
    const char* text;
    // What the read gives; none when it raises the conversion error.
    std::optional<double> value;
    // Empty when the check should pass. The field decides the expected alarm flag and the
    // comment's text, and in the integer test also whether the cell has a comment at all.
    std::string message;
};

TEST_F(ColDescrTest, IntegerCells)
{
    const CellCase cases[] = {
        {&kLength, "", 1, "Min length of item is 1."},
        {&kLength, "0", 1, "Min length of item is 1."},
        {&kLength, "100000001", 100000000, "Max length of item is 100000000."},
        {&kLength, "250", 250, ""},
        {&kPress, "", -1, ""},
        // The empty value is never out of range, though clamped on reading.
        {&kPress, "-1", 0, ""},
        {&kPress, "-5", 0, "Min press value of item is 0."},
        {&kEqualRange, "-7", -7, ""},
        {&kEqualRange, "", 0, ""},
        {&kNoRange, "123", 123, ""},
        {&kLength, "abc", std::nullopt, kNoInteger},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(std::string(c.descr->key) + " '" + c.text + "'");
        ObjGridColDescr descr = *c.descr;
        // All cases use one cell, so their order matters: "250" follows a value over the maximum
        // and shows that a passing check also removes the comment left by the case before.
        grid.SetText(6, 2, c.text);
        if (c.value)
            EXPECT_EQ(descr.GetIntValue(grid, 2), *c.value);
        else
            EXPECT_THROW(descr.GetIntValue(grid, 2), TGridConversionError);
        bool alarm = false;
        // Where GetIntValue throws for 'abc', the check lets nothing escape and turns the same
        // failure into the alarm and the cell's comment.
        descr.CheckIntValue(grid, 2, alarm);
        EXPECT_EQ(alarm, !c.message.empty());
        EXPECT_EQ(grid.Comment(6, 2), c.message);
        EXPECT_EQ(grid.HasComment(6, 2), !c.message.empty());
    }
}

TEST_F(ColDescrTest, FloatCells)
{
    // The bounds are whole numbers printed with %d, while the cell may hold a fraction: -0.5 is
    // below 0, so it reads as 0, and the alarm names the limit, not the cell's value.
    const ObjGridColDescr tonnage(6, 11, "Tonn.", -1, 0, 100000000, "Tonnage.", "Min tonnage of vehicle is %d.",
                                  "Max tonnage of vehicle is %d.", edFloat, -1);
    const CellCase cases[] = {
        {&tonnage, "", -1, ""},
        {&tonnage, "-1", 0, ""},
        {&tonnage, "2.5", 2.5, ""},
        {&tonnage, "-0.5", 0, "Min tonnage of vehicle is 0."},
        {&tonnage, "100000000.5", 100000000, "Max tonnage of vehicle is 100000000."},
        {&kLength, "", 1, "Min length of item is 1."},
        {&kEqualRange, "-7.25", -7.25, ""},
        {&tonnage, "abc", std::nullopt, kNoFloat},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(std::string(c.descr->key) + " '" + c.text + "'");
        ObjGridColDescr descr = *c.descr;
        grid.SetText(6, 2, c.text);
        if (c.value)
            EXPECT_EQ(descr.GetFloatValue(grid, 2), *c.value);
        else
            EXPECT_THROW(descr.GetFloatValue(grid, 2), TGridConversionError);
        bool alarm = false;
        descr.CheckFloatValue(grid, 2, alarm);
        EXPECT_EQ(alarm, !c.message.empty());
        EXPECT_EQ(grid.Comment(6, 2), c.message);
    }
}

TEST_F(ColDescrTest, WritesTheEmptyValueAsAnEmptyCell)
{
    ObjGridColDescr press = kPress;
    ObjGridColDescr length = kLength;
    ObjGridColDescr name = kEqualRange;
    // The length row shows where the rule stops: 1 is kLength's empty value but also a length
    // within its range, and it is written as "1". For press, -1 is out of range and becomes an
    // empty cell.
    const struct {
        ObjGridColDescr* descr;
        double value;
        const char* text;
    } cases[] = {
        {&press, -1, ""}, {&press, 0, "0"}, {&press, 7, "7"}, {&length, 1, "1"}, {&name, 0, ""}, {&name, -3, "-3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.descr->key + " " + std::to_string(c.value));
        // The filler text gives the empty result its meaning: without it, a setter that wrote
        // nothing could pass for the -1 case.
        grid.SetText(6, 1, "x");
        c.descr->SetIntValue(grid, 1, static_cast<std::int32_t>(c.value));
        EXPECT_EQ(grid.Text(6, 1), c.text);
        grid.SetText(6, 1, "x");
        c.descr->SetFloatValue(grid, 1, c.value);
        EXPECT_EQ(grid.Text(6, 1), c.text);
    }
    press.SetFloatValue(grid, 1, 2.5);
    EXPECT_EQ(grid.Text(6, 1), "2.5");
    // A column of its own instead of the code.
    press.SetIntValue(grid, 3, 9, 2);
    // Text takes the column first and then the row, while SetIntValue takes the row first and the
    // column last: the value 9 lands in column 2 of row 3.
    EXPECT_EQ(grid.Text(2, 3), "9");
    EXPECT_EQ(press.GetIntValue(grid, 3, 2), 9);
}

TEST_F(ColDescrTest, AlarmFlagAndCommentAcrossChecks)
{
    ObjGridColDescr length = kLength;
    bool alarm = false;
    grid.SetText(6, 2, "abc");
    counter.cells = 0;
    length.CheckIntValue(grid, 2, alarm);
    EXPECT_TRUE(alarm);
    EXPECT_EQ(grid.Comment(6, 2), kNoInteger);
    EXPECT_EQ(counter.cells, 1);
    // The same failure again leaves the comment alone.
    length.CheckIntValue(grid, 2, alarm);
    EXPECT_EQ(counter.cells, 1);

    grid.SetText(6, 2, "40");
    counter.cells = 0;
    length.CheckIntValue(grid, 2, alarm);
    EXPECT_TRUE(alarm) << "a passing check never clears the flag";
    EXPECT_FALSE(grid.HasComment(6, 2));
    EXPECT_EQ(counter.cells, 1);
    counter.cells = 0;
    // With no comment left to remove, a second passing check asks for no repaint. The fresh flag
    // is needed because alarm is still true from the first failure.
    bool fresh = false;
    length.CheckIntValue(grid, 2, fresh);
    EXPECT_FALSE(fresh);
    EXPECT_EQ(counter.cells, 0);
}

TEST_F(ColDescrTest, TranslatedAlarmsThatTakeNoNumberFallBackToTheBuiltIn)
{
    ObjGridColDescr length = kLength;
    TextElement element("Laenge", "Laenge in mm.", 5);
    // A %s cannot take the numeric limit, so this text is passed over for the built-in one when
    // the alarm is shown, although the maximum text beside it is used.
    element.amin = "Mindestens %s.";
    element.amax = "Hoechstens %d mm.";
    length = element;
    EXPECT_EQ(length.name, "Laenge");
    EXPECT_EQ(length.hint, "Laenge in mm.");
    EXPECT_EQ(length.key, "Length");
    EXPECT_EQ(length.image, 8);
    EXPECT_EQ(length.max, 100000000);

    // A copy keeps what to fall back to.
    ObjGridColDescr copy = length;
    bool alarm = false;
    grid.SetText(6, 1, "0");
    copy.CheckIntValue(grid, 1, alarm);
    EXPECT_EQ(grid.Comment(6, 1), "Min length of item is 1.");
    grid.SetText(6, 1, "100000001");
    copy.CheckIntValue(grid, 1, alarm);
    EXPECT_EQ(grid.Comment(6, 1), "Hoechstens 100000000 mm.");

    // A translated hint 0 that takes no texts gives way to the English one.
    langs[0].others["hints"]["000"].name = "Falscher Wert %d";
    grid.SetText(6, 1, "abc");
    copy.CheckIntValue(grid, 1, alarm);
    EXPECT_EQ(grid.Comment(6, 1), kNoInteger);
}

TEST_F(ColDescrTest, TranslatedAlarmsWithHugeWidthsFallBackToTheBuiltInAtOnce)
{
    ObjGridColDescr length = kLength;
    TextElement element("Laenge", "Laenge in mm.", 5);
    // Width 999 is accepted and pads the limit 1 to 999 characters, so the comment holds 998
    // spaces before the digit. The nine-digit width below is refused and the English text appears.
    element.amin = "Mindestens %999d.";
    element.amax = "Hoechstens %999999999d mm.";
    length = element;
    bool alarm = false;
    grid.SetText(6, 1, "100000001");
    // Each use of the wide text took seconds; the time is a figure for
    // bench/outside_figures.sh, not judged here.
    const auto start = std::chrono::steady_clock::now();
    length.CheckIntValue(grid, 1, alarm);
    std::cout << "wide alarm text checked in "
              << std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() << " ms"
              << std::endl;
    EXPECT_EQ(grid.Comment(6, 1), "Max length of item is 100000000.");
    // Three digits are a width a translation may choose.
    grid.SetText(6, 1, "0");
    length.CheckIntValue(grid, 1, alarm);
    EXPECT_EQ(grid.Comment(6, 1), "Mindestens " + std::string(998, ' ') + "1.");
}

TEST(ColDescrTexts, TitleAndHintHtml)
{
    // The image number picks the form: 0 gives no picture, a positive number its own picture, and
    // a negative one picture 206 followed by its absolute value, so -3 shows 206 and then 3.
    const struct {
        std::int32_t image;
        const char* name;
        const char* html;
    } titles[] = {
        {0, "Name", "<b>Name</b>"},
        {8, "Length", "<img src=\"idx:8\"> <b>Length</b>"},
        {-3, "Mass", "<img src=\"idx:206\"><img src=\"idx:3\"> <b>Mass</b>"},
    };
    for (const auto& t : titles) EXPECT_EQ(ObjGridColDescr(3, t.image, t.name, "").GetTitleHtml(), t.html);

    const ObjGridColDescr descr(3, 0, "Name", "Name of item.");
    EXPECT_EQ(descr.GetHintHtml(), "Name of item.");
    EXPECT_EQ(descr.GetHintHtml(true), "<i>Name of item.</i>");
}

TEST(ColDescrTexts, Constructors)
{
    const ObjGridColDescr none;
    EXPECT_FALSE(none.defined);
    EXPECT_EQ(none.code, 0);
    EXPECT_EQ(none.name, "");

    // The short constructor uses its third argument for both key and name, and leaves the bounds
    // at 0 and 0, which means no range.
    const ObjGridColDescr row(7, 12, "Speed", "Speed level.");
    EXPECT_TRUE(row.defined);
    EXPECT_EQ(row.code, 7);
    EXPECT_EQ(row.image, 12);
    EXPECT_EQ(row.key, "Speed");
    EXPECT_EQ(row.name, "Speed");
    EXPECT_EQ(row.hint, "Speed level.");
    EXPECT_EQ(row.min_alarm, "");
    EXPECT_EQ(row.width, 0);
    EXPECT_EQ(row.min, 0);
    EXPECT_EQ(row.max, 0);
    EXPECT_EQ(row.editor, 0);
    EXPECT_EQ(row.empty_value, 0);
}

}  // namespace
