/*
 * Exercises Solution::Recom and the parts of Solution that keep a list of such records: writing a
 * record as a tab-separated line, reading it back, turning the whole list into text and back, and
 * scoring it. Record fills a bare record from strings and a count, while TypeNamed supplies an
 * item type for the constructor that also takes a number and a trial solution. The list tests run
 * text through SetRecommend and GetRecommend, so they depend on the line format fixed by the first
 * two tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "job/solution.h"
#include "model/item_type.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;
using Recom = Solution::Recom;

// The sides 100, 20 and 10 give a volume of 20000, on which the figures in the Volume test rest.
Ptr<IItemType> TypeNamed(const std::string& name) { return Ptr<IItemType>(new ItemType(name, 100, 20, 10, 1.0)); }

Recom Record(const std::string& id, const std::string& name, Long quantity)
{
    Recom r;
    r.id = id;
    r.name = name;
    r.quantity = quantity;
    return r;
}

TEST(RecomTest, LineOfARecord)
{
    const Ptr<Solution> trial(new Solution);
    // The number is padded to four digits, so 7 becomes 0007, while 12345 further down keeps its
    // five. The record keeps the tab in its name; only ToText turns it into a space, because there
    // it would read as a column break.
    const Recom made(TypeNamed("Box\tA"), 7, 12, trial);
    EXPECT_EQ(made.id, "0007");
    EXPECT_EQ(made.name, "Box\tA");
    EXPECT_TRUE(made.solution == trial);
    EXPECT_EQ(made.ToText(), "0007\tBox A\t+12\n");
    EXPECT_EQ(Recom(TypeNamed("B"), 12345, 1, Ptr<Solution>()).id, "12345");

    EXPECT_EQ(Record("1", "B", -3).ToText(), "1\tB\t-3\n");
    EXPECT_EQ(Record("1", "B", 0).ToText(), "1\tB\t0\n");
    EXPECT_EQ(Record("a\rb", "c\nd", 1).ToText(), "a b\tc d\t+1\n");
    const std::string longer(300, 'n');
    EXPECT_EQ(Record(longer, longer, 1).ToText(), std::string(255, 'n') + "\t" + std::string(255, 'n') + "\t+1\n");
    // The reader takes the whole piece it is given.
    EXPECT_EQ(Recom(longer + "\t" + longer + "\t+1").name, longer);
}

TEST(RecomTest, ReadsLines)
{
    struct Case {
        const char* line;
        const char* id;
        const char* name;
        Long quantity;
    };
    // A line without a usable quantity gives no record at all, so a count of 0 leaves id and name
    // empty too. With two pieces the first is the name and the id stays empty; a piece after the
    // quantity is ignored.
    const Case cases[] = {
        {"0007\tBox A\t+12", "0007", "Box A", 12},
        {"0007\tBox A\t+12\r", "0007", "Box A", 12},
        {"1\tB\t-3\textra", "1", "B", -3},
        {"B\t  5", "", "B", 5},
        {"1\tB\t0", "", "", 0},
        {"only one piece", "", "", 0},
        {"1\tB\tx5", "", "", 0},
        {"", "", "", 0},
        // Counts beyond 32 bits stop at the limit.
        {"1\tA\t+99999999999", "1", "A", 2147483647},
        {"1\tA\t-99999999999", "1", "A", -2147483647 - 1},
        {"1\tA\t2147483647", "1", "A", 2147483647},
        {"1\tA\t-2147483648", "1", "A", -2147483647 - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Recom r(c.line);
        EXPECT_EQ(r.id, c.id);
        EXPECT_EQ(r.name, c.name);
        EXPECT_EQ(r.quantity, c.quantity);
        EXPECT_FALSE(r.type);
        EXPECT_FALSE(r.solution);
    }
}

TEST(RecomTest, ListTextRoundTrip)
{
    const Ptr<Solution> s(new Solution);
    s->recommendations = {Recom(TypeNamed("A"), 1, 4, Ptr<Solution>(new Solution)), Record("0002", "B", -2)};
    const std::string text = s->GetRecommend();
    // Each line already ends in a newline and the list adds another, which the reader has to skip.
    EXPECT_EQ(text, "0001\tA\t+4\n\n0002\tB\t-2\n\n");

    const Ptr<Solution> back(new Solution);
    // The old record must be gone afterwards: SetRecommend replaces the list instead of adding to
    // it.
    back->recommendations = {Record("9", "old", 1)};
    EXPECT_TRUE(back->SetRecommend(text));
    ASSERT_EQ(back->recommendations.size(), 2u);
    EXPECT_EQ(back->recommendations.front().ToText() + back->recommendations.back().ToText(),
              "0001\tA\t+4\n0002\tB\t-2\n");
    for (const Recom& r : back->recommendations) EXPECT_FALSE(r.type || r.solution);

    // CR LF line ends and lines of quantity 0 or none.
    EXPECT_TRUE(back->SetRecommend("0001\tA\t+4\r\n\r\n0002\tB\t0\r\nnothing\r\nC\t-1"));
    ASSERT_EQ(back->recommendations.size(), 2u);
    EXPECT_EQ(back->recommendations.front().quantity, 4);
    EXPECT_EQ(back->recommendations.back().name, "C");
    EXPECT_TRUE(back->SetRecommend(""));
    EXPECT_TRUE(back->recommendations.empty());
    EXPECT_EQ(back->GetRecommend(), "");
}

TEST(RecomTest, Score)
{
    struct Case {
        std::vector<Long> quantities;
        Long score;
    };
    // The first quantity other than 0 decides which sign counts: {4, -2} gives the mean of the
    // positives, 4, and {-2, 4, -1} the sum of the negatives, -3. The mean rounds down, 7 / 2
    // being 3, and zeros do not enter its divisor.
    const Case cases[] = {
        {{4, 6, 5}, 5},
        {{3, 4}, 3},
        {{-3, -2}, -5},
        {{4, -2}, 4},
        {{-2, 4, -1}, -3},
        {{0, 7}, 7},
        {{}, 0},
        {{2147483647, 2147483647}, 2147483647},
        {{-2147483647 - 1, -5}, -2147483647 - 1},
    };
    for (const Case& c : cases) {
        const Ptr<Solution> s(new Solution);
        for (const Long q : c.quantities) s->recommendations.push_back(Record("", "t", q));
        EXPECT_EQ(s->GetRecommendScore(), c.score) << ::testing::PrintToString(c.quantities);
    }
    // Two records read with counts beyond 32 bits.
    const Ptr<Solution> s(new Solution);
    // Each count is cut to 2147483647. Their sum, 4294967294, does not fit a signed 32-bit number,
    // yet the mean must still come out right.
    s->SetRecommend("1\tA\t+99999999999\n2\tB\t+99999999999\n");
    EXPECT_EQ(s->GetRecommendScore(), 2147483647);
}

TEST(RecomTest, Volume)
{
    EXPECT_DOUBLE_EQ(Recom(TypeNamed("A"), 1, 3, Ptr<Solution>()).GetVolume(), 60000.0);
    EXPECT_DOUBLE_EQ(Recom(TypeNamed("A"), 1, -2, Ptr<Solution>()).GetVolume(), -40000.0);
    // A record read from text has no type to take a volume from, so the result is 0.
    EXPECT_EQ(Recom("1\tA\t+3").GetVolume(), 0.0);
}

}  // namespace
