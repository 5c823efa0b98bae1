/*
 * Runs a session's lifetime: Tick runs one process tick and, headless, mixes that tick's sound;
 * Handle routes window events to input, mode switches and activation; Close runs the exit script
 * and drops the tree. Every entry point returns at once unless Start succeeded and Close has not
 * run. Mouse and character events are ignored while the frame timer is disabled, which SetActive
 * ties to focus and minimising.
 */
#include "shell/game_session.h"

#include "game/engine_natives.h"
#include "game/game_natives.h"
#include "game/qsdb.h"
#include "game/sound_natives.h"
#include "platform/clock.h"
#include "platform/game_fs.h"
#include "platform/log.h"
#include "script/natives.h"
#include "shell/display_mode.h"

namespace qs::shell {
namespace {

constexpr NativeRegistrar kSessionNatives[] = {RegisterGeneralNatives, RegisterEngineNatives, RegisterGameNatives};
// One process tick of sound: 44100 / 30 frames.
constexpr int kMixFramesPerTick = TSoundDevice::kRate / 30;

}  // namespace

GameSession::GameSession() : pool_(state_, kSessionNatives) {}

GameSession::~GameSession() {
  // Close comes first so the exit script still finds the tree, sound and device.
  Close();
  // Elements hold textures of the device: the tree goes before it.
  state_.canvas = nullptr;
  state_.textures = nullptr;
  state_.device = nullptr;
  state_.sound = nullptr;
  state_.musicVolumeChanged = nullptr;
  switcher_.reset();
  state_.imageCache = nullptr;
  state_.glyphImage = nullptr;
  cache_.reset();
  textures_.reset();
  images_.reset();
  canvas_.reset();
  // Finalize waits until the canvas, image and texture lists made from the device are gone.
  if (device_) device_->Finalize();
  device_.reset();
}

// Headless time moves only through AdvanceVirtualTime, so the frame timer counts game time, not
// wall time.
uint64_t GameSession::Now() const { return options_.headless ? virtualMs_ : platform::MonotonicMs(); }

TQSElement* GameSession::CurrentScreen() const {
  return game_.root && state_.currentScreen ? game_.root->Resolve(state_.currentScreen) : nullptr;
}

void GameSession::Tick() {
  if (!started_ || closed_) return;
  ProcessTick();
  MixTick();
}

void GameSession::MixTick() {
  if (!sound_ || !sound_->Device().IsLoopback()) return;
  // Interleaved stereo takes two samples per frame: 44100 / 30 = 1470 frames fill 2940 int16
  // values.
  mix_.resize(static_cast<size_t>(kMixFramesPerTick) * 2);
  sound_->Device().Render(mix_.data(), kMixFramesPerTick);
}

void GameSession::ProcessTick() {
  cache_->AdvanceUseClock();
  // While start-up stages run they take the whole tick: no screen, sprite or cursor processing and
  // no mode switch.
  if (stages_->Running()) {
    stages_->Tick();
    return;
  }
  if (Loading()) {
    // Only the loading screen runs; without one the switch completes now.
    if (TQSElement* loading = switcher_->LoadingScreen()) {
      loading->Process();
    } else {
      switcher_->FinishScreenSwitch();
      switcher_->EndLoading();
    }
    if (TQSSound* sound = EngineSound(state_)) sound->UpdateMusicFades();
    return;
  }
  if (TQSElement* screen = CurrentScreen()) screen->Process();
  game_.root->Sprites().Advance();
  if (TQSElement* cursor = state_.cursorElement ? game_.root->Resolve(state_.cursorElement) : nullptr)
    cursor->Process();
  game_.root->Process();
  if (TQSSound* sound = EngineSound(state_)) sound->UpdateMusicFades();
  // Only a switch that changes something: in test mode or on a small
  // desktop the selection can differ from the device for good, and the
  // settings file need not be rewritten every tick.
  if (state_.fullScreen == deviceWindowed_ &&
      PlanSwitch(state_.fullScreen, state_.smallDesktop, state_.testMode, deviceWindowed_, false).rebuild)
    SwitchMode(false);
  // Quitting is checked after the tick's processing, so the scripts of this tick finish before the
  // tree goes.
  if (state_.quitRequested) {
    Close();
    return;
  }
  // Hover is rechecked every tenth tick, three times a second at 30 ticks a second.
  if (++tickCount_ >= 10) {
    tickCount_ = 0;
    input_->Hover();
  }
}

void GameSession::Handle(const platform::Event& e) {
  using platform::EventKind;
  if (!started_ || closed_) return;
  const bool running = timer_.Enabled();
  switch (e.kind) {
    case EventKind::Quit: Close(); break;
    case EventKind::MouseDown:
      if (!running) break;
      // A click during the start-up stages goes to them, not to the game's input.
      if (stages_->Running()) {
        stages_->Click();
        break;
      }
      if (Loading()) break;
      input_->MouseDown(e.x, e.y, e.button == platform::MouseButton::Right);
      break;
    case EventKind::MouseMove:
      if (running && !stages_->Running() && !Loading()) input_->MouseMove(e.x, e.y);
      break;
    case EventKind::MouseUp:
      if (running && !stages_->Running() && !Loading()) input_->MouseUp(e.x, e.y);
      break;
    case EventKind::KeyDown:
      // Alt+Enter toggles the selection whether or not the game is running, and the key still
      // reaches input afterwards.
      if (e.key == 13 && e.alt && !e.ctrl && !e.shift) {
        state_.fullScreen = !state_.fullScreen;
        SwitchMode(false);
      }
      input_->KeyDown(e.key);
      break;
    case EventKind::Char:
      if (running) input_->Character(e.code);
      break;
    case EventKind::Activate: SetActive(true); break;
    case EventKind::Deactivate: SetActive(false); break;
    case EventKind::Minimise:
      minimised_ = true;
      SetActive(false);
      break;
    case EventKind::Restore:
      minimised_ = false;
      SetActive(true);
      break;
    case EventKind::Paint:
      // A paused game still shows its last picture.
      if (!running) {
        RenderFrame();
        device_->Flip();
      }
      break;
  }
}

void GameSession::SetActive(bool active) {
  // A minimised window stays paused even when activated; the timer reset drops time spent paused,
  // so no catch-up ticks follow.
  const bool on = active && !minimised_;
  timer_.SetEnabled(on);
  timer_.Reset(Now());
  if (!sound_) return;
  if (on)
    sound_->Start();
  else
    sound_->Pause();
}

void GameSession::Close() {
  if (!started_ || closed_) return;
  // Set before the exit script runs, so any Close reached again from it returns at once.
  closed_ = true;
  timer_.SetEnabled(false);
  if (game_.root) game_.root->RunScript(game_.root->ScriptOf(PropId::exExit), "Exit", nullptr);
  state_.currentScreen = 0;
  state_.underCursor = 0;
  switcher_.reset();
  // The interpreters are detached before the tree they were attached to is destroyed.
  pool_.Attach(nullptr);
  game_.root.reset();
  // The sound stays for whoever still reads it; scripts no longer reach it.
  state_.sound = nullptr;
  state_.musicVolumeChanged = nullptr;
  state_.store = nullptr;
  state_.openUrl = nullptr;
  state_.resetFrameTimer = nullptr;
  // Counters of shape targets are reported only when scripts requested at least one.
  if (state_.renderTargetCalls > 0)
    log::Debug("shape targets drawn at scripts' request: ", state_.renderTargetCalls, " in ",
               state_.renderTargetSeconds, " s");
  if (fs::GameFileExists(game_.location.folder, "fscommand\\wgame.exe"))
    log::Debug("fscommand\\wgame.exe is a Windows program: not started");
}

}  // namespace qs::shell
