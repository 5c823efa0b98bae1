/*
 * Pure display-mode rules: each function turns desktop size and flags into a decision, touching no
 * device or settings.
 */
#include "shell/display_mode.h"

namespace qs::shell {

bool SmallDesktopAtStart(int w, int h) { return w <= 1024 || h <= 800; }
bool SmallDesktopForSwitch(int w, int h) { return w <= 1030 || h <= 800; }

bool SelectionAtLoad(bool stored, bool smallDesktop, bool testMode) {
  if (testMode) return false;
  return stored || smallDesktop;
}

int WindowLeft(int screenWidth, int screenHeight, int windowWidth) {
  // Two screens side by side: with a 3840x1080 desktop and an 800-wide window, 3840 > 2160 gives
  // (1920 - 800) / 2 = 560.
  if (screenWidth > 2 * screenHeight) return (screenWidth / 2 - windowWidth) / 2;
  return (screenWidth - windowWidth) / 2;
}

SwitchPlan PlanSwitch(bool selection, bool smallDesktop, bool testMode, bool deviceWindowed, bool force) {
  SwitchPlan p;
  if (smallDesktop) selection = true;
  p.storedSelection = selection;
  // Test mode keeps the window but not the stored choice.
  if (testMode) selection = false;
  p.fullScreen = selection;
  // The device is in the wrong mode when its windowed flag equals the full-screen selection, e.g.
  // selection true and deviceWindowed true.
  p.rebuild = force || deviceWindowed == selection;
  return p;
}

}  // namespace qs::shell
