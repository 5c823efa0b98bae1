/*
 * Runs the start-up sequence as a tick-driven state machine, where stage_ 0 is the start and -1
 * the end. NextImage tries splash2 down to splash0, then switches to logos 1 to 10; each stage
 * counts ticks_ from 0 to 100 before the next begins. At tick 18 of a logo stage, the first logo
 * starts the game and the second shows the screen. Finish does whatever is left.
 */
#include "shell/startup_stages.h"

namespace qs::shell {

int StartupStages::Opacity() const {
  // Ticks 0-17 fade in at 15 per tick (255 at 17); ticks 83-100 fade out (255 at 83, 0 at 100).
  if (ticks_ < kFadeTicks) return 15 * ticks_;
  if (ticks_ >= kStageTicks - 17) return 15 * (kStageTicks - ticks_);
  return 255;
}

void StartupStages::Tick() {
  if (stage_ < 0) return;
  if (stage_ >= 1 && ticks_ <= kStageTicks - 1) {
    ++ticks_;
    if (ticks_ == kFadeTicks && logoPhase_) {
      // The first logo starts the game behind it; a later one shows the screen.
      if (!started_) {
        started_ = true;
        if (hooks_.gameStart) hooks_.gameStart();
      } else if (!shown_) {
        shown_ = true;
        if (hooks_.show) hooks_.show(false);
      }
    }
    return;
  }
  if (stage_ < kLastStage) {
    NextImage();
    return;
  }
  Finish();
}

void StartupStages::NextImage() {
  hasImage_ = false;
  if (!logoPhase_) {
    while (stage_ < 3 && !hasImage_) {
      int n = stage_++;
      hasImage_ = hooks_.loadImage && hooks_.loadImage("fsdata\\splash" + std::to_string(2 - n) + ".jpg");
    }
    if (!hasImage_ && stage_ >= 3) {
      stretch_ = false;
      logoPhase_ = true;
      stage_ = 0;
    }
  }
  if (logoPhase_) {
    while (stage_ < kLastStage && !hasImage_) {
      ++stage_;
      hasImage_ = hooks_.loadImage && hooks_.loadImage("logos\\logo" + std::to_string(stage_) + ".jpg");
      if (hooks_.playSound) hooks_.playSound("logo" + std::to_string(stage_) + ".mp3");
    }
  }
  ticks_ = 0;
  if (hooks_.resetTimer) hooks_.resetTimer();
}

void StartupStages::Finish() {
  // First, so that what the game start plays is not cut off with them.
  if (hooks_.endLogoSounds) hooks_.endLogoSounds();
  if (!started_ && (!hooks_.startAtEnd || hooks_.startAtEnd())) {
    if (hooks_.gameStart) hooks_.gameStart();
  }
  started_ = true;
  if (!shown_ && hooks_.show) hooks_.show(true);
  shown_ = true;
  if (hooks_.resetTimer) hooks_.resetTimer();
  stage_ = -1;
  hasImage_ = false;
}

void StartupStages::Click() {
  // Only during the hold (ticks 19-82) does a click jump to 83, the start of the fade-out.
  if (stage_ >= 0 && ticks_ > kFadeTicks && ticks_ < kStageTicks - 17) ticks_ = kStageTicks - 17;
}

void StartupStages::Skip() {
  if (stage_ >= 0) Finish();
}

}  // namespace qs::shell
