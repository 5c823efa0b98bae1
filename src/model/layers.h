// Drawing and hit testing go layer by layer. They visit the distinct Order
// values in use, never every integer between the lowest and the highest:
// one element with a huge Order costs one visit, and no layer arithmetic
// can overflow.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace qs {

class TQSElement;

// The distinct layers in which something of e draws or is hit, with the
// extra ones (sprites), within [low, high], from the lowest to the highest.
std::vector<int32_t> LayersWithin(TQSElement& e, int32_t low, int32_t high,
                                  std::span<const int32_t> extra = {});

// The same within e's own layer range.
std::vector<int32_t> LayersOf(TQSElement& e);

}  // namespace qs
