// Natives that run an element's passes and events, move it, or read its
// picture. They are lenient: an argument that is no element of the right
// kind makes them do nothing, and the call still succeeds.
#pragma once

#include "script/natives_support.h"

namespace qs::natives {

QS_NATIVE(Update); QS_NATIVE(Process); QS_NATIVE(Render); QS_NATIVE(MsDown); QS_NATIVE(MsUp);
QS_NATIVE(MsMove); QS_NATIVE(Init); QS_NATIVE(InitValues); QS_NATIVE(Show); QS_NATIVE(GetAlpha);
QS_NATIVE(GetPixel); QS_NATIVE(MoveTo); QS_NATIVE(ToFront);

}  // namespace qs::natives
