// Loading a generated description of 100 000 elements of mixed classes, with
// scripts as plain text: elements per second and the peak memory of the
// process afterwards.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

#include "game/load_description.h"
#include "model/byte_stream.h"
#include "model/class_schema.h"

namespace {

// One record with every property written (defaults, plus key, name and a
// script where the class has exInit), then its children.
void WriteRecord(qs::ByteWriter& w, std::string_view cls, int32_t& key, int children,
                 std::string_view childClass, int grandChildren, std::string_view grandClass) {
  size_t sizeAt = w.size();
  w.Int32(0);
  size_t start = w.size();
  const qs::ClassDef& def = *qs::FindClassSchema(cls);
  w.Text(cls);
  w.Int32(static_cast<int32_t>(def.props.size()));
  int32_t myKey = ++key;
  for (const qs::PropDef& p : def.props) {
    switch (p.kind) {
      case qs::PropKind::Real: w.Real8(p.def.r); break;
      case qs::PropKind::Text:
        if (p.id == qs::PropId::Id)
          w.Text("ELEMENT" + std::to_string(myKey));
        else if (p.id == qs::PropId::exInit)
          w.Text("X := X + 1; IF X > 10 THEN SetScreen(\"MENU\");");
        else
          w.Text(p.def.s);
        break;
      default: w.Int32(p.id == qs::PropId::Key ? myKey : static_cast<int32_t>(p.def.i)); break;
    }
  }
  for (int i = 0; i < children; ++i) WriteRecord(w, childClass, key, grandChildren, grandClass, 0, "");
  w.PatchInt32(sizeAt, static_cast<int32_t>(w.size() - start));
}

std::string Generate(int elements) {
  qs::ByteWriter w;
  int32_t key = 0;
  w.Text("TQSDB");
  w.Int32(0);
  // Each screen holds 10 images with 4 texts each, 23 shapes, one animation
  // with 8 keys of 2 images and an effect: 100 elements with the screen.
  const int perScreen = 100;
  for (int s = 0; s < elements / perScreen; ++s) {
    size_t sizeAt = w.size();
    w.Int32(0);
    size_t start = w.size();
    w.Text("TQSScreen");
    w.Int32(1);
    w.Int32(++key);
    for (int i = 0; i < 10; ++i) WriteRecord(w, "TQSImage", key, 4, "TQSText", 0, "");
    for (int i = 0; i < 23; ++i) WriteRecord(w, "TQSShape", key, 0, "", 0, "");
    WriteRecord(w, "TQSAnim", key, 8, "TQSAnKey", 2, "TQSImage");
    size_t effAt = w.size();  // an effect record with no values
    w.Int32(0);
    size_t effStart = w.size();
    w.Text("TQSEffect");
    w.Int32(0);
    w.PatchInt32(effAt, static_cast<int32_t>(w.size() - effStart));
    w.PatchInt32(sizeAt, static_cast<int32_t>(w.size() - start));
  }
  return w.Take();
}

int Count(const qs::TQSElement& e) {
  int n = 1;
  for (const qs::TQSElement* c : e.Children()) n += Count(*c);
  return n;
}

void BM_LoadDescription(benchmark::State& state) {
  std::string bytes = Generate(static_cast<int>(state.range(0)));
  int elements = 0;
  for (auto _ : state) {
    auto root = qs::LoadDescription(bytes);
    elements = Count(*root);
    benchmark::DoNotOptimize(root.get());
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["elements"] = elements;
  state.counters["elements/s"] = benchmark::Counter(static_cast<double>(elements) * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
  state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_LoadDescription)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
