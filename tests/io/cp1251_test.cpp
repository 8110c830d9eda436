/*
 * Checks the conversion between windows-1251 and UTF-8 in both directions. Every single byte must
 * survive the round trip, and the table is compared with the system's iconv where that knows the
 * code page. Characters without a form in the page, and broken UTF-8, become a substitute
 * character while the text around them stays.
 */
#include "io/cp1251.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

using KESL::Cp1251ToUtf8;
using KESL::Utf8ToCp1251;

namespace {

// "Счёт №7 — итог" in windows-1251.
const std::string kCp = "\xD1\xF7\xB8\xF2 \xB9" "7 \x97 \xE8\xF2\xEE\xE3";
// The literals are split before the 7 because a hex escape takes in every hex digit that follows
// it.
const std::string kUtf8 = "\xD0\xA1\xD1\x87\xD1\x91\xD1\x82 \xE2\x84\x96" "7 \xE2\x80\x94 \xD0\xB8\xD1\x82\xD0\xBE\xD0\xB3";

}  // namespace

TEST(Cp1251, CyrillicNumeroSignAndDashConvertAndComeBackByteIdentical)
{
    EXPECT_EQ(Cp1251ToUtf8(kCp), kUtf8);
    EXPECT_EQ(Utf8ToCp1251(kUtf8), kCp);
}

TEST(Cp1251, EveryByteSurvivesTheRoundTrip)
{
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string utf8 = Cp1251ToUtf8(all);
    EXPECT_EQ(Utf8ToCp1251(utf8), all);
    // The unassigned 0x98 stands for U+0098.
    EXPECT_EQ(Cp1251ToUtf8("\x98"), "\xC2\x98");
}

// The built-in table against the system's converter, byte by byte.
TEST(Cp1251, TableAgreesWithTheSystemConverter)
{
    iconv_t cd = iconv_open("UTF-8", "CP1251");
    // The comparison needs the system's converter, so without one the test is skipped and not
    // failed.
    if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no CP1251 converter on this system";
    for (int b = 1; b < 256; ++b) {
        if (b == 0x98) continue;  // unassigned
        char in[1] = {static_cast<char>(b)};
        char out[8] = {};
        // iconv moves both pointers and lowers both sizes, so they are set anew for each byte.
        // Afterwards op stands behind the last byte written, and out to op is the result.
        char* ip = in;
        char* op = out;
        std::size_t il = 1, ol = sizeof out;
        ASSERT_NE(iconv(cd, &ip, &il, &op, &ol), static_cast<std::size_t>(-1)) << b;
        EXPECT_EQ(Cp1251ToUtf8(std::string(1, static_cast<char>(b))), std::string(out, op)) << "byte " << b;
    }
    iconv_close(cd);
}

TEST(Cp1251, WhatHasNoFormIsSubstitutedNotCut)
{
    struct Case {
        const char* what;
        std::string utf8;
        std::string cp;
    };
    // One broken sequence gives one substitute, however many bytes it has: E2 84 without its third
    // byte becomes a single "?". Two stray continuation bytes in a row also give just one. The NUL
    // case states its length, since the literal alone would end at the NUL.
    const Case cases[] = {
        {"CJK ideograph", "a\xE4\xB8\xAD" "b", "a?b"},
        {"emoji (four bytes)", "a\xF0\x9F\x98\x80" "b", "a?b"},
        {"Latin letter outside the page", "\xC3\xA9t\xC3\xA9", "?t?"},
        {"stray continuation bytes", "a\x80\x80" "b", "a?b"},
        {"truncated sequence", "a\xE2\x84" "b", "a?b"},
        {"truncated at the end", "ab\xE2\x84", "ab?"},
        {"overlong slash", "\xC0\xAF" "x", "?x"},
        {"surrogate", "\xED\xA0\x80" "x", "?x"},
        {"past U+10FFFF", "\xF4\x90\x80\x80" "x", "?x"},
        {"embedded NUL kept", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp) << c.what;
    EXPECT_EQ(Utf8ToCp1251("\xE4\xB8\xAD", '_'), "_");
}

TEST(Cp1251, LongTextsAreConvertedWhole)
{
    std::string cp;
    for (int i = 0; i < 100000; ++i) cp += kCp;
    const std::string utf8 = Cp1251ToUtf8(cp);
    // Each repetition grows from 14 to 26 bytes, so 1400000 bytes become 2600000.
    EXPECT_EQ(utf8.size(), kUtf8.size() * 100000);
    EXPECT_EQ(Utf8ToCp1251(utf8), cp);
}
