// The natives that drive animations, effects and image lists: "ListAdd",
// "ListDel", "AnimStart", "AnimStop", "AnimBreak", "AnimPlay" and
// "ProcEf". Unsuitable element arguments succeed without effect.
#pragma once

#include "script/native.h"

namespace qs::natives {

bool ListAdd(TQSInterpreter& in, TVarList& args, TVarItem& result);
bool ListDel(TQSInterpreter& in, TVarList& args, TVarItem& result);
bool AnimStart(TQSInterpreter& in, TVarList& args, TVarItem& result);
bool AnimStop(TQSInterpreter& in, TVarList& args, TVarItem& result);
bool AnimBreak(TQSInterpreter& in, TVarList& args, TVarItem& result);
bool AnimPlay(TQSInterpreter& in, TVarList& args, TVarItem& result);
bool ProcEf(TQSInterpreter& in, TVarList& args, TVarItem& result);

}  // namespace qs::natives
