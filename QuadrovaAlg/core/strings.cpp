/*
 * Splits and replaces in a single forward scan, with an offset marking where the unread text
 * begins, and builds new strings from the pieces.
 */
#include "core/strings.h"

namespace KESL {

std::vector<std::string> SplitString(const std::string& text, const std::string& separators)
{
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (;;) {
        const std::size_t cut = text.find_first_of(separators, from);
        if (cut == std::string::npos) break;
        pieces.push_back(text.substr(from, cut - from));
        from = cut + 1;
    }
    // The tail counts even when empty: "a," cut at "," gives "a" and "".
    pieces.push_back(text.substr(from));
    return pieces;
}

std::string ReplaceAll(const std::string& text, const std::string& searched, const std::string& replacement)
{
    // An empty search text would match without advancing, and the loop below would never end.
    if (searched.empty()) return text;
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at = text.find(searched); at != std::string::npos; at = text.find(searched, from)) {
        out.append(text, from, at - from);
        out += replacement;
        from = at + searched.size();
    }
    out.append(text, from, std::string::npos);
    return out;
}

}  // namespace KESL
