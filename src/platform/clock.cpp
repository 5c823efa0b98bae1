/*
 * Maps the monotonic clock and the frame sleep onto SDL timer calls.
 */
#include "platform/clock.h"

#include <SDL2/SDL_timer.h>

namespace qs::platform {

uint64_t MonotonicMs() { return SDL_GetTicks64(); }

void SleepMs(uint32_t ms) { SDL_Delay(ms); }

}  // namespace qs::platform
