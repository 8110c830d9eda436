#include "core/types.h"

namespace KESL {

namespace {
// Linear congruential step of the classic C library, seeded with 1 like rand().
thread_local std::uint32_t tRandState = 1;
}  // namespace

int Rand()
{
    tRandState = tRandState * 214013u + 2531011u;
    return static_cast<int>((tRandState >> 16) & 0x7FFFu);
}

void SRand(unsigned seed) { tRandState = seed; }

}  // namespace KESL
