#pragma once
// Thrown to unwind a calculation that was cancelled; the calculation's owner
// catches it and records the cancelled state.
#include <exception>

namespace KESL {

class CancelException : public std::exception {
public:
    const char* what() const noexcept override { return "calculation cancelled"; }
};

}  // namespace KESL
