/*
 * Converts box orientations between codes, the item axis and sense along each vehicle axis, and a
 * six-character text. The text is also the working form for composing: ComposeBlockCrank writes
 * the outer code as text, rearranges it by the inner code and reads the result back. CrankToText
 * and TextToCrank must therefore stay inverses for codes 0 to 23.
 */
#include "geometry/crank.h"

namespace KESL::Q6D {

// Codes are not range-checked: 24 reads like 0, so CrankToText tests first. Code 13 has k = 1 and
// p = 1, which puts item axes 1, 0, 2 along x, y, z.
UShort Crank3d::ItemAxisAlong(const UShort& code, const UShort& axis)
{
    const unsigned k = code >> 3;
    const unsigned p = (code >> 2) & 1u;
    switch (axis) {
    case 0:
        return static_cast<UShort>(k % 3);
    case 1:
        return static_cast<UShort>((k + 1 + p) % 3);
    case 2:
        return static_cast<UShort>((k + 2 - p) % 3);
    default:
        return 3;
    }
}

// The number of negative senses is even when bit 2 is clear and odd when it is set, so each code
// stays a rotation, not a mirror image.
Short Crank3d::SenseAlong(const UShort& code, const UShort& axis)
{
    const unsigned c = code;
    unsigned bit;
    switch (axis) {
    case 0:
        bit = c & 1u;
        break;
    case 1:
        bit = ((c + 1) >> 1) & 1u;
        break;
    case 2:
        bit = ((c + 2) >> 2) & 1u;
        break;
    default:
        return 0;
    }
    return bit ? -1 : 1;
}

UShort Crank2d::ItemAxisAlong(const UShort& code, const UShort& axis)
{
    switch (axis) {
    case 0:
        return code & 1u;
    case 1:
        return (code + 1u) & 1u;
    default:
        return 2;
    }
}

UShort ComposeCrank(const UShort& a, const UShort& b)
{
    // Row a, column b; every code 0..23 stands once.
    static constexpr UShort kTable[24] = {8, 22, 9, 23, 16, 6, 17, 7, 0, 14, 1, 15,
                                          11, 20, 10, 21, 19, 4, 18, 5, 3, 12, 2, 13};
    // a = 4, b = 1 gives index 17 and code 4, where item axis 1 points down.
    const unsigned index = 4u * a + b;
    return index < 24 ? kTable[index] : 6;
}

std::string CrankToText(const UShort& code)
{
    std::string t(6, ' ');
    if (code >= kCrankCount) return t;
    for (UShort a = 0; a < 3; ++a) {
        const UShort j = Crank3d::ItemAxisAlong(code, a);
        t[2 * j + 1] = static_cast<char>('x' + a);
        t[2 * j] = Crank3d::SenseAlong(code, a) > 0 ? '+' : '-';
    }
    return t;
}

UShort TextToCrank(const std::string& text)
{
    if (text.size() < 6) return kNoCrank;
    unsigned k = 3;
    for (unsigned i = 0; i < 3; ++i)
        if (text[2 * i + 1] == 'x') {
            k = i;
            break;
        }
    if (k == 3) return kNoCrank;
    const unsigned nx = text[2 * k] == '-' ? 1 : 0;
    unsigned p, ny;
    if (text[(2 * k + 3) % 6] == 'z') {
        p = 1;
        ny = text[(2 * k + 4) % 6] == '-' ? 1 : 0;
    } else {
        p = 0;
        ny = text[(2 * k + 2) % 6] == '-' ? 1 : 0;
    }
    // The sense along z follows from the other two; x and y both negative give 5 % 4 = 1.
    return static_cast<UShort>(8 * k + 4 * p + (3 * nx + 2 * ny) % 4);
}

namespace {
// The sense of a character times a sign; a blank counts as neither.
char SenseTimes(char sense, Short sign)
{
    return (sense == '+' && sign == 1) || (sense == '-' && sign == -1) ? '+' : '-';
}
}  // namespace

UShort Crank3d::ComposeBlockCrank(const UShort& outer, const UShort& inner)
{
    const std::string t = CrankToText(outer);
    std::string r(6, ' ');
    // Block axis 0 stands where the inner code's z is, 1 at x, 2 at y.
    static constexpr UShort kFrame[3] = {2, 0, 1};
    for (unsigned b = 0; b < 3; ++b) {
        const UShort g = ItemAxisAlong(inner, kFrame[b]);
        r[2 * g + 1] = t[2 * b + 1];
        r[2 * g] = SenseTimes(t[2 * b], SenseAlong(inner, kFrame[b]));
    }
    // Outer 0 with inner 0 gives "+y+z+x", code 16. A blank outer leaves no x to find, hence
    // kNoCrank.
    return TextToCrank(r);
}

}  // namespace KESL::Q6D
