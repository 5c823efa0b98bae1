#include "render/glyph_page.h"

#include <algorithm>
#include <cmath>

#include "render/canvas.h"

namespace qs {
namespace {

// One axis of a quad, [a, a + size * k) in screen pixels over source texels
// [0, size), cut to the drawing range. False when nothing is left. The cut
// is rounded outward to whole texels so the texture stays aligned with the
// quad.
bool CutAxis(double a, int size, double k, double& from, double& to, int& srcFrom, int& srcTo) {
  srcFrom = 0;
  srcTo = size;
  if (a < TGlyphPage::kMinCoord) srcFrom = static_cast<int>(std::floor((TGlyphPage::kMinCoord - a) / k));
  const double end = a + size * k;
  if (end > TGlyphPage::kMaxCoord) srcTo = size - static_cast<int>(std::floor((end - TGlyphPage::kMaxCoord) / k));
  if (srcFrom >= srcTo) return false;
  from = a + srcFrom * k;
  to = a + srcTo * k;
  return true;
}

}  // namespace

double TGlyphPage::Advance(uint16_t code, double k) const {
  return code < glyphs_.size() ? glyphs_[code].width * k : 0;
}

double TGlyphPage::Width(std::span<const uint16_t> text, double k) const {
  double w = 0;
  for (uint16_t c : text) w += Advance(c, k);
  return w;
}

void TGlyphPage::Draw(TGfxCanvas& canvas, const TGfxSurface& page, std::span<const uint16_t> text, double x,
                      double y, double k, uint32_t colour, uint32_t drawFx) const {
  const int fw = page.VisibleWidth(), fh = page.VisibleHeight(), frames = page.PatternCount();
  if (fw <= 0 || fh <= 0 || frames <= 0 || !(k > 0) || !std::isfinite(k)) return;
  const TColour4 colours{colour, colour, colour, colour};
  double pen = x;
  for (uint16_t c : text) {
    if (c >= glyphs_.size() || glyphs_[c].width == 0) continue;
    const UnicodeGlyph g = glyphs_[c];
    double x0, x1, y0, y1;
    int left, right, top, bottom;
    // The canvas would clamp a frame beyond the page to its last one.
    if (g.glyph < frames && CutAxis(pen, fw, k, x0, x1, left, right) && CutAxis(y, fh, k, y0, y1, top, bottom)) {
      const Rect src{left, top, right - left, bottom - top};
      const TQuad q{PointF{static_cast<float>(x0), static_cast<float>(y0)},
                    PointF{static_cast<float>(x1), static_cast<float>(y0)},
                    PointF{static_cast<float>(x1), static_cast<float>(y1)},
                    PointF{static_cast<float>(x0), static_cast<float>(y1)}};
      canvas.TexMap(&page, q, colours, g.glyph, src, drawFx);
    }
    pen += g.width * k;
  }
}

}  // namespace qs
