#pragma once
// Numbers in files and setting texts: always the C form, whatever locale the
// process runs under (the desktop program's toolkit sets it from the user's).
#include <string>
#include <string_view>

#include "core/types.h"

namespace KESL {

// Six significant digits in the notation printf's %g picks: fixed, or an
// exponent below 1e-4 and from 1e6 on; no trailing zeros.
std::string FormatReal(Real value);
std::string FormatLReal(LReal value);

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

}  // namespace KESL
