// Any bytes as a game description: loading never crashes or hangs, the
// game starts, the tree it leaves writes out as the live dump does, and the
// loaded values come back. Nothing is drawn here (description_play_fuzz
// plays and draws what it loads, at a fraction of the pace).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "game/element_classes.h"
#include "game/engine_natives.h"
#include "game/game_natives.h"
#include "game/live_dump.h"
#include "game/load_description.h"
#include "game/qsdb.h"
#include "model/engine_state.h"
#include "model/interpreter_pool.h"
#include "platform/log.h"
#include "scratch.h"
#include "script/natives.h"

namespace {
constexpr qs::NativeRegistrar kPlayerNatives[] = {qs::RegisterGeneralNatives, qs::RegisterEngineNatives,
                                                  qs::RegisterGameNatives};
}

// The root's setters open side files and the user-data folder; keep them all
// inside a scratch folder.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qs::log::SetLevel(qs::log::Level::Error);
  const std::string dir = FuzzScratchFolder("description_fuzz");
  std::filesystem::create_directories(std::filesystem::path(dir) / "data");
  setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1);
  setenv("HOME", dir.c_str(), 1);
  if (chdir(dir.c_str()) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qs::EngineState state;
  qs::InterpreterPool pool(state, kPlayerNatives);
  for (int i = 0; i < qs::InterpreterPool::kSize; ++i) {
    pool.At(i).SetStatementBudget(100'000);
    pool.At(i).SetTimeBudget(1'000);
  }
  auto root = std::make_unique<qs::TQSDB>(qs::StandardClasses());
  pool.Attach(root.get());
  qs::LoadDescription(*root, std::string_view(reinterpret_cast<const char*>(data), size));
  root->Init();
  (void)qs::LiveTreeToYaml(*root);
  root->RestoreSnapshotTree();
  pool.Attach(nullptr);
  return 0;
}
