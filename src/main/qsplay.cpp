/*
 * Entry point of the player: it parses the command line into PlayerOptions and runs the player
 * with them. Exit status 0 means parsing alone finished the job, 2 means bad arguments, and
 * otherwise RunPlayer's result is returned.
 */
#include <iostream>
#include <string>
#include <vector>

#include "platform/memory.h"
#include "shell/command_line.h"
#include "shell/player.h"

int main(int argc, char** argv) {
  // Called before anything else allocates.
  qs::platform::ReturnLargeBlocksToTheSystem();
  std::vector<std::string> args(argv + 1, argv + argc);
  qs::shell::PlayerOptions options;
  switch (qs::shell::ParsePlayerCommandLine(args, options, std::cout, std::cerr)) {
    case qs::shell::ParseResult::Done: return 0;
    case qs::shell::ParseResult::BadArguments: return 2;
    case qs::shell::ParseResult::Run: break;
  }
  // A program started with no argv[0] still passes a name.
  return qs::shell::RunPlayer(options, argc > 0 ? argv[0] : "qsplay", std::cout, std::cerr);
}
