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

template <class T>
T Parse(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    // from_chars takes a minus but no plus.
    if (i < text.size() && text[i] == '+' && (i + 1 >= text.size() || text[i + 1] != '-')) ++i;
    T value = 0;
    auto r = std::from_chars(text.data() + i, text.data() + text.size(), value, std::chars_format::general);
    if (r.ec != std::errc()) return 0;
    return value;
}

}  // namespace

std::string FormatReal(Real value) { return Format(value); }
std::string FormatLReal(LReal value) { return Format(value); }
Real ParseReal(std::string_view text) { return Parse<Real>(text); }
LReal ParseLReal(std::string_view text) { return Parse<LReal>(text); }

}  // namespace KESL
