// Any bytes as a game description: loading must neither crash nor hang, and
// the tree it leaves must survive the operations that walk it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "game/load_description.h"
#include "model/element.h"
#include "model/layers.h"
#include "platform/log.h"

// The root's setters open side files and the user-data folder; keep them all
// inside a scratch folder so that fuzzing never writes into the real ones.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qs::log::SetLevel(qs::log::Level::Error);
  char dir[] = "/tmp/description_fuzz.XXXXXX";
  if (!mkdtemp(dir)) std::abort();
  std::filesystem::create_directories(std::filesystem::path(dir) / "data");
  setenv("XDG_DATA_HOME", (std::string(dir) + "/data").c_str(), 1);
  setenv("HOME", dir, 1);
  if (chdir(dir) != 0) std::abort();
  return 0;
}

// Every screen is drawn and hit-tested as the player does it: every layer
// in use from the lowest up, then from the highest down at a few points. A
// tree whose Order values span the whole 32-bit range must cost no more
// than one with small ones.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto root = qs::LoadDescription(std::string_view(reinterpret_cast<const char*>(data), size));
  root->RestoreSnapshotTree();
  for (qs::TQSElement* screen : root->Children()) {
    const std::vector<int32_t> layers = qs::LayersWithin(*screen, root->LayerLow(), root->LayerHigh());
    for (int32_t layer : layers) screen->Render(layer, 0xFFFFFFFF, 0, 0);
    for (const auto [x, y] : {std::pair{10, 10}, std::pair{-1, 700}, std::pair{1023, 767}})
      for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer)
        if (screen->HitTest(*layer, x, y, 0, 0)) break;
  }
  return 0;
}
