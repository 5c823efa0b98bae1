// Filters over small images whose expected pixels are worked out by hand
// from the rules (in-place order, integer division, clamping, wrap-around).
#include "elements/pixel_filters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace qs {
namespace {

using Pixels = std::vector<uint32_t>;

constexpr uint32_t Px(int r, int g, int b, int a = 255) {
  return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16 |
         static_cast<uint32_t>(a) << 24;
}
int Red(uint32_t p) { return static_cast<int>(p & 0xFF); }
int Green(uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
int Blue(uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
int Alpha(uint32_t p) { return static_cast<int>(p >> 24); }

// Pixel i has red i, green 100 + i, blue 200 - i and alpha 255 - i, so a
// moved pixel shows where its colour came from and that alpha stayed.
Pixels Numbered(int w, int h) {
  Pixels p(static_cast<size_t>(w) * h);
  for (int i = 0; i < w * h; ++i) p[i] = Px(i, 100 + i, 200 - i, 255 - i);
  return p;
}

// Pixel i with the colour of pixel `from` and its own alpha.
uint32_t Moved(const Pixels& in, int i, int from) { return (in[i] & 0xFF000000u) | (in[from] & 0xFFFFFFu); }

// Expected sources as indices into Numbered(w, h).
Pixels MovedFrom(const Pixels& in, const std::vector<int>& sources) {
  Pixels out(in.size());
  for (size_t i = 0; i < in.size(); ++i) out[i] = Moved(in, static_cast<int>(i), sources[i]);
  return out;
}

// Red values of an image whose green and blue are 7 and 9 and alpha 50.
Pixels Reds(const std::vector<int>& reds) {
  Pixels p;
  for (int r : reds) p.push_back(Px(r, 7, 9, 50));
  return p;
}

std::vector<int> RedsOf(const Pixels& p) {
  std::vector<int> out;
  for (uint32_t v : p) out.push_back(Red(v));
  return out;
}

Pixels Filtered(int filter, Pixels p, int w, int h, FilterParams params, FilterWork* work = nullptr) {
  FilterWork own;
  RunFilter(filter, p, w, h, params, work ? *work : own, 1234);
  return p;
}

// A wavelength that turns the offsets of 0, 1, 2, 3 into sin of 0, 90,
// 180 and 270 degrees.
const double kQuarter = 2 / std::numbers::pi;

TEST(PixelFilters, FiveTapFamilyRunsInPlaceRowByRow) {
  struct Case {
    const char* name;
    int filter;
    int w, h;
    double n;
    std::vector<int> in, out;
  } const cases[] = {
      // Two rows, both reading themselves: (-3 c + 2 s) div 5 with the left
      // neighbours already new, e.g. (1, 0): (-60 + 2 (42 + 30 + 40 + 60)) div 5 = 56.
      {"blur edges, edge rows", flBlurEdges, 3, 2, 1, {10, 20, 30, 40, 50, 60}, {42, 56, 60, 51, 55, 56}},
      // The middle row reads the new top row and the old bottom one:
      // (1, 1) = (30 + 45 + 70 + 90) div 4 = 58.
      {"split blur", flSplitBlur, 3, 3, 1, {10, 20, 30, 40, 50, 60, 70, 80, 90},
       {30, 40, 45, 55, 58, 63, 65, 68, 69}},
      // (-10 c + s) div -6, clamped: the centre (-2000 + 366) div -6 = 272 -> 255.
      {"sharpen", flSharpen, 3, 3, 1, {100, 100, 100, 100, 200, 100, 100, 100, 100},
       {83, 102, 83, 102, 255, 102, 73, 103, 73}},
      {"negative distance is the same set of taps", flSharpen, 3, 3, -1,
       {100, 100, 100, 100, 200, 100, 100, 100, 100}, {83, 102, 83, 102, 255, 102, 73, 103, 73}},
      // (-35 c + 5 s) div -15: a flat image stays flat.
      {"sharpen more, flat", flSharpenMore, 2, 2, 3, {77, 77, 77, 77}, {77, 77, 77, 77}},
      // (-4 c + 2 s) div 4 on one pixel: every tap is the pixel itself.
      {"bleed edges, one pixel", flBleedEdges, 1, 1, 5, {123}, {123}},
      {"distance 0 changes nothing", flSharpen, 3, 1, 0.4, {0, 250, 0}, {0, 250, 0}},
  };
  for (const auto& c : cases) {
    Pixels out = Filtered(c.filter, Reds(c.in), c.w, c.h, {c.n, 0, 0});
    EXPECT_EQ(RedsOf(out), c.out) << c.name;
    for (uint32_t p : out) EXPECT_EQ(Alpha(p), 50) << c.name;
  }
  // Every channel is filtered alike.
  Pixels grey(9, Px(100, 100, 100, 9));
  grey[4] = Px(200, 200, 200, 9);
  Pixels out = Filtered(flSharpen, grey, 3, 3, {1, 0, 0});
  EXPECT_EQ(out[4], Px(255, 255, 255, 9));
  EXPECT_EQ(out[7], Px(103, 103, 103, 9));
}

TEST(PixelFilters, SoftAveragesAlongEachRowWithTheNewLeftNeighbour) {
  // First (10 + 20) div 2 = 15, then (15 + 40) div 2 = 27, (27 + 80) div 2
  // = 53, last (80 + 53) div 2 = 66; the second row alike.
  Pixels out = Filtered(flSoft, Reds({10, 20, 40, 80, 0, 255, 255, 1}), 4, 2, {});
  EXPECT_EQ(RedsOf(out), (std::vector<int>{15, 27, 53, 66, 127, 191, 96, 48}));
  EXPECT_EQ(Green(out[0]), 7);
  EXPECT_EQ(Blue(out[0]), 9);
  EXPECT_EQ(Alpha(out[0]), 50);
  // A row of one pixel has no neighbour to average with.
  EXPECT_EQ(RedsOf(Filtered(flSoft, Reds({10, 90}), 1, 2, {})), (std::vector<int>{10, 90}));
}

TEST(PixelFilters, ShiftWrapsContentRoundTheEdges) {
  const Pixels in = Numbered(4, 3);
  struct Case {
    const char* name;
    double dx, dy;
    std::vector<int> from;
  } const cases[] = {
      {"left one, up one", 1, 1, {5, 6, 7, 4, 9, 10, 11, 8, 1, 2, 3, 0}},
      {"right one", -1, 0, {3, 0, 1, 2, 7, 4, 5, 6, 11, 8, 9, 10}},
      {"the width is a whole turn", 4, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"beyond the size wraps", 5, -4, {9, 10, 11, 8, 1, 2, 3, 0, 5, 6, 7, 4}},
      {"rounded to the nearest", 0.6, 0.4, {1, 2, 3, 0, 5, 6, 7, 4, 9, 10, 11, 8}},
  };
  for (const auto& c : cases) EXPECT_EQ(Filtered(flShift, in, 4, 3, {c.dx, c.dy, 0}), MovedFrom(in, c.from)) << c.name;
}

TEST(PixelFilters, MosaicBlocksTakeThePixelHalfABlockIn) {
  const Pixels in = Numbered(4, 3);
  struct Case {
    const char* name;
    double bw, bh;
    std::vector<int> from;
  } const cases[] = {
      // Blocks 2 x 2: columns 0-1 take column 1, 2-3 column 3; rows 0-1 take
      // row 1, row 2 would take row 3 and is held at row 2.
      {"2 x 2", 2, 2, {5, 5, 7, 7, 5, 5, 7, 7, 9, 9, 11, 11}},
      {"signs do not count", -2, -2, {5, 5, 7, 7, 5, 5, 7, 7, 9, 9, 11, 11}},
      // 3 wide: offset 2; the second block would take column 5, held at 3.
      {"3 x 1", 3, 1, {6, 6, 6, 7, 10, 10, 10, 11, 10, 10, 10, 11}},
      {"larger than the image", 100, 1e300, {11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11}},
      {"width 0 leaves the image", 0, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"height 0 leaves the image", 2, 0.2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
  };
  for (const auto& c : cases) EXPECT_EQ(Filtered(flMosaic, in, 4, 3, {c.bw, c.bh, 0}), MovedFrom(in, c.from)) << c.name;
}

TEST(PixelFilters, PerPixelFiltersUseTheirTables) {
  struct Case {
    const char* name;
    int filter;
    FilterParams params;
    uint32_t in, out;
  } const cases[] = {
      // L(i) = round(i * 85 / 255): 10 + 20 + 30.
      {"grey", flGrayscale, {}, Px(30, 60, 90, 7), Px(60, 60, 60, 7)},
      {"grey of 1, 2, 4 is 0 + 1 + 1", flGrayscale, {}, Px(1, 2, 4), Px(2, 2, 2)},
      {"grey of white", flGrayscale, {}, Px(255, 255, 255, 0), Px(255, 255, 255, 0)},
      {"contrast 0", flContrast, {0, 0, 0}, Px(1, 128, 254, 3), Px(1, 128, 254, 3)},
      // 255 is held at 127: a threshold between 127 and 128.
      {"contrast 255, low", flContrast, {255, 255, 255}, Px(127, 0, 100), Px(0, 0, 0)},
      {"contrast 255, high", flContrast, {255, 255, 255}, Px(128, 255, 200), Px(255, 255, 255)},
      // Red: 64..191 stretched, (100 - 64) * 131588 >> 16 = 72; green below
      // 64 and blue above 191 are cut.
      {"contrast 64", flContrast, {64, 64, 64}, Px(100, 63, 192), Px(72, 0, 255)},
      // Squeezed onto 64..191 (16.16 steps of 32639): 0 -> 64, 255 -> 190.
      {"contrast -64", flContrast, {-64, -64, -64}, Px(0, 255, 128), Px(64, 190, 127)},
      {"contrast -255 inverts", flContrast, {-255, -255, -255}, Px(0, 255, 55), Px(255, 0, 200)},
      {"contrast per channel", flContrast, {0, 127, -255}, Px(100, 100, 100), Px(100, 0, 155)},
      // round(255 * sqrt(64 / 255)) = 128.
      {"gamma 2", flGamma, {2, 2, 2}, Px(64, 0, 255), Px(128, 0, 255)},
      {"gamma 1 keeps red", flGamma, {1, 2, 2}, Px(64, 64, 64), Px(64, 128, 128)},
      {"gamma 0 or below leaves the channel", flGamma, {0, -1, 2}, Px(64, 64, 64), Px(64, 64, 128)},
      {"noise of 0", flAddNoise, {0, 1, 0}, Px(10, 20, 30), Px(10, 20, 30)},
      // One value 0..0 minus 1 div 2: nothing moves.
      {"noise of 1", flAddNoise, {1, 0, 0}, Px(10, 20, 30), Px(10, 20, 30)},
  };
  for (const auto& c : cases) EXPECT_EQ(Filtered(c.filter, {c.in}, 1, 1, c.params)[0], c.out) << c.name;
}

TEST(PixelFilters, NoiseStaysWithinItsAmount) {
  const Pixels in(64 * 64, Px(128, 128, 128, 33));
  for (bool mono : {true, false}) {
    const Pixels out = Filtered(flAddNoise, in, 64, 64, {10, mono ? 1.0 : 0.0, 0});
    int changed = 0, low = 255, high = 0;
    for (uint32_t p : out) {
      ASSERT_EQ(Alpha(p), 33);
      for (int v : {Red(p), Green(p), Blue(p)}) {
        low = std::min(low, v);
        high = std::max(high, v);
      }
      if (mono) ASSERT_TRUE(Red(p) == Green(p) && Green(p) == Blue(p));
      changed += p != in[0];
    }
    // r in 0..9, minus 5.
    EXPECT_EQ(low, 123) << mono;
    EXPECT_EQ(high, 132) << mono;
    EXPECT_GT(changed, 64 * 64 / 2) << mono;
  }
}

TEST(PixelFilters, WavesLeaveOutsideSourcesAsTheSecondBitmapHeld) {
  const Pixels in = Numbered(4, 3);
  FilterWork work;
  // Amplitude 0: a plain copy, which the second bitmap now holds.
  EXPECT_EQ(Filtered(flWave, in, 4, 3, {kQuarter, kQuarter, 0}, &work), in);
  // Row offsets round(sin(y * 90 degrees)) = 0, 1, 0; no column wave
  // (wavelength 0). Row 1 reads one column to the right; its last pixel's
  // source lies outside and keeps what the second bitmap held.
  Pixels other = in;
  for (uint32_t& p : other) p ^= 0x00FFFFFFu;
  Pixels out = Filtered(flWave, other, 4, 3, {kQuarter, 0, 1}, &work);
  EXPECT_EQ(out[4], Moved(other, 4, 5));
  EXPECT_EQ(out[6], Moved(other, 6, 7));
  EXPECT_EQ(out[7], (other[7] & 0xFF000000u) | (in[7] & 0xFFFFFFu));
  EXPECT_EQ(out[0], other[0]);
  // Column offsets alike: column 1 reads one row down, column 3 one up.
  out = Filtered(flWave, in, 4, 3, {0, kQuarter, 1});
  EXPECT_EQ(out[1], Moved(in, 1, 5));
  EXPECT_EQ(out[7], Moved(in, 7, 3));
  EXPECT_EQ(out[3] & 0xFFFFFFu, 0u);  // from row -1: a new bitmap is black

  // Square wave: columns 1 and 3 read column 2; row 1's source row 3 is
  // outside, so the whole row stays as held (black).
  out = Filtered(flSquareWave, in, 4, 3, {kQuarter, 0, 1});
  EXPECT_EQ(out, MovedFrom(in, {0, 2, 2, 2, 4, 6, 6, 6, 8, 10, 10, 10}));
  out = Filtered(flSquareWave, in, 4, 3, {0, kQuarter, 2});
  for (int i : {4, 5, 6, 7}) EXPECT_EQ(out[i], in[i] & 0xFF000000u) << i;
  EXPECT_EQ(out[0], in[0]);
}

TEST(PixelFilters, LensMagnifiesInsideItsEllipse) {
  const Pixels in = Numbered(8, 8);
  auto at = [](int x, int y) { return y * 8 + x; };
  // Index 2: each pixel inside shows one nearer the centre, e.g. (1, 4)
  // shows (2, 4); the corners lie outside the ellipse.
  Pixels out = Filtered(flLens, in, 8, 8, {2, 0, 0});
  EXPECT_EQ(out[at(1, 4)], Moved(in, at(1, 4), at(2, 4)));
  EXPECT_EQ(out[at(4, 1)], Moved(in, at(4, 1), at(4, 2)));
  EXPECT_EQ(out[at(2, 2)], Moved(in, at(2, 2), at(3, 3)));
  EXPECT_EQ(out[at(6, 5)], Moved(in, at(6, 5), at(5, 4)));
  EXPECT_EQ(out[at(4, 4)], in[at(4, 4)]);
  EXPECT_EQ(out[at(0, 0)], in[at(0, 0)]);
  EXPECT_EQ(out[at(7, 0)], in[at(7, 0)]);
  // An enormous index sends every ray inside to the centre point, the
  // corner between the four middle pixels; the corners of the box stay.
  auto middle = [](const Pixels& p, int i, std::vector<int> around) {
    return std::find(around.begin(), around.end(), Red(p[i])) != around.end() && Alpha(p[i]) == 255 - i;
  };
  out = Filtered(flLens, in, 8, 8, {1e12, 0, 0});
  for (int i : {at(1, 4), at(6, 6), at(4, 4), at(3, 1)}) EXPECT_TRUE(middle(out, i, {27, 28, 35, 36})) << i;
  EXPECT_EQ(out[at(0, 0)], in[at(0, 0)]);
  // An index of 1 (or below, or not a number) bends nothing.
  for (double n : {1.0, 0.5, -3.0, std::numeric_limits<double>::quiet_NaN()})
    EXPECT_EQ(Filtered(flLens, in, 8, 8, {n, 0, 0}), in) << n;
  // A narrow box: the ellipse, not a circle.
  const Pixels wide = Numbered(8, 2);
  out = Filtered(flLens, wide, 8, 2, {1e12, 0, 0});
  EXPECT_EQ(out[0], wide[0]);
  EXPECT_TRUE(middle(out, 2, {3, 4, 11, 12}));
  EXPECT_TRUE(middle(out, 13, {3, 4, 11, 12}));
}

TEST(PixelFilters, BadInputLeavesThePixelsAlone) {
  const Pixels in = Numbered(4, 3);
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // Unknown filters, filters without pixel change, sizes that do not fit.
  for (int filter : {-1, int{flNone}, int{flElBlur}, kFilterCount, 99})
    EXPECT_EQ(Filtered(filter, in, 4, 3, {1, 1, 1}), in) << filter;
  for (auto [w, h] : {std::pair{0, 3}, {4, 0}, {-4, -3}, {3, 3}, {2, 2}})
    EXPECT_EQ(Filtered(flShift, in, w, h, {1, 1, 0}), in) << w << " x " << h;
  // Parameters that are not numbers count as 0.
  for (int filter = flWave; filter < kFilterCount; ++filter) {
    if (filter == flSoft || filter == flGrayscale) continue;
    for (double v : {nan, inf, -inf})
      EXPECT_EQ(Filtered(filter, in, 4, 3, {v, v, v}), in) << "filter " << filter << " with " << v;
  }
  // Huge ones are held to the image.
  for (int filter = flWave; filter < kFilterCount; ++filter)
    for (double v : {1e300, -1e300, 1e-300}) Filtered(filter, in, 4, 3, {v, v, v});
  EXPECT_EQ(Filtered(flWave, in, 4, 3, {1, 1, 1e300}).size(), in.size());
}

TEST(PixelFilters, FewerPixelsThanTheBoxFilterOnlyThose) {
  // A mask smaller than the box: five pixels of a 4 x 3 box.
  const Pixels in = Numbered(4, 3);
  Pixels part(in.begin(), in.begin() + 5);
  FilterWork work;
  for (int filter = flWave; filter < kFilterCount; ++filter) {
    Pixels p = part;
    RunFilter(filter, p, 4, 3, {1, 1, 1}, work, 7);
    ASSERT_EQ(p.size(), 5u);
    for (size_t i = 0; i < p.size(); ++i) EXPECT_EQ(Alpha(p[i]), Alpha(part[i])) << filter;
  }
  // Shifting left by one: pixel 3 reads pixel 0 of its row; pixel 4 reads
  // pixel 5, which the work bitmap holds from before (black when new).
  FilterWork fresh;
  Pixels p = part;
  RunFilter(flShift, p, 4, 3, {1, 0, 0}, fresh);
  EXPECT_EQ(p[3], Moved(in, 3, 0));
  EXPECT_EQ(p[4] & 0xFFFFFFu, 0u);
}

TEST(PixelFilters, WorkBitmapsTurnBlackOnlyWhenTheSizeChanges) {
  FilterWork work;
  ASSERT_TRUE(work.Prepare(4, 3));
  work.Second()[11] = 0x123456;
  ASSERT_TRUE(work.Prepare(4, 3));
  EXPECT_EQ(work.Second()[11], 0x123456u);
  ASSERT_TRUE(work.Prepare(3, 4));
  EXPECT_EQ(work.Second()[11], 0u);
  EXPECT_FALSE(work.Prepare(0, 4));
}

// Pixels with every channel and alpha varied, reproducibly.
Pixels Varied(int w, int h, uint32_t seed) {
  Pixels p(static_cast<size_t>(w) * h);
  for (uint32_t& v : p) {
    seed = seed * 1664525u + 1013904223u;
    v = seed ^ (seed >> 13);
  }
  return p;
}

uint32_t Colour(uint32_t keep, uint32_t colour) { return (keep & 0xFF000000u) | (colour & 0xFFFFFFu); }

int Offset(double amplitude, int i, double wavelength) {
  return static_cast<int>(std::nearbyint(amplitude * std::sin(i / wavelength)));
}

// Images wide and tall enough that columns and rows are taken many at a
// time, against the rules worked pixel by pixel.
TEST(PixelFilters, LargerImagesFollowTheSameRules) {
  const int w = 53, h = 29;
  const Pixels in = Varied(w, h, 99);
  auto at = [w](int x, int y) { return static_cast<size_t>(y) * w + x; };

  // Pointwise filters: each pixel as if it were alone.
  for (auto [filter, params] : {std::pair{int{flGrayscale}, FilterParams{}}, {int{flContrast}, {40, -70, 127}},
                                {int{flGamma}, {1.8, 0.6, 3}}}) {
    const Pixels out = Filtered(filter, in, w, h, params);
    for (size_t i = 0; i < in.size(); ++i)
      ASSERT_EQ(out[i], Filtered(filter, {in[i]}, 1, 1, params)[0]) << filter << " " << i;
  }

  // Waves, twice over one work area: sources outside keep what the second
  // bitmap held, black at first and then the first run's result.
  for (double amplitude : {2.0, 3.0, 11.0}) {
    FilterWork wave, square;
    Pixels heldWave(in.size(), 0), heldSquare(in.size(), 0);
    for (int run = 0; run < 2; ++run) {
      const Pixels pic = Varied(w, h, 7 + run);
      Pixels expectWave = heldWave, expectSquare = heldSquare;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const int sx = x + Offset(amplitude, y, 5), sy = y + Offset(amplitude, x, 7);
          if (sx >= 0 && sx < w && sy >= 0 && sy < h) expectWave[at(x, y)] = pic[at(sx, sy)];
          const int qx = x + Offset(amplitude, x, 4), qy = y + Offset(amplitude, y, 6);
          if (qx >= 0 && qx < w && qy >= 0 && qy < h) expectSquare[at(x, y)] = pic[at(qx, qy)];
        }
      heldWave = expectWave;
      heldSquare = expectSquare;
      for (size_t i = 0; i < pic.size(); ++i) {
        expectWave[i] = Colour(pic[i], expectWave[i]);
        expectSquare[i] = Colour(pic[i], expectSquare[i]);
      }
      EXPECT_EQ(Filtered(flWave, pic, w, h, {5, 7, amplitude}, &wave), expectWave) << amplitude;
      EXPECT_EQ(Filtered(flSquareWave, pic, w, h, {4, 6, amplitude}, &square), expectSquare) << amplitude;
    }
  }

  // Soft along each row.
  Pixels soft = in;
  for (int y = 0; y < h; ++y) {
    uint32_t left = in[at(0, y)];
    for (int x = 0; x < w; ++x) {
      const uint32_t next = in[at(std::min(x + 1, w - 1), y)];
      uint32_t v = 0;
      for (int s = 0; s < 32; s += 8) v |= ((((left >> s) & 0xFF) + ((next >> s) & 0xFF)) / 2) << s;
      left = v;
      soft[at(x, y)] = Colour(in[at(x, y)], v);
    }
  }
  EXPECT_EQ(Filtered(flSoft, in, w, h, {}), soft);

  // The 5-tap family literally in place, row by row and left to right.
  struct Tap {
    int filter, wc, wk, n;
  };
  for (const Tap& t : {Tap{flSharpen, -10, 1, 2}, Tap{flBlurEdges, -3, 2, 1}, Tap{flSplitBlur, 0, 1, 3},
                       Tap{flSharpenMore, -35, 5, 1}, Tap{flBleedEdges, -4, 2, 20}}) {
    Pixels b = in;
    const int sum = t.wc + 4 * t.wk;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int u = std::max(y - t.n, 0), d = std::min(y + t.n, h - 1);
        const int l = std::max(x - t.n, 0), r = std::min(x + t.n, w - 1);
        uint32_t v = 0;
        for (int s = 0; s < 24; s += 8) {
          auto c = [&](int cx, int cy) { return static_cast<int>((b[at(cx, cy)] >> s) & 0xFF); };
          const int taps = c(l, u) + c(r, u) + c(l, d) + c(r, d);
          v |= static_cast<uint32_t>(std::clamp((t.wc * c(x, y) + t.wk * taps) / sum, 0, 255)) << s;
        }
        b[at(x, y)] = Colour(b[at(x, y)], v);
      }
    EXPECT_EQ(Filtered(t.filter, in, w, h, {static_cast<double>(t.n), 0, 0}), b) << t.filter;
  }
}

}  // namespace
}  // namespace qs
