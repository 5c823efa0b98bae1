// Small image files written in the test with the same libraries the
// decoders use (TGA by hand), so every fixture is visible in the code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "media/bitmap.h"
#include "support/jpeg_writer.h"

namespace qs::test {

// Pixels in the engine's layout; alpha is written only where the format has it.
std::string EncodePng(const std::vector<uint32_t>& pixels, int w, int h, int colourType,
                      bool withTrns = false);
// 24-bit, or 32-bit with an alpha mask.
std::string EncodeBmp(const std::vector<uint32_t>& pixels, int w, int h, int bits);
// 8-bit with a palette; indices per pixel.
std::string EncodeBmp8(const std::vector<uint8_t>& indices, int w, int h,
                       const std::vector<uint32_t>& palette);
// A grey palette: entry i is (i, i, i).
std::vector<uint32_t> GreyPalette();

std::vector<uint32_t> Solid(int w, int h, uint32_t colour);

}  // namespace qs::test

namespace qs::test {
// Uncompressed 32-bit top-down TGA.
std::string EncodeTga(const std::vector<uint32_t>& pixels, int w, int h);
// A run-length TGA of one colour, a few bytes for any size.
std::string EncodeSolidTga(int w, int h, uint32_t colour);
}  // namespace qs::test
