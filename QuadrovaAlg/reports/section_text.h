#pragma once
// What every section needs to answer its tags: texts from files made safe
// for HTML, tag names matched at the start of a tag, and reals from
// documents turned into 32-bit integers without leaving the range.
#include <cstddef>
#include <string>

#include "core/types.h"
#include "geometry/point.h"

namespace KESL::Q6D {

// Names, catalogue texts and ids come from files and land in HTML text and
// in attributes quoted either way, so & < > " ' become references. Stored
// templates and texts of the sections never pass through here.
std::string EscapeHtml(const std::string& text);

// Whether the tag begins with the name (numeric tags take a suffix).
bool TagStartsWith(const std::string& tag, const char* name);

// Toward zero into 32 bits, NaN 0, held at the range ends: the one rule
// the geometry uses for reals from documents.
using detail::TruncToLong;

// The names of a bar-separated list: name index, empty outside the list.
std::string PickName(const std::string& names, Long index);

// A listed tag and its one-line description for the template editor.
struct TagInfo {
    const char* name;
    const char* description;
};

}  // namespace KESL::Q6D
