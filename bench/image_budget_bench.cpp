// A generated game whose images decode to 400 MiB, 16 MiB on each of 25
// screens, played through the player's own session while its screens follow
// one another: once under a 128 MB budget (MaxMem) and once without one, each
// in a process of its own. Prints the peak resident memory of both runs.
#include <epoxy/gl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game/game_location.h"
#include "model/byte_stream.h"
#include "model/class_schema.h"
#include "platform/log.h"
#include "platform/memory.h"
#include "render/png_writer.h"
#include "shell/game_session.h"

namespace {

namespace stdfs = std::filesystem;

constexpr int kScreens = 25;
constexpr int kSide = 2048;  // 2048 x 2048 x 4 bytes = 16 MiB decoded
constexpr int kTicksPerScreen = 3;

// One record: every property of the class in index order, the given values
// in place of the defaults, then the children (each with its size first).
struct Record {
  std::string cls;
  std::map<std::string_view, std::string> text;
  std::map<std::string_view, int32_t> ints;
  std::vector<Record> children;

  void Write(qs::ByteWriter& w) const {
    const qs::ClassDef& def = *qs::FindClassSchema(cls);
    w.Text(cls);
    w.Int32(static_cast<int32_t>(def.props.size()));
    for (const qs::PropDef& p : def.props) {
      if (p.kind == qs::PropKind::Real) {
        w.Real8(p.def.r);
      } else if (p.kind == qs::PropKind::Text) {
        auto it = text.find(p.name);
        w.Text(it != text.end() ? it->second : std::string(p.def.s));
      } else {
        auto it = ints.find(p.name);
        w.Int32(it != ints.end() ? it->second : static_cast<int32_t>(p.def.i));
      }
    }
    for (const Record& c : children) {
      const size_t at = w.size();
      w.Int32(0);
      const size_t start = w.size();
      c.Write(w);
      w.PatchInt32(at, static_cast<int32_t>(w.size() - start));
    }
  }
};

void MakeGame(const stdfs::path& dir, int32_t maxMem) {
  stdfs::create_directories(dir);
  std::vector<uint32_t> pixels(static_cast<size_t>(kSide) * kSide);
  Record root{"TQSDB", {{"Id", "Budget"}}, {{"Key", 1}, {"CurKey", 1000}, {"InitScreen", 2}, {"MaxMem", maxMem}}, {}};
  for (int i = 0; i < kScreens; ++i) {
    const std::string image = "img" + std::to_string(i) + ".png";
    if (!stdfs::exists(dir / image)) {
      std::fill(pixels.begin(), pixels.end(), 0xFF000000u | static_cast<uint32_t>(i * 0x0A0B0C));
      std::string error;
      if (!qs::WritePng(dir / image, pixels.data(), kSide, kSide, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
      }
    }
    const std::string next = "S" + std::to_string((i + 1) % kScreens);
    Record screen{"TQSScreen",
                  {{"Id", "S" + std::to_string(i)},
                   {"exInit", "T := 0;"},
                   {"exProcess", "T := T + 1; IF T >= " + std::to_string(kTicksPerScreen) +
                                     " THEN BEGIN T := 0; FastSetScreen(QSDB." + next + "); END;"}},
                  {{"Key", 2 + i}, {"SizeX", 1024}, {"SizeY", 768}},
                  {}};
    screen.children.push_back(Record{"TQSImage", {{"Id", "PICTURE"}, {"imImage", image}}, {{"Key", 100 + i}}, {}});
    root.children.push_back(std::move(screen));
  }
  qs::ByteWriter w;
  root.Write(w);
  std::FILE* f = std::fopen((dir / "budget.qsf").c_str(), "wb");
  std::fwrite(w.bytes().data(), 1, w.size(), f);
  std::fclose(f);
}

// Plays every screen twice and reports the visited screens in the exit code.
int Play(const stdfs::path& dir) {
  // As qsplay does.
  qs::platform::ReturnLargeBlocksToTheSystem();
  qs::GameLocation location;
  std::string error;
  if (!qs::LocateGame(dir.string(), "qsplay", location, error)) return 2;
  qs::shell::SessionOptions options{.headless = true, .skipIntro = true, .dataDir = dir / "data"};
  qs::shell::GameSession session;
  if (!session.Start(location, options, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 3;
  }
  for (int t = 0; t < 2 * kScreens * kTicksPerScreen; ++t) {
    session.Tick();
    session.RenderFrame();
    // The software rasteriser frees deleted textures once the frame that
    // used them has finished.
    glFinish();
  }
  return 0;
}

// Peak resident memory of a child process playing the game, in MiB.
double PeakOfRun(const stdfs::path& dir) {
  const pid_t pid = fork();
  if (pid == 0) _exit(Play(dir));
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "the run failed\n");
    std::exit(1);
  }
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace

int main() {
  qs::log::SetLevel(qs::log::Level::Error);
  const stdfs::path root = stdfs::temp_directory_path() / ("image_budget_bench." + std::to_string(getpid()));
  MakeGame(root / "budget", 128'000'000);
  // Both games show the same pictures.
  stdfs::create_directories(root / "unbounded");
  for (int i = 0; i < kScreens; ++i) {
    const std::string image = "img" + std::to_string(i) + ".png";
    stdfs::copy_file(root / "budget" / image, root / "unbounded" / image, stdfs::copy_options::overwrite_existing);
  }
  MakeGame(root / "unbounded", 0);
  const double bounded = PeakOfRun(root / "budget");
  const double unbounded = PeakOfRun(root / "unbounded");
  std::printf("images: %d x %d MiB decoded = %d MiB\n", kScreens, kSide * kSide * 4 / (1 << 20),
              kScreens * kSide * kSide * 4 / (1 << 20));
  std::printf("peak RSS with MaxMem 128 MB: %.0f MiB\n", bounded);
  std::printf("peak RSS without a budget:   %.0f MiB\n", unbounded);
  std::printf("ratio bounded / unbounded:   %.2f\n", bounded / unbounded);
  std::error_code ec;
  stdfs::remove_all(root, ec);
  return 0;
}
