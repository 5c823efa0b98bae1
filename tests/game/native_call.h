// Calling natives the way a script does, straight through the interpreter's
// function table, in a game whose interpreters have every native.
#pragma once

#include <cctype>
#include <exception>
#include <string>
#include <vector>

#include "game/engine_natives.h"
#include "game/game_natives.h"
#include "support/script_game.h"

namespace qs::test {

inline constexpr NativeRegistrar kAllNatives[] = {RegisterGeneralNatives, RegisterEngineNatives, RegisterGameNatives,
                                                  RegisterTestNatives};

struct CallResult {
  bool known = false;  // the name is registered
  bool ok = false;     // the call succeeded
  Variant value;
};

// A failing native returns false or throws; both fail the call.
inline CallResult CallNative(InterpreterPool& pool, std::string name, const std::vector<Variant>& values) {
  for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  CallResult r;
  TQSInterpreter& in = pool.At(0);
  NativeFn fn = in.FindFunction(name);
  if (!fn) return r;
  r.known = true;
  TVarList args;
  for (const Variant& v : values) args.Append(TVarItem{"VALUE", v});
  TVarItem result;
  try {
    r.ok = fn(in, args, result);
  } catch (const std::exception&) {
    r.ok = false;
  }
  r.value = result.Value;
  return r;
}

}  // namespace qs::test
