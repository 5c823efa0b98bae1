#include "elements/text_layout.h"

#include "platform/cp1251.h"

namespace qs {
namespace {

// CR LF and the two-character escapes "\n" and "\t" become markers.
std::string ReplaceEscapes(std::string_view text, bool unicode, int& lineEnds) {
  std::string out;
  out.reserve(text.size());
  lineEnds = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t n = CharLength(text, i, unicode);
    if (n == 1 && i + 1 < text.size()) {
      const char a = text[i], b = text[i + 1];
      if ((a == '\r' && b == '\n') || (a == '\\' && b == 'n')) {
        out += kLineEnd;
        ++lineEnds;
        i += 2;
        continue;
      }
      if (a == '\\' && b == 't') {
        out += kTabMarker;
        i += 2;
        continue;
      }
    }
    out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

size_t CharLength(std::string_view text, size_t pos, bool unicode) {
  return unicode && text[pos] == 1 && pos + 2 < text.size() ? 3 : 1;
}

uint16_t WideCharAt(std::string_view text, size_t pos) {
  if (CharLength(text, pos, true) == 3)
    return static_cast<uint16_t>(static_cast<uint8_t>(text[pos + 1]) | static_cast<uint8_t>(text[pos + 2]) << 8);
  return static_cast<uint16_t>(Cp1251CodePoint(static_cast<uint8_t>(text[pos])));
}

std::vector<uint16_t> WideCharacters(std::string_view text) {
  std::vector<uint16_t> out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); i += CharLength(text, i, true)) out.push_back(WideCharAt(text, i));
  return out;
}

TextLayout LayOutText(std::string_view text, const TextLayoutParams& p, const TextMeasure& measure) {
  TextLayout out;
  int lineEnds = 0;
  std::string rest = ReplaceEscapes(text, p.unicode, lineEnds);
  if (!p.autoEnter) {
    out.lines = 1 + lineEnds;
    out.display = std::move(rest);
    return out;
  }

  const double space = measure.width(" ");
  const double box = p.sizeX;
  double x = 0;
  double tab = 0;
  std::string& d = out.display;
  auto endLine = [&] {
    d += kLineEnd;
    ++out.lines;
    x = 0;
    tab = 0;
  };
  size_t pos = 0;
  while (pos < rest.size()) {
    // The next word runs to a space or a line end.
    size_t end = pos;
    while (end < rest.size() && rest[end] != ' ' && rest[end] != kLineEnd) end += CharLength(rest, end, p.unicode);
    const bool atLineEnd = end < rest.size() && rest[end] == kLineEnd;
    std::string word = rest.substr(pos, end - pos);
    pos = end < rest.size() ? end + 1 : rest.size();

    if (x != 0) word.insert(0, 1, ' ');
    // A tab marker at the start of a line indents it (and the lines it
    // wraps into); the marker stays for the drawing but is not measured.
    std::string_view measured = word;
    if (!word.empty() && word[0] == kTabMarker) {
      tab = p.tab;
      x += p.tab;
      measured.remove_prefix(1);
    }
    const double w = measure.width(measured);

    if (x + w <= box) {
      d += word;
      if (atLineEnd)
        endLine();
      else
        x += w;
    } else if (w <= box || !p.unicode) {
      // To a new line, unless nothing stands on this one yet (a word wider
      // than the box then keeps its own line).
      if (x != 0 && !(word[0] == kTabMarker && x == tab)) {
        if (word[0] == ' ') word[0] = kKeepIndent;
        d += kLineEnd;
        ++out.lines;
        x = w - (word[0] == kKeepIndent ? space : 0) + tab;
      } else {
        x += w;
      }
      d += word;
      // The author's line end stays where it was written.
      if (atLineEnd) endLine();
    } else {
      // Unicode mode: a word wider than the box breaks between characters.
      if (x != 0 && !(word[0] == kTabMarker && x == tab)) {
        d += kLineEnd;
        ++out.lines;
      }
      double pen = 0;
      std::string_view chars = word;
      if (chars[0] == ' ') chars.remove_prefix(1);
      for (size_t i = 0; i < chars.size();) {
        const size_t n = CharLength(chars, i, true);
        const double gw = measure.glyphWidth ? measure.glyphWidth(WideCharAt(chars, i)) : 0;
        if (pen > 0 && pen + gw > box) {
          d += kLineEnd;
          ++out.lines;
          pen = gw;
        } else {
          pen += gw;
        }
        d.append(chars.substr(i, n));
        i += n;
      }
      x = pen;
      if (atLineEnd) endLine();
    }
  }
  return out;
}

}  // namespace qs
