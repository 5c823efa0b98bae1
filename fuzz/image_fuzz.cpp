// Any bytes through the image decoders (the first byte picks one) and the
// frame-grid reader: an image comes out whole or empty, never a crash.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "media/decoders.h"
#include "media/image_source.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qs::log::SetLevel(qs::log::Level::Error);
  if (size < 1) return 0;
  static const char* const kNames[] = {"a.tga", "a.jpg", "a.png", "a.bmp"};
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const qs::TBitmap b = qs::DecodeImage(bytes, kNames[data[0] % 4]);
  if (!b.Empty()) {
    if (b.pixels.size() != b.Count()) std::abort();
    if (b.bits == 8 && b.indices.size() != b.Count()) std::abort();
    for (size_t i = 0; i < b.Count(); i += 97) (void)b.MaskValue(i);
  }
  const qs::TFrameGrid g = qs::ParseFrameGrid(bytes);
  if (g.columns < 1 || g.rows < 1) std::abort();
  return 0;
}
