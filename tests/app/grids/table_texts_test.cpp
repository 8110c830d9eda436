// A task table's column texts through a language: a small table of real
// column descriptors stands in for a grid manager, moving its texts the way
// the managers do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/grids/col_descr.h"
#include "app/lang/lang_text.h"

namespace {

// It has no base class, so ApplyTable and CollectTable can reach it just through its own members:
// the id finds the container, the title names it, and the two text functions move the columns'
// texts.
struct FakeTable {
    std::string GetGridId() const { return "itm"; }
    std::string GetTitle() const { return title; }
    // A column whose key has no stored element keeps the text it has, so an empty container
    // changes nothing here except the call count.
    void ApplyTexts(const TextContainer& container)
    {
        ++applied;
        for (ObjGridColDescr& column : columns)
            if (const TextElement* e = container.Find(column.key)) column = *e;
    }
    void CollectTexts(TextContainer& container)
    {
        // The index operator makes a missing element, and AssignColDescr writes over one that is
        // there, so afterwards the container holds an element for each column.
        for (const ObjGridColDescr& column : columns) container[column.key].AssignColDescr(column);
    }

    std::string title = "Items";
    // The second number is the image. The values 5, 0 and -1 differ on purpose: the first test
    // expects them back as 5, 0 and 0.
    std::vector<ObjGridColDescr> columns{
        {1, 5, "Name", -1, 0, 0, "Name of item.", "", "", edNormal, 0},
        {2, 0, "Quantity", -1, 1, 1000, "Quantity of items.", "Min quantity of items is %d.",
         "Max quantity of items is %d.", edPositiveNumeric, 1},
        {3, -1, "Length", -1, 1, 100000, "Length of item.", "Min length of item is %d.", "Max length of item is %d.",
         edPositiveNumeric, 1},
    };
    int applied = 0;
};

void ExpectColumnTexts(const TextElement& e, const ObjGridColDescr& column)
{
    // The image is not compared here, because a column's -1 is collected as 0 and the two sides
    // would differ.
    EXPECT_EQ(e.name, column.name) << column.key;
    EXPECT_EQ(e.desc, column.hint) << column.key;
    EXPECT_EQ(e.amin, column.min_alarm) << column.key;
    EXPECT_EQ(e.amax, column.max_alarm) << column.key;
}

TEST(TableTexts, ATableTheLanguageLacksEntersWithItsBuiltInTexts)
{
    LangText lang("en");
    FakeTable table;
    // A second table that no transfer touches, to compare the built-in texts with after ApplyTable
    // has had its chance to change the first.
    const FakeTable builtIn;

    EXPECT_EQ(&lang.ApplyTable(table), &lang);
    EXPECT_EQ(table.applied, 1);
    const TextContainer* itm = lang.tables.Find("itm");
    ASSERT_NE(itm, nullptr);
    // Applying makes the container and gives it the title, but no elements; those come with
    // CollectTable below. The pointer taken here is used again after that call, so the container
    // has to be filled in place.
    EXPECT_TRUE(itm->empty());
    EXPECT_EQ(itm->name, "Items");
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        EXPECT_EQ(table.columns[i].name, builtIn.columns[i].name);
        EXPECT_EQ(table.columns[i].hint, builtIn.columns[i].hint);
        EXPECT_EQ(table.columns[i].min_alarm, builtIn.columns[i].min_alarm);
    }

    EXPECT_EQ(&lang.CollectTable(table), &lang);
    ASSERT_EQ(itm->size(), table.columns.size());
    for (const ObjGridColDescr& column : table.columns) {
        const TextElement* e = itm->Find(column.key);
        ASSERT_NE(e, nullptr) << column.key;
        ExpectColumnTexts(*e, column);
    }
    // Image 5 is kept, 0 and -1 record no image.
    EXPECT_EQ(itm->Find("Name")->img, 5);
    EXPECT_EQ(itm->Find("Quantity")->img, 0);
    EXPECT_EQ(itm->Find("Length")->img, 0);
}

TEST(TableTexts, StoredTextsWinEmptyOnesIncludedAndTheImageIsNeverApplied)
{
    LangText lang("en");
    TextElement& stored = lang.tables["itm"]["Quantity"];
    stored.name = "";
    stored.desc = "Count.";
    stored.amin = "At least %d.";
    stored.amax = "";
    // The column's own image is 0, so a 9 in the column would show that the image had been
    // applied.
    stored.img = 9;
    FakeTable table;

    lang.ApplyTable(table).CollectTable(table);

    const ObjGridColDescr& quantity = table.columns[1];
    EXPECT_EQ(quantity.name, "");
    EXPECT_EQ(quantity.hint, "Count.");
    EXPECT_EQ(quantity.min_alarm, "At least %d.");
    EXPECT_EQ(quantity.max_alarm, "");
    EXPECT_EQ(quantity.image, 0);
    // Collected back as they are: the empty name stays empty, the image
    // follows the column.
    const TextElement& back = lang.tables["itm"]["Quantity"];
    EXPECT_EQ(back.name, "");
    EXPECT_EQ(back.desc, "Count.");
    EXPECT_EQ(back.amax, "");
    // Collecting replaced the stored 9 with the column's 0.
    EXPECT_EQ(back.img, 0);
}

TEST(TableTexts, CheckAndHelpStayWhileCharsetAndNameFollowEachTransfer)
{
    LangText lang("en");
    TextContainer& itm = lang.tables["itm"];
    itm.name = "Stale title";
    // Both references are read after several transfers, which works only while the container and
    // its element are updated and not replaced.
    TextElement& name = itm["Name"];
    name.check = true;
    name.help = "Help of the name column.";
    name.name = "Designation";
    // The section's character set changed after the container was made.
    lang.tables.charset = kCyrillicCharset;
    FakeTable table;

    lang.ApplyTable(table);
    EXPECT_EQ(itm.charset, kCyrillicCharset);
    // The title goes from the table to the language even when applying, while the element's name
    // goes the other way, into the column.
    EXPECT_EQ(itm.name, "Items");
    EXPECT_EQ(table.columns[0].name, "Designation");

    // Title, column name and character set all change between the transfers, so a value left over
    // from ApplyTable would fail the checks below.
    table.title = "Goods";
    table.columns[0].name = "Label";
    lang.tables.charset = kDefaultCharset;
    lang.CollectTable(table);
    EXPECT_EQ(itm.charset, kDefaultCharset);
    EXPECT_EQ(itm.name, "Goods");
    EXPECT_EQ(name.name, "Label");
    EXPECT_TRUE(name.check);
    EXPECT_EQ(name.help, "Help of the name column.");

    lang.ApplyTable(table).CollectTable(table);
    EXPECT_TRUE(name.check);
    EXPECT_EQ(name.help, "Help of the name column.");
    EXPECT_EQ(lang.tables.size(), 1u);
}

}  // namespace
