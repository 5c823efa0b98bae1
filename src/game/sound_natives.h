// The sound natives "PlaySnd", "PlayMuz", "GetMuzPos" and "StopMuz": script sound names
// go through the root's sound table to a file and a percentage. They do
// nothing (and succeed) while no game runs.
#pragma once

#include <string_view>

#include "script/native.h"

namespace qs {

struct EngineState;
class TQSDB;
class TQSInterpreter;
class TQSSound;

// The engine's sound with the player's current volumes in force; null when
// there is none. Everything that plays or fades takes the sound from here,
// so a volume a script has just set is the one heard.
TQSSound* EngineSound(EngineState& state);

// Plays the sound-table entry name as an effect.
void PlayTableSound(EngineState& state, const TQSDB* root, std::string_view name);

}  // namespace qs

namespace qs::natives {

bool PlaySnd(TQSInterpreter& in, TVarList& args, TVarItem& result);
bool PlayMuz(TQSInterpreter& in, TVarList& args, TVarItem& result);
bool StopMuz(TQSInterpreter& in, TVarList& args, TVarItem& result);
// The position of the mapped music; 0 when it does not play.
bool GetMuzPos(TQSInterpreter& in, TVarList& args, TVarItem& result);

}  // namespace qs::natives
