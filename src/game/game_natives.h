// Natives written for particular games built with the engine: board and
// puzzle steps, progress counters, sprite emitters on image edges. They
// keep no state of their own (everything lives in the game's element
// variables and attributes) and never fail a call: arguments that do not
// fit make them do nothing.
#pragma once

#include "script/natives_support.h"

namespace qs {

// Registered after the engine natives, in table order.
void RegisterGameNatives(TQSInterpreter& in);

}  // namespace qs

namespace qs::natives {

// Boards and drags (game_natives_boards.cpp).
QS_NATIVE(BrindleLev6_1); QS_NATIVE(BrindleLev6_2); QS_NATIVE(BrindleLev6_3); QS_NATIVE(BrindleLev6Log_Rend);
QS_NATIVE(BrindleLev6Log_Upd); QS_NATIVE(BrindleLev4In_3); QS_NATIVE(BrindleLev4InLog_Rend);
QS_NATIVE(BrindleLev4InLog_Upd); QS_NATIVE(JuniperShar_1);
// State machines, progress and pairs (game_natives_logic.cpp).
QS_NATIVE(BrindleLev7Log); QS_NATIVE(BrindleLev15Log); QS_NATIVE(BrindleLev12Log); QS_NATIVE(BrindleGIProg);
QS_NATIVE(BrindleLevProg); QS_NATIVE(BrindleMapProg); QS_NATIVE(BrindleLev6InLog); QS_NATIVE(BrindleLev6InLogO);
QS_NATIVE(JuniperGIListUpdate); QS_NATIVE(JuniperLevel2LogPr); QS_NATIVE(Juniper2Lev12Log);
QS_NATIVE(Juniper2Lev20Log); QS_NATIVE(Juniper2Lev23Log);
// Sprites and hover (game_natives.cpp).
QS_NATIVE(StarsToUp); QS_NATIVE(StarsTopToUp); QS_NATIVE(StarsAll); QS_NATIVE(StarsAll2); QS_NATIVE(StarsAll3);
QS_NATIVE(J2L4P);

}  // namespace qs::natives
