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
  device_->SetWindowed(!fullScreen);
  if (!fullScreen && window_ && state_.desktopWidth > 0) {
    window_->SetPosition((state_.desktopWidth - platform::kCanvasWidth) / 2,
                         (desktopHeight_ - platform::kCanvasHeight) / 2);
  }
}

void GameSession::ShowSystemCursor(bool on) { platform::SetCursorVisible(on); }

void GameSession::SwitchMode(bool force) {
  SwitchPlan plan = PlanSwitch(state_.fullScreen, state_.smallDesktop, state_.testMode, deviceWindowed_, force);
  state_.fullScreen = plan.storedSelection;
  if (IniFile* ini = game_.root ? game_.root->Settings() : nullptr)
    ini->WriteBool("Def", "FS", plan.storedSelection);
  if (!plan.rebuild) return;
  timer_.SetEnabled(false);
  deviceWindowed_ = !plan.fullScreen;
  if (!options_.headless) device_->SetWindowed(deviceWindowed_);
  if (deviceWindowed_ && SmallDesktopForSwitch(state_.desktopWidth, desktopHeight_) && !options_.headless) {
    state_.smallDesktop = true;
    state_.fullScreen = true;
    deviceWindowed_ = false;
    device_->SetWindowed(false);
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
