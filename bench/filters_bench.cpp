// Shape-effect filters on 512 x 512 pixels, each against a memcpy of the
// same pixels measured in the same run (counter "x_memcpy"), and one
// effect's whole frame on the offscreen GL driver: its children drawn into
// its target, the mask and colours read back, the filter run and the result
// uploaded. "allocs" counts heap allocations per steady iteration.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <time.h>
#include <vector>

#include "elements/pixel_filters.h"
#include "elements/shape_eff.h"
#include "game/element_classes.h"
#include "game/qsdb.h"
#include "model/class_registry.h"
#include "model/engine_state.h"
#include "platform/sdl_video.h"
#include "platform/window.h"
#include "render/canvas.h"
#include "render/device.h"
#include "render/image_textures.h"
#include "render/render_targets.h"

namespace {

size_t g_allocations = 0;

}  // namespace

void* operator new(size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void* operator new[](size_t size) { return operator new(size); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

using namespace qs;

// The machine is shared: CPU time, not wall time; of this thread for the
// filters, of the whole process (the GL driver rasterises on threads of its
// own) for the effect frame.
double CpuNs(clockid_t clock = CLOCK_THREAD_CPUTIME_ID) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

constexpr int kSide = 512;
constexpr size_t kPixels = static_cast<size_t>(kSide) * kSide;

std::vector<uint32_t> Picture() {
  std::vector<uint32_t> p(kPixels);
  uint32_t s = 12345;
  for (auto& v : p) {
    s = s * 1664525u + 1013904223u;
    v = s | 0xFF000000u;
  }
  return p;
}

// CPU nanoseconds of one memcpy of the 512 x 512 pixels.
double MemcpyNs() {
  static const double ns = [] {
    std::vector<uint32_t> a = Picture(), b(kPixels);
    constexpr int kRounds = 2000;
    const double t0 = CpuNs();
    for (int round = 0; round < kRounds; ++round) {
      std::memcpy(b.data(), a.data(), kPixels * sizeof(uint32_t));
      benchmark::DoNotOptimize(b.data());
      benchmark::ClobberMemory();
    }
    return (CpuNs() - t0) / kRounds;
  }();
  return ns;
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<uint32_t> a = Picture(), b(kPixels);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), kPixels * sizeof(uint32_t));
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPixels * sizeof(uint32_t)));
}
BENCHMARK(BM_Memcpy);

struct FilterCase {
  int filter;
  FilterParams params;
};

// Parameters as a game would use them.
const FilterCase kCases[] = {
    {flWave, {8, 11, 3}},       {flSharpen, {1, 0, 0}},     {flSoft, {}},
    {flShift, {37, 11, 0}},     {flMosaic, {8, 8, 0}},      {flSharpenMore, {1, 0, 0}},
    {flSplitBlur, {2, 0, 0}},   {flBlurEdges, {1, 0, 0}},   {flBleedEdges, {1, 0, 0}},
    {flGrayscale, {}},          {flAddNoise, {24, 0, 0}},   {flContrast, {40, 20, -30}},
    {flGamma, {1.8, 2.2, 0.7}}, {flSquareWave, {9, 7, 3}},  {flLens, {1.8, 0, 0}},
};

// Each iteration also copies the same pixels once, so that the filter and
// its reference see the same load of the shared machine.
void BM_Filter(benchmark::State& state) {
  const FilterCase& c = kCases[state.range(0)];
  std::vector<uint32_t> pixels = Picture(), copy(kPixels);
  FilterWork work;
  RunFilter(c.filter, pixels, kSide, kSide, c.params, work, 1);  // the first run prepares the work
  const size_t before = g_allocations;
  double total = 0, copies = 0;
  for (auto _ : state) {
    double t0 = CpuNs();
    std::memcpy(copy.data(), pixels.data(), kPixels * sizeof(uint32_t));
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
    copies += CpuNs() - t0;
    t0 = CpuNs();
    RunFilter(c.filter, pixels, kSide, kSide, c.params, work, 1);
    benchmark::ClobberMemory();
    total += CpuNs() - t0;
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["x_memcpy"] = total / copies;
  state.counters["allocs"] = static_cast<double>(g_allocations - before) / iterations;
}
BENCHMARK(BM_Filter)->DenseRange(0, static_cast<int>(std::size(kCases)) - 1)->ArgName("filter");

// One effect of 512 x 512 on the offscreen GL driver, as the frame loop
// re-renders it: range 0 runs the whole frame (children drawn, read-back,
// grey-scale filter, upload), range 1 only the read-back of mask and colours
// and the upload of the result.
void BM_EffectFrame(benchmark::State& state) {
  platform::VideoSystem video;
  std::string error;
  if (!video.Start(true, &error)) {
    state.SkipWithError("no offscreen video driver");
    return;
  }
  auto window = platform::Window::Create({.title = "bench", .fullscreen = false, .visible = false}, &error);
  if (!window) {
    state.SkipWithError("no offscreen window");
    return;
  }
  TGfxDevice device(*window);
  TGfxCanvas canvas(device);
  TGfxTextures textures(device);
  if (!device.Initialize()) {
    state.SkipWithError("no GL context");
    return;
  }
  auto root = std::make_unique<TQSDB>(StandardClasses());
  EngineState& st = root->Engine();
  st.device = &device;
  st.canvas = &canvas;
  st.textures = &textures;
  TQSElement* screen = StandardClasses().CreateChild(*root, "TQSScreen");
  auto add = [&](TQSElement& parent, const char* cls, int key, int w, int h) {
    auto* s = static_cast<TQSShape*>(StandardClasses().CreateChild(parent, cls));
    s->SetKey(key);
    s->SetSizeX(w);
    s->SetSizeY(h);
    return s;
  };
  TQSShape* mask = add(*screen, "TQSShape", 1, kSide, kSide);
  mask->SetProperty("Masked", Variant::Integer(1));
  add(*mask, "TQSShape", 2, kSide, kSide);
  auto* eff = static_cast<TQSShapeEff*>(add(*screen, "TQSShapeEff", 3, kSide, kSide));
  eff->SetProperty("Masked", Variant::Integer(1));
  eff->SetProperty("obMask", Variant::Integer(1));
  eff->SetProperty("Filter", Variant::Integer(flGrayscale));
  add(*eff, "TQSShape", 4, kSide / 2, kSide)->SetProperty("hxColor", Variant::Integer(0x3080C0));
  mask->RenderTarget();
  eff->RenderTarget();
  TRenderTarget* own = eff->Target();
  TRenderTarget* result = eff->Result();
  std::vector<uint32_t> a, b;
  own->ReadPixels(a);
  mask->Target()->ReadPixels(b);
  const bool whole = state.range(0) == 0;
  std::vector<uint32_t> one(1);
  const size_t before = g_allocations;
  double total = 0;
  for (auto _ : state) {
    const double t0 = CpuNs(CLOCK_PROCESS_CPUTIME_ID);
    if (whole) {
      eff->RenderTarget();
    } else {
      mask->Target()->ReadPixels(b);
      own->ReadPixels(a);
      result->WritePixels(a);
    }
    device.MakeCurrent();
    // Wait for the driver, so the upload is counted in full.
    result->ReadPixels(0, 0, 1, 1, one);
    total += CpuNs(CLOCK_PROCESS_CPUTIME_ID) - t0;
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["x_memcpy"] = total / iterations / MemcpyNs();
  state.counters["cpu_us"] = total / iterations / 1000;
  state.counters["allocs"] = static_cast<double>(g_allocations - before) / iterations;
  root.reset();
}
BENCHMARK(BM_EffectFrame)->Arg(0)->Arg(1)->ArgName("readback_only")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
