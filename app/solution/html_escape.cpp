/*
 * Escapes text for HTML by replacing characters in a copy.
 */
#include "app/solution/html_escape.h"

namespace {

void ReplaceAll(std::string& text, char what, const char* with)
{
    for (std::size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1))
        text.replace(pos, 1, with);
}

}  // namespace

std::string HtmlEscape(const std::string& text)
{
    std::string out = text;
    // Must come first, or it would escape the other replacements' ampersands too.
    ReplaceAll(out, '&', "&amp;");
    ReplaceAll(out, '<', "&lt;");
    ReplaceAll(out, '>', "&gt;");
    return out;
}
