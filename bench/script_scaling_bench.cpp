// Costs that should follow the work done, not the size of the game, each
// measured at 10, 1 000 and 10 000:
// - a procedure call with that many variables in the caller's scope;
// - an attribute read (a special name, so the children's Ids are passed
//   over) on a screen with that many children.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "game/element_classes.h"
#include "game/qsdb.h"
#include "model/class_registry.h"
#include "model/engine_state.h"
#include "model/interpreter_pool.h"
#include "platform/log.h"
#include "script/interpreter.h"
#include "script/natives.h"

namespace {

// One call of a two-argument function per run; the variables in scope are
// set up once and stay.
void ProcedureCall(benchmark::State& state) {
  qs::TQSInterpreter in;
  qs::RegisterGeneralNatives(in);
  const auto scope = static_cast<int>(state.range(0));
  for (int i = 0; i < scope; ++i)
    in.Vars().Append(qs::TVarItem{"V" + std::to_string(i), qs::Variant::Integer(i)});
  const char* script = "FUNCTION ADD(A, B); RESULT := A + B; S := ADD(V0, 2)";
  if (!in.ExecuteText(script)) state.SkipWithError(in.ErrorMessage().c_str());
  for (auto _ : state) in.ExecuteText(script);
  if (in.ErrorCode() != 0) state.SkipWithError(in.ErrorMessage().c_str());
}

// One read of ABSX by the screen's own script.
void AttributeRead(benchmark::State& state) {
  qs::EngineState engine;
  qs::InterpreterPool pool(engine);
  auto root = std::make_unique<qs::TQSDB>(qs::StandardClasses());
  pool.Attach(root.get());
  qs::TQSElement* screen = qs::StandardClasses().CreateChild(*root, "TQSScreen");
  screen->SetId("SCREEN");
  const auto children = static_cast<int>(state.range(0));
  for (int i = 1; i <= children; ++i)
    qs::StandardClasses().CreateChild(*screen, "TQSImage")->SetId("E" + std::to_string(i));
  std::string body = pool.Prepare("N := ABSX");
  qs::TVarList out;
  for (auto _ : state) pool.Run(*screen, body, "", &out);
  if (pool.Current().ErrorCode() != 0) state.SkipWithError(pool.Current().ErrorMessage().c_str());
  if (!out.Find("N")) state.SkipWithError("the script did not run");
  pool.Attach(nullptr);
}

}  // namespace

BENCHMARK(ProcedureCall)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(AttributeRead)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  qs::log::SetLevel(qs::log::Level::Error);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
