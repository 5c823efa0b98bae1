// Any bytes as a state file, applied to a small game's tree: what was read
// must leave the tree usable and still saving. (state_file_fuzz covers the
// reading alone.) The checksum would turn almost every input away, so half
// the inputs are given a correct one (the first byte chooses).
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "game/element_classes.h"
#include "game/qsdb.h"
#include "model/class_registry.h"
#include "model/saved_state.h"
#include "platform/log.h"
#include "scratch.h"

namespace {

// A root with a screen and one element of several kinds, keys 1 to 6.
std::unique_ptr<qs::TQSDB> SmallGame() {
  auto root = std::make_unique<qs::TQSDB>(qs::StandardClasses(), ".");
  root->SetKey(1);
  const qs::ClassRegistry& reg = qs::StandardClasses();
  qs::TQSElement* screen = reg.CreateChild(*root, "TQSScreen");
  screen->SetKey(2);
  const char* kinds[] = {"TQSImage", "TQSShape", "TQSText", "TQSImList"};
  int key = 3;
  for (const char* kind : kinds)
    if (qs::TQSElement* e = reg.CreateChild(*screen, kind)) e->SetKey(key++);
  for (qs::TQSElement* e : screen->Children()) e->Vars().Put(qs::TVarItem{"V", qs::Variant::Integer(0)});
  return root;
}

}  // namespace

// Records may name the root's file settings (FILERS, INIFILE ...).
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qs::log::SetLevel(qs::log::Level::Error);
  EnterFuzzScratchHome("state_apply_fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) {
    const std::string_view payload = bytes.size() > qs::kStateHeaderSize ? std::string_view(bytes).substr(qs::kStateHeaderSize) : "";
    bytes = qs::EncodeStateFile(static_cast<int32_t>(data[0] >> 1), payload);
  }
  qs::ParsedState st = qs::ParseStateFile(bytes, data[0] & 2 ? 3 : -1);
  if (st.check != qs::StateCheck::Valid) return 0;
  auto root = SmallGame();
  qs::ApplyStateRecords(*root, st.records);
  // The tree still saves.
  qs::BuildStatePayload(*root);
  return 0;
}
