// Natives of the game's life: saving and loading progress, and quitting.
#pragma once

#include "script/natives_support.h"

namespace qs::natives {

QS_NATIVE(SaveState); QS_NATIVE(LoadState); QS_NATIVE(ExitGame);

}  // namespace qs::natives
