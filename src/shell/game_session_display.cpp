// Display modes of a session: windowed or full screen, on request and at
// Alt+Enter, with the choice kept in the settings file.
#include "game/qsdb.h"
#include "shell/display_mode.h"
#include "shell/game_session.h"

namespace qs::shell {

void GameSession::ApplyDisplayMode(bool fullScreen) {
  deviceWindowed_ = !fullScreen;
  // Headless, the mode is kept as the game sees it; the frame stays the
  // window's own, unscaled.
  if (!device_ || options_.headless) return;
  if (!device_->SetWindowed(!fullScreen)) FullScreenRefused();
  if (!fullScreen && window_ && state_.desktopWidth > 0) {
    window_->SetPosition((state_.desktopWidth - platform::kCanvasWidth) / 2,
                         (desktopHeight_ - platform::kCanvasHeight) / 2);
  }
}

// The window system kept the window at its size: play on in a window, and
// let the game see that it is windowed so no switch is tried every tick.
// The stored choice stays, for a desktop that does carry it out.
void GameSession::FullScreenRefused() {
  deviceWindowed_ = true;
  state_.fullScreen = false;
  if (window_ && state_.desktopWidth > 0)
    window_->SetPosition(WindowLeft(state_.desktopWidth, desktopHeight_, platform::kCanvasWidth),
                         (desktopHeight_ - platform::kCanvasHeight) / 2);
}

// The setting asks for the system cursor; state_.systemCursor already holds it.
void GameSession::ShowSystemCursor(bool) { UpdateSystemCursor(); }

// A game without a cursor element of its own would leave the player with no
// pointer at all: the system's shows then, as it does whenever the SysCursor
// setting is on.
void GameSession::UpdateSystemCursor() {
  const bool drawn = game_.root && state_.cursorElement && game_.root->Resolve(state_.cursorElement);
  const bool show = state_.systemCursor || !drawn;
  if (show == systemCursorShown_) return;
  systemCursorShown_ = show;
  platform::SetCursorVisible(show);
}

void GameSession::SwitchMode(bool force) {
  SwitchPlan plan = PlanSwitch(state_.fullScreen, state_.smallDesktop, state_.testMode, deviceWindowed_, force);
  state_.fullScreen = plan.storedSelection;
  if (IniFile* ini = game_.root ? game_.root->Settings() : nullptr)
    ini->WriteBool("Def", "FS", plan.storedSelection);
  if (!plan.rebuild) return;
  timer_.SetEnabled(false);
  deviceWindowed_ = !plan.fullScreen;
  if (!options_.headless && !device_->SetWindowed(deviceWindowed_)) FullScreenRefused();
  if (deviceWindowed_ && SmallDesktopForSwitch(state_.desktopWidth, desktopHeight_) && !options_.headless) {
    state_.smallDesktop = true;
    state_.fullScreen = true;
    deviceWindowed_ = false;
    if (!device_->SetWindowed(false)) FullScreenRefused();
  }
  if (deviceWindowed_ && !options_.headless)
    window_->SetPosition(WindowLeft(state_.desktopWidth, desktopHeight_, platform::kCanvasWidth),
                         (desktopHeight_ - platform::kCanvasHeight) / 2);
  if (!options_.headless) window_->Raise();
  // The GL context survives the switch, so textures stay; elements still
  // assign their images again as after a device re-creation.
  game_.root->ClearImagesLoaded();
  timer_.Reset(Now());
  timer_.SetEnabled(true);
  game_.root->RunScript(game_.root->ScriptOf(PropId::exChangeRes), "ms_ChRes", nullptr);
}

}  // namespace qs::shell
