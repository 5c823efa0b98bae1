/*
 * Paints the example game's pictures in code, each public function returning a new Canvas. A
 * picture usually starts with a Shade fill and then blends discs, polygons, glows, ridges and text
 * on top, so the order of the calls is the order of the layers. Random placement comes from Lcg
 * with a fixed seed per picture, so every picture comes out the same each time.
 */
#include "art.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace demo {
namespace {

// kW x kH is the full-screen background size.
constexpr float kPi = 3.14159265f;
constexpr int kW = 1024, kH = 768;

// Fills everything below the curve y = ridge(x), anti-aliased vertically.
void Ridge(Canvas& c, const std::function<float(float)>& ridge, const Rgba& colour) {
  for (int x = 0; x < c.width(); ++x) {
    const float top = ridge(x + 0.5f);
    for (int y = std::max(0, static_cast<int>(top)); y < c.height(); ++y)
      c.Blend(x, y, colour, std::clamp(y + 1 - top, 0.0f, 1.0f));
  }
}

// Each star is a faint wide halo under a white core. The size is 0.5 plus 1.6 times the product of
// two draws, which favours small stars. Brightness is scaled by a factor that falls from 1 at y 0
// to 0.4 at maxY.
void Stars(Canvas& c, uint32_t seed, int count, float maxY) {
  Lcg rnd(seed);
  for (int i = 0; i < count; ++i) {
    const float x = rnd.Next() * kW, y = rnd.Next() * maxY, size = 0.5f + rnd.Next() * rnd.Next() * 1.6f;
    const float bright = 0.35f + 0.65f * rnd.Next() * (1 - y / maxY * 0.6f);
    c.Disc(x, y, size * 2.2f, Hex(0xB8C8FF, bright * 0.18f), 2.5f);
    c.Disc(x, y, size, Hex(0xFFFFFF, bright), 1);
  }
}

// Stops must be non-empty and in ascending y. The first stop at or below y is blended with the
// previous one: with stops {0, A} and {260, B}, y 130 gives Mix(A, B, 0.5). Above the first stop,
// prev equals that stop, so its plain colour is returned; below the last stop, the last colour is
// returned.
Rgba VerticalGradient(float y, std::initializer_list<std::pair<float, uint32_t>> stops) {
  auto prev = *stops.begin();
  for (const auto& s : stops) {
    if (y <= s.first) {
      if (s.first == prev.first) return Hex(s.second);
      return Mix(Hex(prev.second), Hex(s.second), (y - prev.first) / (s.first - prev.first));
    }
    prev = s;
  }
  return Hex(prev.second);
}

// A soft blob of light added over the picture.
void Glow(Canvas& c, float cx, float cy, float radius, const Rgba& colour) {
  for (int y = std::max(0, static_cast<int>(cy - radius)); y < std::min(c.height(), static_cast<int>(cy + radius)); ++y)
    for (int x = std::max(0, static_cast<int>(cx - radius)); x < std::min(c.width(), static_cast<int>(cx + radius)); ++x) {
      const float d = std::hypot(x - cx, y - cy) / radius;
      if (d < 1) c.Blend(x, y, colour, (1 - d) * (1 - d));
    }
}

// Nine soft discs are scattered over about 150s x 26s around (x, y). The same seed always gives
// the same shape.
void Cloud(Canvas& c, float x, float y, float s, uint32_t seed) {
  Lcg rnd(seed);
  for (int i = 0; i < 9; ++i) {
    const float dx = (rnd.Next() - 0.5f) * 150 * s, dy = (rnd.Next() - 0.5f) * 26 * s;
    c.Disc(x + dx, y + dy, (28 + rnd.Next() * 26) * s, Hex(0xFFFFFF, 0.55f), 10 * s);
  }
}

void CentredText(Canvas& c, std::string_view text, float y, float dot, const Rgba& colour) {
  c.Text(text, (c.width() - Canvas::TextWidth(text, dot)) / 2, y, dot, colour);
}

// Ellipse outline as a polygon, for the supersampled fill.
std::vector<std::pair<float, float>> Ellipse(float cx, float cy, float rx, float ry) {
  std::vector<std::pair<float, float>> p;
  for (int i = 0; i < 72; ++i) {
    const float a = 2 * kPi * i / 72;
    p.emplace_back(cx + rx * std::cos(a), cy + ry * std::sin(a));
  }
  return p;
}

}  // namespace

// The sky comes first, then stars kept to the top 520 px, then the glow. The three ridges follow
// from far to near, each lower and darker, so nearer hills cover farther ones.
Canvas MenuBackground() {
  Canvas c(kW, kH);
  c.Shade([](float, float y) {
    return VerticalGradient(y, {{0, 0x060A22}, {260, 0x171548}, {470, 0x4A2868}, {600, 0xB0537A}});
  });
  Stars(c, 7, 260, 520);
  Glow(c, 512, 640, 520, Hex(0xFF9A8A, 0.35f));
  Ridge(c, [](float x) { return 470 + 40 * std::sin(x * 0.006f + 1) + 22 * std::sin(x * 0.017f) + 8 * std::sin(x * 0.05f); },
        Hex(0x3A2360));
  Ridge(c, [](float x) { return 560 + 30 * std::sin(x * 0.009f + 2.5f) + 14 * std::sin(x * 0.031f + 1); },
        Hex(0x231640));
  Ridge(c, [](float x) { return 650 + 24 * std::sin(x * 0.004f + 0.3f) + 10 * std::sin(x * 0.023f + 2); },
        Hex(0x120B24));
  return c;
}

// The sun glow is drawn before its disc, so the disc stays solid. Clouds go behind the hills.
Canvas GameBackground() {
  Canvas c(kW, kH);
  c.Shade([](float, float y) {
    return VerticalGradient(y, {{0, 0x143266}, {300, 0x3F7FC0}, {520, 0x9FD3E8}});
  });
  Glow(c, 820, 150, 260, Hex(0xFFF2B0, 0.55f));
  c.Disc(820, 150, 46, Hex(0xFFF6D0), 2);
  Cloud(c, 230, 170, 1.0f, 3);
  Cloud(c, 560, 110, 0.7f, 11);
  Cloud(c, 930, 300, 0.8f, 19);
  Ridge(c, [](float x) { return 500 + 36 * std::sin(x * 0.005f + 0.8f) + 12 * std::sin(x * 0.021f); },
        Hex(0x5C9A6A));
  Ridge(c, [](float x) { return 580 + 28 * std::sin(x * 0.008f + 2) + 10 * std::sin(x * 0.027f + 1); },
        Hex(0x3C7A48));
  Ridge(c, [](float x) { return 670 + 20 * std::sin(x * 0.006f + 4) + 8 * std::sin(x * 0.033f); },
        Hex(0x285A31));
  // Grass blades along the front hill.
  Lcg rnd(5);
  for (int i = 0; i < 400; ++i) {
    // Blade bases fall between 700 and 768, below the front hill's line of about 670, so the grass
    // sits on it.
    const float x = rnd.Next() * kW, h = 8 + rnd.Next() * 16, base = 700 + rnd.Next() * 68;
    c.Polygon({{x - 1.5f, base}, {x + 1.5f, base}, {x + (rnd.Next() - 0.5f) * 6, base - h}}, Hex(0x4E9A50, 0.8f));
  }
  return c;
}

Canvas LoadingBackground() {
  Canvas c(kW, kH);
  // This is a radial gradient from (512, 330), fully dark at 640 px away.
  c.Shade([](float x, float y) {
    const float d = std::min(1.0f, std::hypot(x - 512, y - 330) / 640);
    return Mix(Hex(0x2A2258), Hex(0x06050E), d);
  });
  // Rings from the outside in, each a bright disc with the background
  // drawn again just inside it.
  for (int i = 5; i >= 0; --i) {
    // The radii run from 240 down to 70, and ring alpha rises from 0.12 outermost to 0.22
    // innermost. The inner disc takes the background's colour at distance r, which leaves roughly
    // a 3-pixel bright band.
    const float r = 70 + i * 34.0f;
    c.Disc(512, 300, r, Hex(0x9C8CFF, 0.10f + 0.02f * (6 - i)), 1.5f);
    c.Disc(512, 300, r - 3, Mix(Hex(0x2A2258), Hex(0x06050E), r / 640), 1.5f);
  }
  c.Disc(512, 300, 54, Hex(0xFFD36A), 1.5f);
  c.Disc(512, 300, 40, Hex(0xFFF1B8), 1.5f);
  CentredText(c, "LOADING", 470, 8, Hex(0xD8CFFF));
  return c;
}

Canvas Splash() {
  Canvas c(kW, kH);
  c.Shade([](float, float y) { return VerticalGradient(y, {{0, 0x120A2A}, {768, 0x4A1E4E}}); });
  Stars(c, 21, 160, 768);
  Glow(c, 512, 384, 420, Hex(0xFFB070, 0.30f));
  CentredText(c, "LARKSPIRE", 300, 14, Hex(0xFFD890));
  CentredText(c, "DEMO", 430, 8, Hex(0xE8D8FF));
  return c;
}

Canvas EngineLogo() {
  Canvas c(560, 360, Hex(0x0B0A1A));
  // This uses the same ring trick on the plain corner colour: four 3-pixel rings with outer radii
  // 94 down to 46.
  for (int i = 3; i >= 0; --i) {
    c.Disc(280, 120, 46.0f + i * 16, Hex(0x9C8CFF, 0.16f + 0.04f * (3 - i)), 1.5f);
    c.Disc(280, 120, 43.0f + i * 16, Hex(0x0B0A1A), 1.5f);
  }
  c.Disc(280, 120, 36, Hex(0xFFC85A), 1.5f);
  c.Disc(280, 120, 26, Hex(0xFFF0B8), 1.5f);
  CentredText(c, "LARKSPIRE", 230, 8, Hex(0xFFD890));
  CentredText(c, "ENGINE", 300, 5, Hex(0xB8B0E0));
  return c;
}

Canvas PlayButton() {
  Canvas c(280, 100);
  // The layers are an offset translucent shadow, the body gradient, then a highlight fading out
  // toward y 30.
  c.RoundBox(14, 18, 268, 96, 38, [](float, float) { return Hex(0x000000, 0.35f); });
  c.RoundBox(10, 8, 266, 88, 40, [](float, float y) { return Mix(Hex(0x9CF5A8), Hex(0x1E8A46), y / 80); });
  c.RoundBox(22, 14, 254, 44, 16, [](float, float y) { return Hex(0xFFFFFF, 0.28f * (1 - y / 30)); });
  // The caption is a text of the game, in the player's language.
  const float x = 44, y = 48 - 24.5f;
  // The play triangle is centred vertically at y 48. The caption space to its right is left empty.
  c.Polygon({{x, y + 2}, {x + 22, y + 24.5f}, {x, y + 47}}, Hex(0xFFFFFF));
  return c;
}

Canvas BackButton() {
  Canvas c(72, 72);
  c.Disc(37, 39, 32, Hex(0x000000, 0.35f), 3);
  // The disc is drawn by hand: coverage 31.5 - d gives a one-pixel soft edge of radius about 31.5
  // around (36, 36). Its gradient runs top to bottom.
  for (int y = 0; y < 72; ++y)
    for (int x = 0; x < 72; ++x) {
      const float d = std::hypot(x + 0.5f - 36, y + 0.5f - 36);
      c.Blend(x, y, Mix(Hex(0xFF9A7A), Hex(0xB02A3A), (y + 0.5f) / 72), std::clamp(31.5f - d, 0.0f, 1.0f));
    }
  c.Polygon({{18, 36}, {36, 20}, {36, 30}, {54, 30}, {54, 42}, {36, 42}, {36, 52}}, Hex(0xFFFFFF));
  return c;
}

Canvas HudStrip() {
  Canvas c(kW, 56);
  c.Shade([](float, float y) { return Mix(Hex(0x05040F, 0.78f), Hex(0x1A1436, 0.62f), y / 56); });
  // The bottom three rows form a gold line that fades in strength from 0.9 to 0.5 to 0.2.
  for (int x = 0; x < kW; ++x) {
    c.Blend(x, 53, Hex(0xFFC860, 0.9f), 1);
    c.Blend(x, 54, Hex(0xFFC860, 0.5f), 1);
    c.Blend(x, 55, Hex(0xFFC860, 0.2f), 1);
  }
  return c;
}

Canvas Sparkle() {
  Canvas c(40, 40);
  c.Disc(20, 20, 14, Hex(0xFFFFFF, 0.25f), 8);
  c.Polygon({{20, 1}, {23, 17}, {39, 20}, {23, 23}, {20, 39}, {17, 23}, {1, 20}, {17, 17}}, Hex(0xFFFFFF));
  c.Disc(20, 20, 4, Hex(0xFFFFFF), 1.5f);
  return c;
}

Canvas BarFrame() {
  Canvas c(424, 40);
  c.RoundBox(0, 0, 424, 40, 20, [](float, float) { return Hex(0xE8E0FF); });
  // The inner box is inset 3 px with radius 20 - 3, so the light border keeps an even width around
  // the corners.
  c.RoundBox(3, 3, 421, 37, 17, [](float, float y) { return Mix(Hex(0x0C0820), Hex(0x231A48), y / 34); });
  return c;
}

Canvas BarFill() {
  Canvas c(408, 24);
  // Colour runs left to right from orange to yellow. The top 9 rows are lightened by 0.35 at y 0,
  // falling to 0 at y 9.
  c.RoundBox(0, 0, 408, 24, 12, [](float x, float y) {
    Rgba base = Mix(Hex(0xFF8A2A), Hex(0xFFE27A), x / 408);
    return y < 9 ? Mix(base, Hex(0xFFFFFF), 0.35f * (1 - y / 9)) : base;
  });
  return c;
}

Canvas Moon() {
  Canvas c(200, 200);
  const float cx = 100, cy = 100, r = 72;
  // The halo carries its own colour: the JPEG has no transparency, the
  // mask gives the fall-off.
  c.Shade([&](float x, float y) {
    const float d = std::hypot(x - cx, y - cy);
    if (d <= r) return Hex(0xEFE9D2);
    const float t = std::clamp((d - r) / (100 - r), 0.0f, 1.0f);
    return Hex(0xFFF0C0, 0.5f * (1 - t) * (1 - t));
  });
  Lcg rnd(42);
  for (int i = 0; i < 14; ++i) {
    // The sqrt spreads craters evenly by area, within r - 16 of the centre. Each crater has a
    // light copy one pixel down-right beneath it.
    const float a = rnd.Next() * 2 * kPi, dist = std::sqrt(rnd.Next()) * (r - 16);
    const float cr = 4 + rnd.Next() * 11;
    const float x = cx + dist * std::cos(a), y = cy + dist * std::sin(a);
    c.Disc(x + 1, y + 1, cr, Hex(0xFFFFFF, 0.35f), 1.5f);
    c.Disc(x, y, cr, Hex(0xB8AF96, 0.75f), 1.5f);
  }
  // Shade toward the lower right.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) {
      const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      if (d > r + 1) continue;
      // Darkness rises along the diagonal: 0.2 at the centre and 0.7 at the right edge. The last
      // factor anti-aliases the moon's rim.
      const float dark = std::clamp(((x - cx) + (y - cy)) / (2 * r) + 0.2f, 0.0f, 1.0f);
      c.Blend(x, y, Hex(0x3A3050, 0.55f * dark * dark), std::clamp(r + 0.5f - d, 0.0f, 1.0f));
    }
  return c;
}

Canvas CoinSheet() {
  constexpr int kFrame = 96;
  Canvas c(kFrame * kCoinColumns, kFrame * kCoinRows);
  for (int i = 0; i < kCoinColumns * kCoinRows; ++i) {
    // Frame i sits at column i % 4, row i / 4. Its turn angle is 2π·i/8, so i = 2 gives π/2.
    const float ox = static_cast<float>(i % kCoinColumns * kFrame), oy = static_cast<float>(i / kCoinColumns * kFrame);
    const float turn = 2 * kPi * i / (kCoinColumns * kCoinRows);
    // The 0.08 floor keeps an edge-on coin 3.2 px wide instead of vanishing. The rim ellipse,
    // shifted by edge, shows the coin's thickness.
    const float face = std::max(std::abs(std::cos(turn)), 0.08f);
    const float rx = 40 * face, ry = 40, cx = ox + 48, cy = oy + 48;
    const float edge = 7 * std::sin(turn);
    c.Polygon(Ellipse(cx + edge, cy, rx, ry), Hex(0x9A5A0C));
    c.Polygon(Ellipse(cx, cy, rx, ry), Hex(0xF2B632));
    c.Polygon(Ellipse(cx, cy, rx * 0.8f, ry * 0.8f), Hex(0xD48A1C));
    c.Polygon(Ellipse(cx, cy, rx * 0.72f, ry * 0.72f), Hex(0xFFD45A));
    // A star on the face, foreshortened with it.
    std::vector<std::pair<float, float>> star;
    for (int k = 0; k < 10; ++k) {
      // The star has ten points that alternate between radius 22 and radius 9, starting straight
      // up. Only x is scaled by face, so it narrows with the coin.
      const float a = -kPi / 2 + k * kPi / 5, rr = k % 2 ? 9.0f : 22.0f;
      star.emplace_back(cx + rr * std::cos(a) * face, cy + rr * std::sin(a));
    }
    c.Polygon(star, Hex(0xFFF3C0));
    c.Polygon(Ellipse(cx - rx * 0.35f, cy - ry * 0.45f, rx * 0.28f, ry * 0.16f), Hex(0xFFFFFF, 0.55f));
  }
  return c;
}

Canvas Pointer() {
  Canvas c(32, 32);
  // A dark rim drawn larger under the light arrow keeps it visible on every
  // background; the tip is the element's position.
  const std::vector<std::pair<float, float>> arrow = {{1, 1}, {1, 24}, {7, 18}, {12, 28}, {16, 26}, {11, 17}, {19, 17}};
  std::vector<std::pair<float, float>> rim;
  // Coordinates above 6 move out by 1.5 and the rest move in by 0.5: (1, 1) becomes (0.5, 0.5) and
  // (12, 28) becomes (13.5, 29.5), enlarging the arrow around its tip.
  for (const auto& [x, y] : arrow) rim.push_back({x + (x > 6 ? 1.5f : -0.5f), y + (y > 6 ? 1.5f : -0.5f)});
  c.Polygon(rim, Hex(0x1A1030));
  c.Polygon(arrow, Hex(0xFFE27A));
  return c;
}

Canvas AppIcon() {
  Canvas c(256, 256);
  c.RoundBox(8, 8, 248, 248, 48, [](float, float y) { return Mix(Hex(0x231A48), Hex(0x05040F), y / 240); });
  c.Disc(128, 132, 80, Hex(0xFFC860, 0.3f), 14);
  c.Disc(128, 128, 70, Hex(0xB8791A));
  c.Disc(128, 124, 62, Hex(0xFFD36A));
  // The face carries a ten-vertex star alternating outer and inner points.
  c.Polygon({{128, 74}, {142, 112}, {182, 112}, {150, 136}, {162, 176}, {128, 152}, {94, 176}, {106, 136}, {74, 112}, {114, 112}},
            Hex(0xFFF4C8));
  return c;
}

}  // namespace demo
