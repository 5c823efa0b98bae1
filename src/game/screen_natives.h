// The screen-switch natives: "SetScreen", "LoadIm", "EndLoadIm",
// "FastSetScreen" and "FastSetScreenNS". They act through the engine state's screen control and
// do nothing without one.
#pragma once

#include "script/native.h"

namespace qs::natives {

bool SetScreen(TQSInterpreter& in, TVarList& args, TVarItem& result);
bool LoadIm(TQSInterpreter& in, TVarList& args, TVarItem& result);
bool EndLoadIm(TQSInterpreter& in, TVarList& args, TVarItem& result);
bool FastSetScreen(TQSInterpreter& in, TVarList& args, TVarItem& result);
bool FastSetScreenNS(TQSInterpreter& in, TVarList& args, TVarItem& result);
// Forgets the time that passed: no burst of catch-up ticks follows.
bool TimerReset(TQSInterpreter& in, TVarList& args, TVarItem& result);

}  // namespace qs::natives
