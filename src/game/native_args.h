// What the engine natives share: the pool and root a call runs under, and
// element arguments resolved from their handles.
#pragma once

#include "game/qsdb.h"
#include "model/interpreter_pool.h"
#include "script/interpreter.h"
#include "script/varlist.h"

namespace qs {

inline TQSDB* RootOf(TQSInterpreter& in) {
  InterpreterPool* pool = InterpreterPool::Of(in);
  return pool ? dynamic_cast<TQSDB*>(pool->Resolve(pool->Root())) : nullptr;
}

inline EngineState* EngineOf(TQSInterpreter& in) {
  InterpreterPool* pool = InterpreterPool::Of(in);
  return pool ? &pool->State() : nullptr;
}

inline bool IsReference(const TVarList& args, int i) {
  return i < args.Count() && args.Item(i).Value.kind() == VKind::Reference;
}

// The element argument i: null unless it is a reference to a live element.
inline TQSElement* ElementArg(TQSInterpreter& in, const TVarList& args, int i) {
  if (!IsReference(args, i)) return nullptr;
  InterpreterPool* pool = InterpreterPool::Of(in);
  return pool ? pool->Resolve(args.Item(i).Value.handle()) : nullptr;
}

// The element argument i when it is of kind T (or derived).
template <typename T>
T* ElementArgOf(TQSInterpreter& in, const TVarList& args, int i) {
  return dynamic_cast<T*>(ElementArg(in, args, i));
}

}  // namespace qs
