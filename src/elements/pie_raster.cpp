#include "elements/pie_raster.h"

#include <cmath>
#include <numbers>

#include "platform/geometry.h"

namespace qs {
namespace {

// The radial point of an angle on the bitmap's bounding ellipse, in whole
// pixels as the drawing call receives it.
PointD RadialPoint(int w, int h, double degrees) {
  double a = degrees * std::numbers::pi / 180.0;
  return {std::round(w / 2.0 * (std::sin(a) + 1)), std::round(h / 2.0 * (1 - std::cos(a)))};
}

// Direction of (dx, dy) from the centre: degrees clockwise from straight up.
double Bearing(double dx, double dy) {
  double d = std::atan2(dx, -dy) * 180.0 / std::numbers::pi;
  return d < 0 ? d + 360.0 : d;
}

double Mod360(double d) {
  d = std::fmod(d, 360.0);
  return d < 0 ? d + 360.0 : d;
}

}  // namespace

std::vector<uint8_t> RasterisePie(int width, int height, double startDegrees, double endDegrees) {
  if (width < 1 || height < 1) return {};
  std::vector<uint8_t> out(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  const double cx = width / 2.0, cy = height / 2.0;
  const double rx = width / 2.0, ry = height / 2.0;
  PointD p1 = RadialPoint(width, height, startDegrees);
  PointD p2 = RadialPoint(width, height, endDegrees);
  const bool whole = p1.x == p2.x && p1.y == p2.y;
  const double a1 = Bearing(p1.x - cx, p1.y - cy);
  const double sweep = Mod360(a1 - Bearing(p2.x - cx, p2.y - cy));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      if ((dx * dx) / (rx * rx) + (dy * dy) / (ry * ry) > 1.0) continue;
      // Counter-clockwise from the start bearing: the bearing decreases.
      if (!whole && Mod360(a1 - Bearing(dx, dy)) > sweep) continue;
      out[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = 255;
    }
  }
  return out;
}

}  // namespace qs
