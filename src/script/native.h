// The contract of a native function: the running interpreter, the argument
// records in call order (named "VAR" when the argument was written as an
// existing variable, else "VALUE") and the result record. A native checks its
// own argument count, and returns false or throws to fail the call.
#pragma once

#include <stdexcept>

#include "script/varlist.h"

namespace qs {

class TQSInterpreter;

using NativeFn = bool (*)(TQSInterpreter& in, TVarList& args, TVarItem& result);

// Thrown by a native to fail with " : " + what() appended to the call's
// error message. ConversionError (variant.h) and any other std::exception
// count the same way.
struct NativeFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace qs
