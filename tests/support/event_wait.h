// Waiting on the window thread in tests: the program's own wait.
#pragma once

#include "app/platform/application.h"

namespace testsupport {

// The bound of a wait that ends at its event (a window shown, a timer
// fired, a state reached): only a hang reaches it.
inline constexpr int kEventBoundMs = 120000;

}  // namespace testsupport
