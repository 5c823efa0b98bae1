// One game being played: the engine state, interpreters and the loaded
// tree, the window with its device, canvas and texture list, the start-up
// stages, the frame timer and input routing. The run loops (real time or
// headless) drive it through Frame, Tick and Handle.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/game_loader.h"
#include "game/screen_switch.h"
#include "media/image_cache.h"
#include "media/resources.h"
#include "media/sound.h"
#include "media/store.h"
#include "model/engine_state.h"
#include "model/interpreter_pool.h"
#include "platform/events.h"
#include "platform/sdl_video.h"
#include "platform/window.h"
#include "render/canvas.h"
#include "render/device.h"
#include "render/image_textures.h"
#include "render/render_targets.h"
#include "shell/frame_timer.h"
#include "shell/input_dispatch.h"
#include "shell/startup_stages.h"

namespace qs::shell {

struct SessionOptions {
  bool headless = false;
  bool windowed = false;  // --windowed or /TESTMODE: test mode
  bool fullscreen = false;
  bool skipIntro = false;
  std::filesystem::path dataDir;
};

class GameSession final : public DisplayControl {
 public:
  GameSession();
  ~GameSession() override;
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // Opens the window and the device, loads the game and readies the first
  // screen. False (with the reason in error) when no window or device can
  // be had.
  bool Start(const GameLocation& location, const SessionOptions& options, std::string& error);

  // Render callback: masked shapes' targets, the frame, presentation.
  void RenderFrame();
  // One process tick.
  void Tick();
  void Handle(const platform::Event& e);
  // The window's pending events.
  void PumpEvents(std::vector<platform::Event>& out) { platform::PumpEvents(*window_, out); }
  // Shows the rendered frame in the window.
  void Present() { device_->Flip(); }
  // The close sequence: exExit, then the tree goes.
  void Close();

  bool Closed() const { return closed_; }
  FrameTimer& Timer() { return timer_; }
  EngineState& State() { return state_; }
  TQSDB* Root() const { return game_.root.get(); }
  // Null before Start.
  TQSSound* Sound() const { return sound_.get(); }
  // The last rendered frame, rows top to bottom, colour layout.
  bool ReadFrame(std::vector<uint32_t>& pixels) { return device_ && device_->ReadFrame(pixels); }
  // Milliseconds of the session's clock (virtual in headless runs).
  uint64_t Now() const;
  void AdvanceVirtualTime(uint64_t ms) { virtualMs_ += ms; }

  // DisplayControl
  void ApplyDisplayMode(bool fullScreen) override;
  void ShowSystemCursor(bool on) override;

 private:
  TQSElement* CurrentScreen() const;
  void DrawScene();
  void DrawStage();
  void DrawSprites(int layer);
  void SwitchMode(bool force);
  void SetActive(bool active);
  bool LoadStageImage(const std::string& name);
  void MakeScreenSwitcher();
  void ProcessTick();
  void OpenSound();
  // Headless: the tick's share of the mix, so sound advances in game time.
  void MixTick();
  void RegisterKeptImages();
  bool Loading() const { return switcher_ && switcher_->LoadingMode(); }

  SessionOptions options_;
  EngineState state_;
  InterpreterPool pool_;
  LoadedGame game_;
  platform::VideoSystem video_;
  std::unique_ptr<platform::Window> window_;
  std::unique_ptr<TGfxDevice> device_;
  std::unique_ptr<TGfxCanvas> canvas_;
  std::unique_ptr<TGfxImages> images_;
  std::unique_ptr<TGfxTextures> textures_;
  TQSStore store_;
  std::unique_ptr<TResources> resources_;
  std::unique_ptr<TQSSound> sound_;  // reads through resources_
  std::vector<int16_t> mix_;         // scratch for MixTick
  std::unique_ptr<TQSImageCache> cache_;  // frees its textures before the image list goes
  TQSIm* particles_ = nullptr;            // the sprite pool's image, kept
  std::unique_ptr<ScreenSwitcher> switcher_;  // goes before the tree and the cache
  TQSIm* stageImage_ = nullptr;
  uint32_t stageBackground_ = 0;  // top-left pixel of the stage image
  std::unique_ptr<InputDispatch> input_;
  std::unique_ptr<StartupStages> stages_;
  FrameTimer timer_;
  uint64_t virtualMs_ = 0;
  int tickCount_ = 0;
  bool started_ = false;
  bool closed_ = false;
  bool minimised_ = false;
  bool deviceWindowed_ = true;
  int desktopHeight_ = 768;
};

}  // namespace qs::shell
