#include "elements/pixel_filters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>

namespace qs {

namespace {

constexpr uint32_t kAlpha = 0xFF000000u;
constexpr uint32_t kColour = 0x00FFFFFFu;
// Offsets and block sizes beyond this say no more than the image size does.
constexpr int64_t kLimit = int64_t{1} << 30;

// The loops that vectorise get a second, wider build where the processor
// has it, chosen once at start.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define QS_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define QS_WIDE_VECTORS
#endif

double Finite(double v) { return std::isfinite(v) ? v : 0.0; }

// To the nearest integer (halves to even), within +-limit.
int64_t RoundTo(double v, int64_t limit = kLimit) {
  v = std::nearbyint(Finite(v));
  if (v > static_cast<double>(limit)) return limit;
  if (v < -static_cast<double>(limit)) return -limit;
  return static_cast<int64_t>(v);
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }
int Byte(int v) { return Clamp(v, 0, 255); }

// Colour from `colour`, alpha from `keep`.
uint32_t Merge(uint32_t keep, uint32_t colour) { return (keep & kAlpha) | (colour & kColour); }

using Table = std::array<uint8_t, 256>;

// Each pixel's colour through one table per channel.
QS_WIDE_VECTORS void ApplyTables(std::span<uint32_t> p, const Table& r, const Table& g, const Table& b) {
  std::array<uint32_t, 256> tr, tg, tb;
  for (int i = 0; i < 256; ++i) {
    tr[i] = r[i];
    tg[i] = uint32_t{g[i]} << 8;
    tb[i] = uint32_t{b[i]} << 16;
  }
  for (uint32_t& v : p) v = (v & kAlpha) | tr[v & 0xFF] | tg[(v >> 8) & 0xFF] | tb[(v >> 16) & 0xFF];
}

Table Identity() {
  Table t;
  for (int i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(i);
  return t;
}

// Amount k (as an integer): k >= 0 stretches k..255-k over the whole range
// (k is held at 127, where the ramp becomes a threshold at the middle);
// k < 0 squeezes the whole range into -k..255+k.
Table ContrastTable(double amount) {
  const int k = static_cast<int>(RoundTo(amount, 255));
  Table t;
  if (k >= 0) {
    const int c = std::min(k, 127);
    const int64_t step = (int64_t{255} << 16) / (255 - 2 * c);
    for (int i = 0; i < 256; ++i)
      t[i] = static_cast<uint8_t>(i < c ? 0 : i > 255 - c ? 255 : Byte(static_cast<int>(((i - c) * step) >> 16)));
  } else {
    const int64_t step = (int64_t{255 + 2 * k} << 16) / 255;
    for (int i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(Byte(static_cast<int>(-k + ((i * step) >> 16))));
  }
  return t;
}

// A gamma that is not positive leaves its channel as it is.
Table GammaTable(double gamma) {
  if (!(gamma > 0) || !std::isfinite(gamma)) return Identity();
  Table t;
  t[0] = 0;
  for (int i = 1; i < 256; ++i)
    t[i] = static_cast<uint8_t>(Byte(static_cast<int>(std::nearbyint(255.0 * std::pow(i / 255.0, 1.0 / gamma)))));
  return t;
}

QS_WIDE_VECTORS void Grayscale(std::span<uint32_t> p) {
  // L(i) = round(i * 85 / 255) = (i + 1) div 3 = ((i + 1) * 171) >> 9. Red
  // and blue go side by side in one word (each product stays below 2^16);
  // the multiplication is written as shifts, which vectorise everywhere.
  auto times171 = [](uint32_t x) { return x + (x << 1) + (x << 3) + (x << 5) + (x << 7); };
  for (uint32_t& v : p) {
    const uint32_t rb = (times171((v & 0x00FF00FFu) + 0x00010001u) >> 9) & 0x007F007Fu;
    const uint32_t g = times171(((v >> 8) & 0xFF) + 1) >> 9;
    const uint32_t grey = (rb & 0xFF) + (rb >> 16) + g;
    v = (v & kAlpha) | grey | (grey << 8) | (grey << 16);
  }
}

// Noise comes from a fixed table of random bytes read at offsets the seed
// picks, a chunk of pixels at a time; the table holds one chunk more than
// its period so that a chunk never wraps.
constexpr size_t kNoisePeriod = size_t{1} << 20;
constexpr size_t kNoiseChunk = 4096;

const uint8_t* NoiseTable() {
  static const std::vector<uint8_t> table = [] {
    std::vector<uint8_t> t(kNoisePeriod + kNoiseChunk);
    uint64_t s = 0x9E3779B97F4A7C15ull;
    for (size_t i = 0; i < kNoisePeriod; ++i) {
      uint64_t z = (s += 0x9E3779B97F4A7C15ull);
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      t[i] = static_cast<uint8_t>((z ^ (z >> 31)) >> 56);
    }
    std::copy_n(t.begin(), kNoiseChunk, t.begin() + kNoisePeriod);
    return t;
  }();
  return table.data();
}

// One random value 0..a-1 (a byte of the table scaled) minus a div 2 added
// to a channel, clamped.
inline uint32_t Noisy(uint32_t channel, uint32_t random, int a, int half) {
  const int v = static_cast<int>(channel) + static_cast<int>((random * static_cast<uint32_t>(a)) >> 8) - half;
  return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

QS_WIDE_VECTORS void AddNoise(std::span<uint32_t> p, double amount, bool mono, uint64_t seed) {
  const int a = static_cast<int>(RoundTo(amount, 255));
  if (a <= 0) return;
  const int half = a / 2;
  const uint8_t* table = NoiseTable();
  // Three independent streams; mono uses the first for every channel.
  const size_t start[3] = {seed % kNoisePeriod, (seed >> 20) % kNoisePeriod, (seed >> 40) % kNoisePeriod};
  for (size_t c0 = 0; c0 < p.size(); c0 += kNoiseChunk) {
    const size_t len = std::min(kNoiseChunk, p.size() - c0);
    uint32_t* px = p.data() + c0;
    const uint8_t* tr = table + (start[0] + c0) % kNoisePeriod;
    const uint8_t* tg = mono ? tr : table + (start[1] + c0) % kNoisePeriod;
    const uint8_t* tb = mono ? tr : table + (start[2] + c0) % kNoisePeriod;
    for (size_t i = 0; i < len; ++i) {
      const uint32_t v = px[i];
      px[i] = (v & kAlpha) | Noisy(v & 0xFF, tr[i], a, half) | Noisy((v >> 8) & 0xFF, tg[i], a, half) << 8 |
              Noisy((v >> 16) & 0xFF, tb[i], a, half) << 16;
    }
  }
}

}  // namespace

bool FilterWork::Prepare(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  if (width == width_ && height == height_) return true;
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  try {
    if (first_.size() < n) {
      first_.resize(n);
      second_.resize(n);
    }
    if (row_.size() < static_cast<size_t>(width)) row_.resize(static_cast<size_t>(width));
    if (columnOffsets_.size() < static_cast<size_t>(width)) columnOffsets_.resize(static_cast<size_t>(width));
    if (rowOffsets_.size() < static_cast<size_t>(height)) rowOffsets_.resize(static_cast<size_t>(height));
  } catch (const std::bad_alloc&) {
    width_ = height_ = 0;
    return false;
  }
  // Bitmaps of a new size start black.
  std::fill_n(first_.begin(), n, 0u);
  std::fill_n(second_.begin(), n, 0u);
  width_ = width;
  height_ = height;
  return true;
}

namespace {

// p[i] takes the colour of from[i], keeping its alpha.
QS_WIDE_VECTORS void MergeColours(uint32_t* p, const uint32_t* from, size_t n) {
  for (size_t i = 0; i < n; ++i) p[i] = Merge(p[i], from[i]);
}

QS_WIDE_VECTORS void Gather(uint32_t* out, const uint32_t* from, const uint32_t* map, size_t n) {
  for (size_t i = 0; i < n; ++i) out[i] = from[map[i]];
}

// One row of the 5-tap family, byte by byte in 16-bit arithmetic, which
// vectorises; the alpha bytes come out as nonsense, but only colours are
// taken from the bitmap.
template <int Wc, int Wk>
[[gnu::always_inline]] inline void FiveTapBytes(const uint8_t* __restrict up, const uint8_t* __restrict down,
                                                const uint8_t* __restrict centre, uint8_t* __restrict out,
                                                int off, int k0, int k1) {
  constexpr int kSum = Wc + 4 * Wk == 0 ? 1 : Wc + 4 * Wk;
  for (int k = k0; k < k1; ++k) {
    const auto sum = static_cast<int16_t>(up[k - off] + up[k + off] + down[k - off] + down[k + off]);
    auto v = static_cast<int16_t>(static_cast<int16_t>(Wc * static_cast<int16_t>(centre[k]) + Wk * sum) /
                                  static_cast<int16_t>(kSum));
    v = v < 0 ? int16_t{0} : v;
    v = v > 255 ? int16_t{255} : v;
    out[k] = static_cast<uint8_t>(v);
  }
}

using FiveTapRowFn = void (*)(const uint8_t*, const uint8_t*, const uint8_t*, uint8_t*, int, int, int);
#define QS_FIVE_TAP_ROW(name, wc, wk)                                                                      \
  QS_WIDE_VECTORS void name(const uint8_t* up, const uint8_t* down, const uint8_t* centre, uint8_t* out, \
                            int off, int k0, int k1) {                                                   \
    FiveTapBytes<wc, wk>(up, down, centre, out, off, k0, k1);                                            \
  }
QS_FIVE_TAP_ROW(SharpenRow, -10, 1)
QS_FIVE_TAP_ROW(SharpenMoreRow, -35, 5)
QS_FIVE_TAP_ROW(BlurEdgesRow, -3, 2)
QS_FIVE_TAP_ROW(BleedEdgesRow, -4, 2)
QS_FIVE_TAP_ROW(SplitBlurRow, 0, 1)
#undef QS_FIVE_TAP_ROW

}  // namespace

// The filters that read neighbours or stale pixels of the work bitmaps.
struct FilterRun {
  FilterWork& work;
  std::span<uint32_t> p;  // the caller's pixels, at most w x h
  int w, h;
  uint32_t* first;
  uint32_t* second;

  // The caller's pixels take their colours from the bitmap, keeping alpha.
  void TakeColours(const uint32_t* from) { MergeColours(p.data(), from, p.size()); }

  // 5-tap family, in place row by row from the top: each channel becomes
  // (wc * centre + wk * (the four diagonal neighbours at distance n,
  // clamped)) div (wc + 4 wk), clamped to a byte.
  template <int Wc, int Wk>
  void FiveTap(double distance, FiveTapRowFn rowFn) {
    const int n = static_cast<int>(std::abs(RoundTo(distance, std::max(w, h))));
    if (n == 0) return;  // every tap is the centre itself
    constexpr int kSum = Wc + 4 * Wk == 0 ? 1 : Wc + 4 * Wk;
    auto pixel = [](uint32_t c, uint32_t a, uint32_t b, uint32_t d, uint32_t e) {
      uint32_t out = c & kAlpha;
      for (int s = 0; s < 24; s += 8) {
        const int sum = static_cast<int>(((a >> s) & 0xFF) + ((b >> s) & 0xFF) + ((d >> s) & 0xFF) + ((e >> s) & 0xFF));
        out |= static_cast<uint32_t>(Byte((Wc * static_cast<int>((c >> s) & 0xFF) + Wk * sum) / kSum)) << s;
      }
      return out;
    };
    uint32_t* row = work.row_.data();
    for (int y = 0; y < h; ++y) {
      const uint32_t* up = first + static_cast<size_t>(std::max(y - n, 0)) * w;
      const uint32_t* down = first + static_cast<size_t>(std::min(y + n, h - 1)) * w;
      uint32_t* centre = first + static_cast<size_t>(y) * w;
      if (up == centre || down == centre) {
        // The row reads itself: literally in place, left to right.
        for (int x = 0; x < w; ++x) {
          const int l = std::max(x - n, 0), r = std::min(x + n, w - 1);
          centre[x] = pixel(centre[x], up[l], up[r], down[l], down[r]);
        }
        continue;
      }
      // Otherwise the row reads only rows above (done) and below (not yet):
      // computed aside, then written.
      const int inner0 = std::min(n, w), inner1 = std::max(w - n, inner0);
      for (int x = 0; x < inner0; ++x) {
        const int l = 0, r = std::min(x + n, w - 1);
        row[x] = pixel(centre[x], up[l], up[r], down[l], down[r]);
      }
      rowFn(reinterpret_cast<const uint8_t*>(up), reinterpret_cast<const uint8_t*>(down),
            reinterpret_cast<const uint8_t*>(centre), reinterpret_cast<uint8_t*>(row), 4 * n, 4 * inner0,
            4 * inner1);
      for (int x = inner1; x < w; ++x) {
        const int l = std::max(x - n, 0), r = w - 1;
        row[x] = pixel(centre[x], up[l], up[r], down[l], down[r]);
      }
      std::memcpy(centre, row, static_cast<size_t>(w) * sizeof(uint32_t));
    }
    TakeColours(first);
  }

  // Per row: the first pixel averages itself and its right neighbour, each
  // inner one its new left and old right neighbour, the last itself and its
  // new left neighbour (halves rounded down).
  void Soft() {
    if (w >= 2) {
      auto avg = [](uint32_t a, uint32_t b) { return (a & b) + (((a ^ b) >> 1) & 0x7F7F7F7Fu); };
      // Each row is one chain of dependent steps: four rows side by side
      // keep the processor busy.
      int y = 0;
      for (; y + 4 <= h; y += 4) {
        uint32_t* r[4];
        uint32_t left[4];
        for (int i = 0; i < 4; ++i) {
          r[i] = first + static_cast<size_t>(y + i) * w;
          left[i] = r[i][0] = avg(r[i][0], r[i][1]);
        }
        for (int x = 1; x < w - 1; ++x)
          for (int i = 0; i < 4; ++i) left[i] = r[i][x] = avg(left[i], r[i][x + 1]);
        for (int i = 0; i < 4; ++i) r[i][w - 1] = avg(r[i][w - 1], left[i]);
      }
      for (; y < h; ++y) {
        uint32_t* r = first + static_cast<size_t>(y) * w;
        uint32_t left = r[0] = avg(r[0], r[1]);
        for (int x = 1; x < w - 1; ++x) left = r[x] = avg(left, r[x + 1]);
        r[w - 1] = avg(r[w - 1], left);
      }
    }
    TakeColours(first);
  }

  // Cyclic: the content moves left by dx columns and up by dy rows.
  void Shift(double dx, double dy) {
    const int64_t sx = ((RoundTo(dx) % w) + w) % w, sy = ((RoundTo(dy) % h) + h) % h;
    const size_t n = p.size();
    for (int y = 0; y < h; ++y) {
      const uint32_t* src = first + static_cast<size_t>((y + sy) % h) * w;
      const size_t base = static_cast<size_t>(y) * w;
      if (base >= n) break;
      uint32_t* out = p.data() + base;
      const int count = static_cast<int>(std::min<size_t>(w, n - base));
      const int split = static_cast<int>(w - sx);
      for (int x = 0; x < count; ++x) out[x] = Merge(out[x], src[x < split ? x + sx : x - split]);
    }
  }

  // Each block takes the colour of the pixel half a block (rounded up) in
  // from its top-left corner, clamped to the image.
  void Mosaic(double bw, double bh) {
    const int64_t bx = std::abs(RoundTo(bw)), by = std::abs(RoundTo(bh));
    if (bx == 0 || by == 0) return;
    const size_t n = p.size();
    for (int y = 0; y < h; ++y) {
      const size_t base = static_cast<size_t>(y) * w;
      if (base >= n) break;
      const int64_t cy = std::min<int64_t>(y / by * by + (by + 1) / 2, h - 1);
      const uint32_t* src = first + static_cast<size_t>(cy) * w;
      uint32_t* out = p.data() + base;
      const int count = static_cast<int>(std::min<size_t>(w, n - base));
      for (int x0 = 0; x0 < count; x0 += static_cast<int>(std::min<int64_t>(bx, w))) {
        const uint32_t colour = src[std::min<int64_t>(x0 + (bx + 1) / 2, w - 1)];
        const int x1 = static_cast<int>(std::min<int64_t>(x0 + bx, count));
        for (int x = x0; x < x1; ++x) out[x] = Merge(out[x], colour);
      }
    }
  }

  // round(amplitude * sin(i / wavelength)); a wavelength of 0 (or one so
  // small that the angle is not finite) makes no wave.
  static void WaveOffsets(int32_t* out, int count, double wavelength, double amplitude) {
    wavelength = Finite(wavelength);
    amplitude = Finite(amplitude);
    for (int i = 0; i < count; ++i)
      out[i] = wavelength == 0 ? 0 : static_cast<int32_t>(RoundTo(amplitude * std::sin(i / wavelength)));
  }

  // out(x, y) = W(x + dx(y), y + dy(x)) into the second bitmap; a source
  // outside leaves the second bitmap's pixel.
  void Wave(double rowLength, double columnLength, double amplitude) {
    int32_t* dx = work.rowOffsets_.data();
    int32_t* dy = work.columnOffsets_.data();
    WaveOffsets(dx, h, rowLength, amplitude);
    WaveOffsets(dy, w, columnLength, amplitude);
    for (int y = 0; y < h; ++y) {
      uint32_t* out = second + static_cast<size_t>(y) * w;
      const int64_t x0 = std::max<int64_t>(0, -int64_t{dx[y]}), x1 = std::min<int64_t>(w, int64_t{w} - dx[y]);
      for (int64_t x = x0; x < x1; ++x) {
        const int64_t sy = y + int64_t{dy[x]};
        if (sy >= 0 && sy < h) out[x] = first[static_cast<size_t>(sy) * w + static_cast<size_t>(x + dx[y])];
      }
    }
    TakeColours(second);
  }

  // out(x, y) = W(x + ox(x), y + oy(y)); a source row outside leaves the
  // whole output row, a source column outside that pixel.
  void SquareWave(double columnLength, double rowLength, double amplitude) {
    int32_t* ox = work.columnOffsets_.data();
    int32_t* oy = work.rowOffsets_.data();
    WaveOffsets(ox, w, columnLength, amplitude);
    WaveOffsets(oy, h, rowLength, amplitude);
    for (int y = 0; y < h; ++y) {
      const int64_t sy = y + int64_t{oy[y]};
      if (sy < 0 || sy >= h) continue;
      const uint32_t* src = first + static_cast<size_t>(sy) * w;
      uint32_t* out = second + static_cast<size_t>(y) * w;
      for (int x = 0; x < w; ++x) {
        const int64_t sx = x + int64_t{ox[x]};
        if (sx >= 0 && sx < w) out[x] = src[sx];
      }
    }
    TakeColours(second);
  }

  // A spherical lens over the ellipse inscribed in the image: each pixel
  // inside is taken from where a ray refracted at the sphere's surface
  // (index n) meets the image, row and column alike.
  void BuildLensMap(double index) {
    const size_t count = static_cast<size_t>(w) * h;
    if (work.lensMap_.size() < count) work.lensMap_.resize(count);
    uint32_t* map = work.lensMap_.data();
    const double cx = w / 2.0, cy = h / 2.0, r = std::min(cx, cy);
    // Offset from the centre of the point a ray through (d, z) shows.
    auto refracted = [index](double d, double z) {
      const double len = std::sqrt(d * d + z * z);
      if (len == 0) return d;
      const double theta = std::numbers::pi / 2 - std::acos(std::clamp(d / len, -1.0, 1.0));
      return d - z * std::tan(theta - std::asin(std::sin(theta) / index));
    };
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const size_t i = static_cast<size_t>(y) * w + x;
        const double dx = x - cx + 0.5, dy = cy - y - 0.5;
        const double e = dx * dx / (cx * cx) + dy * dy / (cy * cy);
        if (!(e < 1)) {
          map[i] = static_cast<uint32_t>(i);
          continue;
        }
        const double z = std::sqrt((1 - e) * r * r);
        const double oy = refracted(dy, z), ox = refracted(dx, z);
        // The pixel that holds the refracted point, so that an index of 1
        // shows the image unchanged.
        const double sy = std::floor(cy - oy), sx = std::floor(cx + ox);
        const int row = std::isfinite(sy) ? static_cast<int>(std::clamp(sy, 0.0, h - 1.0)) : y;
        const int col = std::isfinite(sx) ? static_cast<int>(std::clamp(sx, 0.0, w - 1.0)) : x;
        map[i] = static_cast<uint32_t>(static_cast<size_t>(row) * w + col);
      }
    }
    work.lensWidth_ = w;
    work.lensHeight_ = h;
    work.lensIndex_ = index;
  }

  void Lens(double index) {
    index = Finite(index);
    if (index < 1) index = 1;
    if (work.lensWidth_ != w || work.lensHeight_ != h || work.lensIndex_ != index) BuildLensMap(index);
    const uint32_t* map = work.lensMap_.data();
    const size_t count = static_cast<size_t>(w) * h;
    Gather(second, first, map, count);
    TakeColours(second);
  }
};

void RunFilter(int filter, std::span<uint32_t> pixels, int width, int height,
               const FilterParams& params, FilterWork& work, uint64_t seed) {
  if (filter <= flNone || filter >= kFilterCount || filter == flElBlur) return;
  if (width <= 0 || height <= 0 || pixels.size() > static_cast<size_t>(width) * static_cast<size_t>(height))
    return;
  const double p1 = Finite(params.p1), p2 = Finite(params.p2), p3 = Finite(params.p3);
  // The filters that change each pixel by itself need no work bitmap.
  switch (filter) {
    case flGrayscale:
      return Grayscale(pixels);
    case flAddNoise:
      return AddNoise(pixels, p1, p2 != 0, seed);
    case flContrast:
      return ApplyTables(pixels, ContrastTable(p1), ContrastTable(p2), ContrastTable(p3));
    case flGamma:
      return ApplyTables(pixels, GammaTable(p1), GammaTable(p2), GammaTable(p3));
    default:
      break;
  }
  try {
    if (!work.Prepare(width, height)) return;
    FilterRun run{work, pixels, width, height, work.First().data(), work.Second().data()};
    std::copy(pixels.begin(), pixels.end(), run.first);
    switch (filter) {
      case flWave: return run.Wave(p1, p2, p3);
      case flSquareWave: return run.SquareWave(p1, p2, p3);
      case flSharpen: return run.FiveTap<-10, 1>(p1, SharpenRow);
      case flSharpenMore: return run.FiveTap<-35, 5>(p1, SharpenMoreRow);
      case flBlurEdges: return run.FiveTap<-3, 2>(p1, BlurEdgesRow);
      case flBleedEdges: return run.FiveTap<-4, 2>(p1, BleedEdgesRow);
      case flSplitBlur: return run.FiveTap<0, 1>(p1, SplitBlurRow);
      case flSoft: return run.Soft();
      case flShift: return run.Shift(p1, p2);
      case flMosaic: return run.Mosaic(p1, p2);
      case flLens: return run.Lens(p1);
      default: return;
    }
  } catch (const std::bad_alloc&) {
    // The lens map could not be had: the pixels stay as they were.
  }
}

}  // namespace qs
