/*
 * Draws into a floating-point RGBA raster by coverage. Each shape works out how much of each pixel
 * it covers, from 0 to 1, and hands that to Blend, which composites source-over and keeps colour
 * un-premultiplied. Text is built on RoundBox: every lit dot of a 5 x 7 glyph becomes a small
 * rounded square. Pixels are stored row-major in px_, and Bytes and AlphaBytes round them to 8
 * bits for the encoders.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace demo {
namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// 5 x 7 dots per letter, one string per row, '#' lit.
const std::map<char, std::vector<std::string_view>>& Glyphs() {
  // Built once, on first use. Text reads each glyph as [row][col], so each entry needs exactly 7
  // strings of at least 5 characters.
  static const std::map<char, std::vector<std::string_view>> g = {
      {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
      {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
      {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
      {'G', {" ####", "#    ", "#    ", "#  ##", "#   #", "#   #", " ####"}},
      {'I', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "#####"}},
      {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
      {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
      {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
      {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
      {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
      {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
      {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
      {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
      {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
      {'.', {"     ", "     ", "     ", "     ", "     ", "     ", "  #  "}},
  };
  return g;
}

}  // namespace

// Interpolates each channel, alpha included, with no clamp on t: t = 0.25 from black to white
// gives grey 0.25.
Rgba Mix(const Rgba& x, const Rgba& y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Rgba Hex(uint32_t rgb, float a) {
  return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}

Canvas::Canvas(int w, int h, Rgba fill) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, fill) {}

void Canvas::Shade(const std::function<Rgba(float, float)>& colour) {
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) at(x, y) = colour(x + 0.5f, y + 0.5f);
}

void Canvas::Blend(int x, int y, const Rgba& c, float coverage) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  const float sa = Clamp01(c.a * coverage);
  if (sa <= 0) return;
  Rgba& d = at(x, y);
  // Source-over alpha: sa = 0.5 over an opaque pixel gives oa = 0.5 + 1 * 0.5 = 1, and over a
  // transparent one gives 0.5.
  const float oa = sa + d.a * (1 - sa);
  if (oa <= 0) return;
  // Dividing by oa keeps colour un-premultiplied. Half-opaque red over a transparent pixel stores
  // r = 0.5 * 1 / 0.5 = 1, not 0.5.
  d.r = (c.r * sa + d.r * d.a * (1 - sa)) / oa;
  d.g = (c.g * sa + d.g * d.a * (1 - sa)) / oa;
  d.b = (c.b * sa + d.b * d.a * (1 - sa)) / oa;
  d.a = oa;
}

void Canvas::Disc(float cx, float cy, float radius, const Rgba& c, float softness) {
  const int x0 = static_cast<int>(std::floor(cx - radius - softness)), x1 = static_cast<int>(std::ceil(cx + radius + softness));
  const int y0 = static_cast<int>(std::floor(cy - radius - softness)), y1 = static_cast<int>(std::ceil(cy + radius + softness));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      // Coverage ramps linearly across a band softness wide, centred on the radius. With radius 10
      // and softness 2, distance 9 gives 1, distance 10 gives 0.5 and distance 11 gives 0.
      Blend(x, y, c, Clamp01((radius - d) / softness + 0.5f));
    }
}

void Canvas::RoundBox(float x0, float y0, float x1, float y1, float radius,
                      const std::function<Rgba(float, float)>& colour) {
  for (int y = static_cast<int>(y0); y <= static_cast<int>(y1); ++y)
    for (int x = static_cast<int>(x0); x <= static_cast<int>(x1); ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      // Signed distance to the rounded box: negative inside.
      const float qx = std::max(std::abs(px - (x0 + x1) / 2) - ((x1 - x0) / 2 - radius), 0.0f);
      const float qy = std::max(std::abs(py - (y0 + y1) / 2) - ((y1 - y0) / 2 - radius), 0.0f);
      const float d = std::hypot(qx, qy) - radius;
      const float coverage = Clamp01(0.5f - d);
      if (coverage > 0) Blend(x, y, colour(px - x0, py - y0), coverage);
    }
}

void Canvas::Polygon(const std::vector<std::pair<float, float>>& pts, const Rgba& c) {
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  for (auto [x, y] : pts) {
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  auto inside = [&](float x, float y) {
    bool in = false;
    // Even-odd crossing test. j trails i, so the closing edge from the last point to the first is
    // checked too. The straddle test skips horizontal edges, so yj - yi is never zero.
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      const auto [xi, yi] = pts[i];
      const auto [xj, yj] = pts[j];
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
  };
  for (int y = static_cast<int>(minY); y <= static_cast<int>(maxY); ++y)
    for (int x = static_cast<int>(minX); x <= static_cast<int>(maxX); ++x) {
      int hits = 0;
      // Sixteen samples at quarter-pixel centres. 12 hits blend at 0.75, and pixels with no hits
      // are left alone.
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4);
      if (hits) Blend(x, y, c, hits / 16.0f);
    }
}

// Each glyph is 5 dots plus 1 dot of gap, and the last gap is dropped: "ABC" at dot 2 gives (18 -
// 1) * 2 = 34.
float Canvas::TextWidth(std::string_view text, float dot) {
  return text.empty() ? 0 : (static_cast<float>(text.size()) * 6 - 1) * dot;
}

void Canvas::Text(std::string_view text, float x, float y, float dot, const Rgba& c) {
  for (char ch : text) {
    auto it = Glyphs().find(ch);
    if (it != Glyphs().end()) {
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
          if (it->second[row][col] == '#') {
            const float gx = x + col * dot, gy = y + row * dot;
            // A 6% inset on each side leaves a gap of 0.12 dot between neighbouring dots.
            RoundBox(gx + dot * 0.06f, gy + dot * 0.06f, gx + dot * 0.94f, gy + dot * 0.94f, dot * 0.28f,
                     [&](float, float) { return c; });
          }
    }
    // The pen advances even for characters with no glyph, so a space leaves a blank cell.
    x += 6 * dot;
  }
}

std::vector<uint8_t> Canvas::Bytes(bool withAlpha) const {
  std::vector<uint8_t> out;
  out.reserve(px_.size() * (withAlpha ? 4 : 3));
  // lround after clamping, so 0.5 gives 128 and values out of range saturate at 0 or 255.
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255)); };
  for (const Rgba& p : px_) {
    out.push_back(byte(p.r));
    out.push_back(byte(p.g));
    out.push_back(byte(p.b));
    if (withAlpha) out.push_back(byte(p.a));
  }
  return out;
}

std::vector<uint8_t> Canvas::AlphaBytes() const {
  std::vector<uint8_t> out;
  out.reserve(px_.size());
  for (const Rgba& p : px_) out.push_back(static_cast<uint8_t>(std::lround(Clamp01(p.a) * 255)));
  return out;
}

}  // namespace demo
