// The shape-effect natives: "AddFilter" runs one filter pass over an
// effect's current result, "SetDXY" sets its four corner offsets. Like the
// other element natives they do nothing, and succeed, when the first
// argument is no shape effect.
#pragma once

#include "script/native.h"

namespace qs::natives {

bool AddFilter(TQSInterpreter& in, TVarList& args, TVarItem& result);
bool SetDXY(TQSInterpreter& in, TVarList& args, TVarItem& result);

}  // namespace qs::natives
