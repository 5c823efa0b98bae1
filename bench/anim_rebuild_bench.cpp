// Compiling a large keyframe animation (50 keys of 20 images each, ten
// frames a key, splines on) into its frame table, against one steady frame
// of the same animation (a tick and a draw), which compiles nothing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "elements/anim.h"
#include "elements/image.h"
#include "game/element_classes.h"
#include "game/qsdb.h"
#include "media/image_cache.h"
#include "media/resources.h"
#include "model/class_registry.h"
#include "model/element_tree.h"
#include "model/engine_state.h"
#include "render/png_writer.h"
#include "render_pair.h"

namespace {

// Size of the generated animation: kKeys keys, each holding kImages image children, and every key
// gets kCount as its Count property.
constexpr int kKeys = 50, kImages = 20, kCount = 9;

// Owns the temporary picture folder and the objects built on it, while anim points into the tree
// that root owns and dies with it.
struct Scene : bench::EngineGl {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "qs_anim_rebuild_bench";
  std::unique_ptr<qs::TResources> resources;
  std::unique_ptr<qs::TQSImageCache> cache;
  std::unique_ptr<qs::TQSDB> root;
  qs::TQSAnim* anim = nullptr;

  // The body runs before the members are destroyed, so these resets free the tree and cache while
  // the folder still exists. Only then does remove_all delete it, reporting failure through ec
  // rather than throwing from a destructor.
  ~Scene() {
    root.reset();
    cache.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // Returns false when the picture cannot be written or GL cannot start, and main then leaves
  // g_scene null so both benchmarks skip.
  bool Start() {
    std::string error;
    std::filesystem::create_directories(dir);
    // One solid 32 x 32 picture that every image element of every key names.
    std::vector<uint32_t> px(32 * 32, 0xFF40A0FF);
    if (!qs::WritePng(dir / "part.png", px.data(), 32, 32, &error)) return false;
    if (!EngineGl::Start()) return false;
    resources = std::make_unique<qs::TResources>(dir, nullptr);
    cache = std::make_unique<qs::TQSImageCache>(*images, *resources);
    root = std::make_unique<qs::TQSDB>(qs::StandardClasses());
    // The tree reaches device, canvas and image cache only through these raw pointers, so all
    // three must outlive root.
    qs::EngineState& st = root->Engine();
    st.device = device.get();
    st.canvas = canvas.get();
    st.imageCache = cache.get();
    const qs::ClassRegistry& reg = qs::StandardClasses();
    // CreateChild returns the base element type, and the cast relies on the registry building a
    // TQSAnim for that class name.
    anim = static_cast<qs::TQSAnim*>(reg.CreateChild(*root, "TQSAnim"));
    anim->SetProperty("Interpol", qs::Variant::Boolean(true));
    anim->SetProperty("Rep", qs::Variant::Boolean(true));
    anim->SetProperty("ShowAn", qs::Variant::Boolean(true));
    anim->SetProperty("Active", qs::Variant::Boolean(true));
    {
      // Keys are added while rebuilds are held, as when a description loads.
      qs::HoldRebuilds hold(root->Tree());
      // 50 keys of 20 images make 1000 image elements under 50 key elements.
      for (int k = 0; k < kKeys; ++k) {
        qs::TQSElement* key = reg.CreateChild(*anim, "TQSAnKey");
        key->SetProperty("Count", qs::Variant::Integer(kCount));
        for (int i = 0; i < kImages; ++i) {
          qs::TQSElement* im = reg.CreateChild(*key, "TQSImage");
          // The same 20 ids recur in every key, so image i carries the same id from one key to the
          // next.
          im->SetId("PART" + std::to_string(i));
          im->SetProperty("imImage", qs::Variant::String("part.png"));
          // The offset term makes positions differ between keys: image 0 sits at 100 in key 0,
          // then (7 % 5) * 20 = 40 further right, at 140, in key 1.
          im->SetProperty("rX", qs::Variant::Float(100 + 40 * i + 20 * ((k * 7 + i) % 5)));
          // For image 0 this gives 200 in key 0 and 230 in key 1.
          im->SetProperty("rY", qs::Variant::Float(200 + 30 * ((k + i) % 9)));
          // Angles are multiples of 15, from 0 to 150.
          im->SetProperty("Angle", qs::Variant::Float(15 * ((k * 3 + i) % 11)));
          // Scale steps through 0.80, 0.85, … 1.05 and repeats every six keys.
          im->SetProperty("Scale", qs::Variant::Float(0.8 + 0.05 * (k % 6)));
        }
      }
    }
    // Whatever triggers the device's render callback draws the animation at the origin with a
    // white colour.
    device->onRender = [this] { anim->Render(0, 0xFFFFFFFF, 0, 0); };
    return true;
  }
};

Scene* g_scene = nullptr;

// Each iteration recompiles the whole frame table. After the loop, the counters record how many
// frames that table has and how many sprites its first frame holds.
void BM_Rebuild(benchmark::State& state) {
  if (!g_scene) return state.SkipWithError("no offscreen GL context");
  for (auto _ : state) g_scene->anim->Rebuild();
  state.counters["frames"] = g_scene->anim->FrameCount();
  state.counters["sprites"] = static_cast<double>(g_scene->anim->Frames()[0].size());
}

void BM_SteadyFrame(benchmark::State& state) {
  if (!g_scene) return state.SkipWithError("no offscreen GL context");
  // Readied for display as a screen switch does: images requested, table
  // compiled.
  g_scene->anim->LoadImages();
  const int32_t frames = g_scene->anim->FrameCount();
  // Any rebuild while held would leave the table empty.
  qs::HoldRebuilds hold(g_scene->root->Tree());
  for (auto _ : state) {
    g_scene->anim->Process();
    g_scene->Frame();
  }
  // A changed frame count is the sign that a tick or draw compiled the table again.
  if (g_scene->anim->FrameCount() != frames) state.SkipWithError("a steady frame rebuilt the frame table");
}

BENCHMARK(BM_Rebuild)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// Real time here, so that time spent waiting on the GL driver is counted too.
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // The driver must be chosen before Scene::Start brings up SDL, so that no visible window is
  // needed.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  benchmark::Initialize(&argc, argv);
  {
    // One scene serves both benchmarks. g_scene is cleared before the scene goes out of scope, so
    // it never points to a destroyed object.
    Scene scene;
    if (scene.Start()) g_scene = &scene;
    benchmark::RunSpecifiedBenchmarks();
    g_scene = nullptr;
  }
  benchmark::Shutdown();
  return 0;
}
