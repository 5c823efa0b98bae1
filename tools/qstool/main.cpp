#include <CLI/CLI.hpp>

#include "qstool/commands.h"

int main(int argc, char** argv) {
  CLI::App app{"qstool: inspect and build game descriptions, stores, scripts and fonts"};
  app.require_subcommand(1);
  int status = 0;
  qs::tool::AddDescriptionCommands(app, status);
  qs::tool::AddScriptCommand(app, status);
  qs::tool::AddStoreCommand(app, status);
  qs::tool::AddFontCommand(app, status);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
  return status;
}
