// Writes the generated pictures and sounds in the formats the game ships:
// PNG with alpha, JPEG, 8-bit grey BMP masks, 16-bit WAV and Ogg Vorbis.
// Each returns false (after a message on stderr) when the file cannot be
// written.
#pragma once

#include <filesystem>
#include <vector>

#include "canvas.h"

namespace demo {

bool WritePng(const std::filesystem::path& file, const Canvas& c);
bool WriteJpeg(const std::filesystem::path& file, const Canvas& c, int quality);
// The canvas's alpha as an 8-bit palette bitmap with a grey palette, the
// form an alpha-mask companion takes.
bool WriteMaskBmp(const std::filesystem::path& file, const Canvas& c);

// Interleaved samples in -1 .. 1.
bool WriteWav(const std::filesystem::path& file, const std::vector<float>& samples, int channels, int rate);
bool WriteOgg(const std::filesystem::path& file, const std::vector<float>& samples, int channels, int rate);

}  // namespace demo
