// The example game's sounds, synthesised: a click chime and a coin ding
// (mono effects), and a looping tune of a few seconds (stereo).
#pragma once

#include <vector>

namespace demo {

inline constexpr int kRate = 44100;

std::vector<float> ClickChime();
std::vector<float> CoinDing();
// Loops seamlessly: every note dies away before the end.
std::vector<float> Tune();

}  // namespace demo
