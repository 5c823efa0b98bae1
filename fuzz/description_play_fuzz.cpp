// Any bytes as a game description, loaded and then played for a moment:
// the tree it leaves must survive what the player does with it.
// (description_fuzz covers the loading alone, at many times the pace.)
#include <epoxy/gl.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/element_classes.h"
#include "game/load_description.h"
#include "game/qsdb.h"
#include "media/image_cache.h"
#include "media/resources.h"
#include "media/store.h"
#include "model/element.h"
#include "model/engine_state.h"
#include "model/interpreter_pool.h"
#include "model/layers.h"
#include "platform/log.h"
#include "player_scripts.h"
#include "scratch.h"
#include "platform/sdl_video.h"
#include "platform/window.h"
#include "render/canvas.h"
#include "render/device.h"
#include "render/image_textures.h"
#include "render/render_targets.h"
#include "shell/input_dispatch.h"

namespace {

// A hidden window on the offscreen driver (real GL on the software
// rasteriser) and a small target to draw into, with the example game's
// pictures behind the image names, so that a description made from the
// example's draws real images. Without GL the tree is still walked.
struct Canvas {
  qs::platform::VideoSystem video;
  std::unique_ptr<qs::platform::Window> window;
  std::unique_ptr<qs::TGfxDevice> device;
  std::unique_ptr<qs::TGfxCanvas> canvas;
  std::unique_ptr<qs::TGfxImages> images;
  std::unique_ptr<qs::TGfxTextures> textures;
  qs::TQSStore store;
  std::unique_ptr<qs::TResources> resources;
  std::unique_ptr<qs::TQSImageCache> cache;
  int target = -1;
};
Canvas* g_canvas = nullptr;

constexpr int kTargetWidth = 160, kTargetHeight = 120;

void StartCanvas() {
  auto c = std::make_unique<Canvas>();
  std::string error;
  if (!c->video.Start(true, &error)) {
    std::fprintf(stderr, "description_play_fuzz: no offscreen video (%s): nothing is drawn\n", error.c_str());
    return;
  }
  c->window = qs::platform::Window::Create({.title = "fuzz", .fullscreen = false, .visible = false}, &error);
  if (!c->window) {
    std::fprintf(stderr, "description_play_fuzz: no window (%s): nothing is drawn\n", error.c_str());
    return;
  }
  c->device = std::make_unique<qs::TGfxDevice>(*c->window);
  c->canvas = std::make_unique<qs::TGfxCanvas>(*c->device);
  c->images = std::make_unique<qs::TGfxImages>(*c->device);
  c->textures = std::make_unique<qs::TGfxTextures>(*c->device);
  if (!c->device->Initialize()) {
    std::fprintf(stderr, "description_play_fuzz: no GL context: nothing is drawn\n");
    return;
  }
  c->target = c->textures->IndexOf(c->textures->AddRenderTarget(kTargetWidth, kTargetHeight));
  const std::filesystem::path demo = QS_DEMO_DIR;
  c->store.OpenStore(demo / "demo.qst");
  c->resources = std::make_unique<qs::TResources>(demo, &c->store);
  c->cache = std::make_unique<qs::TQSImageCache>(*c->images, *c->resources);
  g_canvas = c.release();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qs::log::SetLevel(qs::log::Level::Error);
  EnterFuzzScratchHome("description_play_fuzz");
  StartCanvas();
  return 0;
}

// The tree loads as the player loads it (scripts prepared as they are read,
// with the player's natives) and the game starts; then every screen, as if
// current, loads its pictures, shows, runs a tick and is drawn as the player
// draws it: the pre-frame pass of its children, then every layer in use from
// the lowest up. The player's hit test then looks at a few points from the
// highest layer down. Last, the loaded values come back ("InitValues"). A
// tree whose Order values span the whole 32-bit range must cost no more
// than one with small ones. Scripts get a small budget.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qs::EngineState state;
  qs::InterpreterPool pool(state, kPlayerNatives);
  HoldToSmallBudget(pool);
  if (g_canvas) {
    state.device = g_canvas->device.get();
    state.canvas = g_canvas->canvas.get();
    state.textures = g_canvas->textures.get();
    state.imageCache = g_canvas->cache.get();
  }
  auto root = std::make_unique<qs::TQSDB>(qs::StandardClasses());
  pool.Attach(root.get());
  qs::LoadDescription(*root, std::string_view(reinterpret_cast<const char*>(data), size));
  root->Init();
  const qs::shell::InputDispatch input(state, *root);
  for (size_t s = 0; s < root->Children().size(); ++s) {
    qs::TQSElement* screen = root->Children()[s];
    state.currentScreen = screen->Handle();
    screen->LoadImages();
    screen->Show();
    // The scripts may have destroyed the screen.
    if (root->Resolve(state.currentScreen) != screen) break;
    screen->Process();
    if (root->Resolve(state.currentScreen) != screen) break;
    const std::vector<int32_t> layers = qs::LayersWithin(*screen, root->LayerLow(), root->LayerHigh());
    for (size_t i = 0; i < screen->Children().size(); ++i) screen->Children()[i]->RenderBeforeFrame();
    auto draw = [&] {
      for (int32_t layer : layers) screen->Render(layer, 0xFFFFFFFFu, 0, 0);
    };
    if (g_canvas)
      g_canvas->textures->RenderOn(g_canvas->target, 0xFF000000u, true, draw);
    else
      draw();
    for (const auto& [x, y] : {std::pair{10, 10}, std::pair{-1, 700}, std::pair{80, 60}, std::pair{1023, 767}})
      for (uint8_t threshold : {uint8_t{0}, uint8_t{128}}) input.HitTest(x, y, threshold);
  }
  root->RestoreSnapshotTree();
  pool.Attach(nullptr);
  root.reset();
  if (g_canvas) {
    // Detached shapes leave their render targets in the shared list, which
    // the player frees with its session; only the canvas's own stays.
    while (g_canvas->textures->Count() > 1) g_canvas->textures->Remove(g_canvas->textures->Count() - 1);
    // A software driver would otherwise queue frame after frame.
    g_canvas->device->Finish();
  }
  return 0;
}
