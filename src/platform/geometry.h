// The plane geometry every layer shares: points in whole pixels or in
// fractions, and rectangles by corner and size (the right and bottom edges
// are exclusive).
#pragma once

#include <algorithm>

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

  // From its edges; a right or bottom edge before the left or top one
  // gives an empty rectangle there.
  static constexpr Rect FromEdges(int left, int top, int right, int bottom) {
    return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
  }
  constexpr int Right() const { return x + width; }
  constexpr int Bottom() const { return y + height; }
  constexpr bool Empty() const { return width <= 0 || height <= 0; }
  // The common part; empty (at the later corner) when they do not meet.
  constexpr Rect Intersect(const Rect& o) const {
    return FromEdges(std::max(x, o.x), std::max(y, o.y), std::min(Right(), o.Right()),
                     std::min(Bottom(), o.Bottom()));
  }
};

}  // namespace qs
