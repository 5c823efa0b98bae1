#include "media/bitmap.h"

namespace qs {

uint8_t TBitmap::MaskValue(size_t i) const {
  if (bits == 8 && i < indices.size()) return indices[i];
  const uint32_t c = pixels[i];
  if (bits == 32) return Alpha(c);
  // (r + g + b) / 3 is never halfway between two integers.
  return static_cast<uint8_t>((Red(c) + Green(c) + Blue(c) + 1) / 3);
}

}  // namespace qs
