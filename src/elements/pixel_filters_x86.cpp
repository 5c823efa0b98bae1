// Filter loops no compiler vectorises by itself: byte tables looked up 64
// at a time, and the soft filter's chain along each row run for eight rows
// side by side. Each is chosen at start when the processor has what it needs.
#include "elements/pixel_filters_kernels.h"

#include <algorithm>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QS_X86_KERNELS 1
#include <immintrin.h>
#endif

namespace qs::filter_detail {

#ifdef QS_X86_KERNELS

namespace {

#define QS_TARGET_TABLES __attribute__((target("avx512f,avx512bw,avx512vbmi")))
#define QS_TARGET_AVX2 __attribute__((target("avx2")))

// Bytes of each pixel: red, green, blue, alpha.
constexpr __mmask64 kRedBytes = 0x1111111111111111ull;
constexpr __mmask64 kGreenBytes = kRedBytes << 1;
constexpr __mmask64 kBlueBytes = kRedBytes << 2;
constexpr __mmask64 kAlphaBytes = kRedBytes << 3;

// Each channel's table as two halves of 128 bytes, each in two registers;
// a lookup takes the byte within a half from the index's low seven bits.
QS_TARGET_TABLES void TablesVbmi(uint32_t* p, size_t n, const uint8_t* r, const uint8_t* g, const uint8_t* b) {
  const __m512i r0 = _mm512_loadu_si512(r), r1 = _mm512_loadu_si512(r + 64), r2 = _mm512_loadu_si512(r + 128),
                r3 = _mm512_loadu_si512(r + 192);
  const __m512i g0 = _mm512_loadu_si512(g), g1 = _mm512_loadu_si512(g + 64), g2 = _mm512_loadu_si512(g + 128),
                g3 = _mm512_loadu_si512(g + 192);
  const __m512i b0 = _mm512_loadu_si512(b), b1 = _mm512_loadu_si512(b + 64), b2 = _mm512_loadu_si512(b + 128),
                b3 = _mm512_loadu_si512(b + 192);
  for (size_t i = 0; i < n; i += 16) {
    const __mmask16 lanes = n - i >= 16 ? __mmask16{0xFFFF} : static_cast<__mmask16>((1u << (n - i)) - 1);
    const __m512i v = _mm512_maskz_loadu_epi32(lanes, p + i);
    // Every byte looked up in every table, then each byte position takes
    // its channel's, the half its top bit names, and alpha its own.
    __m512i low = _mm512_permutex2var_epi8(r0, v, r1);
    low = _mm512_mask_blend_epi8(kGreenBytes, low, _mm512_permutex2var_epi8(g0, v, g1));
    low = _mm512_mask_blend_epi8(kBlueBytes, low, _mm512_permutex2var_epi8(b0, v, b1));
    __m512i high = _mm512_permutex2var_epi8(r2, v, r3);
    high = _mm512_mask_blend_epi8(kGreenBytes, high, _mm512_permutex2var_epi8(g2, v, g3));
    high = _mm512_mask_blend_epi8(kBlueBytes, high, _mm512_permutex2var_epi8(b2, v, b3));
    const __m512i out = _mm512_mask_blend_epi8(_mm512_movepi8_mask(v), low, high);
    _mm512_mask_storeu_epi32(p + i, lanes, _mm512_mask_blend_epi8(kAlphaBytes, out, v));
  }
}

// Eight rows of eight pixels turned into eight columns, and back.
[[gnu::always_inline]] inline QS_TARGET_AVX2 void Transpose(__m256i m[8]) {
  __m256i t[8], u[8];
  for (int i = 0; i < 8; i += 2) {
    t[i] = _mm256_unpacklo_epi32(m[i], m[i + 1]);
    t[i + 1] = _mm256_unpackhi_epi32(m[i], m[i + 1]);
  }
  for (int i = 0; i < 8; i += 4) {
    u[i] = _mm256_unpacklo_epi64(t[i], t[i + 2]);
    u[i + 1] = _mm256_unpackhi_epi64(t[i], t[i + 2]);
    u[i + 2] = _mm256_unpacklo_epi64(t[i + 1], t[i + 3]);
    u[i + 3] = _mm256_unpackhi_epi64(t[i + 1], t[i + 3]);
  }
  for (int i = 0; i < 4; ++i) {
    m[i] = _mm256_permute2x128_si256(u[i], u[i + 4], 0x20);
    m[i + 4] = _mm256_permute2x128_si256(u[i], u[i + 4], 0x31);
  }
}

// Each byte of a and b: (a + b) div 2.
[[gnu::always_inline]] inline QS_TARGET_AVX2 __m256i Average(__m256i a, __m256i b) {
  const __m256i odd = _mm256_and_si256(_mm256_xor_si256(a, b), _mm256_set1_epi8(1));
  return _mm256_sub_epi8(_mm256_avg_epu8(a, b), odd);
}

inline uint32_t Average(uint32_t a, uint32_t b) { return (a & b) + (((a ^ b) >> 1) & 0x7F7F7F7Fu); }

// Row by row: L(-1) = o(0), L(x) = avg(L(x - 1), o(min(x + 1, w - 1))),
// which is the first pixel averaged with its right neighbour, each inner
// one with its new left and old right neighbour, the last with its new left.
QS_TARGET_AVX2 void Soft8Avx2(const uint32_t* in, uint32_t* out, uint32_t* merge, size_t stride, int w) {
  alignas(32) uint32_t left[8];
  for (int r = 0; r < 8; ++r) left[r] = in[r * stride];
  __m256i l = _mm256_load_si256(reinterpret_cast<const __m256i*>(left));
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(kAlpha));
  // Tiles of eight outputs whose right neighbours all lie inside the row.
  int x = 0;
  for (; x + 8 <= w - 1; x += 8) {
    __m256i m[8];
    for (int r = 0; r < 8; ++r) m[r] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + r * stride + x + 1));
    Transpose(m);
    for (int c = 0; c < 8; ++c) m[c] = l = Average(l, m[c]);
    Transpose(m);
    for (int r = 0; r < 8; ++r) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + r * stride + x), m[r]);
      if (merge) {
        auto* to = reinterpret_cast<__m256i*>(merge + r * stride + x);
        _mm256_storeu_si256(to, _mm256_blendv_epi8(m[r], _mm256_loadu_si256(to), alpha));
      }
    }
  }
  _mm256_store_si256(reinterpret_cast<__m256i*>(left), l);
  for (int r = 0; r < 8; ++r) {
    const uint32_t* i = in + r * stride;
    uint32_t* o = out + r * stride;
    uint32_t* to = merge ? merge + r * stride : nullptr;
    uint32_t v = left[r];
    for (int c = x; c < w; ++c) {
      v = Average(v, i[c + 1 < w ? c + 1 : w - 1]);
      o[c] = v;
      if (to) to[c] = (to[c] & kAlpha) | (v & kColour);
    }
  }
}

#define QS_TARGET_AVX512 __attribute__((target("avx512f")))

// Masked stores are slow on some processors: a whole block goes unmasked.
[[gnu::always_inline]] inline QS_TARGET_AVX512 void Store(uint32_t* to, __mmask16 lanes, __m512i v) {
  if (lanes == 0xFFFF)
    _mm512_storeu_si512(to, v);
  else
    _mm512_mask_storeu_epi32(to, lanes, v);
}

// Lanes j of a block with lo <= j < hi.
inline __mmask16 LaneRange(int lo, int hi) {
  lo = lo < 0 ? 0 : lo;
  hi = hi > 16 ? 16 : hi;
  return lo >= hi ? __mmask16{0} : static_cast<__mmask16>(((1u << (hi - lo)) - 1) << lo);
}

// v with the lanes `these` from `from`, whose 16 pixels lie inside the
// bitmap when `inside`. Masked loads are slow on some processors: a whole
// load is blended where it can be had.
[[gnu::always_inline]] inline QS_TARGET_AVX512 __m512i Take(__m512i v, __mmask16 these, const uint32_t* from,
                                                            bool inside) {
  if (!inside) return _mm512_mask_loadu_epi32(v, these, from);
  __m512i whole = _mm512_loadu_si512(from);
  // Keeps the compiler from folding the load back into the blend.
  asm("" : "+v"(whole));
  return _mm512_mask_mov_epi32(v, these, whole);
}

// One row of a wave job.
struct WaveLine {
  int64_t start;  // where the source of column 0 at offset 0 lies
  int sourceY;    // the source row at offset 0
  int x0, x1;     // the columns that read
  uint32_t* out;
  uint32_t* to;
  int merge;  // how many of the row's pixels the caller has
  bool fast;  // every block's reads lie inside and the caller has the row
};

inline WaveLine LineOf(const WaveJob& job, int y) {
  const int w = job.w, h = job.h;
  WaveLine l{};
  l.out = job.second + static_cast<size_t>(y) * w;
  const size_t base = std::min(static_cast<size_t>(y) * w, job.count);
  l.to = job.pixels + base;
  l.merge = static_cast<int>(std::min<size_t>(w, job.count - base));
  const int64_t offset = job.rowOffsets[y];
  if (job.rows) {
    l.sourceY = y;
    l.start = int64_t{y} * w + offset;
    l.x0 = static_cast<int>(std::clamp<int64_t>(-offset, 0, w));
    l.x1 = static_cast<int>(std::clamp<int64_t>(w - offset, 0, w));
    // Blocks that read read at most 15 pixels before or after rows that
    // exist, not the first or last.
    l.fast = l.x0 < l.x1 && y + int64_t{job.low} >= 1 && y + int64_t{job.high} <= h - 2;
  } else {
    const int64_t sy = y + offset;
    const bool exists = sy >= 0 && sy < h;
    l.sourceY = exists ? static_cast<int>(sy) : 0;
    l.start = l.sourceY * int64_t{w};
    l.x0 = 0;
    l.x1 = exists ? w : 0;
    l.fast = sy >= 1 && sy <= h - 2;
  }
  l.fast = l.fast && w >= 16 && l.merge == w;
  return l;
}

// Row l's pixels x..x+15 into the second bitmap and the caller's, checked.
[[gnu::always_inline]] inline QS_TARGET_AVX512 void Block(const WaveJob& job, const WaveLine& l,
                                                          const OffsetLanes* lanes, int x, __m512i alpha) {
  const int w = job.w;
  const int64_t size = int64_t{w} * job.h;
  const __mmask16 inRow = LaneRange(0, w - x);
  const __mmask16 columns = LaneRange(l.x0 - x, l.x1 - x);
  __m512i v = _mm512_setzero_si512();
  __mmask16 taken = 0;
  for (int step = 0; step < job.steps && columns; ++step) {
    const auto these = static_cast<__mmask16>(lanes[step].lanes & columns);
    if (job.rows && (l.sourceY + int64_t{lanes[step].offset} < 0 || l.sourceY + int64_t{lanes[step].offset} >= job.h))
      continue;
    // Only the lanes' pixels are read, all inside the bitmap.
    const int64_t from = l.start + x + lanes[step].step;
    v = Take(v, these, job.first + from, from >= 0 && from + 16 <= size);
    taken |= these;
  }
  if (taken != inRow) v = Take(v, inRow & ~taken, l.out + x, x + 16 <= w);
  Store(l.out + x, inRow, v);
  const __mmask16 merged = LaneRange(0, l.merge - x);
  if (merged) {
    const __m512i old = Take(_mm512_setzero_si512(), merged, l.to + x, merged == 0xFFFF);
    // alpha ? old : v, bit by bit
    Store(l.to + x, merged, _mm512_ternarylogic_epi32(alpha, old, v, 0xCA));
  }
}

// Four rows whose reads all lie inside: each block's steps are shared, and
// only the blocks at the ends of the rows are checked.
QS_TARGET_AVX512 void FourLines(const WaveJob& job, const WaveLine* l, __m512i alpha) {
  const int w = job.w;
  const OffsetLanes* lanes = job.lanes;
  for (int x = 0; x < w; x += 16, lanes += job.steps) {
    bool whole = x + 16 <= w;
    for (int r = 0; r < 4; ++r) whole = whole && x >= l[r].x0 && x + 16 <= l[r].x1;
    if (!whole) {
      for (int r = 0; r < 4; ++r) Block(job, l[r], lanes, x, alpha);
      continue;
    }
    __m512i v[4] = {_mm512_setzero_si512(), _mm512_setzero_si512(), _mm512_setzero_si512(), _mm512_setzero_si512()};
    __mmask16 taken = 0;
    // A block's own steps come first; four rows share the end of the loop.
    for (int step = 0; step < job.steps && lanes[step].lanes; ++step) {
      const auto these = static_cast<__mmask16>(lanes[step].lanes);
      const int64_t at = x + lanes[step].step;
      for (int r = 0; r < 4; ++r) v[r] = Take(v[r], these, job.first + l[r].start + at, true);
      taken |= these;
    }
    for (int r = 0; r < 4; ++r) {
      if (taken != 0xFFFF) v[r] = Take(v[r], ~taken, l[r].out + x, true);
      _mm512_storeu_si512(l[r].out + x, v[r]);
      const __m512i old = _mm512_loadu_si512(l[r].to + x);
      _mm512_storeu_si512(l[r].to + x, _mm512_ternarylogic_epi32(alpha, old, v[r], 0xCA));
    }
  }
}

// A square-wave row whose reads lie inside, from the 32 pixels around each
// block.
QS_TARGET_AVX512 void WindowLine(const WaveJob& job, const WaveLine& l, __m512i alpha) {
  const int w = job.w;
  const uint32_t* src = job.first + l.start;
  const OffsetLanes* lanes = job.lanes;
  for (int x = 0; x < w; x += 16, lanes += job.steps) {
    if (x + 16 > w) {
      Block(job, l, lanes, x, alpha);
      continue;
    }
    const __m512i index = _mm512_loadu_si512(job.window + x);
    const __mmask16 valid = _mm512_cmpge_epi32_mask(index, _mm512_setzero_si512());
    __m512i v = _mm512_permutex2var_epi32(_mm512_loadu_si512(src + x - 8), index, _mm512_loadu_si512(src + x + 8));
    if (valid != 0xFFFF) v = _mm512_mask_mov_epi32(_mm512_loadu_si512(l.out + x), valid, v);
    _mm512_storeu_si512(l.out + x, v);
    const __m512i old = _mm512_loadu_si512(l.to + x);
    _mm512_storeu_si512(l.to + x, _mm512_ternarylogic_epi32(alpha, old, v, 0xCA));
  }
}

QS_TARGET_AVX512 void Wave512(const WaveJob& job) {
  const __m512i alpha = _mm512_set1_epi32(static_cast<int>(kAlpha));
  if (!job.rows && job.window) {
    for (int y = 0; y < job.h; ++y) {
      const WaveLine l = LineOf(job, y);
      if (l.fast) {
        WindowLine(job, l, alpha);
      } else {
        const OffsetLanes* lanes = job.lanes;
        for (int x = 0; x < job.w; x += 16, lanes += job.steps) Block(job, l, lanes, x, alpha);
      }
    }
    return;
  }
  for (int y = 0; y < job.h;) {
    const int n = std::min(4, job.h - y);
    WaveLine l[4];
    bool fast = n == 4;
    for (int r = 0; r < n; ++r) {
      l[r] = LineOf(job, y + r);
      fast = fast && l[r].fast;
    }
    if (fast) {
      FourLines(job, l, alpha);
    } else {
      for (int r = 0; r < n; ++r) {
        const OffsetLanes* lanes = job.lanes;
        for (int x = 0; x < job.w; x += 16, lanes += job.steps) Block(job, l[r], lanes, x, alpha);
      }
    }
    y += n;
  }
}

WideKernels Choose() {
  WideKernels k;
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512vbmi"))
    k.tables = TablesVbmi;
  if (__builtin_cpu_supports("avx2")) k.soft8 = Soft8Avx2;
  if (__builtin_cpu_supports("avx512f")) {
    k.wave = Wave512;
  }
  return k;
}

}  // namespace

const WideKernels& Wide() {
  static const WideKernels kernels = Choose();
  return kernels;
}

#else

const WideKernels& Wide() {
  static const WideKernels none;
  return none;
}

#endif

}  // namespace qs::filter_detail
