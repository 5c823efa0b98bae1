// The frame timer: at most 35 rendered frames a second; after each frame,
// the process ticks that are due at 30 a second. Time is given by the
// caller (milliseconds of any monotonic clock), so runs with virtual time
// and tests need no real clock.
#pragma once

#include <cstdint>

namespace qs::shell {

class FrameTimer {
 public:
  static constexpr int kTicksPerSecond = 30;
  static constexpr int kMaxFramesPerSecond = 35;
  // After a stall (a debugger, a slow disk) no more than this many ticks run
  // after one frame; the rest is forgotten rather than raced through.
  static constexpr int kMaxTicksPerFrame = kTicksPerSecond;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }
  // Forgets accumulated time: no burst of ticks follows a pause.
  void Reset(uint64_t nowMs);
  // Whether a frame may be rendered now (enabled and the frame interval has
  // passed since the last one).
  bool FrameDue(uint64_t nowMs) const;
  // Milliseconds until the next frame may be rendered (0: now).
  uint64_t WaitMs(uint64_t nowMs) const;
  // Marks a frame rendered at now and returns the process ticks now due.
  int FrameDone(uint64_t nowMs);

 private:
  bool enabled_ = false;
  bool frameNow_ = true;
  uint64_t lastFrame_ = 0;
  uint64_t lastTick_ = 0;
  uint64_t owed_ = 0;  // elapsed milliseconds times 30 not yet paid in ticks (1000 a tick)
};

}  // namespace qs::shell
