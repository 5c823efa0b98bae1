// The pixel filters of shape effects: pure functions over 32-bit pixels in
// the colour layout (alpha in the top byte, then blue, green, red). Every
// filter keeps each pixel's alpha and replaces only its colour.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace qs {

// In the order of the Filter property's values.
enum TQSFilterType : int {
  flNone,
  flWave,
  flSharpen,
  flSoft,
  flShift,
  flMosaic,
  flSharpenMore,
  flSplitBlur,
  flBlurEdges,
  flBleedEdges,
  flGrayscale,
  flAddNoise,
  flContrast,
  flGamma,
  flSquareWave,
  flLens,
  flElBlur,
};
constexpr int kFilterCount = flElBlur + 1;

namespace filter_detail {
// The columns of a block of 16 that read at one offset (in rows or
// columns; `step` is it in pixels): bit j stands for the block's column j.
struct OffsetLanes {
  int64_t step;
  int32_t offset;
  uint32_t lanes;
};
}  // namespace filter_detail

// The two work bitmaps every filter run goes through, shared by all shape
// effects so that a steady frame allocates nothing. Each is Width x Height;
// a bitmap keeps its pixels between runs of the same size (the wave filters
// leave pixels whose source lies outside as the second bitmap held) and
// turns black when the size changes. Storage only ever grows.
class FilterWork {
 public:
  // False when the size is not positive or the storage cannot be had.
  bool Prepare(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  std::span<uint32_t> First() { return {first_.data(), Pixels()}; }
  std::span<uint32_t> Second() { return {second_.data(), Pixels()}; }

 private:
  friend struct FilterRun;
  friend struct ColourTables;
  size_t Pixels() const { return static_cast<size_t>(width_) * height_; }

  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> first_;
  std::vector<uint32_t> second_;
  std::vector<int32_t> rowOffsets_;    // wave offsets per row
  std::vector<int32_t> columnOffsets_;  // wave offsets per column
  // What the offsets were worked out for: count, wavelength, amplitude.
  struct WaveKey {
    int count = -1;
    double length = 0;
    double amplitude = 0;
    bool operator==(const WaveKey&) const = default;
  };
  WaveKey rowKey_, columnKey_;
  std::vector<int64_t> columnSources_;  // wave sources per column
  std::vector<uint32_t> row_;           // one row of pixels
  // The waves' column offsets by blocks of 16 columns, and a square
  // wave's sources within each block's neighbourhood.
  std::vector<filter_detail::OffsetLanes> lanes_;
  std::vector<int32_t> window_;
  // The lens maps each output pixel to its source; it depends only on the
  // size and the refraction index, so it is kept until they change.
  std::vector<uint32_t> lensMap_;
  std::vector<int32_t> lensSpans_;  // per row, the columns inside: first, end
  int lensWidth_ = 0;
  int lensHeight_ = 0;
  double lensIndex_ = 0;
  // The last tables of contrast and gamma, by filter and amount, so that
  // a steady effect does not work them out again each frame.
  struct CachedTable {
    int filter = 0;
    double amount = 0;
    std::array<uint8_t, 256> table{};
  };
  std::array<CachedTable, 6> tables_{};
  size_t nextTable_ = 0;
};

struct FilterParams {
  double p1 = 0;
  double p2 = 0;
  double p3 = 0;
};

// Runs one filter over pixels, rows of `width` pixels from the top; there
// may be fewer than width x height pixels (a smaller mask), the rest of
// the work bitmap then keeping what it held. The pixels are first copied
// into the work bitmaps, prepared at width x height. `seed` drives the
// noise filter. A filter number outside the list, a size that is not
// positive or more pixels than the size holds leave the pixels unchanged;
// parameters that are not finite count as 0.
void RunFilter(int filter, std::span<uint32_t> pixels, int width, int height,
               const FilterParams& params, FilterWork& work, uint64_t seed = 0);

}  // namespace qs
