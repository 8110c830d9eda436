#pragma once
// Every finding the job's pre-calculation check can make: its code and its
// English text, in the order the check tests them. The window shows each
// under a key of its own and lets a language translate it.
#include <vector>

namespace KESL::Q6D {

struct CheckFinding {
    const char* code;
    const char* text;
};

const std::vector<CheckFinding>& CheckFindings();

}  // namespace KESL::Q6D
