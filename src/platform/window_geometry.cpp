/*
 * Pure arithmetic for fitting the canvas into a drawable and for mapping points between window
 * units and canvas pixels, with no SDL calls. Both mappings go through LetterboxRect, so they
 * agree on where the canvas lies.
 */
#include "platform/window_geometry.h"

#include <algorithm>
#include <cmath>

namespace qs::platform {

Rect LetterboxRect(int canvasWidth, int canvasHeight, int drawableWidth, int drawableHeight) {
  // Any non-positive size yields an empty rectangle; both mappings then return the point
  // unchanged.
  if (canvasWidth <= 0 || canvasHeight <= 0 || drawableWidth <= 0 || drawableHeight <= 0) return {};
  // Compare the aspect ratios exactly in integers: the wider side gets bars.
  const long long lhs = static_cast<long long>(drawableWidth) * canvasHeight;
  const long long rhs = static_cast<long long>(drawableHeight) * canvasWidth;
  Rect r;
  if (lhs > rhs) {  // drawable is wider: bars left and right
    r.height = drawableHeight;
    // Integer division rounds the scaled side down, so the box never exceeds the drawable. An odd
    // leftover gives the right or bottom bar the extra pixel.
    r.width = static_cast<int>(rhs / canvasHeight);
  } else {          // taller (or equal): bars above and below
    r.width = drawableWidth;
    r.height = static_cast<int>(lhs / canvasWidth);
  }
  r.x = (drawableWidth - r.width) / 2;
  r.y = (drawableHeight - r.height) / 2;
  return r;
}

Point WindowToCanvas(int x, int y, int canvasWidth, int canvasHeight, int windowWidth,
                     int windowHeight, int drawableWidth, int drawableHeight) {
  const Rect box = LetterboxRect(canvasWidth, canvasHeight, drawableWidth, drawableHeight);
  if (box.width <= 0 || box.height <= 0 || windowWidth <= 0 || windowHeight <= 0) return {x, y};
  // Window units to drawable pixels, then into the canvas box.
  const double px = (x + 0.5) * drawableWidth / windowWidth;
  const double py = (y + 0.5) * drawableHeight / windowHeight;
  const int cx = static_cast<int>(std::floor((px - box.x) * canvasWidth / box.width));
  const int cy = static_cast<int>(std::floor((py - box.y) * canvasHeight / box.height));
  return {std::clamp(cx, 0, canvasWidth - 1), std::clamp(cy, 0, canvasHeight - 1)};
}

Point CanvasToWindow(int x, int y, int canvasWidth, int canvasHeight, int windowWidth,
                     int windowHeight, int drawableWidth, int drawableHeight) {
  const Rect box = LetterboxRect(canvasWidth, canvasHeight, drawableWidth, drawableHeight);
  if (box.width <= 0 || box.height <= 0 || drawableWidth <= 0 || drawableHeight <= 0) return {x, y};
  // The inverse aims at the centre of the canvas pixel, then scales drawable pixels back to window
  // units with floor.
  const double px = box.x + (x + 0.5) * box.width / canvasWidth;
  const double py = box.y + (y + 0.5) * box.height / canvasHeight;
  return {static_cast<int>(std::floor(px * windowWidth / drawableWidth)),
          static_cast<int>(std::floor(py * windowHeight / drawableHeight))};
}

}  // namespace qs::platform
