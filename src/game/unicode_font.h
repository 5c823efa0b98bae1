// The glyph table of unicode mode, read from "unicode\unicode.fnt": a count
// line, then "HEX WIDTH" lines, then the face name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "render/glyph_page.h"

namespace qs {

struct UnicodeFont {
  std::vector<UnicodeGlyph> glyphs;  // by character code; codes not listed are zero
  std::string face;                  // face name for unicode text
};

// A code above FFFF, a width that rounds outside 0..255, or a line that is no
// such pair ends the reading: the glyphs read so far stay, the face name is
// not reached. Logged.
UnicodeFont ParseUnicodeFont(std::string_view text);

}  // namespace qs
