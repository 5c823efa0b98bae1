// A small floating-point RGBA raster for drawing the example game's
// pictures in code: gradients, anti-aliased discs and rounded boxes, and
// a blocky pixel font for titles (the game draws no text of its own).
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace demo {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

Rgba Mix(const Rgba& x, const Rgba& y, float t);
// 0xRRGGBB with the given opacity.
Rgba Hex(uint32_t rgb, float a = 1);

class Canvas {
 public:
  Canvas(int w, int h, Rgba fill = {});
  int width() const { return w_; }
  int height() const { return h_; }
  Rgba& at(int x, int y) { return px_[static_cast<size_t>(y) * w_ + x]; }

  // Paints every pixel with the colour the function gives for its centre.
  void Shade(const std::function<Rgba(float x, float y)>& colour);
  // Source-over compositing of one colour with an extra coverage factor.
  void Blend(int x, int y, const Rgba& c, float coverage);
  // A disc with an anti-aliased edge; softness widens the edge in pixels.
  void Disc(float cx, float cy, float radius, const Rgba& c, float softness = 1);
  // A box with rounded corners; colour is asked per pixel (x, y relative
  // to the box's top-left corner).
  void RoundBox(float x0, float y0, float x1, float y1, float radius,
                const std::function<Rgba(float x, float y)>& colour);
  // A filled polygon, anti-aliased by 4x4 supersampling.
  void Polygon(const std::vector<std::pair<float, float>>& points, const Rgba& c);
  // Text in a 5 x 7 block font, each dot a rounded square of the given size.
  void Text(std::string_view text, float x, float y, float dot, const Rgba& c);
  static float TextWidth(std::string_view text, float dot);

  // 8-bit channels, alpha last, rows top to bottom.
  std::vector<uint8_t> Bytes(bool withAlpha) const;
  // The alpha channel as 8-bit grey levels.
  std::vector<uint8_t> AlphaBytes() const;

 private:
  int w_, h_;
  std::vector<Rgba> px_;
};

// Deterministic pseudo-random numbers, so every build draws the same art.
class Lcg {
 public:
  explicit Lcg(uint32_t seed) : s_(seed) {}
  float Next() {
    s_ = s_ * 1664525u + 1013904223u;
    return static_cast<float>(s_ >> 8) / 16777216.0f;
  }

 private:
  uint32_t s_;
};

}  // namespace demo
