/*
 * Builds the qstool command line and runs it. Each Add*Command registers one subcommand whose
 * callback writes its exit code into the shared status. The first word is checked against those
 * names before parsing, and then the status left by the subcommand that ran is returned.
 */
#include <CLI/CLI.hpp>

#include <iostream>
#include <string_view>

#include "qstool/commands.h"

int main(int argc, char** argv) {
  CLI::App app{"qstool: inspect, check and build games: descriptions, stores, scripts and fonts", "qstool"};
  app.require_subcommand(1);
  app.set_version_flag("--version", std::string("qstool ") + QS_VERSION);
  int status = 0;
  qs::tool::AddCheckCommand(app, status);
  qs::tool::AddNewCommand(app, status);
  qs::tool::AddDescriptionCommands(app, status);
  qs::tool::AddScriptCommand(app, status);
  qs::tool::AddStoreCommand(app, status);
  qs::tool::AddFontCommand(app, status);
  // A word that names no command is a typo, not a missing command.
  if (argc > 1 && argv[1][0] != '-') {
    bool known = false;
    // Only the first word is checked, and only when it does not start with '-', so options such as
    // --help or --version still reach the parser.
    for (const CLI::App* sub : app.get_subcommands({})) known = known || sub->get_name() == argv[1];
    if (!known) {
      std::cerr << "qstool: unknown command \"" << argv[1] << "\" (commands:";
      for (const CLI::App* sub : app.get_subcommands({})) std::cerr << " " << sub->get_name();
      std::cerr << ")\nusage: qstool COMMAND ...  (--help for the commands)\n";
      return 2;
    }
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // app.exit prints the help or the parse error and returns its code. Help gives 0, and every
    // real parse failure becomes 2, the same code as an unknown command.
    return app.exit(e) == 0 ? 0 : 2;
  }
  return status;
}
