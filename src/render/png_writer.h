// Screenshots: pixels in the colour layout written as an RGBA PNG.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace qs {

// Rows top to bottom. False (and the reason in error) when the file cannot
// be written.
bool WritePng(const std::filesystem::path& path, const uint32_t* pixels, int width, int height,
              std::string* error);

}  // namespace qs
