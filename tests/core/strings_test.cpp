/*
 * Pins the edge cases of splitting a string on a set of delimiter characters and of replacing text
 * in one left-to-right pass.
 */
#include "core/strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using KESL::ReplaceAll;
using KESL::SplitString;
using Pieces = std::vector<std::string>;

TEST(SplitStringTest, EveryCutGivesOneMorePieceEmptyOnesIncluded)
{
    EXPECT_EQ(SplitString("", "|"), Pieces{""});
    EXPECT_EQ(SplitString("done", "|"), Pieces{"done"});
    EXPECT_EQ(SplitString("a|b", "|"), (Pieces{"a", "b"}));
    // Three cuts give four pieces, so leading, adjacent and trailing delimiters each leave an
    // empty string.
    EXPECT_EQ(SplitString("||x|", "|"), (Pieces{"", "", "x", ""}));
    EXPECT_EQ(SplitString("a,b;c", ",;"), (Pieces{"a", "b", "c"}));
    EXPECT_EQ(SplitString("a|b", ""), Pieces{"a|b"});
}

TEST(ReplaceAllTest, InsertedTextIsNotSearchedAgain)
{
    EXPECT_EQ(ReplaceAll("aXbXX", "X", "XX"), "aXXbXXXX");
    EXPECT_EQ(ReplaceAll("x", "x", "xx"), "xx");
    EXPECT_EQ(ReplaceAll("abc", "", "-"), "abc");
}

}  // namespace
