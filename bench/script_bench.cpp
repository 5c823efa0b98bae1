// The interpreter against Lua 5.4 on the same small programs. Script
// variables are looked up by name at run time, so the Lua versions use
// globals, the equivalent there. Prints each ratio (our time / Lua's time)
// and their geometric mean after the benchmark table.
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/log.h"
#include "script/interpreter.h"
#include "script/natives.h"

namespace {

// One benchmark pair: the name keys both result maps and both registered benchmarks; the script
// text and the Lua chunk compute the same thing.
struct Program {
  const char* name;
  const char* script;
  const char* lua;
};

// Each name must be unique, since the ratio table looks results up by name alone.
const Program kPrograms[] = {
    {"int_loop", "I := 0; S := 0; FOR I := 1 TO 10000 DO S := S + I * 2 - 1",
     "s = 0 for i = 1, 10000 do s = s + i * 2 - 1 end"},
    {"float_math", "I := 0; X := 0.5; FOR I := 1 TO 10000 DO X := X + SQRT(I) * 0.5 / 3.0",
     "x = 0.5 for i = 1, 10000 do x = x + math.sqrt(i) * 0.5 / 3.0 end"},
    {"string_build", "I := 0; S := ''; FOR I := 1 TO 3000 DO S := S + 'ab'",
     "s = '' for i = 1, 3000 do s = s .. 'ab' end"},
    {"procedure_calls",
     "FUNCTION ADD(A, B); RESULT := A + B; FUNCTION TWICE(A); RESULT := ADD(A, A); "
     "I := 0; S := 0; FOR I := 1 TO 2000 DO S := S + TWICE(I)",
     "function add(a, b) return a + b end function twice(a) return add(a, a) end "
     "s = 0 for i = 1, 2000 do s = s + twice(i) end"},
    {"array_names", "I := 0; S := 0; FOR I := 1 TO 500 DO A[I] := I * 2; FOR I := 1 TO 500 DO S := S + A[I]",
     "a = {} s = 0 for i = 1, 500 do a[i] = i * 2 end for i = 1, 500 do s = s + a[i] end"},
    {"case_dispatch",
     "I := 0; S := 0; FOR I := 1 TO 5000 DO CASE MOD(I, 4) OF 0: S := S + 1; 1: S := S + 2; 2 .. 3: S := S + 3; "
     "END",
     "s = 0 for i = 1, 5000 do local k = i % 4 if k == 0 then s = s + 1 elseif k == 1 then s = s + 2 "
     "elseif k >= 2 and k <= 3 then s = s + 3 end end"},
};

// Filled by RatioReporter with the prefix stripped from each benchmark's name, then read by main
// once every benchmark has run.
std::map<std::string, double> g_ours, g_lua;  // nanoseconds per run

// The interpreter is built once per benchmark. Each timed run clears the variable list first, so
// every run starts from the same empty state as the first one.
void RunOurs(benchmark::State& state, const Program& p) {
  qs::TQSInterpreter in;
  qs::RegisterGeneralNatives(in);
  // This untimed first run catches a failing script, and its message becomes the skip reason.
  if (!in.ExecuteText(p.script)) state.SkipWithError(in.ErrorMessage().c_str());
  for (auto _ : state) {
    in.Vars().Clear();
    in.ExecuteText(p.script);
  }
}

// Only execution is timed: the chunk is compiled once, and luaL_ref pops it into the registry.
// Each iteration pushes the compiled function again, and lua_pcall consumes it.
void RunLua(benchmark::State& state, const Program& p) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  if (luaL_loadstring(L, p.lua) != LUA_OK) state.SkipWithError(lua_tostring(L, -1));
  int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  for (auto _ : state) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    if (lua_pcall(L, 0, 0, 0) != LUA_OK) state.SkipWithError(lua_tostring(L, -1));
  }
  lua_close(L);
}

// Collects the mean real time per iteration of each run for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // A name starting with "ours/" or "lua/" is stored under the rest of the name: "ours/int_loop"
  // becomes "int_loop". The runs are then passed on, so the console table still prints.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      std::string name = r.benchmark_name();
      // This value is in the benchmark's own unit, microseconds here. Both sides use the same
      // unit, so the ratio is unaffected.
      double ns = r.GetAdjustedCPUTime();
      if (name.rfind("ours/", 0) == 0) g_ours[name.substr(5)] = ns;
      if (name.rfind("lua/", 0) == 0) g_lua[name.substr(4)] = ns;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  qs::log::SetLevel(qs::log::Level::Error);
  for (const Program& p : kPrograms) {
    benchmark::RegisterBenchmark((std::string("ours/") + p.name).c_str(), RunOurs, p)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("lua/") + p.name).c_str(), RunLua, p)->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double logSum = 0;
  int n = 0;
  std::printf("\n%-18s %10s\n", "program", "ours/lua");
  for (const Program& p : kPrograms) {
    // A program is skipped if either side has no result (filtered out or errored), or if Lua's
    // time is not positive, which would break the division and the log.
    if (!g_ours.count(p.name) || !g_lua.count(p.name) || g_lua[p.name] <= 0) continue;
    double ratio = g_ours[p.name] / g_lua[p.name];
    std::printf("%-18s %10.2f\n", p.name, ratio);
    // The mean of the logs gives the geometric mean: ratios 2 and 8 give logs 0.693 and 2.079,
    // whose mean 1.386 becomes 4 after exp.
    logSum += std::log(ratio);
    ++n;
  }
  // With no complete pair, n stays 0 and no mean is printed.
  if (n) std::printf("%-18s %10.2f\n", "geometric mean", std::exp(logSum / n));
  benchmark::Shutdown();
  return 0;
}
