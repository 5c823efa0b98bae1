#include "shell/frame_timer.h"

#include <gtest/gtest.h>

namespace qs::shell {
namespace {

// Runs frames as soon as the timer allows, for ms milliseconds of virtual
// time starting at start; returns {frames, ticks}.
std::pair<int, int> RunFor(FrameTimer& t, uint64_t start, uint64_t ms) {
  int frames = 0, ticks = 0;
  for (uint64_t now = start; now < start + ms; ++now) {
    if (!t.FrameDue(now)) continue;
    ++frames;
    ticks += t.FrameDone(now);
  }
  return {frames, ticks};
}

TEST(FrameTimer, ThirtyTicksAndAtMostThirtyFiveFramesASecond) {
  FrameTimer t;
  t.SetEnabled(true);
  t.Reset(5000);
  auto [frames, ticks] = RunFor(t, 5000, 10000);
  EXPECT_LE(frames, 350);
  EXPECT_GE(frames, 340);  // whole-millisecond clocks round the interval up
  EXPECT_NEAR(ticks, 300, 1);
}

TEST(FrameTimer, SlowFramesStillGiveThirtyTicksASecond) {
  FrameTimer t;
  t.SetEnabled(true);
  t.Reset(0);
  int ticks = 0;
  for (uint64_t now = 0; now <= 3000; now += 100) ticks += t.FrameDone(now);  // 10 frames a second
  EXPECT_EQ(ticks, 90);
}

TEST(FrameTimer, ResetAndPauseBringNoBurstOfTicks) {
  struct Case {
    const char* name;
    bool pauseWithDisable;
    bool reset;
    int firstTicksAtMost;
  } const cases[] = {
      {"reset after a long gap", false, true, 0},
      {"disabled during the gap", true, true, 0},
      {"a stall without reset is capped", false, false, FrameTimer::kMaxTicksPerFrame},
  };
  for (const auto& c : cases) {
    FrameTimer t;
    t.SetEnabled(true);
    t.Reset(0);
    t.FrameDone(0);
    if (c.pauseWithDisable) {
      t.SetEnabled(false);
      EXPECT_FALSE(t.FrameDue(30000)) << c.name;
      t.SetEnabled(true);
    }
    if (c.reset) t.Reset(60000);
    EXPECT_TRUE(t.FrameDue(60000)) << c.name;
    EXPECT_LE(t.FrameDone(60000), c.firstTicksAtMost) << c.name;
    // Then the steady rate again.
    EXPECT_EQ(t.FrameDone(61000), 30) << c.name;
  }
}

TEST(FrameTimer, WaitsForTheFrameInterval) {
  FrameTimer t;
  t.SetEnabled(true);
  t.Reset(0);
  t.FrameDone(1000);
  EXPECT_FALSE(t.FrameDue(1010));
  EXPECT_EQ(t.WaitMs(1010), 19u);  // 1000/35 = 28.6 ms between frames
  EXPECT_TRUE(t.FrameDue(1029));
}

}  // namespace
}  // namespace qs::shell
