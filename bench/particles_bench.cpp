// Particle effects at their capacity: 5 000 live particles stepped and
// drawn per frame with the canvas, against SDL's own renderer (OpenGL back
// end) drawing the same 5 000 rotated quads with SDL_RenderGeometry, one
// call per quad, on the same offscreen driver. Frame time includes
// presenting and waiting for the rasteriser. Stepping alone is compared with
// a plain loop doing the same arithmetic over a copy of the particle array.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "elements/particles.h"
#include "render/draw_effect.h"
#include "render_pair.h"
#include "script/random.h"

namespace {

// kDt is one frame at 30 frames a second.
constexpr int kW = 1024, kH = 768, kSprite = 16;
constexpr float kDt = 1.0f / 30;

// White pixels whose alpha falls off linearly from the centre to 0 at radius kSprite/2. Pixel
// (7,7) is 0.5*sqrt(2) from the centre, giving alpha 232. Corner (0,0) lies beyond the radius and
// gets 0.
std::vector<uint32_t> Star() {
  std::vector<uint32_t> p(kSprite * kSprite);
  for (int y = 0; y < kSprite; ++y)
    for (int x = 0; x < kSprite; ++x) {
      // The +0.5 measures distance from pixel centres, which makes the disc symmetric about the
      // middle of the 16x16 grid.
      const double d = std::hypot(x - kSprite / 2.0 + 0.5, y - kSprite / 2.0 + 0.5) / (kSprite / 2.0);
      const auto a = static_cast<uint32_t>(255 * std::max(0.0, 1 - d));
      p[static_cast<size_t>(y) * kSprite + x] = (a << 24) | 0xFFFFFF;
    }
  return p;
}

// A system filled to capacity over the whole screen; the particles live far
// longer than any run, drift slowly and feel every force.
qs::ParticleSystem Filled() {
  qs::EffectParams e;
  e.drawFx = qs::kDrawFxAdd;
  e.rate = 5000;
  e.duration = 1000;
  e.lifeA = 5000;
  e.lifeB = 6000;
  e.spread = 6.283f;
  e.speedMin = 2;
  e.speedMax = 8;
  e.gravityMin = -0.01f;
  e.gravityMax = 0.01f;
  e.radialMin = -0.01f;
  e.radialMax = 0.01f;
  e.tangentialMin = -0.01f;
  e.tangentialMax = 0.01f;
  e.sizeStart = 0.8f;
  e.sizeMiddle = 1.2f;
  e.sizeEnd = 0.5f;
  e.sizeVariation = 0.5f;
  e.spinStart = 0;
  e.spinMiddle = 6;
  e.spinEnd = 12;
  e.colourStart = 0xFF80F8FF;
  e.colourMiddle = 0xFF30C0FF;
  e.colourEnd = 0x002060FF;
  e.middleTime = 0.5f;
  // Reseeding before every build gives each call the same random sequence, so all the benchmarks
  // start from matching particle sets.
  qs::SeedRandom(7);
  qs::ParticleSystem s(e);
  s.EmitterStart();
  // Up to 200 steps of 0.005 s make one second of emission at 5000 per second. Each step moves the
  // emitter to a random point on screen, and the loop stops early once the count reaches capacity.
  for (int i = 0; i < 200 && s.Count() < s.Capacity(); ++i) {
    s.MoveEmitterTo(static_cast<float>(qs::Random(kW)), static_cast<float>(qs::Random(kH)), false);
    s.StepParticles(0.005f);
  }
  s.EmitterStop(false);
  return s;
}

// The same arithmetic as a step, written as the simplest loop over the
// array: no deaths, no middle-of-life switch, no emitter.
void PlainStep(std::vector<qs::Particle>& ps, float ex, float ey, float dt) {
  for (qs::Particle& p : ps) {
    p.age += dt;
    // The force direction points from the emitter position plus the particle's own offset towards
    // the particle.
    float nx = p.x - (ex + p.offsetX), ny = p.y - (ey + p.offsetY);
    const float len = std::sqrt(nx * nx + ny * ny);
    // A particle sitting exactly on that point keeps a zero direction, which avoids dividing by
    // zero.
    if (len > 0) nx /= len, ny /= len;
    // The radial force acts along the direction, the tangential force along its perpendicular
    // (-ny, nx), and gravity along y. All three are scaled by 10*dt.
    p.vx += (nx * p.radial - ny * p.tangential) * 10 * dt;
    p.vy += (ny * p.radial + nx * p.tangential) * 10 * dt + p.gravity * 10 * dt;
    p.x += p.vx * dt;
    p.y += p.vy * dt;
    p.spin += p.spinSpeed * dt;
    p.size += p.sizeSpeed * dt;
    p.frame += p.frameSpeed * dt;
    // Colour channels are clamped to the 0..255 byte range after each change.
    for (int c = 0; c < 4; ++c) p.colour[c] = std::clamp(p.colour[c] + p.colourSpeed[c] * dt, 0.0f, 255.0f);
  }
}

struct OurScene : bench::EngineGl {
  qs::TGfxImage* star = nullptr;
  qs::ParticleSystem system = Filled();

  bool Start() {
    if (!EngineGl::Start()) return false;
    auto p = Star();
    star = images->Add("star");
    star->LoadFromBitmap(p.data(), kSprite, kSprite, kSprite, kSprite);
    // The callback captures this, so the scene must outlive every Render call on its device.
    device->onRender = [this] {
      canvas->SetAntialias(true);
      system.DrawParticles(*canvas, star, 0, 0, 0xFFFFFFFF);
    };
    return true;
  }

  void Frame() {
    system.StepParticles(kDt);
    EngineGl::Frame();
  }
};

struct SdlScene : bench::SdlRenderer {
  SDL_Texture* star = nullptr;
  // The particles are copied once and never stepped, so the SDL side draws the same set in every
  // frame.
  std::vector<qs::Particle> particles = Filled().Live();

  bool Start() {
    if (!SdlRenderer::Start(kW, kH)) return false;
    star = Upload(Star(), kSprite, kSprite, SDL_BLENDMODE_ADD);
    if (!star) return false;
    // Particles are drawn with filtering on, as the canvas draws them.
    SDL_SetTextureScaleMode(star, SDL_ScaleModeLinear);
    return true;
  }

  void Frame() {
    Clear();
    // Each quad is drawn as two triangles over its four corners: 0-1-2 and 2-3-0.
    static const int idx[6] = {0, 1, 2, 2, 3, 0};
    for (const qs::Particle& q : particles) {
      // h is the half side in pixels: a size of 1.2 gives 16*1.2/2 = 9.6.
      const float h = kSprite * q.size / 2, c = std::cos(q.spin), s = std::sin(q.spin);
      const float rel[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
      const SDL_Color col{static_cast<Uint8>(q.colour[0]), static_cast<Uint8>(q.colour[1]),
                          static_cast<Uint8>(q.colour[2]), static_cast<Uint8>(q.colour[3])};
      SDL_Vertex v[4];
      const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      for (int i = 0; i < 4; ++i)
        v[i] = {{q.x + rel[i][0] * c - rel[i][1] * s, q.y + rel[i][0] * s + rel[i][1] * c}, col, {uv[i][0], uv[i][1]}};
      SDL_RenderGeometry(renderer, star, v, 4, idx, 6);
    }
    Present();
  }
};

// These stay null when a scene fails to start, and the benchmarks that need them then skip.
OurScene* g_ours = nullptr;
SdlScene* g_sdl = nullptr;

void BM_ParticlesStepAndDraw(benchmark::State& state) {
  if (!g_ours) return state.SkipWithError("no offscreen GL context");
  for (auto _ : state) g_ours->Frame();
  state.counters["particles"] = g_ours->system.Count();
}

void BM_SdlRenderGeometry(benchmark::State& state) {
  if (!g_sdl) return state.SkipWithError("SDL's OpenGL renderer is not available");
  for (auto _ : state) g_sdl->Frame();
}

void BM_StepParticles(benchmark::State& state) {
  qs::ParticleSystem s = Filled();
  // The system keeps stepping from one iteration to the next, so particles age and drift across
  // the run.
  for (auto _ : state) s.StepParticles(kDt);
  state.counters["particles"] = s.Count();
}

void BM_PlainLoop(benchmark::State& state) {
  std::vector<qs::Particle> ps = Filled().Live();
  for (auto _ : state) {
    // (512, 384) is the screen centre, kW/2 and kH/2, used as a fixed emitter position.
    PlainStep(ps, 512, 384, kDt);
    benchmark::DoNotOptimize(ps.data());
  }
}

// Real time is used because a frame includes waiting for the GPU, which CPU time would miss.
BENCHMARK(BM_ParticlesStepAndDraw)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_SdlRenderGeometry)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_StepParticles)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

using bench::Median;
using bench::Millis;

// Turn about, so load from other processes falls on both alike.
void CompareInterleaved(int pairs) {
  std::vector<double> ours, sdl, step, plain;
  qs::ParticleSystem s = Filled();
  std::vector<qs::Particle> ps = s.Live();
  // Within each pair the engine frame always runs before the SDL frame, and the step always runs
  // before the plain loop.
  for (int i = 0; i < pairs; ++i) {
    if (g_ours && g_sdl) {
      ours.push_back(Millis([] { g_ours->Frame(); }));
      sdl.push_back(Millis([] { g_sdl->Frame(); }));
    }
    step.push_back(Millis([&] { s.StepParticles(kDt); }));
    plain.push_back(Millis([&] {
      PlainStep(ps, 512, 384, kDt);
      benchmark::DoNotOptimize(ps.data());
    }));
  }
  if (!ours.empty()) {
    const double a = Median(ours), b = Median(sdl);
    std::printf("\n5000 particles, median of %d interleaved frames: stepped and drawn %.2f ms, "
                "SDL_RenderGeometry %.2f ms; ours / SDL = %.2f\n",
                pairs, a, b, a / b);
  }
  const double a = Median(step), b = Median(plain);
  std::printf("stepping alone %.3f ms, plain loop %.3f ms; step / plain = %.2f\n", a, b, a / b);
}

}  // namespace

int main(int argc, char** argv) {
  // The driver is set before any SDL initialisation, so both scenes run on the offscreen driver.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  benchmark::Initialize(&argc, argv);
  {
    // The scenes live in an inner block, so they are destroyed before Shutdown. The globals are
    // cleared first, so nothing keeps pointers to them.
    OurScene ours;
    SdlScene sdl;
    if (ours.Start()) g_ours = &ours;
    if (sdl.Start()) g_sdl = &sdl;
    // One untimed frame each is drawn before the benchmarks start.
    if (g_ours) g_ours->Frame();
    if (g_sdl) g_sdl->Frame();
    benchmark::RunSpecifiedBenchmarks();
    // With 60 pairs, each median is element 30 of the sorted times.
    CompareInterleaved(60);
    g_ours = nullptr;
    g_sdl = nullptr;
  }
  benchmark::Shutdown();
  return 0;
}
