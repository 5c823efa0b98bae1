// The screen-switch natives: "SetScreen", "LoadIm", "EndLoadIm" and
// "FastSetScreen". They act through the engine state's screen control and
// do nothing without one.
#pragma once

#include "script/native.h"

namespace qs::natives {

bool SetScreen(TQSInterpreter& in, TVarList& args, TVarItem& result);
bool LoadIm(TQSInterpreter& in, TVarList& args, TVarItem& result);
bool EndLoadIm(TQSInterpreter& in, TVarList& args, TVarItem& result);
bool FastSetScreen(TQSInterpreter& in, TVarList& args, TVarItem& result);

}  // namespace qs::natives
