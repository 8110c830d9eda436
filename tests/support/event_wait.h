// Waiting on the window thread in tests: the program's own wait.
#pragma once

#include "app/platform/application.h"

namespace testsupport {

// The bound of a wait that ends at its event (a window shown, a timer
// fired, a state reached): only a hang reaches it.
inline constexpr int kEventBoundMs = 120000;

// The bound of a wait for work on a worker thread (a calculation, a report
// built, the worker's end): a sanitized build on a loaded machine takes
// minutes for what takes seconds on a quiet one.
inline constexpr int kWorkBoundMs = 600000;

}  // namespace testsupport
