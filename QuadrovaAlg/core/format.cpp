#include "core/format.h"

#include <locale.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace KESL {

namespace {

locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string FormatCV(std::size_t size, const char* format, va_list args)
{
    if (size == 0 || !format) return std::string();
    std::string buffer(size, '\0');
    // Only this thread's locale changes; other threads keep theirs.
    const locale_t old = uselocale(CLocale());
    const int n = std::vsnprintf(buffer.data(), size, format, args);
    uselocale(old);
    if (n < 0) return std::string();
    buffer.resize(static_cast<std::size_t>(n) < size ? static_cast<std::size_t>(n) : size - 1);
    return buffer;
}

std::string FormatC(std::size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatCV(size, format, args);
    va_end(args);
    return text;
}

namespace {

// A conversion's width and precision as written: -1 where none is written
// (or '*' takes it), a large number held below overflow.
struct Sizes {
    long width = -1;
    long precision = -1;
};

long Digits(const char*& p)
{
    long n = 0;
    for (; IsDigit(*p); ++p) n = n < 100000000 ? n * 10 + (*p - '0') : n;
    return n;
}

bool Scan(const char* format, std::string& kinds, std::vector<Sizes>* sizes)
{
    kinds.clear();
    if (!format) return false;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p && std::strchr("-+ #0'", *p)) ++p;
        Sizes size;
        if (*p == '*') {
            kinds += 'i';
            ++p;
        } else if (IsDigit(*p)) {
            size.width = Digits(p);
        }
        // "%1$s": arguments out of order cannot be compared by sequence.
        if (*p == '$') return false;
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                kinds += 'i';
                ++p;
            } else {
                size.precision = Digits(p);
            }
        }
        if (sizes) sizes->push_back(size);
        // Length: '-' none, 'H' hh, 'h', 'l', 'q' ll, 'L', 'j', 'z', 't'.
        char length = '-';
        if (p[0] == 'h' && p[1] == 'h') {
            length = 'H';
            p += 2;
        } else if (p[0] == 'l' && p[1] == 'l') {
            length = 'q';
            p += 2;
        } else if (*p && std::strchr("hlLjzt", *p)) {
            length = *p++;
        }
        const char c = *p;
        if (!c) return false;
        if (std::strchr("diouxX", c)) {
            if (length == 'L') return false;
            // hh and h arguments arrive promoted to int.
            kinds += length == 'H' || length == 'h' || length == '-' ? 'i' : length;
        } else if (std::strchr("eEfFgGaA", c)) {
            if (length == '-' || length == 'l')
                kinds += 'd';
            else if (length == 'L')
                kinds += 'D';
            else
                return false;
        } else if (c == 'c' || c == 's') {
            if (length == '-')
                kinds += c == 'c' ? 'i' : 's';
            else if (length == 'l')
                kinds += c == 'c' ? 'w' : 'W';
            else
                return false;
        } else if (c == 'p' && length == '-') {
            kinds += 'p';
        } else {
            // %n writes through an argument; anything else is unknown.
            return false;
        }
    }
    return true;
}

}  // namespace

bool PrintfArgKinds(const char* format, std::string& kinds) { return Scan(format, kinds, nullptr); }

const char* CheckedPrintfFormat(const char* format, const char* builtin)
{
    if (!format || !builtin) return builtin;
    if (format == builtin || std::strcmp(format, builtin) == 0) return builtin;
    std::string want, got;
    std::vector<Sizes> wantSizes, gotSizes;
    if (!Scan(builtin, want, &wantSizes) || !Scan(format, got, &gotSizes) || want != got) return builtin;
    // A wide field costs printf its width in time, whatever room the text
    // is given: a size past three digits must be the built-in one.
    constexpr long kMaxSize = 999;
    for (std::size_t i = 0; i < gotSizes.size() && i < wantSizes.size(); ++i) {
        const Sizes& a = gotSizes[i];
        const Sizes& b = wantSizes[i];
        if ((a.width > kMaxSize && a.width != b.width) || (a.precision > kMaxSize && a.precision != b.precision))
            return builtin;
    }
    return format;
}

bool IsSafeTimeFormat(const char* format)
{
    if (!format) return false;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == 'E') {
            if (!*++p || !std::strchr("cCxXyY", *p)) return false;
        } else if (*p == 'O') {
            if (!*++p || !std::strchr("deHImMSuUVwWy", *p)) return false;
        } else if (!*p || !std::strchr("aAbBcCdDeFgGhHIjmMnprRStTuUVwWxXyYzZ%", *p)) {
            return false;
        }
    }
    return true;
}

}  // namespace KESL
