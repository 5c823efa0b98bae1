// A game whose scripts really run: an engine state, an interpreter pool with
// the general natives and a few test natives, and a root loaded from a
// description built with Rec.
//   FIRE(element, n): runs the element's exUpdate (a nested event run).
//   TRACE(text): appends text to Game::trace.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "game/element_classes.h"
#include "game/load_description.h"
#include "game/qsdb.h"
#include "model/engine_state.h"
#include "model/interpreter_pool.h"
#include "script/natives.h"
#include "support/description_writer.h"

namespace qs::test {

inline std::vector<std::string>* g_trace = nullptr;

inline InterpreterPool& PoolOf(TQSInterpreter& in) { return *static_cast<InterpreterPool*>(in.Context().host); }

inline bool FireNative(TQSInterpreter& in, TVarList& args, TVarItem&) {
  if (args.Count() != 1 || args.Item(0).Value.kind() != VKind::Reference) return false;
  if (TQSElement* e = PoolOf(in).Resolve(args.Item(0).Value.handle())) e->Update();
  return true;
}

inline bool TraceNative(TQSInterpreter&, TVarList& args, TVarItem&) {
  if (args.Count() != 1) return false;
  if (g_trace) g_trace->push_back(args.Item(0).Value.ToString());
  return true;
}

inline void RegisterTestNatives(TQSInterpreter& in) {
  in.SetFunction("FIRE", FireNative);
  in.SetFunction("TRACE", TraceNative);
}

inline constexpr NativeRegistrar kTestNatives[] = {RegisterGeneralNatives, RegisterTestNatives};

struct Game {
  EngineState state;
  InterpreterPool pool;
  std::unique_ptr<TQSDB> root;
  std::vector<std::string> trace;

  // natives: the groups every interpreter gets (by default the general ones
  // and the test natives above).
  explicit Game(const Rec& description, std::filesystem::path folder = ".",
                std::span<const NativeRegistrar> natives = kTestNatives)
      : pool(state, natives) {
    g_trace = &trace;
    root = std::make_unique<TQSDB>(StandardClasses(), std::move(folder));
    pool.Attach(root.get());
    LoadDescription(*root, description.Bytes());
  }
  ~Game() {
    pool.Attach(nullptr);
    root.reset();
    g_trace = nullptr;
  }

  // The first element of that Id in tree order; null when none.
  TQSElement* Find(std::string_view id) const { return FindIn(*root, id); }
  static TQSElement* FindIn(TQSElement& e, std::string_view id) {
    if (e.Id() == id) return &e;
    for (TQSElement* c : e.Children())
      if (TQSElement* f = FindIn(*c, id)) return f;
    return nullptr;
  }
  // Runs a script with SELF = e, as an event of that element would.
  void Run(TQSElement& e, std::string_view source, TVarList* target = nullptr) {
    std::string prepared = pool.Prepare(source);
    pool.Run(e, prepared, "Test", target);
  }
  // The value of a variable of an element, Empty when absent.
  static Variant Var(const TQSElement& e, std::string_view name) {
    const Variant* v = e.Vars().Find(name);
    return v ? *v : Variant();
  }
};

}  // namespace qs::test
