// The process-wide values that scripts see through element attributes: the
// running script's SELF and previous element, the current screen, mouse and
// key state, image-loading counters, the player's settings and the window
// facts. One object per engine; the frame loop, input dispatch, screen
// switching and the root write it, attributes read it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "script/script_host.h"

namespace qs {

class TGfxDevice;
class TGfxCanvas;
class TGfxTextures;
class TQSImageCache;
struct TQSIm;
class TResources;
class TQSElement;
class TQSSound;
class TQSStore;
struct ShapeEffWork;

// Switching the current screen, implemented by the game; the script natives
// "SetScreen", "LoadIm", "EndLoadIm", "FastSetScreen" and "FastSetScreenNS"
// reach it here.
class ScreenControl {
 public:
  virtual ~ScreenControl() = default;
  // False (nothing done) unless screen is a screen.
  virtual bool BeginScreenSwitch(TQSElement* screen, std::span<TQSElement* const> further) = 0;
  virtual void FinishScreenSwitch() = 0;
  virtual void EndLoading() = 0;
  virtual bool FastSwitchScreen(TQSElement* screen, std::span<TQSElement* const> further) = 0;
  // A fast switch without mouse-out, mouse-in, exSetScreen or Show.
  virtual bool QuietSwitchScreen(TQSElement* screen, std::span<TQSElement* const> further) = 0;
};

// The window side of the settings, implemented by the player.
class DisplayControl {
 public:
  virtual ~DisplayControl() = default;
  // Full screen: borderless and topmost. Windowed: a bordered window sized to
  // the canvas and centred on the desktop.
  virtual void ApplyDisplayMode(bool fullScreen) = 0;
  // The platform's arrow cursor when on; no cursor otherwise (games draw
  // their own).
  virtual void ShowSystemCursor(bool on) = 0;
};

struct EngineState {
  // Shared by every interpreter: host, strict lookup, unicode mode,
  // procedure name, error log.
  ScriptContext script;

  // Elements are kept as handles (0: none), so a destroyed element is never
  // reached through them.
  uint32_t self = 0;           // SELF of the running script
  uint32_t previous = 0;       // PREEXQSE: SELF when the running script started
  uint32_t currentScreen = 0;
  uint32_t cursorElement = 0;  // drawn in place of the mouse cursor
  uint32_t underCursor = 0;    // result of the last hit test
  uint32_t textFocus = 0;      // the text element typed characters go to

  int32_t mouseX = 0, mouseY = 0;
  int32_t mouseDX = 0, mouseDY = 0;  // movement of the last mouse move
  bool buttonDown = false;
  bool rightButtonDown = false;  // the last button down was the right one
  int32_t lastKey = 0;           // key code or typed character code
  bool quitRequested = false;    // the game asked to end: the next tick closes it

  // Screen switch with loading screen.
  int32_t imagesToLoad = 0;
  int32_t imagesLoaded = 0;

  // "website.url", "play.url" and the vendor logo images.
  std::string vendorUrl1;
  std::string vendorUrl2;
  bool showVendorLogo = false;

  // The player's settings (section "Def" of the settings file).
  int32_t soundVolume = 100;
  int32_t musicVolume = 50;
  bool fullScreen = true;  // the selection; the switch follows in the next tick
  bool systemCursor = false;

  // Window facts.
  bool smallDesktop = false;  // windowed mode impossible: full screen forced
  bool testMode = false;      // windowed forced
  int32_t desktopWidth = 1024;

  DisplayControl* display = nullptr;
  // What elements draw with; null while there is no window (loading,
  // tests without GL): elements then draw nothing.
  TGfxDevice* device = nullptr;
  TGfxCanvas* canvas = nullptr;
  TGfxTextures* textures = nullptr;
  // Resolves the image names of elements; null without one (nothing loads).
  TQSImageCache* imageCache = nullptr;
  // The root's particle manager, there once a canvas is: the shared particle
  // image ("particles.bmp", kept; null when it is missing) that effects and
  // the sprite pool draw with, and where effect files are read from.
  // Effects build particle systems only while it exists.
  struct ParticleManager {
    TQSIm* image = nullptr;
    const TResources* resources = nullptr;
  };
  std::optional<ParticleManager> particles;
  // The glyph page image of unicode mode ("unicode\unicode.png", kept);
  // null outside unicode mode. Its glyph table is the tree's glyphPage.
  TQSIm* glyphImage = nullptr;
  // Null while no game runs: the switch natives then do nothing.
  ScreenControl* screens = nullptr;
  // Effects and music; null while no game runs (the sound natives then do
  // nothing). Its volumes follow soundVolume and musicVolume above.
  TQSSound* sound = nullptr;
  // Gives the first playing music stream the new music volume; false when no
  // stream plays (or there is no sound).
  std::function<bool(int32_t volume)> musicVolumeChanged;
  // Time spent drawing shape targets at scripts' request ("Render"), and
  // how often; diagnostics only.
  double renderTargetSeconds = 0;
  int64_t renderTargetCalls = 0;
  // The game's resource store, for extracting entries; null without one.
  const TQSStore* store = nullptr;
  // Hands a web or mail address to the desktop; null where there is no
  // desktop (headless): addresses are then logged and skipped.
  std::function<bool(const std::string& url)> openUrl;
  // Forgets the time that passed, so that no burst of ticks follows a long
  // step (saving, loading, a script's "TimerReset").
  std::function<void()> resetFrameTimer;
  // The pixel buffers every shape effect filters in, made by the first.
  std::shared_ptr<ShapeEffWork> shapeEffWork;
};

}  // namespace qs
