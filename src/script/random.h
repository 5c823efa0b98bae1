// The engine-wide pseudo-random generator behind "Random" and the sprite
// natives. Seeded from the clock at start; tests and headless runs seed it.
#pragma once

#include <cstdint>

namespace qs {

void SeedRandom(uint64_t seed);
// A uniformly distributed integer 0 <= r < n; 0 when n <= 0.
int Random(int n);

}  // namespace qs
