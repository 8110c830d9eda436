/*
 * Small text helpers for answering report tags: escaping for HTML, matching the start of a tag and
 * picking one name from a list.
 */
#include "reports/section_text.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/strings.h"

namespace KESL::Q6D {

std::string EscapeHtml(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

bool TagStartsWith(const std::string& tag, const char* name)
{
    return tag.compare(0, std::strlen(name), name) == 0;
}

std::string PickName(const std::string& names, Long index)
{
    // For "a|b" index 1 gives "b". The sign is tested before the cast, which would turn -1 into a
    // huge index.
    const std::vector<std::string> list = SplitString(names, "|");
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return std::string();
    return list[static_cast<std::size_t>(index)];
}

}  // namespace KESL::Q6D
