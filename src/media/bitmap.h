// A decoded image: 32-bit pixels in the engine's colour layout (alpha, blue,
// green, red from the top byte down), rows top to bottom, plus the depth of
// its source. Only a 32-bit bitmap has meaningful alpha; the others are
// opaque. An 8-bit (palette) bitmap also keeps each pixel's palette index,
// which is what it contributes when it serves as an alpha mask.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qs {

struct TBitmap {
  int width = 0;
  int height = 0;
  int bits = 0;  // 8, 16, 24 or 32; 0 when empty
  std::vector<uint32_t> pixels;
  std::vector<uint8_t> indices;  // 8-bit bitmaps only

  bool Empty() const { return width <= 0 || height <= 0 || pixels.empty(); }
  size_t Count() const { return static_cast<size_t>(width) * static_cast<size_t>(height); }
  // The value this pixel gives as a mask: the palette index of an 8-bit
  // bitmap, the alpha of a 32-bit one, else the grey level of its colour.
  uint8_t MaskValue(size_t i) const;
};

// Largest side any decoder accepts; larger images are refused before any
// memory is reserved for them.
inline constexpr int kMaxImageSide = 16384;

inline uint32_t PackRgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return r | g << 8 | b << 16 | a << 24;
}
inline uint8_t Red(uint32_t c) { return c & 0xFF; }
inline uint8_t Green(uint32_t c) { return (c >> 8) & 0xFF; }
inline uint8_t Blue(uint32_t c) { return (c >> 16) & 0xFF; }
inline uint8_t Alpha(uint32_t c) { return c >> 24; }

}  // namespace qs
