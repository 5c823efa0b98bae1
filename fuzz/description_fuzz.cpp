// Any bytes as a game description: loading must neither crash nor hang, and
// the tree it leaves must survive the operations that walk it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "game/load_description.h"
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto root = qs::LoadDescription(std::string_view(reinterpret_cast<const char*>(data), size));
  root->RestoreSnapshotTree();
  for (int layer = root->LayerLow(); layer <= root->LayerHigh() && layer < root->LayerLow() + 4; ++layer)
    for (qs::TQSElement* screen : root->Children()) {
      screen->Render(layer, 0xFFFFFFFF, 0, 0);
      screen->HitTest(layer, 10, 10, 0, 0);
    }
  return 0;
}
