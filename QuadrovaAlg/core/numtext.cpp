/*
 * Turns numbers into text and back with std::to_chars and std::from_chars, neither of which
 * consults the locale. ScanDecimal alone decides what a decimal number looks like; the real-number
 * parsers pass from_chars only text it has accepted, less a leading plus. The lenient parsers fall
 * back to 0 on failure, while ParseDecimal and the word parsers report it and write out only on
 * success. LeadingHex and LeadingInteger work digit by digit instead. No state is kept between
 * calls.
 */
#include "core/numtext.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace KESL {

namespace {

template <class T>
std::string Format(T value)
{
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    // to_chars writes no terminating zero, so the length comes from r.ptr: 1234567 gives
    // "1.23457e+06".
    return std::string(buffer, r.ptr);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

template <class T>
T Parse(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    text.remove_prefix(i);
    // Cutting to the scanned length keeps "inf" and "nan" from from_chars, which would accept
    // them; they leave an empty number, which fails below and reads as 0.
    std::string_view number = text.substr(0, ScanDecimal(text));
    // from_chars takes a minus but no plus.
    if (!number.empty() && number.front() == '+') number.remove_prefix(1);
    T value = 0;
    auto r = std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
    if (r.ec != std::errc()) return 0;
    return value;
}

}  // namespace

std::string FormatReal(Real value) { return Format(value); }
std::string FormatLReal(LReal value) { return Format(value); }
Real ParseReal(std::string_view text) { return Parse<Real>(text); }
LReal ParseLReal(std::string_view text) { return Parse<LReal>(text); }

std::size_t ScanDecimal(std::string_view text, bool* growing)
{
    const std::size_t n = text.size();
    std::size_t i = 0;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < n && IsDigit(text[i])) ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && IsDigit(text[i])) ++i, ++digits;
    }
    // A sign or point alone can still grow, so "-." sets growing, but "-x" does not.
    if (digits == 0) {
        if (growing) *growing = i == n;
        return 0;
    }
    // end stays before the exponent until a digit of it is seen, while i runs on: "1e-" answers 1
    // with growing true, "1ex" answers 1 with growing false.
    std::size_t end = i;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t e = i + 1;
        if (e < n && (text[e] == '+' || text[e] == '-')) ++e;
        std::size_t exponent = 0;
        while (e < n && IsDigit(text[e])) ++e, ++exponent;
        if (exponent > 0) end = e;
        i = e;
    }
    if (growing) *growing = i == n;
    return end;
}

bool ParseDecimal(std::string_view text, Real& out)
{
    // The scan answers 0 for an empty text, which would match its size, hence the separate test.
    if (text.empty() || ScanDecimal(text) != text.size()) return false;
    // from_chars takes a minus but no plus.
    if (text.front() == '+') text.remove_prefix(1);
    Real value = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
    out = value;
    return true;
}

bool ParseRealWord(std::string_view word, Real& out) { return ParseDecimal(word, out); }

namespace {
template <class T>
bool ParseIntegerWord(std::string_view word, T& out)
{
    if (word.empty()) return false;
    T value = 0;
    auto r = std::from_chars(word.data(), word.data() + word.size(), value);
    // The end check refuses words such as "12a", where from_chars succeeds on the leading digits.
    if (r.ec != std::errc() || r.ptr != word.data() + word.size()) return false;
    out = value;
    return true;
}
}  // namespace

bool ParseULongWord(std::string_view word, ULong& out) { return ParseIntegerWord(word, out); }
bool ParseLongWord(std::string_view word, Long& out) { return ParseIntegerWord(word, out); }

ULong LeadingHex(const char* text, std::size_t* digits)
{
    ULong value = 0;
    std::size_t n = 0;
    for (; text && text[n]; ++n) {
        const char c = text[n];
        ULong d;
        if (c >= '0' && c <= '9')
            d = static_cast<ULong>(c - '0');
        else if (c >= 'a' && c <= 'f')
            d = static_cast<ULong>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            d = static_cast<ULong>(c - 'A' + 10);
        else
            break;
        // Unsigned arithmetic wraps, so the last eight digits win: "123456789" gives 0x23456789,
        // with digits 9.
        value = value * 16u + d;
    }
    if (digits) *digits = n;
    return value;
}

Long LeadingInteger(const char* text, bool* overflow)
{
    if (overflow) *overflow = false;
    const char* p = text;
    while (IsBlank(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // The limit is a magnitude, one larger for negatives, so "-2147483648" is read exactly while
    // "2147483648" stops at 2147483647 and sets overflow.
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(INT32_MIN) : INT32_MAX;
    std::int64_t value = 0;
    for (; IsDigit(*p); ++p) {
        value = value * 10 + (*p - '0');
        // Testing after every digit keeps value far inside 64 bits, however long the digit run.
        if (value > limit) {
            value = limit;
            if (overflow) *overflow = true;
            break;
        }
    }
    return static_cast<Long>(negative ? -value : value);
}

}  // namespace KESL
