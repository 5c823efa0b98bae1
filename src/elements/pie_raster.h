// The wedge of a pie-shaped shape: an ellipse filling a w x h bitmap, cut
// between two radial points and swept counter-clockwise from the first to
// the second. Angles are degrees, 0 at the top centre, growing clockwise.
#pragma once

#include <cstdint>
#include <vector>

namespace qs {

// One byte per pixel, rows top to bottom: 255 inside the wedge, 0 outside.
// Equal radial points give the whole ellipse. Sizes below 1 give nothing.
std::vector<uint8_t> RasterisePie(int width, int height, double startDegrees, double endDegrees);

}  // namespace qs
