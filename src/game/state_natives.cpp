#include "game/state_natives.h"

#include "game/native_args.h"

namespace qs::natives {

QS_NATIVE(SaveState) {
  if (TQSDB* root = RootOf(in)) root->SaveState();
  return true;
}

QS_NATIVE(LoadState) {
  if (TQSDB* root = RootOf(in)) root->LoadState();
  return true;
}

// The next process tick closes the game (exExit runs then).
QS_NATIVE(ExitGame) {
  if (EngineState* st = EngineOf(in)) st->quitRequested = true;
  return true;
}

}  // namespace qs::natives
