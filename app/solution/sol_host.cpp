/*
 * Holds one unowned host pointer, which each new registration simply replaces.
 */
#include "app/solution/sol_host.h"

namespace {
ISolHost* registered = nullptr;
}  // namespace

void SetSolHost(ISolHost* host) { registered = host; }

ISolHost* SolHost() { return registered; }
