#include "elements/pixel_filters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>

#include "elements/pixel_filters_kernels.h"

namespace qs {

using namespace filter_detail;

namespace {

// Offsets and block sizes beyond this say no more than the image size does.
constexpr int64_t kLimit = int64_t{1} << 30;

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
    const auto columns = static_cast<size_t>(width);
    if (columnOffsets_.size() < columns) {
      columnOffsets_.resize(columns);
      columnSources_.resize(columns);
      row_.resize(columns);
      lanes_.resize((columns + 15) / 16 * 16);
      window_.resize((columns + 15) / 16 * 16);
    }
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

// The contrast and gamma tables of a run, from the cache where it has them.
struct ColourTables {
  static Table Get(FilterWork& work, int filter, double amount) {
    for (const auto& t : work.tables_)
      if (t.filter == filter && t.amount == amount) return t.table;
    auto& slot = work.tables_[work.nextTable_];
    work.nextTable_ = (work.nextTable_ + 1) % work.tables_.size();
    slot.filter = filter;
    slot.amount = amount;
    slot.table = filter == flContrast ? ContrastTable(static_cast<int>(amount)) : GammaTable(amount);
    return slot.table;
  }

  static void Apply(FilterWork& work, int filter, std::span<uint32_t> pixels, double a, double b, double c) {
    if (filter == flContrast) {
      // Only the whole amount counts.
      a = static_cast<double>(RoundTo(a, 255));
      b = static_cast<double>(RoundTo(b, 255));
      c = static_cast<double>(RoundTo(c, 255));
    }
    ApplyTables(pixels, Get(work, filter, a), Get(work, filter, b), Get(work, filter, c));
  }
};

namespace {

// p[i] takes the colour of from[i], keeping its alpha.
QS_WIDE_VECTORS void MergeColours(uint32_t* __restrict p, const uint32_t* __restrict from, size_t n) {
  for (size_t i = 0; i < n; ++i) p[i] = Merge(p[i], from[i]);
}

// p[i] takes the colour `colour[i]` (which has no alpha bits), keeping its alpha.
QS_WIDE_VECTORS void SetColours(uint32_t* __restrict p, const uint32_t* __restrict colour, size_t n) {
  for (size_t i = 0; i < n; ++i) p[i] = (p[i] & kAlpha) | colour[i];
}

// out[i] = from[map[i]], and p[i] takes its colour.
QS_WIDE_VECTORS void GatherMerging(uint32_t* __restrict out, uint32_t* __restrict p,
                                   const uint32_t* __restrict from, const uint32_t* __restrict map, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const uint32_t v = from[map[i]];
    out[i] = v;
    p[i] = Merge(p[i], v);
  }
}

// The 5-tap family: each channel becomes (wc * centre + wk * (the four
// diagonal neighbours' sum)) div (wc + 4 wk), clamped to a byte. Value()
// gives the same for the two sums in 16-bit unsigned arithmetic, which
// vectorises: with a negative divisor, a positive numerator gives 0.
inline uint8_t Quotient(int16_t numerator, uint16_t divisor) {
  const uint16_t u = numerator > 0 ? static_cast<uint16_t>(numerator) : uint16_t{0};
  const auto q = static_cast<uint16_t>(u / divisor);
  return static_cast<uint8_t>(q > 255 ? 255 : q);
}
inline int16_t I16(int v) { return static_cast<int16_t>(v); }
template <int Wc, int Wk>
struct Taps;
template <>
struct Taps<-10, 1> {  // (10 c - s) div 6
  static uint8_t Value(int16_t c, int16_t s) { return Quotient(I16(10 * c - s), 6); }
};
template <>
struct Taps<-35, 5> {  // (35 c - 5 s) div 15 = (7 c - s) div 3
  static uint8_t Value(int16_t c, int16_t s) { return Quotient(I16(7 * c - s), 3); }
};
template <>
struct Taps<-3, 2> {  // (2 s - 3 c) div 5
  static uint8_t Value(int16_t c, int16_t s) { return Quotient(I16(2 * s - 3 * c), 5); }
};
template <>
struct Taps<-4, 2> {  // (2 s - 4 c) div 4 = (s - 2 c) div 2
  static uint8_t Value(int16_t c, int16_t s) { return Quotient(I16(s - 2 * c), 2); }
};
template <>
struct Taps<0, 1> {  // s div 4
  static uint8_t Value(int16_t, int16_t s) { return static_cast<uint8_t>(s >> 2); }
};

// One row of the 5-tap family, byte by byte: out[k] from in[k] and the rows
// above and below at +-off bytes. The alpha bytes come out as nonsense, but
// only colours are taken from the bitmap.
template <int Wc, int Wk>
[[gnu::always_inline]] inline void FiveTapBytes(const uint8_t* __restrict up, const uint8_t* __restrict down,
                                                const uint8_t* __restrict in, uint8_t* __restrict out, int off,
                                                int k0, int k1) {
  for (int k = k0; k < k1; ++k)
    out[k] = Taps<Wc, Wk>::Value(in[k], I16(up[k - off] + up[k + off] + down[k - off] + down[k + off]));
}

using FiveTapRowFn = void (*)(const uint8_t*, const uint8_t*, const uint8_t*, uint8_t*, int, int, int);
#define QS_FIVE_TAP_ROW(name, wc, wk)                                                                       \
  QS_WIDE_VECTORS void name(const uint8_t* up, const uint8_t* down, const uint8_t* in, uint8_t* out, int off, \
                            int k0, int k1) {                                                                \
    FiveTapBytes<wc, wk>(up, down, in, out, off, k0, k1);                                                    \
  }
QS_FIVE_TAP_ROW(SharpenRow, -10, 1)
QS_FIVE_TAP_ROW(SharpenMoreRow, -35, 5)
QS_FIVE_TAP_ROW(BlurEdgesRow, -3, 2)
QS_FIVE_TAP_ROW(BleedEdgesRow, -4, 2)
QS_FIVE_TAP_ROW(SplitBlurRow, 0, 1)
#undef QS_FIVE_TAP_ROW

inline uint32_t Average(uint32_t a, uint32_t b) { return (a & b) + (((a ^ b) >> 1) & 0x7F7F7F7Fu); }

// The soft filter over R rows side by side (each row is one chain of
// dependent steps): L(-1) = o(0), L(x) = avg(L(x - 1), o(min(x + 1, w - 1))),
// out(x) = L(x), for w >= 2; `merge`, when not null, takes the colours.
template <int R>
void SoftRows(const uint32_t* in, uint32_t* out, uint32_t* merge, size_t stride, int w) {
  uint32_t left[R];
  for (int r = 0; r < R; ++r) left[r] = in[r * stride];
  for (int x = 0; x < w; ++x) {
    const int next = x + 1 < w ? x + 1 : w - 1;
    for (int r = 0; r < R; ++r) {
      left[r] = Average(left[r], in[r * stride + next]);
      out[r * stride + x] = left[r];
      if (merge) merge[r * stride + x] = Merge(merge[r * stride + x], left[r]);
    }
  }
}

// Wave rows: out[x] = first[(y + dy[x]) * w + x + dx] where that row exists.
QS_WIDE_VECTORS void WaveRow(uint32_t* __restrict out, const uint32_t* __restrict first, const int32_t* dy, int y,
                             int w, int h, int dx, int x0, int x1) {
  for (int x = x0; x < x1; ++x) {
    const int sy = y + dy[x];
    if (sy >= 0 && sy < h) out[x] = first[sy * w + x + dx];
  }
}

// out[x] = from[source[x]] where every source is known to lie inside.
void GatherRow(uint32_t* __restrict out, const uint32_t* __restrict from, const int64_t* __restrict source, int x0,
               int x1) {
  for (int x = x0; x < x1; ++x) out[x] = from[source[x]];
}

// Blocks of 16 columns: for each, the distinct offsets among the columns
// that `take(x, offset)` and the lanes that have them, as many steps for
// every block (the most any needs, the rest without lanes). Returns that
// number of steps.
template <class Take>
int CollectLanes(const int32_t* offsets, int w, int64_t scale, OffsetLanes* lanes, Take take) {
  int steps = 0;
  for (int x0 = 0; x0 < w; x0 += 16) {
    OffsetLanes* block = lanes + x0;
    int count = 0;
    for (int j = 0; j < 16 && x0 + j < w; ++j) {
      const int32_t offset = offsets[x0 + j];
      if (!take(x0 + j, offset)) continue;
      int s = 0;
      while (s < count && block[s].offset != offset) ++s;
      if (s == count) block[count++] = {offset * scale, offset, 0};
      block[s].lanes |= 1u << j;
    }
    steps = std::max(steps, count);
    std::fill(block + count, block + 16, OffsetLanes{0, 0, 0});
  }
  // Packed to that many per block; each block moves down, never onto a
  // later one's.
  for (int b = 1; b * 16 < w; ++b) std::copy_n(lanes + b * 16, steps, lanes + b * steps);
  return steps;
}

}  // namespace

// The filters that read neighbours or stale pixels of the work bitmaps.
struct FilterRun {
  FilterWork& work;
  std::span<uint32_t> p;  // the caller's pixels, at most w x h
  int w, h;
  uint32_t* first;
  uint32_t* second;

  // Whether the caller's pixels cover the box: then the filters that run in
  // place read them directly rather than a copy.
  bool Whole() const { return p.size() == static_cast<size_t>(w) * h; }
  // The first bitmap takes the caller's pixels.
  void Load() { std::copy(p.begin(), p.end(), first); }
  // The caller's pixels take their colours from the bitmap, keeping alpha.
  void TakeColours(const uint32_t* from) { MergeColours(p.data(), from, p.size()); }
  // The same for row y alone, once it is final (while it is still cached).
  void TakeRow(int y, const uint32_t* from) {
    const size_t base = static_cast<size_t>(y) * w;
    if (base < p.size()) MergeColours(p.data() + base, from, std::min<size_t>(w, p.size() - base));
  }
  uint32_t* Row(uint32_t* bitmap, int y) const { return bitmap + static_cast<size_t>(y) * w; }
  // Where row y starts in the caller's pixels, and how many of it they hold.
  size_t RowStart(int y) const { return std::min(static_cast<size_t>(y) * w, p.size()); }
  int RowCount(int y) const { return static_cast<int>(std::min<size_t>(w, p.size() - RowStart(y))); }

  // 5-tap family, in place row by row from the top: each channel becomes
  // (wc * centre + wk * (the four diagonal neighbours at distance n,
  // clamped)) div (wc + 4 wk), clamped to a byte. When the pixels cover the
  // box, a row's old pixels (its own and those below) are read from them
  // and its new ones written to the bitmap, which needs no copy first.
  template <int Wc, int Wk>
  void FiveTap(double distance, FiveTapRowFn rowFn) {
    const int n = static_cast<int>(std::abs(RoundTo(distance, std::max(w, h))));
    const bool whole = Whole();
    if (n == 0 || !whole) Load();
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
    uint32_t* old = work.row_.data();
    for (int y = 0; y < h; ++y) {
      const int upY = std::max(y - n, 0), downY = std::min(y + n, h - 1);
      uint32_t* centre = Row(first, y);
      if (upY == y || downY == y) {
        // The row reads its own neighbours: literally in place, left to right.
        if (whole) std::copy_n(Row(p.data(), y), w, centre);
        const uint32_t* up = Row(first, upY);
        const uint32_t* down = downY == y ? centre : Row(whole ? p.data() : first, downY);
        for (int x = 0; x < w; ++x) {
          const int l = std::max(x - n, 0), r = std::min(x + n, w - 1);
          centre[x] = pixel(centre[x], up[l], up[r], down[l], down[r]);
        }
      } else {
        // The row reads only itself at each pixel and rows above (done) and
        // below (not yet), so the order within it does not matter.
        const uint32_t* up = Row(first, upY);
        const uint32_t* down = Row(whole ? p.data() : first, downY);
        const uint32_t* in = whole ? Row(p.data(), y) : std::copy_n(centre, w, old) - w;
        const int inner0 = std::min(n, w), inner1 = std::max(w - n, inner0);
        for (int x = 0; x < inner0; ++x) {
          const int r = std::min(x + n, w - 1);
          centre[x] = pixel(in[x], up[0], up[r], down[0], down[r]);
        }
        rowFn(reinterpret_cast<const uint8_t*>(up), reinterpret_cast<const uint8_t*>(down),
              reinterpret_cast<const uint8_t*>(in), reinterpret_cast<uint8_t*>(centre), 4 * n, 4 * inner0,
              4 * inner1);
        for (int x = inner1; x < w; ++x) {
          const int l = std::max(x - n, 0);
          centre[x] = pixel(in[x], up[l], up[w - 1], down[l], down[w - 1]);
        }
      }
      TakeRow(y, centre);
    }
  }

  // Per row: the first pixel averages itself and its right neighbour, each
  // inner one its new left and old right neighbour, the last itself and its
  // new left neighbour (halves rounded down).
  void Soft() {
    const bool whole = Whole() && w >= 2;
    if (!whole) Load();
    if (w < 2) return;  // a row of one pixel has no neighbour to average with
    // Covering the box, the rows are read from the pixels, written to the
    // bitmap and their colours back; otherwise the bitmap is done in place
    // and taken from after.
    const uint32_t* in = whole ? p.data() : first;
    uint32_t* merge = whole ? p.data() : nullptr;
    const size_t stride = static_cast<size_t>(w);
    int y = 0;
    auto at = [&](auto* bitmap) { return bitmap ? bitmap + y * stride : nullptr; };
    if (const auto soft8 = Wide().soft8)
      for (; y + 8 <= h; y += 8) soft8(at(in), at(first), at(merge), stride, w);
    for (; y + 4 <= h; y += 4) SoftRows<4>(at(in), at(first), at(merge), stride, w);
    for (; y < h; ++y) SoftRows<1>(at(in), at(first), at(merge), stride, w);
    if (!whole) TakeColours(first);
  }

  // Cyclic: the content moves left by dx columns and up by dy rows.
  void Shift(double dx, double dy) {
    Load();
    const int64_t sx = ((RoundTo(dx) % w) + w) % w, sy = ((RoundTo(dy) % h) + h) % h;
    const size_t n = p.size();
    const int split = static_cast<int>(w - sx);
    for (int y = 0; y < h; ++y) {
      const uint32_t* src = Row(first, static_cast<int>((y + sy) % h));
      const size_t base = static_cast<size_t>(y) * w;
      if (base >= n) break;
      uint32_t* out = p.data() + base;
      const int count = static_cast<int>(std::min<size_t>(w, n - base));
      MergeColours(out, src + sx, std::min(count, split));
      if (count > split) MergeColours(out + split, src, count - split);
    }
  }

  // Each block takes the colour of the pixel half a block (rounded up) in
  // from its top-left corner, clamped to the image.
  void Mosaic(double bw, double bh) {
    Load();
    const int64_t bx = std::abs(RoundTo(bw)), by = std::abs(RoundTo(bh));
    if (bx == 0 || by == 0) return;
    const size_t n = p.size();
    uint32_t* colours = work.row_.data();
    const int step = static_cast<int>(std::min<int64_t>(bx, w));
    for (int64_t y0 = 0; y0 < h; y0 += by) {
      // One row of the blocks' colours, for every row of the blocks.
      const uint32_t* src = Row(first, static_cast<int>(std::min<int64_t>(y0 + (by + 1) / 2, h - 1)));
      for (int x0 = 0; x0 < w; x0 += step) {
        const uint32_t colour = src[std::min<int64_t>(x0 + (bx + 1) / 2, w - 1)] & kColour;
        std::fill(colours + x0, colours + std::min(x0 + step, w), colour);
      }
      for (int64_t y = y0; y < std::min<int64_t>(y0 + by, h); ++y) {
        const size_t base = static_cast<size_t>(y) * w;
        if (base >= n) return;
        SetColours(p.data() + base, colours, std::min<size_t>(w, n - base));
      }
    }
  }

  // round(amplitude * sin(i / wavelength)); a wavelength of 0 (or one so
  // small that the angle is not finite) makes no wave. Kept while the same.
  static int32_t* WaveOffsets(std::vector<int32_t>& offsets, FilterWork::WaveKey& key, int count, double wavelength,
                              double amplitude) {
    const FilterWork::WaveKey wanted{count, Finite(wavelength), Finite(amplitude)};
    int32_t* out = offsets.data();
    if (key == wanted) return out;
    for (int i = 0; i < count; ++i)
      out[i] = wanted.length == 0 ? 0 : static_cast<int32_t>(RoundTo(wanted.amplitude * std::sin(i / wanted.length)));
    key = wanted;
    return out;
  }

  // out(x, y) = W(x + dx(y), y + dy(x)) into the second bitmap; a source
  // outside leaves the second bitmap's pixel.
  void Wave(double rowLength, double columnLength, double amplitude) {
    Load();
    const int32_t* dx = WaveOffsets(work.rowOffsets_, work.rowKey_, h, rowLength, amplitude);
    const int32_t* dy = WaveOffsets(work.columnOffsets_, work.columnKey_, w, columnLength, amplitude);
    if (const auto wave = Wide().wave) {
      const int steps = CollectLanes(dy, w, w, work.lanes_.data(), [](int, int32_t) { return true; });
      const int32_t low = std::min(0, *std::min_element(dy, dy + w)), high = std::max(0, *std::max_element(dy, dy + w));
      return wave({work.lanes_.data(), steps, low, high, true, dx, first, second, p.data(), p.size(), w, h, nullptr});
    }
    // Each column's source relative to its own pixel; rows whose every
    // source row exists take them unchecked.
    int64_t* source = work.columnSources_.data();
    int32_t low = 0, high = 0;
    for (int x = 0; x < w; ++x) {
      low = std::min(low, dy[x]);
      high = std::max(high, dy[x]);
      source[x] = int64_t{dy[x]} * w + x;
    }
    for (int y = 0; y < h; ++y) {
      uint32_t* out = Row(second, y);
      const int64_t x0 = std::max<int64_t>(0, -int64_t{dx[y]}), x1 = std::min<int64_t>(w, int64_t{w} - dx[y]);
      if (x0 < x1) {
        if (y + int64_t{low} >= 0 && y + int64_t{high} < h)
          GatherRow(out, Row(first, y) + dx[y], source, static_cast<int>(x0), static_cast<int>(x1));
        else
          WaveRow(out, first, dy, y, w, h, dx[y], static_cast<int>(x0), static_cast<int>(x1));
      }
      TakeRow(y, out);
    }
  }

  // out(x, y) = W(x + ox(x), y + oy(y)); a source row outside leaves the
  // whole output row, a source column outside that pixel.
  void SquareWave(double columnLength, double rowLength, double amplitude) {
    Load();
    const int32_t* ox = WaveOffsets(work.columnOffsets_, work.columnKey_, w, columnLength, amplitude);
    const int32_t* oy = WaveOffsets(work.rowOffsets_, work.rowKey_, h, rowLength, amplitude);
    if (const auto wave = Wide().wave) {
      const int steps = CollectLanes(ox, w, 1, work.lanes_.data(), [w = w](int x, int32_t offset) {
        return x + int64_t{offset} >= 0 && x + int64_t{offset} < w;
      });
      // Offsets of at most 8 columns keep each block's sources within the
      // 32 columns around it.
      int32_t* window = work.window_.data();
      bool near = true;
      for (int x = 0; x < w; ++x) {
        const int64_t source = x + int64_t{ox[x]};
        near = near && std::abs(ox[x]) <= 8;
        window[x] = source >= 0 && source < w ? static_cast<int32_t>(source - x / 16 * 16 + 8) : -1;
      }
      return wave({work.lanes_.data(), steps, 0, 0, false, oy, first, second, p.data(), p.size(), w, h,
                   near ? window : nullptr});
    }
    // Columns at least the largest offset in from both sides read inside.
    int64_t* source = work.columnSources_.data();
    int64_t reach = 0;
    for (int x = 0; x < w; ++x) {
      reach = std::max(reach, std::abs(int64_t{ox[x]}));
      source[x] = x + int64_t{ox[x]};
    }
    const int in0 = static_cast<int>(std::min<int64_t>(reach, w));
    const int in1 = static_cast<int>(std::max<int64_t>(w - reach, in0));
    auto checked = [&](uint32_t* out, const uint32_t* src, int x0, int x1) {
      for (int x = x0; x < x1; ++x)
        if (source[x] >= 0 && source[x] < w) out[x] = src[source[x]];
    };
    for (int y = 0; y < h; ++y) {
      uint32_t* out = Row(second, y);
      const int64_t sy = y + int64_t{oy[y]};
      if (sy >= 0 && sy < h) {
        const uint32_t* src = Row(first, static_cast<int>(sy));
        checked(out, src, 0, in0);
        GatherRow(out, src, source, in0, in1);
        checked(out, src, in1, w);
      }
      TakeRow(y, out);
    }
  }

  // A spherical lens over the ellipse inscribed in the image: each pixel
  // inside is taken from where a ray refracted at the sphere's surface
  // (index n) meets the image, row and column alike.
  void BuildLensMap(double index) {
    const size_t count = static_cast<size_t>(w) * h;
    if (work.lensMap_.size() < count) work.lensMap_.resize(count);
    if (work.lensSpans_.size() < 2 * static_cast<size_t>(h)) work.lensSpans_.resize(2 * static_cast<size_t>(h));
    uint32_t* map = work.lensMap_.data();
    int32_t* spans = work.lensSpans_.data();
    const double cx = w / 2.0, cy = h / 2.0, r = std::min(cx, cy);
    // Offset from the centre of the point a ray through (d, z) shows.
    auto refracted = [index](double d, double z) {
      const double len = std::sqrt(d * d + z * z);
      if (len == 0) return d;
      const double theta = std::numbers::pi / 2 - std::acos(std::clamp(d / len, -1.0, 1.0));
      return d - z * std::tan(theta - std::asin(std::sin(theta) / index));
    };
    for (int y = 0; y < h; ++y) {
      int first = w, end = w;
      for (int x = 0; x < w; ++x) {
        const size_t i = static_cast<size_t>(y) * w + x;
        const double dx = x - cx + 0.5, dy = cy - y - 0.5;
        const double e = dx * dx / (cx * cx) + dy * dy / (cy * cy);
        if (!(e < 1)) {
          map[i] = static_cast<uint32_t>(i);
          if (first < w && end == w) end = x;
          continue;
        }
        if (first == w) first = x;
        const double z = std::sqrt((1 - e) * r * r);
        const double oy = refracted(dy, z), ox = refracted(dx, z);
        // The pixel that holds the refracted point, so that an index of 1
        // shows the image unchanged.
        const double sy = std::floor(cy - oy), sx = std::floor(cx + ox);
        const int row = std::isfinite(sy) ? static_cast<int>(std::clamp(sy, 0.0, h - 1.0)) : y;
        const int col = std::isfinite(sx) ? static_cast<int>(std::clamp(sx, 0.0, w - 1.0)) : x;
        map[i] = static_cast<uint32_t>(static_cast<size_t>(row) * w + col);
      }
      // The ellipse meets each row in one run of columns.
      spans[2 * y] = first;
      spans[2 * y + 1] = end;
    }
    work.lensWidth_ = w;
    work.lensHeight_ = h;
    work.lensIndex_ = index;
  }

  // Pixels outside the ellipse show themselves: the second bitmap takes
  // them as they are and the caller's keep theirs.
  void Lens(double index) {
    Load();
    index = Finite(index);
    if (index < 1) index = 1;
    if (work.lensWidth_ != w || work.lensHeight_ != h || work.lensIndex_ != index) BuildLensMap(index);
    const uint32_t* map = work.lensMap_.data();
    const int32_t* spans = work.lensSpans_.data();
    const size_t n = p.size();
    for (int y = 0; y < h; ++y) {
      const size_t base = static_cast<size_t>(y) * w;
      uint32_t* out = second + base;
      const int x0 = spans[2 * y], x1 = spans[2 * y + 1];
      std::copy_n(first + base, x0, out);
      std::copy(first + base + x1, first + base + w, out + x1);
      // Only the part of the run the caller's pixels reach is merged.
      const int merged =
          static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(n) - static_cast<int64_t>(base), x0, x1));
      if (merged > x0)
        GatherMerging(out + x0, p.data() + base + x0, first, map + base + x0, static_cast<size_t>(merged - x0));
      for (int x = merged; x < x1; ++x) out[x] = first[map[base + x]];
    }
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
      return AddNoise(pixels, static_cast<int>(RoundTo(p1, 255)), p2 != 0, seed);
    case flContrast:
    case flGamma:
      return ColourTables::Apply(work, filter, pixels, p1, p2, p3);
    default:
      break;
  }
  try {
    if (!work.Prepare(width, height)) return;
    FilterRun run{work, pixels, width, height, work.First().data(), work.Second().data()};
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
