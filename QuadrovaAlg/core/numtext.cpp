#include "core/numtext.h"

#include <charconv>
#include <cstring>

namespace KESL {

namespace {

template <class T>
std::string Format(T value)
{
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, r.ptr);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The longest prefix after leading white space that forms a plain decimal
// number: sign, digits with an optional point, an optional exponent. No
// "inf", "nan" or hexadecimal forms: a file must not bring them in.
std::string_view NumberPrefix(std::string_view text)
{
    std::size_t i = 0, n = text.size();
    while (i < n && IsBlank(text[i])) ++i;
    std::size_t start = i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return std::string_view();
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t e = i + 1;
        if (e < n && (text[e] == '+' || text[e] == '-')) ++e;
        if (e < n && text[e] >= '0' && text[e] <= '9') {
            while (e < n && text[e] >= '0' && text[e] <= '9') ++e;
            i = e;
        }
    }
    return text.substr(start, i - start);
}

template <class T>
T Parse(std::string_view text)
{
    std::string_view number = NumberPrefix(text);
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

bool ParseRealWord(std::string_view word, Real& out)
{
    if (word.empty() || IsBlank(word.front()) || NumberPrefix(word).size() != word.size()) return false;
    if (word.front() == '+') word.remove_prefix(1);
    Real value = 0;
    auto r = std::from_chars(word.data(), word.data() + word.size(), value, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != word.data() + word.size()) return false;
    out = value;
    return true;
}

namespace {
template <class T>
bool ParseIntegerWord(std::string_view word, T& out)
{
    if (word.empty()) return false;
    T value = 0;
    auto r = std::from_chars(word.data(), word.data() + word.size(), value);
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
        value = value * 16u + d;
    }
    if (digits) *digits = n;
    return value;
}

}  // namespace KESL
