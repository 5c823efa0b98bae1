// qstool check GAME: lints a game without playing it, one finding a line as
// "FILE: ELEMENT PATH: error|warning: message".
#include <iostream>

#include "qstool/commands.h"
#include "qstool/game_check.h"

namespace qs::tool {
namespace {

// Problems finding the game, or confirming it is one, go to stderr with status 1 before any
// finding. Otherwise each finding is printed after the file description, then a summary with
// singular or plural words. Warnings alone give status 0.
int RunCheck(const std::string& game) {
  GameLocation location;
  std::string error;
  if (!LocateGame(game, "qstool", location, error) || !CheckIsGame(location, "qstool", error)) {
    std::cerr << "qstool check: " << error << "\n";
    return 1;
  }
  int errors = 0, warnings = 0;
  for (const Finding& f : CheckGame(location)) {
    (f.error ? errors : warnings)++;
    std::cout << location.description << ": " << f.path << ": " << (f.error ? "error: " : "warning: ") << f.message
              << "\n";
  }
  std::cout << location.description << ": " << errors << (errors == 1 ? " error, " : " errors, ") << warnings
            << (warnings == 1 ? " warning\n" : " warnings\n");
  return errors ? 1 : 0;
}

}  // namespace

void AddCheckCommand(CLI::App& app, int& status) {
  // The option value lives in a shared_ptr because the callback runs during parsing, after this
  // function has returned. The status is captured by reference, so it must outlive the parse.
  auto game = std::make_shared<std::string>();
  CLI::App* c = app.add_subcommand("check", "Lint a game without playing it (exit 1 when there is an error)");
  c->add_option("GAME", *game, "game folder or .qsf file")->required();
  c->callback([game, &status] { status = RunCheck(*game); });
}

}  // namespace qs::tool
