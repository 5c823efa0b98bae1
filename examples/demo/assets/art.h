// The example game's pictures, drawn in code. Sizes are what the game's
// description expects: full-screen backgrounds are 1024 x 768.
#pragma once

#include "canvas.h"

namespace demo {

Canvas MenuBackground();
Canvas GameBackground();
Canvas LoadingBackground();
Canvas Splash();
// Shown centred after the splash, on its own corner colour.
Canvas EngineLogo();
Canvas PlayButton();   // without its caption, which is a text
Canvas BackButton();
Canvas HudStrip();
Canvas Sparkle();      // white, tinted by the game
Canvas BarFrame();
Canvas BarFill();
// A moon with a soft halo: its colours go to a JPEG, its alpha to the mask.
Canvas Moon();
// A spinning coin, 8 frames of 96 x 96 in 4 columns and 2 rows.
Canvas CoinSheet();
Canvas Pointer();     // the game's own mouse pointer, tip at the top-left
Canvas AppIcon();     // the desktop icon of the installed example, 256 x 256
inline constexpr int kCoinColumns = 4;
inline constexpr int kCoinRows = 2;

}  // namespace demo
