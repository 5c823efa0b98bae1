/*
 * Parses the unicode font description text line by line through Lines. The first line gives the
 * glyph count. Each glyph line sets the slot of its hex code to the line's 0-based position and an
 * advance derived from its width. The line that follows the glyphs is the face name. Any bad line
 * stops the parse, and the glyphs read so far are returned.
 */
#include "game/unicode_font.h"

#include <charconv>
#include <cmath>

#include "platform/log.h"
#include "platform/text.h"

namespace qs {
namespace {

// Lines split at LF with a trailing CR dropped.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  bool Next(std::string_view& line) {
    // A final LF yields no extra empty line, and empty text yields no line at all.
    if (pos_ >= text_.size()) return false;
    size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    line = text_.substr(pos_, end - pos_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // After the last line without an LF, pos_ ends one past the end, which the check above also
    // treats as done.
    pos_ = end + 1;
    return true;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

template <typename T>
bool ParseWhole(std::string_view s, T& v, int base = 10) {
  s = Trim(s, kSpacesAndTabs);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
  // The text must be non-empty and fully consumed, so "12x" and "" fail. A minus sign fails for
  // unsigned T, and base 16 accepts no "0x" prefix.
  return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

UnicodeFont ParseUnicodeFont(std::string_view text) {
  UnicodeFont font;
  Lines lines(text);
  std::string_view line;
  int64_t count = 0;
  // A negative count is accepted and simply reads no glyph lines.
  if (!lines.Next(line) || !ParseWhole(line, count)) {
    log::Warn("unicode.fnt: the first line is no glyph count");
    return font;
  }
  for (int64_t k = 0; k < count; ++k) {
    if (!lines.Next(line)) {
      log::Warn("unicode.fnt: ends after ", k, " of ", count, " glyph lines");
      return font;
    }
    // Code and width are split at the first space; any further spaces fall into the width, where
    // ParseWhole trims them.
    size_t blank = line.find(' ');
    uint32_t code = 0;
    int64_t width = 0;
    if (blank == std::string_view::npos || !ParseWhole(line.substr(0, blank), code, 16) ||
        !ParseWhole(line.substr(blank + 1), width)) {
      log::Warn("unicode.fnt: glyph line ", k + 1, " is not \"HEX WIDTH\"; the rest is not read");
      return font;
    }
    // Halves round to even, as the rest of the engine rounds.
    double advance = std::nearbyint(static_cast<double>(width) / 1.7);
    // For example, width 17 gives 10 and width 434 gives 255, while 435 gives 256 and is refused.
    if (code > 0xFFFF || advance < 0 || advance > 255) {
      log::Warn("unicode.fnt: glyph line ", k + 1, " is out of range; the rest is not read");
      return font;
    }
    // Codes not listed stay value-initialised. A code that is listed twice keeps its later line.
    if (font.glyphs.size() <= code) font.glyphs.resize(code + 1);
    // The glyph's first field is k, the position of its line among the glyph lines.
    font.glyphs[code] = UnicodeGlyph{static_cast<uint16_t>(k), static_cast<uint8_t>(advance)};
  }
  // An empty line here gives an empty face name. With no line left, the face stays unset.
  if (lines.Next(line)) font.face = std::string(line);
  return font;
}

}  // namespace qs
