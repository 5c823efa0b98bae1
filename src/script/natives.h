// The general native functions every interpreter is given: strings, numbers,
// dates and times, and access to the interpreter itself.
#pragma once

#include <string_view>

#include "script/native.h"

namespace qs {

class TQSInterpreter;

// The entry of a general native or of "Random", by name in any case; null
// when there is none.
NativeFn FindGeneralNative(std::string_view name);

void RegisterGeneralNatives(TQSInterpreter& in);
// "Random" is registered on its own, later, among the engine's natives.
void RegisterRandomNative(TQSInterpreter& in);

}  // namespace qs
