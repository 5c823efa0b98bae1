// Any bytes as "unicode\unicode.fnt": the glyph table comes out whole or cut
// short, never a crash, and never larger than the 16-bit code range. The
// same bytes are then laid out as a unicode mode text measured by that
// table, wrapped at a box width taken from the first byte, so glyph widths
// of every size meet encoded characters cut at the end of the text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "elements/text_layout.h"
#include "game/unicode_font.h"
#include "platform/log.h"
#include "render/glyph_page.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qs::log::SetLevel(qs::log::Level::Error);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  qs::UnicodeFont f = qs::ParseUnicodeFont(bytes);
  if (f.glyphs.size() > 0x10000) std::abort();

  qs::TGlyphPage page;
  page.SetGlyphs(std::move(f.glyphs));
  qs::TextMeasure m;
  m.width = [&page](std::string_view s) { return page.Width(qs::WideCharacters(s), 1); };
  m.glyphWidth = [&page](uint16_t c) { return page.Advance(c, 1); };
  const qs::TextLayoutParams params{true, size ? data[0] : 0, 16, true};
  const qs::TextLayout l = qs::LayOutText(bytes, params, m);
  // Markers and kept indents at most double the text; every line is counted.
  if (l.lines < 1 || l.display.size() > 2 * size + 1) std::abort();
  return 0;
}
