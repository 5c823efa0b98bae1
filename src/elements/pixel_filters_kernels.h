// Internals shared by the pixel filter sources: the per-pixel colour
// filters, and the hand-vectorised loops the processor may offer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "elements/pixel_filters.h"

namespace qs::filter_detail {

constexpr uint32_t kAlpha = 0xFF000000u;
constexpr uint32_t kColour = 0x00FFFFFFu;

// Plain loops that vectorise get a second, wider build where the processor
// has it, chosen once at start.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define QS_WIDE_VECTORS __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define QS_WIDE_VECTORS
#endif

using Table = std::array<uint8_t, 256>;

void Grayscale(std::span<uint32_t> p);
void AddNoise(std::span<uint32_t> p, int amount, bool mono, uint64_t seed);
// Each pixel's colour through one table per channel.
void ApplyTables(std::span<uint32_t> p, const Table& r, const Table& g, const Table& b);
Table ContrastTable(int amount);
Table GammaTable(double gamma);

// Either wave over the whole bitmap, into the second. Each block of 16
// columns has `steps` offsets with the lanes that read at them (the
// block's column j is bit j; unused steps have no lanes, `step` is the
// offset in pixels). A wave (`rows`) reads row y + offset, where that row
// exists, at column x + dx(y), for 0 <= x + dx(y) < w; a square wave reads
// row y + oy(y), where it exists, at column x + offset, every lane's
// inside. Pixels not read keep what the second bitmap held; then the
// caller's pixels take each row's colours.
struct WaveJob {
  const OffsetLanes* lanes;
  int steps;
  int32_t low, high;  // the least and the greatest offset, and 0
  bool rows;
  const int32_t* rowOffsets;  // dx(y) or oy(y)
  const uint32_t* first;
  uint32_t* second;
  uint32_t* pixels;
  size_t count;
  int w, h;
  // A square wave whose offsets are all within 8 columns may give, per
  // block of 16 columns, each column's source column less the block's
  // first plus 8 (0..31), or -1 where the source lies outside.
  const int32_t* window;
};

// Loops written for one instruction set, or null where the processor
// lacks it.
struct WideKernels {
  void (*wave)(const WaveJob& job) = nullptr;
  // ApplyTables over n pixels.
  void (*tables)(uint32_t* p, size_t n, const uint8_t* r, const uint8_t* g, const uint8_t* b) = nullptr;
  // The soft filter over eight rows of w >= 2 pixels, `stride` apart: each
  // row of `in` averaged along itself into `out` (which may be `in`), and,
  // when `merge` is not null, the colours also into its rows, keeping its
  // alpha.
  void (*soft8)(const uint32_t* in, uint32_t* out, uint32_t* merge, size_t stride, int w) = nullptr;
};
const WideKernels& Wide();

}  // namespace qs::filter_detail
