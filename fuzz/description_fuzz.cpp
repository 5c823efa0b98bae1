// Any bytes as a game description: loading never crashes or hangs, the
// game starts, the tree it leaves writes out as the live dump does, and the
// loaded values come back. Nothing is drawn here (description_play_fuzz
// plays and draws what it loads, at a fraction of the pace).
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "game/element_classes.h"
#include "game/live_dump.h"
#include "game/load_description.h"
#include "game/qsdb.h"
#include "model/engine_state.h"
#include "model/interpreter_pool.h"
#include "platform/log.h"
#include "player_scripts.h"
#include "scratch.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qs::log::SetLevel(qs::log::Level::Error);
  EnterFuzzScratchHome("description_fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qs::EngineState state;
  qs::InterpreterPool pool(state, kPlayerNatives);
  HoldToSmallBudget(pool);
  auto root = std::make_unique<qs::TQSDB>(qs::StandardClasses());
  pool.Attach(root.get());
  qs::LoadDescription(*root, std::string_view(reinterpret_cast<const char*>(data), size));
  root->Init();
  (void)qs::LiveTreeToYaml(*root);
  root->RestoreSnapshotTree();
  pool.Attach(nullptr);
  return 0;
}
