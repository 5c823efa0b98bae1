// Ticks and frames of the example game as `qsplay --headless` plays them: a
// process tick, then the frame drawn on the offscreen driver's software
// rasteriser, waiting for it to finish. The game folder is taken from
// QS_DEMO_DIR (default: examples/demo under the current folder, the build's).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/game_location.h"
#include "shell/game_session.h"

namespace qs {
namespace {

void BM_ExampleGameFrame(benchmark::State& st) {
  const char* dir = std::getenv("QS_DEMO_DIR");
  GameLocation location;
  std::string error;
  if (!LocateGame(dir ? dir : "examples/demo", "qsplay", location, error)) {
    st.SkipWithError(("no example game: " + error).c_str());
    return;
  }
  // Settings and saved state go to a folder of the benchmark's own.
  const auto data = std::filesystem::temp_directory_path() / "qs_headless_frame_bench";
  shell::SessionOptions options{.headless = true, .skipIntro = true, .dataDir = data};
  {
    shell::GameSession session;
    if (!session.Start(location, options, error)) {
      st.SkipWithError(error.c_str());
      return;
    }
    for (auto _ : st) {
      session.Tick();
      session.RenderFrame();
      glFinish();
    }
    st.SetItemsProcessed(st.iterations());
    st.counters["frames/s"] = benchmark::Counter(static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
  }
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_ExampleGameFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace qs

BENCHMARK_MAIN();
