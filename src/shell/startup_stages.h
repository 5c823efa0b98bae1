// The start-up stages: splash images, then vendor logos with their sounds,
// each faded in and out over 100 ticks, before the first screen. With no
// image at all the first screen comes after 100 blank ticks.
#pragma once

#include <functional>
#include <string>

namespace qs::shell {

struct StageHooks {
  // Loads the image as the stage image (replacing the last); false when it
  // is missing.
  std::function<bool(const std::string& name)> loadImage;
  std::function<void(const std::string& name)> playSound;
  // The game start and the current screen's LoadImages.
  std::function<void()> gameStart;
  // The current screen's Show (withLoadImages: LoadImages first).
  std::function<void(bool withLoadImages)> show;
  // Whether the game start may run at the end: not when the description
  // carried stored variables.
  std::function<bool()> startAtEnd;
  std::function<void()> resetTimer;
  // At the end of the stages: ends a logo sound that still plays.
  std::function<void()> endLogoSounds;
};

class StartupStages {
 public:
  static constexpr int kStageTicks = 100;
  static constexpr int kFadeTicks = 18;
  static constexpr int kLastStage = 10;

  explicit StartupStages(StageHooks hooks) : hooks_(std::move(hooks)) {}

  // False once normal play has begun.
  bool Running() const { return stage_ >= 0; }
  int Stage() const { return stage_; }
  int Ticks() const { return ticks_; }
  bool HasImage() const { return hasImage_; }
  // Stage images are stretched over the canvas during the splash phase.
  bool Stretch() const { return stretch_; }
  // Opacity of the stage image: fade in, hold, fade out.
  int Opacity() const;

  // One process tick.
  void Tick();
  // A click while the image holds starts its fade-out.
  void Click();
  // Jumps to normal play: game start and first Show at once (--skip-intro).
  void Skip();

 private:
  void NextImage();
  void Finish();

  StageHooks hooks_;
  int stage_ = 0;
  int ticks_ = 0;
  bool logoPhase_ = false;
  bool stretch_ = true;
  bool hasImage_ = false;
  bool started_ = false;
  bool shown_ = false;
};

}  // namespace qs::shell
