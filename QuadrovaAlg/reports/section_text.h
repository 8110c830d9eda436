#pragma once
// What every section needs to answer its tags: texts from files made safe
// for HTML, tag names matched at the start of a tag, and reals from
// documents turned into 32-bit integers without leaving the range.
#include <string>

#include "core/types.h"

namespace KESL::Q6D {

// Names, catalogue texts and ids come from files and land in HTML text and
// in attributes quoted either way, so & < > " ' become references. Stored
// templates and texts of the sections never pass through here.
std::string EscapeHtml(const std::string& text);

// Whether the tag begins with the name (numeric tags take a suffix).
bool TagStartsWith(const std::string& tag, const char* name);

// Truncated toward zero; beyond the 32-bit range the nearer end, NaN 0.
Long TruncToLong(double value);

// The names of a bar-separated list: name index, empty outside the list.
std::string PickName(const std::string& names, Long index);

}  // namespace KESL::Q6D
