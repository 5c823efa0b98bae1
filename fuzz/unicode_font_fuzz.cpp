// Any bytes as "unicode\unicode.fnt": the glyph table comes out whole or cut
// short, never a crash, and never larger than the 16-bit code range.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/unicode_font.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qs::log::SetLevel(qs::log::Level::Error);
  const qs::UnicodeFont f = qs::ParseUnicodeFont(std::string_view(reinterpret_cast<const char*>(data), size));
  if (f.glyphs.size() > 0x10000) std::abort();
  return 0;
}
