// The plane geometry every layer shares: points in whole pixels or in
// fractions, and rectangles by corner and size. The canvas keeps its own
// edge rectangle (TRect: left, top, exclusive right and bottom), the form
// its clipping and source areas take.
#pragma once

namespace qs {

template <typename T>
struct BasicPoint {
  T x = 0;
  T y = 0;
  bool operator==(const BasicPoint&) const = default;
};

using Point = BasicPoint<int>;
using PointF = BasicPoint<float>;
using PointD = BasicPoint<double>;

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Rect&) const = default;
};

}  // namespace qs
