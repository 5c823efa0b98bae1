/*
 * Writes a sound file through libsndfile into a temporary folder and returns the file's bytes; Wav
 * and Ogg only choose the format and the channel count. Every sample holds the given level, except
 * with Vorbis, where a 440 Hz sine of that amplitude replaces the constant.
 */
#include "support/sound_fixtures.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "support/temp_dir.h"

namespace qs::test {

namespace {
constexpr int kRate = 44100;
}

std::string SoundBytes(int format, int channels, int frames, int16_t level) {
  TempDir dir;
  const auto path = dir.path() / "s";
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = channels;
  info.format = format;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
  if (!f) return {};
  // Samples are interleaved, so pcm holds frames × channels values (100 stereo frames give 200),
  // while sf_writef_short counts frames; in the tone, i / channels gives both samples of a frame
  // the same phase.
  std::vector<int16_t> pcm(static_cast<size_t>(frames) * channels, level);
  // A constant would be lost by a lossy codec: a 440 Hz tone instead.
  if ((format & SF_FORMAT_SUBMASK) == SF_FORMAT_VORBIS)
    for (size_t i = 0; i < pcm.size(); ++i)
      pcm[i] = static_cast<int16_t>(level * std::sin(2 * std::numbers::pi * 440 * (i / channels) / kRate));
  sf_writef_short(f, pcm.data(), frames);
  sf_close(f);
  return ReadFile(path);
}

std::string Wav(int frames, int16_t level, int channels) {
  return SoundBytes(SF_FORMAT_WAV | SF_FORMAT_PCM_16, channels, frames, level);
}

std::string Ogg(int frames, int16_t level) { return SoundBytes(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, frames, level); }

}  // namespace qs::test
