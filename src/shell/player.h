// The player run: locate and load the game, then play it.
#pragma once

#include <ostream>
#include <string_view>

#include "shell/command_line.h"

namespace qs::shell {

// Exit status: 0 after a normal run, 1 when the GAME argument names nothing.
int RunPlayer(const PlayerOptions& options, std::string_view programName, std::ostream& out, std::ostream& err);

}  // namespace qs::shell
