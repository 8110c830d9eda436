/*
 * Checks the helpers that turn raw values into section text: markup escaping, cutting reals to
 * 32-bit integers and picking a name from a list divided by bars.
 */
#include "reports/section_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace KESL;
using namespace KESL::Q6D;

TEST(SectionText, EscapesTheFiveMarkupCharactersOnly)
{
    EXPECT_EQ(EscapeHtml("a<b>&'\"\xC0\xFF"), "a&lt;b&gt;&amp;&#39;&quot;\xC0\xFF");
    // An entity already in the text is escaped again, so text must pass through once only.
    EXPECT_EQ(EscapeHtml("&amp;"), "&amp;amp;");
    EXPECT_EQ(EscapeHtml(""), "");
}

TEST(SectionText, RealsStopAtTheEndsOfThe32BitRange)
{
    EXPECT_EQ(TruncToLong(12.9), 12);
    EXPECT_EQ(TruncToLong(-12.9), -12);
    // Converting an out-of-range real directly is undefined in C++, hence the ends as limits and 0
    // for NaN.
    EXPECT_EQ(TruncToLong(3e9), std::numeric_limits<Long>::max());
    EXPECT_EQ(TruncToLong(-3e9), std::numeric_limits<Long>::min());
    EXPECT_EQ(TruncToLong(std::numeric_limits<double>::infinity()), std::numeric_limits<Long>::max());
    EXPECT_EQ(TruncToLong(std::nan("")), 0);
}

TEST(SectionText, NamesOfABarList)
{
    EXPECT_EQ(PickName("a||c", 0), "a");
    EXPECT_EQ(PickName("a||c", 1), "");
    EXPECT_EQ(PickName("a||c", 2), "c");
    EXPECT_EQ(PickName("a||c", 3), "");
    EXPECT_EQ(PickName("a||c", -1), "");
    EXPECT_EQ(PickName("only", 0), "only");
}

}  // namespace
