// Start-up of a session: window, device, game, sound, image cache, the
// screen switcher and the start-up stages.
#include "game/qsdb.h"
#include "game/sound_natives.h"
#include "platform/cp1251.h"
#include "platform/game_fs.h"
#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/open_url.h"
#include "shell/display_mode.h"
#include "shell/game_session.h"

namespace qs::shell {

bool GameSession::Start(const GameLocation& location, const SessionOptions& options, std::string& error) {
  options_ = options;
  state_.testMode = options.windowed;
  if (!video_.Start(options.headless, &error)) {
    error = "no display to open the game window on (" + error + "); use --headless to play without one";
    return false;
  }
  // Without a display the video layer falls back to drivers that show
  // nothing; a game played there would run unseen until killed.
  if (!options.headless && video_.ShowsNothing()) {
    error = "no display to open the game window on; use --headless to play without one";
    return false;
  }
  platform::Size desk = video_.DesktopSize();
  if (desk.width > 0 && desk.height > 0 && desk.width < desk.height && !options.headless) {
    platform::ShowErrorBox("Error", "This game will not run in portrait mode.");
    error = "This game will not run in portrait mode.";
    return false;
  }
  if (!options.headless && !TSoundDevice::LibraryUsable()) {
    platform::ShowErrorBox("Error", "Sound library version 2.2 was not loaded!");
    error = "Sound library version 2.2 was not loaded!";
    return false;
  }
  window_ = platform::Window::Create({.title = "", .fullscreen = false, .visible = !options.headless}, &error);
  if (!window_) return false;
  device_ = std::make_unique<TGfxDevice>(*window_);
  canvas_ = std::make_unique<TGfxCanvas>(*device_);
  images_ = std::make_unique<TGfxImages>(*device_);
  textures_ = std::make_unique<TGfxTextures>(*device_);
  device_->onRender = [this] { stages_ && stages_->Running() ? DrawStage() : DrawScene(); };
  if (!device_->Initialize()) {
    if (!options.headless) platform::ShowErrorBox("Error", "Failed initializing graphics device!");
    error = "Failed initializing graphics device!";
    return false;
  }
  state_.device = device_.get();
  state_.canvas = canvas_.get();
  state_.textures = textures_.get();
  state_.display = this;

  if (desk.width > 0) {
    state_.desktopWidth = desk.width;
    desktopHeight_ = desk.height;
    state_.smallDesktop = !options.headless && SmallDesktopAtStart(desk.width, desk.height);
    window_->SetPosition(WindowLeft(desk.width, desk.height, platform::kCanvasWidth),
                         (desk.height - platform::kCanvasHeight) / 2);
  }
  if (!options.headless) {
    window_->Raise();
    window_->WarpMouseToCanvas(platform::kCanvasWidth / 2, platform::kCanvasHeight / 2);
  }
  platform::SetCursorVisible(false);

  game_ = LoadGame(location, &pool_, options.dataDir);
  if (!game_.store_name.empty()) {
    if (auto path = fs::ResolveGamePath(game_.location.folder, game_.store_name)) store_.OpenStore(*path);
  }
  resources_ = std::make_unique<TResources>(game_.location.folder, &store_);
  OpenSound();
  cache_ = std::make_unique<TQSImageCache>(*images_, *resources_);
  state_.imageCache = cache_.get();
  game_.root->ApplyImageSettings();
  state_.store = store_.IsOpen() ? &store_ : nullptr;
  state_.resetFrameTimer = [this] { timer_.Reset(Now()); };
  if (!options.headless) state_.openUrl = [](const std::string& url) { return platform::OpenUrl(url); };
  RegisterKeptImages();
  window_->SetTitle(Cp1251ToUtf8(game_.title));
  state_.currentScreen = game_.initial_screen ? game_.initial_screen->Handle() : 0;
  // --fullscreen overrides the stored choice for this run; a game without
  // settings file keeps the default selection.
  if (options.fullscreen) state_.fullScreen = true;
  if (options.fullscreen || !game_.root->Settings()) {
    state_.fullScreen = SelectionAtLoad(state_.fullScreen, state_.smallDesktop, state_.testMode);
    ApplyDisplayMode(state_.fullScreen);
  }
  input_ = std::make_unique<InputDispatch>(state_, *game_.root);
  MakeScreenSwitcher();

  StageHooks hooks;
  hooks.loadImage = [this](const std::string& name) { return LoadStageImage(name); };
  hooks.playSound = [this](const std::string& name) {
    if (TQSSound* sound = EngineSound(state_)) sound->PlaySound(name, 100, false);
  };
  // Only the effects stop: music that the game start has begun plays on.
  hooks.endLogoSounds = [this] { sound_->StopEffects(); };
  hooks.gameStart = [this] {
    game_.root->Init();
    if (TQSElement* s = CurrentScreen()) s->LoadImages();
  };
  hooks.show = [this](bool withLoadImages) {
    if (TQSElement* s = CurrentScreen()) {
      if (withLoadImages) s->LoadImages();
      s->Show();
    }
  };
  hooks.startAtEnd = [this] { return !game_.root->HasVariables(); };
  hooks.resetTimer = [this] { timer_.Reset(Now()); };
  stages_ = std::make_unique<StartupStages>(std::move(hooks));
  if (options.skipIntro) stages_->Skip();

  timer_.Reset(Now());
  timer_.SetEnabled(true);
  started_ = true;
  return true;
}

void GameSession::OpenSound() {
  sound_ = std::make_unique<TQSSound>(*resources_);
  // Headless, the mix is rendered tick by tick into memory; a real run
  // plays silent when no output opens.
  if (options_.headless ? !sound_->Device().OpenLoopback() : !sound_->Device().OpenDefault())
    log::Info("no sound output: playing silent");
  // Loading a sample takes time that must not turn into catch-up ticks.
  sound_->onSampleLoaded = [this] { timer_.Reset(Now()); };
  state_.sound = sound_.get();
  state_.musicVolumeChanged = [this](int32_t) {
    TQSSound* sound = EngineSound(state_);
    return sound && sound->ApplyMusicVolume();
  };
}

void GameSession::RegisterKeptImages() {
  particles_ = cache_->LoadImage("particles.bmp", true, true);
  state_.particles = EngineState::ParticleManager{particles_, resources_.get()};
  // The glyph page of unicode mode, which unicode.fnt alone switches on.
  if (!game_.unicode) return;
  const bool first = !state_.glyphImage;
  state_.glyphImage = cache_->LoadImage("unicode\\unicode.png", true);
  if (first && state_.glyphImage->failed)
    log::Warn("unicode mode: the glyph page \"unicode\\unicode.png\" did not load; texts not drawn with the "
              "system face show nothing");
}

bool GameSession::LoadStageImage(const std::string& name) {
  // Stage images go through the cache without being kept.
  // Most games lack most stage images, which is no mistake worth a warning.
  if (resources_->Locate(name) == TResourcePlace::None) {
    stageImage_ = nullptr;
    return false;
  }
  stageImage_ = cache_->LoadImage(name, false);
  if (stageImage_->failed || !cache_->GetImage(stageImage_)) return false;
  // The ground around a centred image takes its top-left colour.
  if (!cache_->GetImage(stageImage_)->ReadPixel(0, 0, 0, stageBackground_)) stageBackground_ = 0;
  return true;
}

void GameSession::MakeScreenSwitcher() {
  ScreenSwitcher::Hooks hooks;
  hooks.renderAndPresent = [this] {
    RenderFrame();
    device_->Flip();
  };
  hooks.resetFrameTimer = [this] { timer_.Reset(Now()); };
  hooks.mouseOut = [this] { input_->LeaveScreen(); };
  hooks.mouseIn = [this] { input_->EnterScreen(); };
  hooks.registerKeptImages = [this] { RegisterKeptImages(); };
  hooks.stopMusic = [this] {
    if (TQSSound* sound = EngineSound(state_)) sound->StopMusic();
  };
  // Shapes see their target gone and make a new one when next drawn.
  hooks.freeRenderTargets = [this] {
    for (int i = textures_->Count() - 1; i >= 0; --i) textures_->Remove(i);
  };
  switcher_ = std::make_unique<ScreenSwitcher>(*game_.root, state_, *cache_, std::move(hooks));
}

}  // namespace qs::shell
