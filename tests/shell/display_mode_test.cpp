/*
 * Table tests for the display-mode rules: when a desktop counts as small, whether full screen is
 * chosen at load, where a window goes, and what a mode switch stores, shows and rebuilds.
 */
#include "shell/display_mode.h"

#include <gtest/gtest.h>

namespace qs::shell {
namespace {

TEST(DisplayMode, SmallDesktopLimits) {
  // The two limits differ: 1025 to 1030 wide is small only for a switch, 1031 is small for
  // neither, and 1280x800 is small for both.
  struct Case {
    int w, h;
    bool atStart, forSwitch;
  } const cases[] = {
      {1024, 768, true, true},   {1025, 900, false, true}, {1030, 1024, false, true},
      {1031, 1024, false, false}, {1280, 800, true, true},  {1920, 1080, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SmallDesktopAtStart(c.w, c.h), c.atStart) << c.w << "x" << c.h;
    EXPECT_EQ(SmallDesktopForSwitch(c.w, c.h), c.forSwitch) << c.w << "x" << c.h;
  }
}

TEST(DisplayMode, SelectionAtLoad) {
  struct Case {
    // Full screen is chosen when it is stored or when the desktop is small, and every test-mode
    // case gives false, even with both set.
    bool stored, small, test, expected;
  } const cases[] = {
      {false, false, false, false}, {true, false, false, true}, {false, true, false, true},
      {true, false, true, false},   {true, true, true, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SelectionAtLoad(c.stored, c.small, c.test), c.expected) << c.stored << c.small << c.test;
}

// Only a screen more than twice as wide as high is halved: 3840x1080 centres the window in 1920
// pixels, while 2160x1080, exactly twice, centres it across all 2160.
TEST(DisplayMode, WindowLeftUsesTheLeftHalfOfVeryWideScreens) {
  EXPECT_EQ(WindowLeft(3840, 1080, 1024), 448);  // (1920 - 1024) / 2
  EXPECT_EQ(WindowLeft(1280, 1024, 1024), 128);
  EXPECT_EQ(WindowLeft(2160, 1080, 1024), 568);  // exactly twice as wide: centred
  EXPECT_EQ(WindowLeft(1000, 800, 1024), -12);   // halving truncates toward zero
}

TEST(DisplayMode, PlanSwitch) {
  struct Case {
    const char* name;
    bool selection, small, test, deviceWindowed, force;
    // A rebuild is expected only when the wanted mode differs from the device's or force is set. A
    // small desktop turns both the stored choice and full screen on, and test mode stores the wish
    // but shows a window.
    SwitchPlan expected;
  } const cases[] = {
      {"to full screen", true, false, false, true, false, {true, true, true}},
      {"to a window", false, false, false, false, false, {false, false, true}},
      {"already matching", true, false, false, false, false, {true, true, false}},
      {"forced rebuild of the same mode", true, false, false, false, true, {true, true, true}},
      {"small desktop keeps full screen", false, true, false, false, false, {true, true, false}},
      {"test mode stores the wish but stays windowed", true, false, true, true, false, {true, false, false}},
  };
  for (const auto& c : cases) {
    SwitchPlan p = PlanSwitch(c.selection, c.small, c.test, c.deviceWindowed, c.force);
    EXPECT_EQ(p.storedSelection, c.expected.storedSelection) << c.name;
    EXPECT_EQ(p.fullScreen, c.expected.fullScreen) << c.name;
    EXPECT_EQ(p.rebuild, c.expected.rebuild) << c.name;
  }
}

}  // namespace
}  // namespace qs::shell
