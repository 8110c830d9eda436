#include "core/random.h"

#include <cstdint>

namespace KESL {

namespace {
thread_local std::uint32_t tState = 1;
}  // namespace

// The linear congruential step of the C standard's sample rand.
int Rand()
{
    tState = tState * 1103515245u + 12345u;
    return static_cast<int>((tState / 65536u) % 32768u);
}

void SRand(unsigned seed) { tState = seed; }

}  // namespace KESL
