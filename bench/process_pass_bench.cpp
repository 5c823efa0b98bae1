// One Process pass over a screen of 1 000 elements, each with a
// five-statement exProcess that reads and writes its own attributes and its
// parent's, against the same work in Lua 5.4 (elements as tables, the script
// as a function of the element). Prints the ratio after the table.
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdio>
#include <memory>

#include "game/element_classes.h"
#include "game/qsdb.h"
#include "model/class_registry.h"
#include "model/engine_state.h"
#include "model/interpreter_pool.h"
#include "platform/log.h"

namespace {

constexpr int kElements = 1000;

// Each element changes its own X and Y. It resets X after 500, writes its id into the parent's
// TAG, and computes N from ABSX and the parent's X.
constexpr const char* kScript =
    "X := X + 1; Y := .SIZEY - Y; IF X > 500 THEN X := 0; .TAG := ID; N := ABSX + .X";

constexpr const char* kLua = R"(
local function process(self)
  self.x = self.x + 1
  self.y = self.parent.sizey - self.y
  if self.x > 500 then self.x = 0 end
  self.parent.tag = self.id
  local n = (self.parent.x + self.x) + self.parent.x
end
local screen = {x = 10, y = 0, sizey = 768, tag = "", id = "SCREEN", children = {}}
for i = 1, 1000 do
  screen.children[i] = {x = i % 300, y = i % 200, id = "E" .. i, parent = screen, process = process}
end
function pass()
  for _, e in ipairs(screen.children) do e.process(e) end
end
)";

// Set by the reporter to the CPU time of each side, for the ratio printed by main.
double g_ours = 0, g_lua = 0;

void Ours(benchmark::State& state) {
  qs::EngineState engine;
  qs::InterpreterPool pool(engine);
  auto root = std::make_unique<qs::TQSDB>(qs::StandardClasses());
  pool.Attach(root.get());
  qs::TQSElement* screen = qs::StandardClasses().CreateChild(*root, "TQSScreen");
  screen->SetId("SCREEN");
  // SizeY 768 and X 10 match the sizey and x fields of the screen table in the Lua script.
  screen->SetProperty("SizeY", qs::Variant::Integer(768));
  screen->SetX(10);
  for (int i = 1; i <= kElements; ++i) {
    qs::TQSElement* e = qs::StandardClasses().CreateChild(*screen, "TQSImage");
    e->SetId("E" + std::to_string(i));
    e->SetPos(i % 300, i % 200);
    e->SetProperty("exProcess", qs::Variant::String(kScript));
  }
  // Only the Process pass is timed. Building the 1000 elements happens before the loop.
  for (auto _ : state) screen->Process();
  // Errors are checked once, after all iterations. Either interpreter failing marks the benchmark
  // skipped with the message from interpreter 1.
  if (pool.Current().ErrorCode() != 0 || pool.At(1).ErrorCode() != 0)
    state.SkipWithError(pool.At(1).ErrorMessage().c_str());
  // The pool is detached before root, which is declared after it, is destroyed at return.
  pool.Attach(nullptr);
}

void Lua(benchmark::State& state) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  if (luaL_dostring(L, kLua) != LUA_OK) state.SkipWithError(lua_tostring(L, -1));
  for (auto _ : state) {
    // pass is fetched anew each iteration because lua_pcall pops the function it calls.
    lua_getglobal(L, "pass");
    if (lua_pcall(L, 0, 0, 0) != LUA_OK) state.SkipWithError(lua_tostring(L, -1));
  }
  lua_close(L);
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      std::string name = r.benchmark_name();
      // rfind(prefix, 0) == 0 tests whether the name starts with the prefix. With several runs,
      // the last one reported wins.
      if (name.rfind("ours", 0) == 0) g_ours = r.GetAdjustedCPUTime();
      if (name.rfind("lua", 0) == 0) g_lua = r.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  qs::log::SetLevel(qs::log::Level::Error);
  benchmark::RegisterBenchmark("ours/process_pass_1000", Ours)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("lua/process_pass_1000", Lua)->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The ratio is printed only when the Lua side ran and reported a time, which also avoids
  // dividing by zero.
  if (g_lua > 0) std::printf("\nprocess pass ours/lua: %.2f\n", g_ours / g_lua);
  benchmark::Shutdown();
  return 0;
}
