#include "script/random.h"

#include <chrono>

namespace qs {

namespace {
// splitmix64: small, fast and the same sequence on every platform.
uint64_t g_state = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());

uint64_t Next() {
  uint64_t z = (g_state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

void SeedRandom(uint64_t seed) { g_state = seed; }

int Random(int n) {
  if (n <= 0) return 0;
  // Multiply-shift maps 32 random bits onto [0, n) without a modulo bias worth noticing.
  uint64_t r = Next() >> 32;
  return static_cast<int>((r * static_cast<uint64_t>(n)) >> 32);
}

}  // namespace qs
