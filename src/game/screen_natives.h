// The screen-switch natives: "SetScreen", "LoadIm", "EndLoadIm" and
// "FastSetScreen". They act through the engine state's screen control and
// do nothing without one.
#pragma once

namespace qs {

class TQSInterpreter;

void RegisterScreenNatives(TQSInterpreter& in);

}  // namespace qs
