// The filters that change each pixel by itself: grey-scale, noise and the
// per-channel tables of contrast and gamma.
#include <algorithm>
#include <cmath>
#include <vector>

#include "elements/pixel_filters_kernels.h"

namespace qs::filter_detail {

namespace {

// Pixels go through the two-step loops below this many at a time, so the
// step between stays in the first-level cache.
constexpr size_t kStep = 1024;

int Byte(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// Every byte b becomes round(b * 85 / 255) = (b + 1) div 3 = ((b + 1) * 171) >> 9.
QS_WIDE_VECTORS void Thirds(const uint8_t* __restrict in, uint8_t* __restrict out, size_t n) {
  for (size_t k = 0; k < n; ++k) out[k] = static_cast<uint8_t>(static_cast<uint16_t>((in[k] + 1) * 171) >> 9);
}

// Grey from the thirds of red, green and blue: their sum is at most 255, so
// one multiplication adds the three bytes up in the third.
QS_WIDE_VECTORS void GreyFromThirds(uint32_t* __restrict p, const uint32_t* __restrict thirds, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const uint32_t grey = (((thirds[i] & kColour) * 0x010101u) >> 16) & 0xFF;
    p[i] = (p[i] & kAlpha) | grey * 0x010101u;
  }
}

}  // namespace

void Grayscale(std::span<uint32_t> p) {
  uint32_t thirds[kStep];
  for (size_t i = 0; i < p.size(); i += kStep) {
    const size_t n = std::min(kStep, p.size() - i);
    Thirds(reinterpret_cast<const uint8_t*>(p.data() + i), reinterpret_cast<uint8_t*>(thirds), 4 * n);
    GreyFromThirds(p.data() + i, thirds, n);
  }
}

namespace {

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

// The random bytes of n pixels side by side as pixels are. The alpha byte
// gets 128, whose noise (128 a) >> 8 - a div 2 is nothing.
QS_WIDE_VECTORS void Interleave(uint32_t* __restrict out, const uint8_t* r, const uint8_t* g, const uint8_t* b,
                                size_t n) {
  for (size_t i = 0; i < n; ++i) out[i] = r[i] | uint32_t{g[i]} << 8 | uint32_t{b[i]} << 16 | 0x80000000u;
}

// To each byte a random value 0..a-1 (its random byte scaled) minus a div
// 2, clamped.
// In 16-bit arithmetic, which vectorises best: a is below 256.
QS_WIDE_VECTORS void AddScaled(uint8_t* __restrict p, const uint8_t* __restrict random, size_t n, int a) {
  const auto a16 = static_cast<uint16_t>(a), half = static_cast<uint16_t>(a / 2);
  for (size_t k = 0; k < n; ++k) {
    const auto noise = static_cast<uint16_t>(static_cast<uint16_t>(random[k] * a16) >> 8);
    const auto v = static_cast<int16_t>(p[k] + noise - half);
    p[k] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
  }
}

}  // namespace

void AddNoise(std::span<uint32_t> p, int amount, bool mono, uint64_t seed) {
  if (amount <= 0) return;
  const uint8_t* table = NoiseTable();
  // Three independent streams; mono uses the first for every channel.
  const size_t start[3] = {seed % kNoisePeriod, (seed >> 20) % kNoisePeriod, (seed >> 40) % kNoisePeriod};
  uint32_t random[kStep];
  for (size_t c0 = 0; c0 < p.size(); c0 += kStep) {
    const size_t len = std::min(kStep, p.size() - c0);
    const uint8_t* tr = table + (start[0] + c0) % kNoisePeriod;
    const uint8_t* tg = mono ? tr : table + (start[1] + c0) % kNoisePeriod;
    const uint8_t* tb = mono ? tr : table + (start[2] + c0) % kNoisePeriod;
    Interleave(random, tr, tg, tb, len);
    AddScaled(reinterpret_cast<uint8_t*>(p.data() + c0), reinterpret_cast<const uint8_t*>(random), 4 * len, amount);
  }
}

QS_WIDE_VECTORS void ApplyTables(std::span<uint32_t> p, const Table& r, const Table& g, const Table& b) {
  if (const auto tables = Wide().tables) return tables(p.data(), p.size(), r.data(), g.data(), b.data());
  std::array<uint32_t, 256> tr, tg, tb;
  for (int i = 0; i < 256; ++i) {
    tr[i] = r[i];
    tg[i] = uint32_t{g[i]} << 8;
    tb[i] = uint32_t{b[i]} << 16;
  }
  for (uint32_t& v : p) v = (v & kAlpha) | tr[v & 0xFF] | tg[(v >> 8) & 0xFF] | tb[(v >> 16) & 0xFF];
}

// Amount k: k >= 0 stretches k..255-k over the whole range (k is held at
// 127, where the ramp becomes a threshold at the middle); k < 0 squeezes
// the whole range into -k..255+k.
Table ContrastTable(int k) {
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
  Table t;
  if (!(gamma > 0) || !std::isfinite(gamma)) {
    for (int i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(i);
    return t;
  }
  t[0] = 0;
  for (int i = 1; i < 256; ++i)
    t[i] = static_cast<uint8_t>(Byte(static_cast<int>(std::nearbyint(255.0 * std::pow(i / 255.0, 1.0 / gamma)))));
  return t;
}

}  // namespace qs::filter_detail
