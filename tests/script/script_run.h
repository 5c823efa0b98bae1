// Runs script text in a fresh interpreter and reads back the outcome.
#pragma once

#include <string>
#include <string_view>

#include "script/interpreter.h"

namespace qs::test {

struct RunOutcome {
  bool ok = false;
  int code = 0;
  std::string message;
  std::string statement;
};

inline RunOutcome Execute(TQSInterpreter& in, std::string_view source) {
  RunOutcome r;
  r.ok = in.ExecuteText(source);
  r.code = in.ErrorCode();
  r.message = in.ErrorMessage();
  r.statement = in.ErrorStatement();
  return r;
}

// "Kind:text" of a variable, "absent" when there is none.
inline std::string Describe(const TQSInterpreter& in, std::string_view name) {
  const Variant* v = in.Vars().Find(name);
  if (!v) return "absent";
  return std::string(KindName(v->kind())) + ":" + v->ToString();
}

}  // namespace qs::test
