// Any bytes as a game description: loading must neither crash nor hang, and
// the tree it leaves must survive the operations that walk it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/load_description.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    qs::log::SetLevel(qs::log::Level::Error);
    return true;
  }();
  (void)quiet;
  auto root = qs::LoadDescription(std::string_view(reinterpret_cast<const char*>(data), size));
  root->RestoreSnapshotTree();
  for (int layer = root->LayerLow(); layer <= root->LayerHigh() && layer < root->LayerLow() + 4; ++layer)
    for (qs::TQSElement* screen : root->Children()) {
      screen->Render(layer, 0xFFFFFFFF, 0, 0);
      screen->HitTest(layer, 10, 10, 0, 0);
    }
  return 0;
}
