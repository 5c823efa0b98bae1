#include "shell/frame_timer.h"

namespace qs::shell {

void FrameTimer::Reset(uint64_t nowMs) {
  lastTick_ = nowMs;
  owed_ = 0;
  frameNow_ = true;  // the first frame after a reset may come at once
}

bool FrameTimer::FrameDue(uint64_t nowMs) const { return enabled_ && WaitMs(nowMs) == 0; }

uint64_t FrameTimer::WaitMs(uint64_t nowMs) const {
  if (frameNow_ || nowMs < lastFrame_) return 0;
  // A frame interval is 1000/35 ms: wait until 35 * elapsed reaches 1000.
  uint64_t elapsed35 = (nowMs - lastFrame_) * kMaxFramesPerSecond;
  if (elapsed35 >= 1000) return 0;
  return (1000 - elapsed35 + kMaxFramesPerSecond - 1) / kMaxFramesPerSecond;
}

int FrameTimer::FrameDone(uint64_t nowMs) {
  frameNow_ = false;
  lastFrame_ = nowMs;
  if (!enabled_) {
    lastTick_ = nowMs;
    return 0;
  }
  if (nowMs > lastTick_) owed_ += (nowMs - lastTick_) * kTicksPerSecond;
  lastTick_ = nowMs;
  uint64_t ticks = owed_ / 1000;
  owed_ %= 1000;
  if (ticks > static_cast<uint64_t>(kMaxTicksPerFrame)) ticks = kMaxTicksPerFrame;
  return static_cast<int>(ticks);
}

}  // namespace qs::shell
