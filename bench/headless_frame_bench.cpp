// Frames of the example game as a headless run draws them: the masked
// shapes' targets, then every layer of the current screen, on the offscreen
// driver's software rasteriser. Each frame waits for the rasteriser, so the
// rate is what `qsplay --headless` can reach. The game folder is taken from
// QS_DEMO_DIR (default: examples/demo under the current folder, the build's).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <string>

#include "elements/shape.h"
#include "game/game_loader.h"
#include "model/interpreter_pool.h"
#include "platform/sdl_video.h"
#include "platform/window.h"
#include "render/canvas.h"
#include "render/device.h"
#include "render/images.h"
#include "render/textures.h"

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
  platform::VideoSystem video;
  if (!video.Start(true, &error)) {
    st.SkipWithError(error.c_str());
    return;
  }
  auto window = platform::Window::Create({.title = "bench", .fullscreen = false, .visible = false}, &error);
  if (!window) {
    st.SkipWithError(error.c_str());
    return;
  }
  TGfxDevice device(*window);
  TGfxCanvas canvas(device);
  TGfxImages images(device);
  TGfxTextures textures(device);
  if (!device.Initialize()) {
    st.SkipWithError("no GL context");
    return;
  }
  {
    EngineState state;
    state.device = &device;
    state.canvas = &canvas;
    state.textures = &textures;
    InterpreterPool pool(state);
    LoadedGame game = LoadGame(location, &pool);
    TQSElement* screen = game.initial_screen;
    if (!screen) {
      st.SkipWithError("the example game has no first screen");
      return;
    }
    game.root->Init();
    screen->LoadImages();
    screen->Show();
    device.onRender = [&] {
      for (int layer = game.root->LayerLow(); layer <= game.root->LayerHigh(); ++layer)
        screen->Render(layer, 0xFFFFFFFFu, 0, 0);
    };
    for (auto _ : st) {
      for (TQSElement* child : screen->Children())
        if (auto* shape = dynamic_cast<TQSShape*>(child); shape && shape->Masked()) shape->RenderTarget();
      device.Render(0xFF000000u, true);
      glFinish();
    }
    st.SetItemsProcessed(st.iterations());
    st.counters["frames/s"] = benchmark::Counter(static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
    device.onRender = nullptr;
    pool.Attach(nullptr);
    game.root.reset();
  }
  device.Finalize();
}
BENCHMARK(BM_ExampleGameFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace qs

BENCHMARK_MAIN();
