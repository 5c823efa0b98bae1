/*
 * Turns a character-set spec into an ascending list of code page 1251 bytes, and renders those
 * bytes from a SystemFont into a FontRecord. BuildFontRecord covers the whole range from the
 * lowest to the highest byte, one equal-sized frame per code. Codes left out of the set keep a
 * default-constructed RasterGlyph in their frame. Pixels hold white with coverage as alpha in the
 * top byte, optionally composited over a black shadow.
 */
#include "qstool/font_builder.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/cp1251.h"
#include "platform/game_fs.h"
#include "platform/text.h"

namespace qs::tool {

bool ParseCharSet(const std::string& spec, std::vector<uint8_t>& codes, std::string& error) {
  // The set starts with the space and both sorts and removes repeats, so codes comes out ascending
  // without repeats, as BuildFontRecord expects.
  std::set<uint8_t> set{32};
  if (spec == "cp1251") {
    for (int c = 32; c <= 255; ++c)
      if (c != 0x98) set.insert(static_cast<uint8_t>(c));  // the byte the code page leaves undefined
  } else if (spec == "ascii") {
    for (int c = 32; c <= 126; ++c) set.insert(static_cast<uint8_t>(c));
  } else {
    auto text = fs::ReadWholeFile(spec);
    if (!text) {
      error = "cannot read the character file " + spec;
      return false;
    }
    for (size_t i = 0; i < text->size();) {
      char32_t cp;
      if (!NextUtf8(*text, i, cp)) {
        error = spec + " is not UTF-8 text";
        return false;
      }
      // Characters below 32 are skipped rather than refused; the space is already in the set.
      if (cp < 32) continue;  // line ends and tabs
      const int byte = Cp1251Byte(cp);
      if (byte < 0) {
        error = spec + " holds a character code page 1251 lacks (U+" + std::to_string(cp) + ")";
        return false;
      }
      set.insert(static_cast<uint8_t>(byte));
    }
  }
  codes.assign(set.begin(), set.end());
  return true;
}

FontRecord BuildFontRecord(const SystemFont& face, const std::vector<uint8_t>& codes, bool shadow) {
  FontRecord f;
  // An empty list gives an empty record with no frames.
  if (codes.empty()) return f;
  const int first = codes.front(), last = codes.back();
  // There is one frame for each byte from first to last; e.g. ascii gives 32 to 126, 95 frames.
  std::vector<RasterGlyph> glyphs(static_cast<size_t>(last - first + 1));
  for (uint8_t c : codes) glyphs[static_cast<size_t>(c - first)] = face.Glyph(Cp1251CodePoint(c));

  // Frames hold every bitmap: shifted right by the largest left overhang.
  int pad = 0, width = 1;
  // pad is the largest leftward overhang, so a glyph with left -2 starts at x 0 and every other
  // glyph moves 2 right; width is then the farthest right edge, at least 1.
  for (const RasterGlyph& g : glyphs) pad = std::max(pad, -g.left);
  for (const RasterGlyph& g : glyphs) width = std::max(width, pad + g.left + g.image.width);
  // The shadow needs one more column and row, so the offset copy of the rightmost and lowest
  // pixels still fits.
  const int margin = shadow ? 1 : 0;
  const int pw = width + margin, ph = std::max(face.LineHeight(), 1) + margin;
  const int baseline = face.Ascender();

  f.firstChar = static_cast<uint8_t>(first);
  f.spacing = 0;
  f.image.patternWidth = f.image.visibleWidth = pw;
  f.image.patternHeight = f.image.visibleHeight = ph;
  f.image.frames = static_cast<int>(glyphs.size());
  // Every pixel starts as white with zero alpha, so untouched pixels are transparent.
  f.image.pixels.assign(static_cast<size_t>(pw) * ph * glyphs.size(), 0x00FFFFFFu);
  std::vector<uint8_t> alpha(static_cast<size_t>(pw) * ph);
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const RasterGlyph& g = glyphs[i];
    f.glyphs.push_back(FontGlyph{g.advance, face.LineHeight()});
    std::fill(alpha.begin(), alpha.end(), 0);
    for (int y = 0; y < g.image.height; ++y)
      for (int x = 0; x < g.image.width; ++x) {
        // The glyph's top row goes top pixels above the baseline, which sits at the ascender;
        // pixels falling outside the frame are clipped.
        const int tx = pad + g.left + x, ty = baseline - g.top + y;
        if (tx >= 0 && ty >= 0 && tx < pw && ty < ph)
          alpha[static_cast<size_t>(ty) * pw + tx] = g.image.coverage[static_cast<size_t>(y) * g.image.width + x];
      }
    uint32_t* frame = f.image.pixels.data() + i * static_cast<size_t>(pw) * ph;
    for (int y = 0; y < ph; ++y)
      for (int x = 0; x < pw; ++x) {
        const double a = alpha[static_cast<size_t>(y) * pw + x] / 255.0;
        // The shadow at x, y is the coverage one pixel up and left, which draws the glyph shifted
        // right and down.
        const double s = shadow && x > 0 && y > 0 ? alpha[static_cast<size_t>(y - 1) * pw + x - 1] / 255.0 : 0;
        // The glyph over its shadow: white where it covers, black beneath.
        const double out = a + s * (1 - a);
        if (out <= 0) continue;
        // Colour is a/out and alpha is out; e.g. a 0.5 over a full shadow gives out 1 and grey
        // 128, an opaque grey edge.
        const auto grey = static_cast<uint32_t>(std::lround(255 * a / out));
        const auto alphaByte = static_cast<uint32_t>(std::lround(255 * out));
        frame[static_cast<size_t>(y) * pw + x] = grey | grey << 8 | grey << 16 | alphaByte << 24;
      }
  }
  return f;
}

}  // namespace qs::tool
