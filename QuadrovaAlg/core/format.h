#pragma once
// Formatting with formats that may come from outside the code (language
// tables, report templates): numbers always in the C form, and a format is
// only used when its conversions take the arguments the code supplies.
#include <cstdarg>
#include <cstddef>
#include <string>

#define KESL_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

namespace KESL {

// vsnprintf in the C locale into `size` bytes: cut at size - 1 characters.
std::string FormatCV(std::size_t size, const char* format, va_list args);
std::string FormatC(std::size_t size, const char* format, ...) KESL_PRINTF(2, 3);

// One letter per argument the printf format takes, in order (an integer of
// int size, a long, a double, a string ...). False for what we refuse to
// hand to printf: %n, positional arguments, unknown or ill-formed
// conversions.
bool PrintfArgKinds(const char* format, std::string& kinds);

// `format` when it takes the same arguments as `builtin`, whose conversions
// the compiler checked against the call; else `builtin`.
const char* CheckedPrintfFormat(const char* format, const char* builtin);

// Only the standard strftime conversions (with their E and O forms).
bool IsSafeTimeFormat(const char* format);

}  // namespace KESL
