// Text frames: 40 text elements of 50 bitmap-font glyphs each (2 000
// glyphs) drawn by the engine, against SDL's own renderer drawing the same
// 2 000 textured quads from the same glyph grid with SDL_RenderGeometry, on
// the same offscreen driver; frame time includes presenting and waiting for
// the rasteriser. Steady frames must lay nothing out (the "layouts" counter).
// Also the time to lay out 20 KB of text with word wrapping.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "elements/text.h"
#include "game/element_classes.h"
#include "game/qsdb.h"
#include "model/class_registry.h"
#include "model/engine_state.h"
#include "platform/game_fs.h"
#include "render/font_archive_writer.h"
#include "render_pair.h"

namespace {

// These are the output size passed to SdlRenderer::Start.
constexpr int kW = 1024, kH = 768;
constexpr int kTexts = 40, kGlyphsPerText = 50;
// The 224 frames start at character 32, so codes 32 to 255 each have a glyph. Each frame is 8
// pixels wide but advances 7, so neighbouring quads overlap by a pixel.
constexpr int kPattern = 8, kHeight = 12, kAdvance = 7, kFrames = 224;

// Glyph frames with a soft round dot in each, differing per glyph.
qs::FontRecord BenchFont() {
  // The frames are stacked vertically in one image, each kPattern x kHeight. The pixel (x, y) of
  // frame i sits at (i * kHeight + y) * kPattern + x.
  qs::FontRecord f;
  f.firstChar = 32;
  f.glyphs.assign(kFrames, qs::FontGlyph{kAdvance, kHeight});
  f.image = {kPattern, kHeight, kPattern, kHeight, kFrames, {}};
  f.image.pixels.resize(static_cast<size_t>(kPattern) * kHeight * kFrames);
  // A pixel whose x + y + i is a multiple of 3 gets the second value. Because the glyph index i is
  // in the sum, the pattern shifts from glyph to glyph.
  for (int i = 0; i < kFrames; ++i)
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kPattern; ++x)
        f.image.pixels[(static_cast<size_t>(i) * kHeight + y) * kPattern + x] =
            ((x + y + i) % 3 ? 0xFFFFFFFFu : 0x00FFFFFFu);
  return f;
}

std::string Line(int seed) {
  std::string s;
  // Codes run from 'A' to 'A' + 57, all inside the font's range. For seed 0 and i = 1 this gives
  // 'A' + 3, which is 'D'. Different seeds shift the sequence.
  for (int i = 0; i < kGlyphsPerText; ++i) s += static_cast<char>('A' + (seed * 7 + i * 3) % 58);
  return s;
}

struct EngineText : bench::EngineGl {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "qs_text_bench";
  std::unique_ptr<qs::TQSDB> root;
  qs::TQSElement* screen = nullptr;
  std::vector<qs::TQSText*> texts;

  // The font archive must be written before the TQSDB is created on the same directory, and that
  // directory holds the file that FileFonts names. Device and canvas come from EngineGl::Start, so
  // that call must succeed first.
  bool Start() {
    if (!EngineGl::Start()) return false;
    std::filesystem::create_directories(dir);
    qs::FontArchiveWriter w;
    w.AddFont("Main", BenchFont(), 10);
    qs::fs::WriteFileAtomic(dir / "bench.fnt", w.Bytes());
    root = std::make_unique<qs::TQSDB>(qs::StandardClasses(), dir);
    root->SetProperty("FileFonts", qs::Variant::String("bench.fnt"));
    root->Engine().device = device.get();
    root->Engine().canvas = canvas.get();
    screen = qs::StandardClasses().CreateChild(*root, "TQSScreen");
    for (int i = 0; i < kTexts; ++i) {
      auto* t = static_cast<qs::TQSText*>(qs::StandardClasses().CreateChild(*screen, "TQSText"));
      t->SetProperty("Font", qs::Variant::String("Main"));
      t->SetProperty("hxTrans2", qs::Variant::Integer(255));
      t->SetProperty("hxColor2", qs::Variant::Integer(0x40C0FF));
      t->SetSizeX(400);
      // The layout is two columns 500 px apart with 20 rows 36 px apart. The last text (i = 39)
      // lands at x 520, y 704, inside the 768-pixel height.
      t->SetX(20 + (i % 2) * 500);
      t->SetY(20 + (i / 2) * 36);
      t->SetProperty("Text", qs::Variant::String(Line(i)));
      texts.push_back(t);
    }
    // Each Frame renders the screen through this callback.
    device->onRender = [this] { screen->Render(0, 0xFFFFFFFF, 0, 0); };
    return true;
  }
  // The database is released before its directory is removed, so the font file is no longer in use
  // when it is deleted.
  ~EngineText() {
    root.reset();
    std::filesystem::remove_all(dir);
  }
  // This is a running total. The benchmarks take differences of it around the timed loop.
  uint64_t Layouts() const {
    uint64_t n = 0;
    for (const qs::TQSText* t : texts) n += t->LayoutRuns();
    return n;
  }
};

struct SdlText : bench::SdlRenderer {
  SDL_Texture* glyphs = nullptr;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;

  bool Start() {
    if (!SdlRenderer::Start(kW, kH)) return false;
    // The same frames in a 16-column grid.
    const qs::FontRecord f = BenchFont();
    // The grid is 128 x 168 pixels: 16 columns and 224 / 16 = 14 rows of 8 x 12 cells. Frame 17
    // goes to column 1, row 1, with its origin at (8, 12).
    const int tw = 16 * kPattern, th = (kFrames / 16) * kHeight;
    std::vector<uint32_t> px(static_cast<size_t>(tw) * th);
    for (int i = 0; i < kFrames; ++i)
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kPattern; ++x)
          px[static_cast<size_t>((i / 16) * kHeight + y) * tw + (i % 16) * kPattern + x] =
              f.image.pixels[(static_cast<size_t>(i) * kHeight + y) * kPattern + x];
    glyphs = Upload(px, tw, th, SDL_BLENDMODE_BLEND);
    if (!glyphs) return false;
    // One call per text, as each text element is drawn on its own.
    for (int t = 0; t < kTexts; ++t) {
      const std::string s = Line(t);
      float pen = 20.0f + (t % 2) * 500;
      const float y = 20.0f + (t / 2) * 36;
      for (char c : s) {
        // Subtracting 32 matches the font's firstChar. For example, 'A' (65) gives frame 33:
        // column 1, row 2, u0 = 8/128, v0 = 24/168.
        const int k = static_cast<unsigned char>(c) - 32;
        const float u0 = (k % 16) * kPattern / float(tw), v0 = (k / 16) * kHeight / float(th);
        const float u1 = u0 + kPattern / float(tw), v1 = v0 + kHeight / float(th);
        const SDL_Color top{255, 255, 255, 255}, bottom{255, 192, 64, 255};
        const int base = static_cast<int>(vertices.size());
        vertices.push_back({{pen, y}, top, {u0, v0}});
        vertices.push_back({{pen + kPattern, y}, top, {u1, v0}});
        vertices.push_back({{pen + kPattern, y + kHeight}, bottom, {u1, v1}});
        vertices.push_back({{pen, y + kHeight}, bottom, {u0, v1}});
        // Each glyph is two triangles over its four vertices.
        for (int i : {0, 1, 2, 2, 3, 0}) indices.push_back(base + i);
        pen += kAdvance;
      }
    }
    return true;
  }

  // Each text is 200 vertices and 300 indices. Each draw call receives only its own vertex slice,
  // so the indices are rebased: for t = 1, indices 200..399 become 0..199. Copying them is part of
  // the timed frame.
  void Frame() {
    Clear();
    const int per = kGlyphsPerText * 4, perIdx = kGlyphsPerText * 6;
    for (int t = 0; t < kTexts; ++t) {
      std::vector<int> idx(indices.begin() + t * perIdx, indices.begin() + (t + 1) * perIdx);
      for (int& i : idx) i -= t * per;
      SDL_RenderGeometry(renderer, glyphs, vertices.data() + t * per, per, idx.data(), perIdx);
    }
    Present();
  }
};

EngineText* g_ours = nullptr;
SdlText* g_sdl = nullptr;

void BM_TextElements(benchmark::State& state) {
  if (!g_ours) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  // Counters are read before the loop, so both figures are per-frame averages over the timed
  // iterations only.
  const uint64_t before = g_ours->Layouts(), calls = g_ours->canvas->Stats().drawCalls;
  for (auto _ : state) g_ours->Frame();
  state.counters["layouts"] = static_cast<double>(g_ours->Layouts() - before) / state.iterations();
  state.counters["batches"] = static_cast<double>(g_ours->canvas->Stats().drawCalls - calls) / state.iterations();
}

void BM_SdlRenderGeometry(benchmark::State& state) {
  if (!g_sdl) {
    state.SkipWithError("SDL's OpenGL renderer is not available");
    return;
  }
  for (auto _ : state) g_sdl->Frame();
}

// 20 KB of words laid out in a 400-pixel box.
void BM_Layout20KB(benchmark::State& state) {
  if (!g_ours) {
    state.SkipWithError("no fonts");
    return;
  }
  // A fixed seed gives the same 20 KB every run. Words are 2 to 10 letters long.
  std::mt19937 rng(7);
  std::string text;
  while (text.size() < 20 * 1024) {
    const int len = 2 + static_cast<int>(rng() % 9);
    for (int i = 0; i < len; ++i) text += static_cast<char>('a' + rng() % 26);
    // About one separator in 12 is the two characters backslash and n, not a newline character.
    text += rng() % 12 ? " " : "\\n";
  }
  qs::TQSText* t = g_ours->texts[0];
  t->SetProperty("EnEnter", qs::Variant::Integer(1));
  t->SetProperty("AutoEnter", qs::Variant::Integer(1));
  // Setting Text each iteration forces a new layout. LineCount is kept as a live result so the
  // work is not optimised away.
  for (auto _ : state) {
    t->SetProperty("Text", qs::Variant::String(text));
    benchmark::DoNotOptimize(t->LineCount());
  }
  state.counters["lines"] = t->LineCount();
  // The first text gets back its short line, so the frame benchmarks and the comparison draw the
  // same content again.
  t->SetProperty("EnEnter", qs::Variant::Integer(0));
  t->SetProperty("Text", qs::Variant::String(Line(0)));
}

// Real time is used because a frame includes presenting and waiting for the rasteriser, which CPU
// time of this thread would miss.
BENCHMARK(BM_TextElements)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_SdlRenderGeometry)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Layout20KB)->Unit(benchmark::kMillisecond);

void CompareInterleaved(int pairs) {
  // Frames of the two renderers alternate, so slow drift in the machine affects both medians
  // alike. The results are printed as milliseconds.
  const auto [a, b] = bench::InterleavedMedians(pairs, [] { g_ours->Frame(); }, [] { g_sdl->Frame(); });
  std::printf("\n2 000 glyphs in 40 texts, median of %d interleaved frames each: text elements %.2f ms, "
              "SDL_RenderGeometry %.2f ms; text time / SDL time = %.2f\n",
              pairs, a, b, a / b);
}

}  // namespace

int main(int argc, char** argv) {
  // This must be set before either Start initialises SDL, so both sides use the offscreen driver.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  benchmark::Initialize(&argc, argv);
  {
    EngineText ours;
    SdlText sdl;
    // If a Start fails, its pointer stays null and its benchmarks skip with an error.
    if (ours.Start()) g_ours = &ours;
    if (sdl.Start()) g_sdl = &sdl;
    if (g_ours) g_ours->Frame();  // first use compiles shaders and uploads the font
    if (g_sdl) g_sdl->Frame();
    benchmark::RunSpecifiedBenchmarks();
    if (g_ours && g_sdl) CompareInterleaved(100);
    // Both objects die at the end of this block, so the globals are cleared first.
    g_ours = nullptr;
    g_sdl = nullptr;
  }
  benchmark::Shutdown();
  return 0;
}
