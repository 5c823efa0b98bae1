// The pixel filters of shape effects: pure functions over 32-bit pixels in
// the colour layout (alpha in the top byte, then blue, green, red). Every
// filter keeps each pixel's alpha and replaces only its colour.
#pragma once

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
  size_t Pixels() const { return static_cast<size_t>(width_) * height_; }

  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> first_;
  std::vector<uint32_t> second_;
  std::vector<uint32_t> row_;          // one output row of the 5-tap family
  std::vector<int32_t> rowOffsets_;    // wave offsets per row
  std::vector<int32_t> columnOffsets_;  // wave offsets per column
  // The lens maps each output pixel to its source; it depends only on the
  // size and the refraction index, so it is kept until they change.
  std::vector<uint32_t> lensMap_;
  int lensWidth_ = 0;
  int lensHeight_ = 0;
  double lensIndex_ = 0;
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
