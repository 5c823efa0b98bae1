// JPEG fixtures written with the library the decoder uses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qs::test {

// Pixels in the engine's layout at quality 100; fullChroma keeps colour at
// full resolution so hard colour edges survive.
std::string EncodeJpeg(const std::vector<uint32_t>& pixels, int w, int h, bool fullChroma = false);

}  // namespace qs::test
