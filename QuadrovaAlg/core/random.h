#pragma once
// The engine's pseudo-random numbers: a C-style generator per thread, values
// 0 to 32767, each thread starting from seed 1, so a run's draws depend only
// on its own seeds and never on other threads.
namespace KESL {

inline constexpr int kRandMax = 32767;

// The next value of the calling thread's generator, 0 to kRandMax.
int Rand();
// Restarts the calling thread's generator.
void SRand(unsigned seed);

}  // namespace KESL
