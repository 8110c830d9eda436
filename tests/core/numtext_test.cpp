/*
 * Pins down two ways of reading numbers from text. The word parsers accept a string only if all of
 * it is one number in range, and on refusal leave the caller's variable as it was. The
 * leading-integer reader instead stops at the first unusable character, gives 0 when no digits
 * were read, and clamps to the Long limits while reporting overflow.
 */
#include <gtest/gtest.h>

#include "core/numtext.h"

namespace {

using namespace KESL;

TEST(NumberWords, OnlyAWholeNumberReads)
{
    const struct {
        const char* word;
        bool reads;
        Real value;
    } reals[] = {
        {"0.75", true, 0.75}, {"-2.5e+06", true, -2.5e6}, {"+5", true, 5}, {".5", true, 0.5}, {"5.", true, 5},
        {"1e-300", true, 1e-300}, {"", false, 0}, {"5x", false, 0}, {"2,5", false, 0}, {"1e", false, 0},
        {"inf", false, 0}, {"nan", false, 0}, {"0x10", false, 0}, {"1e400", false, 0}, {" 5", false, 0},
        {"+-5", false, 0},
    };
    for (const auto& c : reals) {
        // No row expects -7, so a refused word that still wrote its output, even a 0, would show.
        Real v = -7;
        EXPECT_EQ(ParseRealWord(c.word, v), c.reads) << '"' << c.word << '"';
        EXPECT_EQ(v, c.reads ? c.value : -7) << '"' << c.word << '"';
    }

    ULong u = 9;
    EXPECT_TRUE(ParseULongWord("4294967295", u));
    EXPECT_EQ(u, 4294967295u);
    // 4294967296 is one past the largest ULong, so it must be refused, not wrapped to 0.
    for (const char* bad : {"4294967296", "-1", "+1", "1.0", "", "12a"}) EXPECT_FALSE(ParseULongWord(bad, u)) << bad;
    EXPECT_EQ(u, 4294967295u);

    Long l = 9;
    EXPECT_TRUE(ParseLongWord("-2147483648", l));
    EXPECT_EQ(l, INT32_MIN);
    // 4000000000 would fit a ULong but not a Long; "3 " fails on its trailing blank alone.
    for (const char* bad : {"2147483648", "4000000000", "x", "3 "}) EXPECT_FALSE(ParseLongWord(bad, l)) << bad;
    EXPECT_EQ(l, INT32_MIN);
}

TEST(NumberWords, LeadingIntegerReadsAsAtoiWithinRange)
{
    const struct {
        const char* text;
        Long value;
        bool overflow;
    } cases[] = {
        {"12abc", 12, false},          {"  -3", -3, false},           {"\t\n+7x", 7, false},
        {"abc", 0, false},             {"", 0, false},                {"-", 0, false},
        {"- 5", 0, false},             {"007", 7, false},             {"2147483647", INT32_MAX, false},
        {"-2147483648", INT32_MIN, false}, {"99999999999", INT32_MAX, true}, {"-99999999999", INT32_MIN, true},
        {"2147483648", INT32_MAX, true},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected flag, so the call must write it in both cases,
        // not just on overflow.
        bool overflow = !c.overflow;
        EXPECT_EQ(LeadingInteger(c.text, &overflow), c.value) << '"' << c.text << '"';
        EXPECT_EQ(overflow, c.overflow) << '"' << c.text << '"';
        // The flag is optional, and clamping does not depend on it: 2147483648 still gives
        // INT32_MAX.
        EXPECT_EQ(LeadingInteger(c.text), c.value) << '"' << c.text << '"';
    }
}

}  // namespace
