// Loading a game's images through the image cache (file lookup, decoding,
// mask companions, opaque box, upload into textures on the offscreen GL
// driver) against reading the same files and decoding them with the bare
// decoders, in one run; prints the ratio of the medians of interleaved
// repetitions (the machine is shared, so single runs wander). The set: two
// full-screen JPEGs, three PNGs with alpha, and two 8-bit BMP masks with
// their JPEG colour companions.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>
#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "media/decoders.h"
#include "media/image_cache.h"
#include "platform/sdl_video.h"
#include "platform/window.h"
#include "render/device.h"
#include "render/image_textures.h"

namespace {

namespace sfs = std::filesystem;

// Smooth gradients with some detail, like painted game art.
std::vector<uint8_t> Rgba(int w, int h, int seed) {
  // The buffer holds w*h pixels of four bytes each, in RGBA order, row after row. The size is
  // computed in size_t before the multiplication. The casts below wrap each channel to a byte, so
  // with seed 1 the red value at x = 300 is 301 & 0xFF = 45.
  std::vector<uint8_t> p(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* q = &p[(static_cast<size_t>(y) * w + x) * 4];
      q[0] = static_cast<uint8_t>(x + seed);
      q[1] = static_cast<uint8_t>(y * 2 + ((x * y) >> 7));
      q[2] = static_cast<uint8_t>((x ^ y) + seed * 3);
      // A strip w/8 wide at the left and h/8 high at the top is fully transparent. For 512x512
      // that is x < 64 or y < 64. Elsewhere alpha follows (x + y) & 0xFF, which gives the PNGs
      // partial transparency to handle.
      q[3] = static_cast<uint8_t>(x < w / 8 || y < h / 8 ? 0 : (x + y) & 0xFF);
    }
  return p;
}

// Encodes the gradient as an in-memory JPEG at quality 85. With JCS_EXT_RGBA input the encoder
// skips the fourth byte of each pixel, so the alpha strip is lost here.
std::string Jpeg(int w, int h, int seed) {
  const auto px = Rgba(w, h, seed);
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // jpeg_mem_dest allocates and grows the buffer with malloc. After jpeg_finish_compress, size
  // holds the final length, which is why the buffer is freed with std::free once it has been
  // copied.
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = w;
  c.image_height = h;
  c.input_components = 4;
  c.in_color_space = JCS_EXT_RGBA;
  // jpeg_set_defaults derives its settings from in_color_space, so the colour space has to be set
  // before this call.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 85, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    // libjpeg's row type is non-const, but the encoder only reads the row. Each row starts
    // next_scanline * w * 4 bytes into the pixels.
    JSAMPROW row = const_cast<JSAMPROW>(&px[static_cast<size_t>(c.next_scanline) * w * 4]);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::string out(reinterpret_cast<char*>(buffer), size);
  std::free(buffer);
  return out;
}

// The simplified libpng writer is called twice. The first call, with a null buffer, only stores
// the needed size. The second call writes into a string of that size. A row stride of 0 means
// packed rows of w*4 bytes.
std::string Png(int w, int h, int seed) {
  const auto px = Rgba(w, h, seed);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = w;
  image.height = h;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, px.data(), 0, nullptr);
  std::string out(size, '\0');
  png_image_write_to_memory(&image, out.data(), &size, 0, px.data(), 0, nullptr);
  // The second call sets size to the bytes actually written, which can be fewer than the estimate.
  out.resize(size);
  return out;
}

// An 8-bit paletted surface with a 256-entry grey ramp, so each index is its own grey level. The
// value is (x*y)>>6 cut to a byte: at x = 100, y = 50 it is 5000 >> 6 = 78.
std::string MaskBmp(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8);
  SDL_Color grey[256];
  for (int i = 0; i < 256; ++i) grey[i] = {static_cast<Uint8>(i), static_cast<Uint8>(i), static_cast<Uint8>(i), 255};
  SDL_SetPaletteColors(s->format->palette, grey, 0, 256);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) static_cast<uint8_t*>(s->pixels)[y * s->pitch + x] = static_cast<uint8_t>((x * y) >> 6);
  // SDL_RWFromMem wraps a fixed-size buffer. It is sized at one byte per pixel plus 4096 bytes,
  // which covers the BMP headers and the 1024-byte palette.
  std::vector<char> mem(static_cast<size_t>(w) * h + 4096);
  SDL_RWops* rw = SDL_RWFromMem(mem.data(), static_cast<int>(mem.size()));
  SDL_SaveBMP_RW(s, rw, 0);
  // The stream position after saving is the number of bytes written, and it is used to trim the
  // buffer.
  const auto size = SDL_RWtell(rw);
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  return std::string(mem.data(), static_cast<size_t>(size));
}

// Writes nine files into a directory unique to this process and deletes the directory on
// destruction. Seven of them are named to LoadImage. The two door JPEGs appear only in decoded.
struct Files {
  sfs::path dir;
  std::vector<std::string> loaded;   // names given to LoadImage
  std::vector<std::string> decoded;  // every file the pipeline decodes

  Files() {
    dir = sfs::temp_directory_path() / ("qs-image-bench-" + std::to_string(getpid()));
    sfs::create_directories(dir);
    auto put = [&](const std::string& name, const std::string& bytes, bool load) {
      std::ofstream(dir / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      decoded.push_back(name);
      if (load) loaded.push_back(name);
    };
    put("back1.jpg", Jpeg(1024, 768, 1), true);
    put("back2.jpg", Jpeg(1024, 768, 2), true);
    for (int i = 0; i < 3; ++i) put("sprite" + std::to_string(i) + ".png", Png(512, 512, i), true);
    for (int i = 0; i < 2; ++i) {
      // The colour JPEG of each door is decoded by the bare benchmark but never named to
      // LoadImage; only its _a.bmp mask is.
      put("door" + std::to_string(i) + ".jpg", Jpeg(512, 512, 5 + i), false);
      put("door" + std::to_string(i) + "_a.bmp", MaskBmp(512, 512), true);
    }
  }
  ~Files() { sfs::remove_all(dir); }
};

// Brings up video, a hidden window, the device and the texture set, in that order. ok stays false
// if any step fails, and the GL benchmarks then skip. Members are destroyed in reverse order of
// declaration, so the images go before the device and the device before the window.
struct Gl {
  qs::platform::VideoSystem video;
  std::unique_ptr<qs::platform::Window> window;
  std::unique_ptr<qs::TGfxDevice> device;
  std::unique_ptr<qs::TGfxImages> images;
  bool ok = false;
  Gl() {
    std::string error;
    if (!video.Start(true, &error)) return;
    window = qs::platform::Window::Create({.title = "bench", .fullscreen = false, .visible = false}, &error);
    if (!window) return;
    device = std::make_unique<qs::TGfxDevice>(*window);
    images = std::make_unique<qs::TGfxImages>(*device);
    ok = device->Initialize();
  }
};

// Both globals point at objects local to main. They are set before any benchmark runs.
Files* files;
Gl* gl;

// The whole file in one read, as plainly as it can be done.
std::string ReadBytes(const sfs::path& path) {
  // The file is opened at its end, so tellg gives its size. seekg then returns to the start before
  // the single read.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string bytes(static_cast<size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// Each iteration reads and decodes every file in the set, the door colour JPEGs included.
// DoNotOptimize keeps the decoded result from being discarded.
void BM_BareDecoders(benchmark::State& state) {
  for (auto _ : state)
    for (const std::string& name : files->decoded)
      benchmark::DoNotOptimize(qs::DecodeImage(ReadBytes(files->dir / name), name));
}
BENCHMARK(BM_BareDecoders)->Unit(benchmark::kMillisecond);

void BM_LoadImage(benchmark::State& state) {
  if (!gl->ok) {
    state.SkipWithError("no GL on the offscreen driver");
    return;
  }
  qs::TResources res(files->dir, nullptr);
  for (auto _ : state) {
    // A new cache is built for every iteration, so no entry carries over from an earlier one.
    auto cache = std::make_unique<qs::TQSImageCache>(*gl->images, res);
    for (const auto& name : files->loaded)
      if (!cache->LoadImage(name, false)->texture) state.SkipWithError("an image did not load");
    // Uploads can still be queued when LoadImage returns. glFinish waits for them so they are
    // counted.
    glFinish();  // uploads complete before the clock stops
    // Releasing the textures belongs to a later screen switch, not to loading.
    state.PauseTiming();
    // The cache is destroyed with timing paused, which keeps texture release out of the
    // measurement.
    cache.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadImage)->Unit(benchmark::kMillisecond);

// The upload share alone: bitmaps of the loaded images' sizes into
// textures and out again.
void BM_UploadOnly(benchmark::State& state) {
  if (!gl->ok) {
    state.SkipWithError("no GL on the offscreen driver");
    return;
  }
  // Decoding happens once, outside the timed loop, so only texture creation, upload and removal
  // are measured.
  std::vector<qs::TBitmap> bitmaps;
  for (const std::string& name : files->loaded)
    bitmaps.push_back(qs::DecodeImage(ReadBytes(files->dir / name), name));
  for (auto _ : state) {
    std::vector<qs::TGfxImage*> made;
    for (const qs::TBitmap& b : bitmaps) {
      made.push_back(gl->images->Add("x"));
      made.back()->LoadFromBitmap(b.pixels.data(), b.width, b.height, b.width, b.height);
    }
    glFinish();
    // Unlike BM_LoadImage, this loop removes the textures inside the timed region.
    for (qs::TGfxImage* i : made) gl->images->Remove(i);
  }
}
BENCHMARK(BM_UploadOnly)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's median times per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  struct Times {
    double real = 0;
    double cpu = 0;
  };
  // Keyed by function name. A later run of the same name overwrites the earlier value.
  std::map<std::string, Times> median;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      const bool isMedian = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      // With repetitions, only the median aggregate is kept. With a single repetition, the plain
      // iteration run stands in for it. Runs with an error are never stored, so their ratios are
      // not printed.
      const bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
      if (!r.error_occurred && (isMedian || single))
        median[r.run_name.function_name] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Interleaved repetitions unless the command line says otherwise.
  std::vector<char*> args(argv, argv + argc);
  // These are writable arrays because benchmark::Initialize takes char** and may rearrange its
  // arguments.
  char repetitions[] = "--benchmark_repetitions=7";
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  char aggregates[] = "--benchmark_report_aggregates_only=true";
  bool given = false;
  // strstr(...) == argv[i] is true only when the argument begins with --benchmark_repetitions.
  for (int i = 1; i < argc; ++i) given = given || std::strstr(argv[i], "--benchmark_repetitions") == argv[i];
  // The defaults go right after the program name, so any flag given later on the command line is
  // parsed after them.
  if (!given) args.insert(args.begin() + 1, {repetitions, interleave, aggregates});
  int count = static_cast<int>(args.size());
  // Initialize removes the flags it recognises from args and lowers count to match.
  benchmark::Initialize(&count, args.data());
  // The files and the GL context are created after flag parsing. They live until main returns,
  // which covers every benchmark run.
  Files f;
  Gl g;
  files = &f;
  gl = &g;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& t = reporter.median;
  // The ratio is printed only when both medians were recorded. For example, a load of 60 ms
  // against bare decoding of 50 ms gives 1.20, exactly the goal.
  if (t.count("BM_LoadImage") && t.count("BM_BareDecoders")) {
    const auto& load = t.at("BM_LoadImage");
    const auto& bare = t.at("BM_BareDecoders");
    std::printf("LoadImage / bare decoders: %.2f real time, %.2f CPU time (goal: at most 1.20)\n",
                load.real / bare.real, load.cpu / bare.cpu);
    if (t.count("BM_UploadOnly"))
      std::printf("(bare decoders + upload alone) / bare decoders: %.2f real time\n",
                  (bare.real + t.at("BM_UploadOnly").real) / bare.real);
  }
  benchmark::Shutdown();
  return 0;
}
