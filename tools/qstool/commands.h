// Every qstool command adds its subcommand to the application; its callback
// stores the exit status (0 done, 1 the job reported a failure, 2 bad arguments).
#pragma once

#include <CLI/CLI.hpp>

namespace qs::tool {

void AddCheckCommand(CLI::App& app, int& status);         // check
void AddNewCommand(CLI::App& app, int& status);           // new
void AddDescriptionCommands(CLI::App& app, int& status);  // dump, build
void AddScriptCommand(CLI::App& app, int& status);        // script
void AddStoreCommand(CLI::App& app, int& status);         // store list|extract|pack
void AddFontCommand(CLI::App& app, int& status);          // font build|list|sheet

}  // namespace qs::tool
