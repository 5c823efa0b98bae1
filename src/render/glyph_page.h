// The glyph page of unicode mode: an image cut into a frame grid, one frame
// per glyph, and the table from "unicode\unicode.fnt" that gives each 16-bit
// character its frame and its advance. Texts that are not drawn with the
// system face draw through it while unicode mode is on.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace qs {

class TGfxCanvas;
class TGfxSurface;

struct UnicodeGlyph {
  uint16_t glyph = 0;  // frame of the page: 0-based position of its line among the glyph lines
  uint8_t width = 0;   // advance in page pixels: the file's width / 1.7, rounded
};

class TGlyphPage {
 public:
  // Quads are cut to this range on both axes.
  static constexpr double kMinCoord = -1024, kMaxCoord = 2048;

  void SetGlyphs(std::vector<UnicodeGlyph> glyphs) { glyphs_ = std::move(glyphs); }
  const std::vector<UnicodeGlyph>& Glyphs() const { return glyphs_; }

  // Advance of one character at page scale k; 0 outside the table.
  double Advance(uint16_t code, double k) const;
  double Width(std::span<const uint16_t> text, double k) const;
  // Draws each character with a non-zero advance as its frame of the page,
  // (frame size x k) with the pen at (x, y), colour on all corners. Frames
  // the page lacks draw nothing but still advance the pen.
  void Draw(TGfxCanvas& canvas, const TGfxSurface& page, std::span<const uint16_t> text, double x, double y,
            double k, uint32_t colour, uint32_t drawFx) const;

 private:
  std::vector<UnicodeGlyph> glyphs_;  // by character code
};

}  // namespace qs
