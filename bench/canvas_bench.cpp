// Frame cost of the canvas against SDL's own 2D renderer (OpenGL back end)
// drawing the same reference frame on the same offscreen driver:
//   a full-screen opaque background, 300 alpha-blended sprites from 4
//   textures, 50 additive sprites, 20 rotated sprites and 500 glyph-sized
//   quads from a 256-frame glyph image.
// Frame time includes presenting and waiting for the rasteriser. GL draw
// calls are counted by running one and two frames in child processes under
// the driver's call trace and taking the difference, so the figure is what
// reached the driver, for both renderers alike.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "render/draw_effect.h"
#include "render_pair.h"

extern char** environ;

namespace {

// Frame size, used both for the background and for the ranges that sprites are placed in.
constexpr int kW = 1024, kH = 768;

// texture indexes the five-entry texture arrays, frame picks a glyph cell (0 to 255), angle is in
// radians, and kind chooses the draw path in each renderer.
struct Sprite {
  int texture;  // 0..3 sprites, 4 glyphs
  int frame;
  float x, y, w, h, angle;
  uint32_t colour;
  enum Kind { Alpha, Additive, Rotated, Glyph } kind;
};

// The same sprites, in the same order, for both renderers.
std::vector<Sprite> ReferenceSprites() {
  // The fixed seed makes every call, in every process, produce the same list, which is what lets
  // the two scenes and the traced child runs draw identical frames.
  std::mt19937 rng(1234);
  // Yields a whole-number coordinate in [0, range), which keeps each sprite's top-left corner at
  // least one sprite size away from the right and bottom edges.
  auto rx = [&](int range) { return static_cast<float>(rng() % range); };
  std::vector<Sprite> s;
  // Texture index (i / 10) % 4 gives 0 for i 0 to 9, 1 for i 10 to 19, and 0 again from i 40.
  for (int i = 0; i < 300; ++i)  // runs of ten per texture, as layers tend to be
    s.push_back({(i / 10) % 4, 0, rx(kW - 64), rx(kH - 64), 64, 64, 0, 0xFFFFFFFF, Sprite::Alpha});
  for (int i = 0; i < 50; ++i)
    s.push_back({0, 0, rx(kW - 32), rx(kH - 32), 32, 32, 0, 0xC0FFFFFF, Sprite::Additive});
  // Angles run from 0 to 5.7 radians in steps of 0.3, and positions are not reduced by the sprite
  // size, so these sprites may reach past the edges.
  for (int i = 0; i < 20; ++i)
    s.push_back({1, 0, rx(kW), rx(kH), 64, 64, i * 0.3f, 0xFFFFFFFF, Sprite::Rotated});
  // 100 glyphs per row, 9 pixels apart, in five rows 14 pixels apart (y from 100 to 156), each
  // showing a random one of the 256 cells.
  for (int i = 0; i < 500; ++i)
    s.push_back({4, static_cast<int>(rng() % 256), 20 + (i % 100) * 9.0f, 100 + (i / 100) * 14.0f, 8, 12,
                 0, 0xFF40C0FF, Sprite::Glyph});
  return s;
}

// With alpha, opacity falls linearly from 255 at the centre to 0 at a distance of w / 2 and
// beyond; without it, every pixel is opaque. The three colour bytes come from x, y and seed.
std::vector<uint32_t> Pattern(int w, int h, uint32_t seed, bool alpha) {
  std::vector<uint32_t> p(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // For w = 64 at x = 48, y = 32, the distance is 16, so a = 255 * (1 - 16 / 32), truncated to
      // 127.
      const uint32_t a = alpha ? static_cast<uint32_t>(255 * std::max(0.0, 1 - std::hypot(x - w / 2.0, y - h / 2.0) / (w / 2.0))) : 255;
      p[y * w + x] = (a << 24) | ((x * 4 + seed * 50) & 0xFF) | (((y * 4 + seed * 30) & 0xFF) << 8) | ((seed * 60 & 0xFF) << 16);
    }
  return p;
}

// The rotated corners of a sprite about its centre (top-left, top-right,
// bottom-right, bottom-left).
void Corners(const Sprite& s, float out[4][2]) {
  const float cx = s.x + s.w / 2, cy = s.y + s.h / 2, c = std::cos(s.angle), n = std::sin(s.angle);
  const float rel[4][2] = {{-s.w / 2, -s.h / 2}, {s.w / 2, -s.h / 2}, {s.w / 2, s.h / 2}, {-s.w / 2, s.h / 2}};
  for (int i = 0; i < 4; ++i) {
    // At angle 0, c = 1 and n = 0, so the corners are just (x, y), (x + w, y), (x + w, y + h) and
    // (x, y + h).
    out[i][0] = cx + rel[i][0] * c - rel[i][1] * n;
    out[i][1] = cy + rel[i][0] * n + rel[i][1] * c;
  }
}

// --- the canvas -----------------------------------------------------------

struct OurScene : bench::EngineGl {
  // Pointers returned by images->Add. Index 4 is the glyph sheet, matching Sprite::texture.
  qs::TGfxImage* background = nullptr;
  qs::TGfxImage* textures[5] = {};
  std::vector<Sprite> sprites = ReferenceSprites();

  bool Start() {
    if (!EngineGl::Start()) return false;
    auto bg = Pattern(kW, kH, 9, false);
    background = images->Add("bg");
    background->LoadFromBitmap(bg.data(), kW, kH, kW, kH);
    for (int t = 0; t < 4; ++t) {
      auto p = Pattern(64, 64, t, true);
      textures[t] = images->Add("sprite");
      textures[t]->LoadFromBitmap(p.data(), 64, 64, 64, 64);
    }
    auto glyphs = Pattern(16 * 8, 16 * 12, 7, true);
    textures[4] = images->Add("glyphs");
    // The 128 x 192 sheet is split into 8 x 12 frames, which makes 16 columns by 16 rows, or 256
    // cells.
    textures[4]->LoadFromBitmap(glyphs.data(), 128, 192, 8, 12);
    device->onRender = [this] { Draw(); };
    return true;
  }

  void Draw() {
    // Frame 0 of the background, drawn opaque, covers the whole 1024 x 768 frame.
    canvas->Draw(background, 0, 0, 0, 0xFFFFFFFF, qs::kDrawFxOpaque);
    for (const Sprite& s : sprites) {
      switch (s.kind) {
        case Sprite::Alpha:
          canvas->Draw(textures[s.texture], s.x, s.y, 0, s.colour, qs::kDrawFxAlpha);
          break;
        case Sprite::Additive:
          // Half scale turns the 64-pixel texture into the 32-pixel sprite that the SDL side draws
          // for the same entry.
          canvas->DrawScaled(textures[s.texture], s.x, s.y, 0.5f, 0, s.colour, qs::kDrawFxAdd);
          break;
        case Sprite::Rotated:
          // DrawRot is given the sprite's centre rather than its corner, which is the same point
          // Corners rotates about.
          canvas->DrawRot(textures[s.texture], s.x + s.w / 2, s.y + s.h / 2, s.angle, 1, 0, s.colour,
                          qs::kDrawFxAlpha);
          break;
        case Sprite::Glyph:
          canvas->Draw(textures[4], s.x, s.y, s.frame, s.colour, qs::kDrawFxAlpha);
          break;
      }
    }
  }

};

// --- SDL's renderer -------------------------------------------------------

struct SdlScene : bench::SdlRenderer {
  SDL_Texture* background = nullptr;
  SDL_Texture* textures[5] = {};
  std::vector<Sprite> sprites = ReferenceSprites();

  bool Start() {
    if (!SdlRenderer::Start(kW, kH)) return false;
    // Upload comes from bench::SdlRenderer. The background is uploaded without blending, matching
    // the canvas's opaque draw.
    background = Upload(Pattern(kW, kH, 9, false), kW, kH, SDL_BLENDMODE_NONE);
    for (int t = 0; t < 4; ++t) textures[t] = Upload(Pattern(64, 64, t, true), 64, 64, SDL_BLENDMODE_BLEND);
    textures[4] = Upload(Pattern(128, 192, 7, true), 128, 192, SDL_BLENDMODE_BLEND);
    // Only the first and last uploads are checked.
    return background && textures[4];
  }

  // Draws a textured quad as two triangles (0-1-2 and 2-3-0). The colour's lowest byte becomes red
  // and its highest byte alpha.
  void Quad(SDL_Texture* t, const float c[4][2], float u0, float v0, float u1, float v1, uint32_t colour) {
    const SDL_Color col{static_cast<Uint8>(colour), static_cast<Uint8>(colour >> 8),
                        static_cast<Uint8>(colour >> 16), static_cast<Uint8>(colour >> 24)};
    const SDL_Vertex v[4] = {{{c[0][0], c[0][1]}, col, {u0, v0}},
                             {{c[1][0], c[1][1]}, col, {u1, v0}},
                             {{c[2][0], c[2][1]}, col, {u1, v1}},
                             {{c[3][0], c[3][1]}, col, {u0, v1}}};
    static const int idx[6] = {0, 1, 2, 2, 3, 0};
    SDL_RenderGeometry(renderer, t, v, 4, idx, 6);
  }

  void Draw() {
    // Clears before drawing, since the background is drawn as ordinary geometry.
    Clear();
    const float full[4][2] = {{0, 0}, {kW, 0}, {kW, kH}, {0, kH}};
    Quad(background, full, 0, 0, 1, 1, 0xFFFFFFFF);
    float c[4][2];
    for (const Sprite& s : sprites) {
      Sprite q = s;
      if (s.kind == Sprite::Additive) q.w = q.h = 32;
      Corners(q, c);
      switch (s.kind) {
        case Sprite::Additive:
          // Texture 0 is shared with alpha sprites, so its blend mode is restored right after.
          // Leaving it on add would make the next frame's alpha sprites additive.
          SDL_SetTextureBlendMode(textures[s.texture], SDL_BLENDMODE_ADD);
          Quad(textures[s.texture], c, 0, 0, 1, 1, s.colour);
          SDL_SetTextureBlendMode(textures[s.texture], SDL_BLENDMODE_BLEND);
          break;
        case Sprite::Glyph: {
          // Cell 37, for example, is column 5, row 2, so u = 0.3125, v = 0.125 and the quad spans
          // one sixteenth in each direction.
          const float u = (s.frame % 16) / 16.0f, v = (s.frame / 16) / 16.0f;
          Quad(textures[4], c, u, v, u + 1 / 16.0f, v + 1 / 16.0f, s.colour);
          break;
        }
        default:
          // Alpha and rotated sprites use the whole texture, since any rotation is already in the
          // corners.
          Quad(textures[s.texture], c, 0, 0, 1, 1, s.colour);
          break;
      }
    }
  }

  void Frame() {
    Draw();
    Present();
  }
};

// Both scenes live for the whole run; each renderer keeps its own context
// and makes it current when it draws.
OurScene* g_ours = nullptr;
SdlScene* g_sdl = nullptr;

// batches is the number of canvas draw calls per frame, taken as the counter's growth over the run
// divided by the number of iterations.
void BM_Canvas(benchmark::State& state) {
  if (!g_ours) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  const uint64_t before = g_ours->canvas->Stats().drawCalls;
  for (auto _ : state) g_ours->Frame();
  // kIsRate divides the iteration count by the elapsed time, giving frames per second.
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["batches"] = static_cast<double>(g_ours->canvas->Stats().drawCalls - before) / state.iterations();
}

void BM_SdlRenderer(benchmark::State& state) {
  if (!g_sdl) {
    state.SkipWithError("SDL's OpenGL renderer is not available");
    return;
  }
  for (auto _ : state) g_sdl->Frame();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Canvas)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_SdlRenderer)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// a and b are the median frame times in milliseconds for the canvas and SDL scenes. For example, a
// = 4 and b = 6 prints 250 fps, about 167 fps and a ratio of 1.50.
void CompareInterleaved(int pairs) {
  const auto [a, b] = bench::InterleavedMedians(pairs, [] { g_ours->Frame(); }, [] { g_sdl->Frame(); });
  std::printf("\nreference frame, median of %d interleaved frames each: canvas %.2f ms (%.0f fps), "
              "SDL renderer %.2f ms (%.0f fps); SDL time / canvas time = %.2f\n",
              pairs, a, 1000 / a, b, 1000 / b, b / a);
}

// Child mode: draw a number of frames with one renderer and exit.
int RunFrames(const std::string& which, int frames) {
  // The SDL branch starts the video system itself before building its scene; the canvas branch
  // relies on the scene's own Start.
  if (which == "canvas") {
    OurScene s;
    if (!s.Start()) return 1;
    for (int i = 0; i < frames; ++i) s.Frame();
  } else {
    qs::platform::VideoSystem video;
    std::string error;
    if (!video.Start(true, &error)) return 1;
    SdlScene s;
    if (!s.Start()) return 1;
    for (int i = 0; i < frames; ++i) s.Frame();
  }
  return 0;
}

// Driver draw calls in a child run of that many frames; -1 when unknown.
long TracedDrawCalls(const char* self, const std::string& which, int frames) {
  // mkdtemp overwrites the six X characters in place, giving each run a fresh folder.
  char dir[] = "/tmp/qs_canvas_bench_XXXXXX";
  if (!mkdtemp(dir)) return -1;
  const std::string trace = std::string(dir) + "/trace.xml";
  std::vector<std::string> env;
  // The child gets this process's environment plus GALLIUM_TRACE, which names the file the driver
  // writes its call trace to.
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back("GALLIUM_TRACE=" + trace);
  std::vector<char*> envp;
  // envp points into the strings of env, so env must stay alive until posix_spawn has returned.
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  // The same form that main parses in child mode, for example "--frames=canvas:2".
  std::string mode = "--frames=" + which + ":" + std::to_string(frames);
  char* argv[] = {const_cast<char*>(self), mode.data(), nullptr};
  pid_t pid;
  long count = -1;
  // posix_spawn takes self as a path and does no PATH search. The result stays -1 if the spawn
  // fails, the child exits non-zero or no trace file can be read.
  if (posix_spawn(&pid, self, nullptr, nullptr, argv, envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream in(trace);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && in) {
      count = 0;
      std::string line;
      // Counts every draw_vbo occurrence on the line, starting each search one character past the
      // last match.
      while (std::getline(in, line))
        for (size_t p = 0; (p = line.find("method='draw_vbo'", p)) != std::string::npos; ++p) ++count;
    }
  }
  std::remove(trace.c_str());
  rmdir(dir);
  return count;
}

// The difference cancels setup calls that both runs share: for example, 40 calls for one frame and
// 55 for two give 15 per frame.
long DrawCallsPerFrame(const char* self, const std::string& which) {
  const long one = TracedDrawCalls(self, which, 1), two = TracedDrawCalls(self, which, 2);
  return one < 0 || two < 0 ? -1 : two - one;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // A child started by TracedDrawCalls takes this branch and exits without running any benchmark.
  if (argc == 2 && std::strncmp(argv[1], "--frames=", 9) == 0) {
    const std::string arg = argv[1] + 9;
    const auto colon = arg.find(':');
    return RunFrames(arg.substr(0, colon), std::atoi(arg.c_str() + colon + 1));
  }
  benchmark::Initialize(&argc, argv);
  {
    OurScene ours;
    SdlScene sdl;
    if (ours.Start()) g_ours = &ours;
    if (sdl.Start()) g_sdl = &sdl;
    // Drawing one frame of each before timing keeps shader compilation and texture upload out of
    // the measured frames.
    if (g_ours) g_ours->Frame();  // first use compiles shaders and uploads
    if (g_sdl) g_sdl->Frame();
    benchmark::RunSpecifiedBenchmarks();
    // Both scenes are needed, because each pair runs one frame of each.
    if (g_ours && g_sdl) CompareInterleaved(60);
    // Both pointers are cleared before the scenes are destroyed at the closing brace.
    g_ours = nullptr;
    g_sdl = nullptr;
  }
  benchmark::Shutdown();
  // The traced children run only after the in-process scenes are gone; argv[0] must be a path to
  // this binary.
  const long ours = DrawCallsPerFrame(argv[0], "canvas");
  const long sdl = DrawCallsPerFrame(argv[0], "sdl");
  std::printf("driver draw calls per frame (counted in the driver's call trace): canvas %ld, "
              "SDL renderer %ld\n", ours, sdl);
  return 0;
}
