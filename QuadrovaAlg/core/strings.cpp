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
    pieces.push_back(text.substr(from));
    return pieces;
}

}  // namespace KESL
