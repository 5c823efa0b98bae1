/*
 * Synthesises the demo's sounds as float sample buffers at kRate: the effects are mono and the
 * tune is stereo, interleaved left then right. Each public function allocates a zeroed buffer of
 * fixed length and adds notes into it through AddBell and AddBass. Both helpers stop at the
 * buffer's end, so a note that runs past it is cut off.
 */
#include "audio.h"

#include <cmath>

namespace demo {
namespace {

constexpr double kPi = 3.14159265358979;

// MIDI note 69 is 440 Hz and each semitone multiplies by 2^(1/12): note 81 is 880 Hz and note 84
// about 1046.5 Hz.
double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// A bell-like tone: a few partials with exponential decay and a short attack.
void AddBell(std::vector<float>& out, int channels, double start, double hz, double length, double level,
             double pan = 0.5) {
  // Start and length are in seconds. The attack is linear over 4 ms, and the decay exp(-5t/length)
  // leaves e^-5, about 0.7%, at the end of the note.
  const size_t first = static_cast<size_t>(start * kRate);
  const size_t count = static_cast<size_t>(length * kRate);
  for (size_t i = 0; i < count; ++i) {
    const size_t frame = first + i;
    if (frame * channels + channels > out.size()) break;
    const double t = static_cast<double>(i) / kRate;
    const double env = std::min(1.0, t / 0.004) * std::exp(-t * 5.0 / length);
    const double v = level * env *
                     (std::sin(2 * kPi * hz * t) + 0.35 * std::sin(2 * kPi * hz * 2.0 * t) * std::exp(-t * 8) +
                      0.12 * std::sin(2 * kPi * hz * 3.01 * t) * std::exp(-t * 14));
    // Any value other than 1 is treated as two interleaved channels.
    if (channels == 1) {
      out[frame] += static_cast<float>(v);
    } else {
      // This is equal-power panning: pan 0.5 gives 0.707 on each side, and pan 0.3 gives 0.837
      // left and 0.548 right.
      out[frame * 2] += static_cast<float>(v * std::sqrt(1 - pan));
      out[frame * 2 + 1] += static_cast<float>(v * std::sqrt(pan));
    }
  }
}

// A soft bass: a sine with a little second harmonic and a gentle envelope.
void AddBass(std::vector<float>& out, double start, double hz, double length, double level) {
  const size_t first = static_cast<size_t>(start * kRate);
  const size_t count = static_cast<size_t>(length * kRate);
  // The output is always stereo. It fades in over 20 ms and out over the last 80 ms, reaching 0 at
  // the end of the note.
  for (size_t i = 0; i < count && (first + i) * 2 + 1 < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double env = std::min(1.0, t / 0.02) * std::min(1.0, (length - t) / 0.08);
    const double v = level * env * (std::sin(2 * kPi * hz * t) + 0.2 * std::sin(4 * kPi * hz * t));
    out[(first + i) * 2] += static_cast<float>(v);
    out[(first + i) * 2 + 1] += static_cast<float>(v);
  }
}

}  // namespace

std::vector<float> ClickChime() {
  std::vector<float> s(static_cast<size_t>(0.3 * kRate));
  AddBell(s, 1, 0.0, NoteHz(84), 0.3, 0.45);
  AddBell(s, 1, 0.0, NoteHz(91), 0.2, 0.2);
  return s;
}

std::vector<float> CoinDing() {
  std::vector<float> s(static_cast<size_t>(0.45 * kRate));
  AddBell(s, 1, 0.0, NoteHz(83), 0.12, 0.4);
  AddBell(s, 1, 0.07, NoteHz(88), 0.38, 0.45);
  return s;
}

std::vector<float> Tune() {
  // 120 beats a minute, four bars of four beats: 8 seconds.
  constexpr double kBeat = 0.5;
  constexpr int kBars = 4;
  // The buffer holds 4 bars × 4 beats × 0.5 s = 8 s, which is 352 800 frames, doubled for two
  // channels.
  std::vector<float> s(static_cast<size_t>(kBars * 4 * kBeat * kRate) * 2);
  // A minor pentatonic melody in eighth notes over Am - F - C - G; 0 rests.
  const int chords[kBars] = {57, 53, 48, 55};
  const int melody[kBars][8] = {{69, 72, 76, 72, 74, 0, 72, 69},
                                {69, 72, 74, 76, 79, 76, 74, 0},
                                {72, 76, 79, 76, 74, 72, 74, 76},
                                {74, 71, 74, 79, 76, 74, 0, 0}};
  for (int bar = 0; bar < kBars; ++bar) {
    const double barStart = bar * 4 * kBeat;
    const int root = chords[bar];
    // The bass plays the root an octave down, then its fifth on beat three. Each note lasts 0.95
    // s, leaving a short gap.
    AddBass(s, barStart, NoteHz(root - 12), 2 * kBeat - 0.05, 0.3);
    AddBass(s, barStart + 2 * kBeat, NoteHz(root - 12 + 7), 2 * kBeat - 0.05, 0.22);
    // Broken chord in quarter notes, alternating sides.
    const int third[kBars] = {3, 4, 4, 4};  // A minor, then three major chords
    const int chord[4] = {root, root + third[bar], root + 7, root + 12};
    // In the last bar, the final quarter (starting at 7.5 s) is cut to 0.45 s and late eighths to
    // 0.4 s, so everything ends before 8 s and the loop joins without clicks.
    for (int q = 0; q < 4; ++q)
      AddBell(s, 2, barStart + q * kBeat, NoteHz(chord[q]), bar == kBars - 1 && q == 3 ? 0.45 : 0.9, 0.13,
              q % 2 ? 0.3 : 0.7);
    for (int e = 0; e < 8; ++e)
      if (melody[bar][e])
        AddBell(s, 2, barStart + e * kBeat / 2, NoteHz(melody[bar][e]), bar == kBars - 1 && e >= 5 ? 0.4 : 0.7,
                0.22, 0.5);
  }
  return s;
}

}  // namespace demo
