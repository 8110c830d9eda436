#pragma once
// Numbers in files and setting texts: always the C form, whatever locale the
// process runs under (the desktop program's toolkit sets it from the user's).
#include <cstddef>
#include <string>
#include <string_view>

#include "core/types.h"

namespace KESL {

// Six significant digits in the notation printf's %g picks: fixed, or an
// exponent below 1e-4 and from 1e6 on; no trailing zeros.
std::string FormatReal(Real value);
std::string FormatLReal(LReal value);

// The one scanner of plain decimal numbers, for files, settings, grid cells
// and keys typed into a cell alike: an optional sign ('+' or '-'), digits
// with an optional point (at least one digit in all), and an optional
// exponent with its own sign and at least one digit. No blanks are skipped,
// and no "inf", "nan" or hexadecimal form is taken: a file must not bring them
// in. Answers the length of the longest such number at the start of the text
// (0 when there is none); an exponent without digits is not part of it.
// When growing is given it tells whether the whole text is such a number or
// the beginning of one ("", "-", ".", "1.", "1e", "1e-"), as it grows under
// the keys.
std::size_t ScanDecimal(std::string_view text, bool* growing = nullptr);
// The whole text as one decimal number of that form, read in the C form and
// within range; otherwise false and out untouched.
bool ParseDecimal(std::string_view text, Real& out);

// White space, an optional sign, then a decimal number with optional
// fraction and exponent, read as far as it goes; 0 when nothing can be read
// or it is out of range. "inf", "nan" and hexadecimal forms read as 0.
Real ParseReal(std::string_view text);
LReal ParseLReal(std::string_view text);

// A whole word of a file as one number: the decimal form above and nothing
// after it, within range; otherwise false and out untouched.
bool ParseRealWord(std::string_view word, Real& out);
// A whole word as a decimal integer of that width; a minus only for Long.
bool ParseULongWord(std::string_view word, ULong& out);
bool ParseLongWord(std::string_view word, Long& out);

// The hexadecimal digits (either case) at the start of the text, as a number
// modulo 2^32; how many there were goes to digits. No sign, blanks or "0x".
ULong LeadingHex(const char* text, std::size_t* digits = nullptr);

// Read as atoi reads: white space, an optional sign, then digits up to the
// first other character; 0 when no digit follows. A number past the 32-bit
// range stops at its end instead of overflowing, and says so in overflow.
Long LeadingInteger(const char* text, bool* overflow = nullptr);

}  // namespace KESL
