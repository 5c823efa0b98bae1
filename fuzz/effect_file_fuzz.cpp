// Any bytes as an effect file: a block that is refused comes back as the
// all-zero effect with a reason; one that is read has finite numbers only.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

#include "elements/effect_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  qs::EffectParams p;
  std::string error;
  if (!qs::ReadEffectParams(bytes, p, &error)) {
    if (p.rate != 0 || p.duration != 0 || error.empty()) std::abort();
    return 0;
  }
  for (float v : {p.duration, p.lifeA, p.lifeB, p.direction, p.spread, p.speedMin, p.speedMax, p.gravityMin,
                  p.gravityMax, p.radialMin, p.radialMax, p.tangentialMin, p.tangentialMax, p.sizeStart,
                  p.sizeMiddle, p.sizeEnd, p.sizeVariation, p.spinStart, p.spinMiddle, p.spinEnd,
                  p.spinVariation, p.colourVariation, p.alphaVariation, p.middleTime})
    if (!std::isfinite(v)) std::abort();
  return 0;
}
