// Changing the current screen, the moment images are released and loaded.
// A switch with a loading screen registers the new screen's images first
// (so the loading screen knows the total), then loads them one by one with
// a progress frame each; a fast switch changes the screen at once.
#pragma once

#include <functional>
#include <span>

#include "model/element.h"
#include "model/engine_state.h"

namespace qs {

class TQSDB;
class TQSImageCache;

// Registers itself as the engine's screen control while it lives.
class ScreenSwitcher final : public ScreenControl {
 public:
  // What belongs to the player around a switch; any may be empty.
  struct Hooks {
    std::function<void()> renderAndPresent;   // one frame drawn and shown
    std::function<void()> resetFrameTimer;
    std::function<void()> mouseOut;           // MouseOut of the element under the cursor, then cleared
    std::function<void()> mouseIn;            // hit test at the cursor and its MouseIn
    std::function<void()> stopMusic;          // every music fades out
    std::function<void()> registerKeptImages;  // particles, the unicode font
    std::function<void()> freeRenderTargets;
  };

  // Takes the cache's progress callback for the life of the switcher.
  ScreenSwitcher(TQSDB& root, EngineState& state, TQSImageCache& cache, Hooks hooks);
  ~ScreenSwitcher() override;
  ScreenSwitcher(const ScreenSwitcher&) = delete;
  ScreenSwitcher& operator=(const ScreenSwitcher&) = delete;

  // "SetScreen": false (nothing done) unless screen is a screen.
  bool BeginScreenSwitch(TQSElement* screen, std::span<TQSElement* const> further = {}) override;
  // "LoadIm"; also run by the frame loop when there is no loading screen.
  void FinishScreenSwitch() override;
  // "EndLoadIm".
  void EndLoading() override;
  // "FastSetScreen": false (after freeing the render targets) unless screen
  // is a screen.
  bool FastSwitchScreen(TQSElement* screen, std::span<TQSElement* const> further = {}) override;
  // "FastSetScreenNS": as FastSwitchScreen, but no element hears of it.
  bool QuietSwitchScreen(TQSElement* screen, std::span<TQSElement* const> further = {}) override;
  // After each image loaded while the loading screen shows.
  void LoadProgressStep();

  bool LoadingMode() const { return loadingMode_; }
  // The element keyed by the root's LoadingScreen; null when none.
  TQSElement* LoadingScreen() const;
  TQSElement* Target() const;

 private:
  void Mark(TQSElement& e);
  bool Marked(const TQSElement& e) const;

  TQSDB& root_;
  EngineState& state_;
  TQSImageCache& cache_;
  Hooks hooks_;
  std::vector<uint32_t> marked_;  // handles of the screens to load
  uint32_t target_ = 0;
  int loadedBase_ = 0;
  bool loadingMode_ = false;
};

// A screen: TQSScreen or a class derived from it.
bool IsScreen(const TQSElement* e);

}  // namespace qs
