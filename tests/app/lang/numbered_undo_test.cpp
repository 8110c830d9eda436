// Numbered default texts and the undo/redo descriptions in a language's
// store; a plain map of descriptions stands in for the undo history.
#include "app/lang/lang_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

// Holds the two members that the undo/redo functions fill and read: format pairs with an element's
// name, hint with its desc.
struct FakeDesc {
    std::string format;
    std::string hint;
};

// ApplyUndoRedo and CollectUndoRedo accept this local type because they need only GetDescriptions.
// It returns the map by reference, so that what is applied lands in descs.
struct FakeHistory {
    std::map<int, FakeDesc>& GetDescriptions() { return descs; }
    std::map<int, FakeDesc> descs;
};

// Keys come in the container's own order, which the expected lists check along with the contents.
std::vector<std::string> Keys(const TextContainer& c)
{
    std::vector<std::string> keys;
    for (const auto& [key, element] : c) keys.push_back(key);
    return keys;
}

TEST(NumberedTexts, KeysHaveAtLeastThreeDigits)
{
    const struct {
        std::int32_t n;
        // The width of three includes the sign, so -1 becomes -01 with two digits. Longer numbers
        // are written whole.
        const char* key;
    } cases[] = {{0, "000"}, {7, "007"}, {41, "041"}, {999, "999"}, {1000, "1000"}, {-1, "-01"},
                 {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"}};
    for (const auto& c : cases) EXPECT_EQ(NumberedKey(c.n), c.key) << c.n;
}

TEST(NumberedTexts, OnlyMissingNumbersTakeTheirDefault)
{
    TextContainer c;
    c.charset = kCyrillicCharset;
    c["001"].name = "stored";
    // Differs from the container's charset on purpose: an entry that exists already must keep both
    // its text and its charset, while 000 and 002 take theirs from the container.
    c["001"].charset = kDefaultCharset;
    const char* const texts[] = {"zero", "one", "two"};

    c.AddNumbered(texts, 3);

    EXPECT_EQ(Keys(c), (std::vector<std::string>{"000", "001", "002"}));
    EXPECT_EQ(c["000"].name, "zero");
    EXPECT_EQ(c["001"].name, "stored");
    EXPECT_EQ(c["001"].charset, kDefaultCharset);
    EXPECT_EQ(c["002"].name, "two");
    EXPECT_EQ(c["000"].charset, kCyrillicCharset);
    EXPECT_EQ(c["002"].charset, kCyrillicCharset);

    TextContainer none;
    // A count of zero or below adds nothing, and with a count of 0 the array may even be null.
    for (std::int32_t count : {0, -1, INT32_MIN}) none.AddNumbered(texts, count);
    none.AddNumbered(nullptr, 0);
    EXPECT_TRUE(none.empty());
}

TEST(UndoRedoTexts, StoredKeysSetTheDescriptionsTheyReadAs)
{
    LangText lang("en");
    TextContainer& stored = lang.others["undo_redo"];
    stored["001"] = TextElement("Edit %s", "Edit a cell", 0);
    // An empty name still replaces "Built in": a stored key wins whatever it holds. The key 041
    // reads as decimal 41, not as octal 33.
    stored["041"] = TextElement("", "Blank text", 0);
    // A key without digits reads as 0.
    stored["abc"] = TextElement("Zero", "", 0);
    FakeHistory history;
    // No stored key reads as 2, so this description must stay as it is.
    history.descs[2] = {"Move row %d", "Move"};
    history.descs[41] = {"Built in", "Built-in hint"};

    EXPECT_EQ(&lang.ApplyUndoRedo(history), &lang);

    // The ids are 0, 1, 2 and 41. The size is checked first because indexing the map below would
    // add a missing id.
    ASSERT_EQ(history.descs.size(), 4u);
    EXPECT_EQ(history.descs[0].format, "Zero");
    EXPECT_EQ(history.descs[0].hint, "");
    EXPECT_EQ(history.descs[1].format, "Edit %s");
    EXPECT_EQ(history.descs[1].hint, "Edit a cell");
    EXPECT_EQ(history.descs[2].format, "Move row %d");
    EXPECT_EQ(history.descs[2].hint, "Move");
    EXPECT_EQ(history.descs[41].format, "");
    EXPECT_EQ(history.descs[41].hint, "Blank text");
    EXPECT_EQ(stored.size(), 3u);  // applying inserts nothing into the store
}

TEST(UndoRedoTexts, ALaterKeyOfTheSameIdWinsAndIsCollectedUnderItsNumberedKey)
{
    LangText lang("en");
    TextContainer& stored = lang.others["undo_redo"];
    stored["001"] = TextElement("Padded", "padded hint", 0);
    // Both keys read as 1. In key order "001" comes before "1", so "1" is applied last and its
    // text stays; collecting then writes that text to "001" and leaves "1" in place.
    stored["1"] = TextElement("Plain", "plain hint", 0);
    FakeHistory history;

    lang.ApplyUndoRedo(history).CollectUndoRedo(history);

    ASSERT_EQ(history.descs.size(), 1u);
    EXPECT_EQ(history.descs[1].format, "Plain");
    EXPECT_EQ(stored["001"].name, "Plain");
    EXPECT_EQ(stored["001"].desc, "plain hint");
    EXPECT_EQ(stored["1"].name, "Plain");
}

TEST(UndoRedoTexts, CollectWritesEveryIdUnderItsNumberedKey)
{
    LangText lang("ru");
    // Set before the undo_redo container exists, so that the charset passes down to it and on to
    // the collected entries.
    lang.others.charset = kCyrillicCharset;
    FakeHistory history;
    for (int id : {1000, 41, 1, 21}) history.descs[id] = {"Text " + std::to_string(id), "Hint"};
    lang.others["undo_redo"]["999"] = TextElement("Unrelated", "", 3);

    EXPECT_EQ(&lang.CollectUndoRedo(history), &lang);

    const TextContainer& c = lang.others["undo_redo"];
    // Keys sort as text, which puts 1000 before 999. The entry 999 has no id in the history and is
    // kept.
    EXPECT_EQ(Keys(c), (std::vector<std::string>{"001", "021", "041", "1000", "999"}));
    EXPECT_EQ(c.Find("021")->name, "Text 21");
    EXPECT_EQ(c.Find("021")->desc, "Hint");
    EXPECT_EQ(c.Find("1000")->name, "Text 1000");
    EXPECT_EQ(c.Find("001")->charset, kCyrillicCharset);
    EXPECT_EQ(c.Find("999")->name, "Unrelated");
}

TEST(UndoRedoTexts, KeysPastTheIntegerRangeStopAtItsEnds)
{
    LangText lang("en");
    TextContainer& stored = lang.others["undo_redo"];
    // Eleven digits do not fit in 32 bits. The id becomes 2147483647, or -2147483648 for the
    // negative key, and collecting adds entries under those numbers.
    stored["99999999999"] = TextElement("Huge", "", 0);
    stored["-99999999999"] = TextElement("Tiny", "", 0);
    FakeHistory history;

    lang.ApplyUndoRedo(history).CollectUndoRedo(history);

    ASSERT_EQ(history.descs.size(), 2u);
    EXPECT_EQ(history.descs[INT32_MAX].format, "Huge");
    EXPECT_EQ(history.descs[INT32_MIN].format, "Tiny");
    EXPECT_EQ(stored["2147483647"].name, "Huge");
    EXPECT_EQ(stored["-2147483648"].name, "Tiny");
}

}  // namespace
