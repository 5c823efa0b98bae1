// The player run: locate the game, open it (in a window or headless) and
// play it until the window closes or the tick limit is reached.
#pragma once

#include <ostream>
#include <string_view>

#include "shell/command_line.h"

namespace qs::shell {

// Exit status: 0 after a normal run, 1 when the GAME argument names nothing
// or no window or device can be opened.
int RunPlayer(const PlayerOptions& options, std::string_view programName, std::ostream& out, std::ostream& err);

}  // namespace qs::shell
