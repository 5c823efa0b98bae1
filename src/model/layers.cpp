/*
 * Gathers the layer numbers an element reports, adds the extra ones, drops those outside [low,
 * high], then sorts them and removes duplicates.
 */
#include "model/layers.h"

#include <algorithm>

#include "model/element.h"

namespace qs {

std::vector<int32_t> LayersWithin(TQSElement& e, int32_t low, int32_t high, std::span<const int32_t> extra) {
  std::vector<int32_t> layers;
  e.AddLayers(layers);
  layers.insert(layers.end(), extra.begin(), extra.end());
  std::erase_if(layers, [&](int32_t l) { return l < low || l > high; });
  std::sort(layers.begin(), layers.end());
  // Duplicates sit side by side only after the sort.
  layers.erase(std::unique(layers.begin(), layers.end()), layers.end());
  return layers;
}

std::vector<int32_t> LayersOf(TQSElement& e) { return LayersWithin(e, e.LayerLow(), e.LayerHigh()); }

}  // namespace qs
