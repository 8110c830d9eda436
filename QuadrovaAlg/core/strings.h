#pragma once
// Plain text helpers.
#include <string>
#include <vector>

namespace KESL {

// The pieces between the cuts at every character of separators, in order;
// empty pieces count, so k cuts give k + 1 pieces ("" gives one).
std::vector<std::string> SplitString(const std::string& text, const std::string& separators);

// Every occurrence replaced, left to right; a replacement is not searched
// again. An empty searched text changes nothing.
std::string ReplaceAll(const std::string& text, const std::string& searched, const std::string& replacement);

}  // namespace KESL
