/*
 * Exercises the text and scoring helpers for recommendations without building a Solution.
 * RecomLineText writes id, name and signed quantity as one line, ParseRecomLine reads such a line
 * back, SplitPieces cuts text at a separator, and RecomScore folds quantities, one at a time, into
 * a single figure. Writing loses detail: tabs and line breaks inside a field become spaces and
 * long fields are cut to 255 characters, so reading a line back need not restore the original
 * strings.
 */
#include "job/recom_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace KESL;
using namespace KESL::Q6D;

TEST(RecomText, LineForm)
{
    EXPECT_EQ(RecomLineText("0007", "Box\tA", 12), "0007\tBox A\t+12\n");
    EXPECT_EQ(RecomLineText("1", "B", -3), "1\tB\t-3\n");
    EXPECT_EQ(RecomLineText("1", "B", 0), "1\tB\t0\n");
    EXPECT_EQ(RecomLineText("a\rb", "c\nd", 1), "a b\tc d\t+1\n");
    const std::string longer(300, 'n');
    EXPECT_EQ(RecomLineText(longer, longer, 1), std::string(255, 'n') + "\t" + std::string(255, 'n') + "\t+1\n");
}

TEST(RecomText, ReadsLines)
{
    struct Case {
        const char* line;
        const char* id;
        const char* name;
        Long quantity;
    };
    // The quantity decides whether anything is returned: "1\tB\tx5" loses its id and name as well.
    const Case cases[] = {
        {"0007\tBox A\t+12", "0007", "Box A", 12},
        {"0007\tBox A\t+12\r", "0007", "Box A", 12},
        {"1\tB\t-3\textra", "1", "B", -3},
        {"B\t  5", "", "B", 5},
        {"1\tB\t0", "", "", 0},
        {"only one piece", "", "", 0},
        {"1\tB\tx5", "", "", 0},
        {"", "", "", 0},
        {"1\tA\t+99999999999", "1", "A", 2147483647},
        {"1\tA\t-99999999999", "1", "A", -2147483647 - 1},
        {"1\tA\t2147483647", "1", "A", 2147483647},
        {"1\tA\t-2147483648", "1", "A", -2147483647 - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const RecomLine r = ParseRecomLine(c.line);
        EXPECT_EQ(r.id, c.id);
        EXPECT_EQ(r.name, c.name);
        EXPECT_EQ(r.quantity, c.quantity);
    }
    // The reader takes the whole piece it is given.
    const std::string longer(300, 'n');
    EXPECT_EQ(ParseRecomLine(longer + "\t" + longer + "\t+1").name, longer);
}

TEST(RecomText, Pieces)
{
    // Three separators give four pieces; empty ones are kept, including the one after the last
    // separator.
    EXPECT_EQ(SplitPieces("a\n\nb\n", '\n'), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(SplitPieces("", '\n'), std::vector<std::string>{""});
}

TEST(RecomText, Score)
{
    struct Case {
        std::vector<Long> quantities;
        Long score;
    };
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
        // The result depends on the order of the Add calls, {4, -2} ending at 4 but {-2, 4, -1} at
        // -3, so each case needs a fresh score.
        RecomScore score;
        for (const Long q : c.quantities) score.Add(q);
        EXPECT_EQ(score.Value(), c.score) << ::testing::PrintToString(c.quantities);
    }
}

}  // namespace
