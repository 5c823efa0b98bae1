// The engine's native functions, registered after the general ones in the
// order of the function table that scripts see.
#pragma once

namespace qs {

class TQSInterpreter;

void RegisterEngineNatives(TQSInterpreter& in);

}  // namespace qs
