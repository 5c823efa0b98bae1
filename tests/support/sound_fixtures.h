// Sound files written by libsndfile for tests: a constant level (easy to
// measure after mixing) or, for lossy formats, a loud tone.
#pragma once

#include <cstdint>
#include <string>

namespace qs::test {

// format: libsndfile's major | minor format; 44100 Hz.
std::string SoundBytes(int format, int channels, int frames, int16_t level);
std::string Wav(int frames, int16_t level, int channels = 2);
std::string Ogg(int frames, int16_t level);

}  // namespace qs::test
