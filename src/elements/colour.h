// Colour words: alpha in the top byte, then blue, green and red. The hx
// colour properties are the low 24 bits, the hx opacity properties the top
// byte; writing one keeps the other.
#pragma once

#include <cstdint>

namespace qs {

inline uint32_t ColourWord(int64_t colour24, int64_t alpha) {
  return (static_cast<uint32_t>(alpha & 0xFF) << 24) | (static_cast<uint32_t>(colour24) & 0xFFFFFF);
}

}  // namespace qs
