#include "shell/game_session.h"

#include <SDL.h>

#include <numbers>

#include "elements/shape.h"
#include "game/qsdb.h"
#include "game/engine_natives.h"
#include "game/sound_natives.h"
#include "media/decoders.h"
#include "platform/cp1251.h"
#include "platform/game_fs.h"
#include "platform/log.h"
#include "platform/message_box.h"
#include "script/natives.h"
#include "shell/display_mode.h"

namespace qs::shell {
namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr uint32_t kPlainBlend = 1284;
constexpr NativeRegistrar kSessionNatives[] = {RegisterGeneralNatives, RegisterEngineNatives};
// One process tick of sound: 44100 / 30 frames.
constexpr int kMixFramesPerTick = TSoundDevice::kRate / 30;

}  // namespace

GameSession::GameSession() : pool_(state_, kSessionNatives) {}

GameSession::~GameSession() {
  Close();
  // Elements hold textures of the device: the tree goes before it.
  state_.canvas = nullptr;
  state_.textures = nullptr;
  state_.device = nullptr;
  state_.sound = nullptr;
  state_.musicVolumeChanged = nullptr;
  switcher_.reset();
  state_.imageCache = nullptr;
  cache_.reset();
  textures_.reset();
  images_.reset();
  canvas_.reset();
  if (device_) device_->Finalize();
  device_.reset();
}

uint64_t GameSession::Now() const { return options_.headless ? virtualMs_ : SDL_GetTicks64(); }

TQSElement* GameSession::CurrentScreen() const {
  return game_.root && state_.currentScreen ? game_.root->Resolve(state_.currentScreen) : nullptr;
}

bool GameSession::Start(const GameLocation& location, const SessionOptions& options, std::string& error) {
  options_ = options;
  state_.testMode = options.windowed;
  if (!video_.Start(options.headless, &error)) {
    error = "no display to open the game window on (" + error + "); use --headless to play without one";
    return false;
  }
  // Without a display SDL falls back to drivers that show nothing; a game
  // played there would run unseen until killed.
  if (const char* driver = SDL_GetCurrentVideoDriver(); !options.headless && driver &&
      (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy")) {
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
    if (TQSSound* sound = EngineSound(state_)) sound->PlaySound(name, 100);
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
  particles_ = cache_->LoadImage("particles.bmp", true);
  state_.particles = EngineState::ParticleManager{particles_, resources_.get()};
  // The glyph page of unicode mode, which unicode.fnt alone switches on.
  if (fs::GameFileExists(game_.location.folder, "unicode\\unicode.fnt"))
    cache_->LoadImage("unicode\\unicode.png", true);
}

bool GameSession::LoadStageImage(const std::string& name) {
  // Stage images go through the cache without being kept.
  stageImage_ = cache_->LoadImage(name, false);
  if (stageImage_->failed || !cache_->GetImage(stageImage_)) return false;
  // The ground around a centred image takes its top-left colour; the cache
  // keeps no pixels, so read that one from the source (a few images, once).
  std::string bytes;
  TBitmap bmp;
  if (resources_->Read(name, bytes)) bmp = DecodeImage(bytes, name);
  stageBackground_ = bmp.Empty() ? 0 : bmp.pixels[0];
  return true;
}

void GameSession::DrawStage() {
  TGfxImage* image = stageImage_ ? cache_->GetImage(stageImage_) : nullptr;
  if (!image) return;
  canvas_->FillRect(0, 0, TGfxDevice::Width, TGfxDevice::Height, stageBackground_ | kOpaqueBlack,
                    kPlainBlend);
  uint32_t colour = (static_cast<uint32_t>(stages_->Opacity()) << 24) | 0xFFFFFFu;
  if (stages_->Stretch()) {
    canvas_->StretchDraw(image, TRect{0, 0, TGfxDevice::Width, TGfxDevice::Height}, 0, colour, kPlainBlend);
  } else {
    int x = (TGfxDevice::Width - image->VisibleWidth()) / 2;
    int y = (TGfxDevice::Height - image->VisibleHeight()) / 2;
    canvas_->Draw(image, static_cast<float>(x), static_cast<float>(y), 0, colour, kPlainBlend);
  }
}

void GameSession::DrawSprites(int layer) {
  TGfxImage* image = particles_ ? cache_->GetImage(particles_) : nullptr;
  if (!image) return;
  game_.root->Sprites().ForLayer(layer, [&](const Sprite& sp) {
    canvas_->DrawRot(image, static_cast<float>(sp.x), static_cast<float>(sp.y),
                     static_cast<float>(sp.angle * std::numbers::pi / 180.0), static_cast<float>(sp.scale), sp.frame,
                     static_cast<uint32_t>(sp.color) | kOpaqueBlack, static_cast<uint32_t>(sp.drawCode));
  });
}

void GameSession::DrawScene() {
  TQSElement* screen = CurrentScreen();
  if (Loading()) {
    for (TQSElement* e : {screen, switcher_->LoadingScreen()}) {
      if (!e) continue;
      for (int layer = e->LayerLow(); layer <= e->LayerHigh(); ++layer) e->Render(layer, 0xFFFFFFFFu, 0, 0);
    }
    return;
  }
  if (!screen || !game_.root) return;
  TQSDB& root = *game_.root;
  for (int layer = root.LayerLow(); layer <= root.LayerHigh(); ++layer) {
    // The screen is a child of the root: its origin is its own position.
    screen->Render(layer, 0xFFFFFFFFu, 0, 0);
    DrawSprites(layer);
  }
  DrawSprites(SpritePool::kTopLayer);
  if (TQSElement* cursor = state_.cursorElement ? root.Resolve(state_.cursorElement) : nullptr) {
    for (int layer = cursor->LayerLow(); layer <= cursor->LayerHigh(); ++layer)
      cursor->Render(layer, 0xFFFFFFFFu, state_.mouseX - cursor->PosX(), state_.mouseY - cursor->PosY());
  }
}

void GameSession::RenderFrame() {
  if (!started_ || closed_) return;
  if (device_->Initialized()) {
    if (TQSElement* screen = CurrentScreen()) {
      for (size_t i = 0; i < screen->Children().size(); ++i) {
        auto* shape = dynamic_cast<TQSShape*>(screen->Children()[i]);
        if (!shape || !shape->Masked()) continue;
        if (auto* eff = dynamic_cast<TQSShapeEff*>(shape); eff && !eff->AutoRender()) continue;
        shape->RenderTarget();
      }
    }
  }
  if (!device_->Render(kOpaqueBlack, true)) log::Warn("a frame could not be drawn");
}

void GameSession::Tick() {
  if (!started_ || closed_) return;
  ProcessTick();
  MixTick();
}

void GameSession::MixTick() {
  if (!sound_ || !sound_->Device().IsLoopback()) return;
  mix_.resize(static_cast<size_t>(kMixFramesPerTick) * 2);
  sound_->Device().Render(mix_.data(), kMixFramesPerTick);
}

void GameSession::ProcessTick() {
  cache_->AdvanceUseClock();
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
  if (state_.quitRequested) {
    Close();
    return;
  }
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
  const bool on = active && !minimised_;
  timer_.SetEnabled(on);
  timer_.Reset(Now());
  if (!sound_) return;
  if (on)
    sound_->Start();
  else
    sound_->Pause();
}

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

void GameSession::MakeScreenSwitcher() {
  ScreenSwitcher::Hooks hooks;
  hooks.renderAndPresent = [this] {
    RenderFrame();
    device_->Flip();
  };
  hooks.resetFrameTimer = [this] { timer_.Reset(Now()); };
  hooks.mouseOut = [this] {
    TQSElement* e = state_.underCursor ? game_.root->Resolve(state_.underCursor) : nullptr;
    state_.underCursor = 0;
    if (e) e->MouseOut();
  };
  hooks.mouseIn = [this] {
    TQSElement* screen = CurrentScreen();
    if (!screen) return;
    TQSDB& root = *game_.root;
    TQSElement* hit = nullptr;
    for (int layer = root.LayerHigh(); layer >= root.LayerLow() && !hit; --layer)
      hit = screen->HitTest(layer, state_.mouseX, state_.mouseY, 0, root.TransLev());
    state_.underCursor = hit ? hit->Handle() : 0;
    if (hit) hit->MouseIn();
  };
  hooks.registerKeptImages = [this] { RegisterKeptImages(); };
  hooks.stopMusic = [this] {
    if (TQSSound* sound = EngineSound(state_)) sound->StopMusic();
  };
  // Shapes see their target gone and make a new one when next drawn.
  hooks.freeRenderTargets = [this] {
    for (int i = textures_->Count() - 1; i >= 0; --i) textures_->Remove(i);
  };
  // clearTextFocus stays empty: no element kind takes the keyboard focus yet.
  switcher_ = std::make_unique<ScreenSwitcher>(*game_.root, state_, *cache_, std::move(hooks));
}

void GameSession::Close() {
  if (!started_ || closed_) return;
  closed_ = true;
  timer_.SetEnabled(false);
  if (game_.root) game_.root->RunScript(game_.root->ScriptOf(PropId::exExit), "Exit", nullptr);
  state_.currentScreen = 0;
  state_.underCursor = 0;
  switcher_.reset();
  pool_.Attach(nullptr);
  game_.root.reset();
  // The sound stays for whoever still reads it; scripts no longer reach it.
  state_.sound = nullptr;
  state_.musicVolumeChanged = nullptr;
  if (fs::GameFileExists(game_.location.folder, "fscommand\\wgame.exe"))
    log::Debug("fscommand\\wgame.exe is a Windows program: not started");
}

}  // namespace qs::shell
