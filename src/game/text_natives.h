// The text natives: "SetFocus" gives a text element the keyboard focus,
// "GetText" looks a key up in the language table, "Print" takes a text and
// shows nothing.
#pragma once

#include "script/native.h"

namespace qs::natives {

bool SetFocus(TQSInterpreter& in, TVarList& args, TVarItem& result);
bool GetText(TQSInterpreter& in, TVarList& args, TVarItem& result);
bool Print(TQSInterpreter& in, TVarList& args, TVarItem& result);

}  // namespace qs::natives
