// Saving and loading the example game's progress against the least the
// disk work could be: saving against one write + fsync + rename of the same
// bytes, loading against reading them. Prints both ratios (wall-clock time,
// ours / reference, from alternating rounds) after the table.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "game/element_classes.h"
#include "game/load_description.h"
#include "game/qsdb.h"
#include "model/engine_state.h"
#include "model/interpreter_pool.h"
#include "model/saved_state.h"
#include "platform/game_fs.h"
#include "platform/log.h"
#include "script/natives.h"

namespace {

namespace stdfs = std::filesystem;

struct Played {
  qs::EngineState state;
  qs::InterpreterPool pool{state};
  std::unique_ptr<qs::TQSDB> root;
  stdfs::path data;
};

Played* g_game = nullptr;

// The example game after a round: the game start ran, a best round was
// made, the coin moved and the screens were shown.
void Start(Played& p) {
  const stdfs::path qsf = QS_DEMO_QSF;
  std::optional<std::string> bytes = qs::fs::ReadWholeFile(qsf);
  if (!bytes) {
    std::fprintf(stderr, "no example game at %s\n", qsf.c_str());
    std::exit(1);
  }
  char dir[] = "/tmp/saved_state_bench.XXXXXX";
  if (!mkdtemp(dir)) std::exit(1);
  p.data = dir;
  p.root = std::make_unique<qs::TQSDB>(qs::StandardClasses(), qsf.parent_path());
  p.root->SetDataDirOverride(p.data);
  p.pool.Attach(p.root.get());
  qs::LoadDescription(*p.root, *bytes);
  p.root->Init();
  p.root->SetAttr("BEST", qs::Variant::Integer(12));
  p.root->SetAttr("SCORE", qs::Variant::Integer(12));
  for (qs::TQSElement* screen : p.root->Children()) {
    screen->Show();
    for (qs::TQSElement* e : screen->Children()) e->SetAttr("RX", qs::Variant::Float(e->PosX() + 3.5));
  }
}

void Save(benchmark::State& st) {
  for (auto _ : st) g_game->root->SaveState();
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * stdfs::file_size(g_game->root->StateFilePath())));
}

std::string StateBytes() { return qs::EncodeStateFile(g_game->root->Version(), qs::BuildStatePayload(*g_game->root)); }

// What a save computes before it writes: the payload and the file around it.
void BuildBytes(benchmark::State& st) {
  for (auto _ : st) benchmark::DoNotOptimize(StateBytes());
}

// The same bytes in one write, flushed and renamed into place.
bool WriteOnce(const std::string& bytes) {
  const stdfs::path target = g_game->data / "reference.dat", tmp = g_game->data / "reference.tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
  ::close(fd);
  return ok && std::rename(tmp.c_str(), target.c_str()) == 0;
}

void WriteFsyncRename(benchmark::State& st) {
  const std::string bytes = StateBytes();
  for (auto _ : st) {
    if (!WriteOnce(bytes)) {
      st.SkipWithError("write failed");
      break;
    }
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * bytes.size()));
}

void Load(benchmark::State& st) {
  g_game->root->SaveState();
  for (auto _ : st) g_game->root->LoadState();
}

void ReadBytes(benchmark::State& st) {
  g_game->root->SaveState();
  for (auto _ : st) benchmark::DoNotOptimize(qs::fs::ReadWholeFile(g_game->root->StateFilePath()));
}

// The disk's speed drifts with whatever else runs: ours and the reference
// alternate, round by round, and the medians are compared.
template <typename Ours, typename Reference>
double InterleavedRatio(int rounds, Ours ours, Reference reference) {
  std::vector<double> a, b;
  for (int i = 0; i < rounds; ++i) {
    for (int side = 0; side < 2; ++side) {
      const auto t0 = std::chrono::steady_clock::now();
      if ((side == 0) == (i % 2 == 0)) ours(); else reference();
      const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      ((side == 0) == (i % 2 == 0) ? a : b).push_back(t);
    }
  }
  auto median = [](std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  return median(a) / median(b);
}

}  // namespace

int main(int argc, char** argv) {
  qs::log::SetLevel(qs::log::Level::Error);
  Played game;
  Start(game);
  g_game = &game;
  benchmark::RegisterBenchmark("ours/SaveState", Save)->UseRealTime()->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("ours/build_state_bytes", BuildBytes)->UseRealTime()->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("reference/write_fsync_rename", WriteFsyncRename)
      ->UseRealTime()
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("ours/LoadState", Load)->UseRealTime()->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("reference/read_bytes", ReadBytes)->UseRealTime()->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\nstate file of %ju bytes; medians of alternating rounds:\n",
              static_cast<uintmax_t>(stdfs::file_size(game.root->StateFilePath())));
  const std::string bytes = StateBytes();
  std::printf("save: ours / write+fsync+rename = %.2f (goal <= 1.5)\n",
              InterleavedRatio(400, [] { g_game->root->SaveState(); }, [&] { WriteOnce(bytes); }));
  game.root->SaveState();
  std::printf("load: ours / reading the bytes  = %.2f (goal <= 3)\n",
              InterleavedRatio(4000, [] { g_game->root->LoadState(); },
                               [] { benchmark::DoNotOptimize(qs::fs::ReadWholeFile(g_game->root->StateFilePath())); }));
  benchmark::Shutdown();
  game.pool.Attach(nullptr);
  game.root.reset();
  std::error_code ec;
  stdfs::remove_all(game.data, ec);
  return 0;
}
