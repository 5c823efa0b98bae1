// Rules of the window and full-screen modes: when windowed play is
// impossible or forced, which mode the player selects, and where the
// window goes on the desktop.
#pragma once

namespace qs::shell {

// At start-up a desktop at most 1024 wide or 800 high cannot hold the
// window; a later switch uses 1030 (room for the border).
bool SmallDesktopAtStart(int desktopWidth, int desktopHeight);
bool SmallDesktopForSwitch(int desktopWidth, int desktopHeight);

// The selection when the settings are read: the stored FS value, forced on
// by a small desktop and off in test mode.
bool SelectionAtLoad(bool storedFullScreen, bool smallDesktop, bool testMode);

// Left edge of the window: centred on the screen, or in its left half when
// the screen is more than twice as wide as high (two monitors side by side).
int WindowLeft(int screenWidth, int screenHeight, int windowWidth);

// What a mode switch does with the selection.
struct SwitchPlan {
  bool storedSelection;  // written to the settings
  bool fullScreen;       // the mode the device gets
  bool rebuild;          // false: the device already matches, nothing happens
};
SwitchPlan PlanSwitch(bool selection, bool smallDesktop, bool testMode, bool deviceWindowed, bool force);

}  // namespace qs::shell
