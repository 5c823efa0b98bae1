// The wall clock of real-time play: milliseconds since the platform started,
// and sleeping between frames.
#pragma once

#include <cstdint>

namespace qs::platform {

uint64_t MonotonicMs();
void SleepMs(uint32_t ms);

}  // namespace qs::platform
