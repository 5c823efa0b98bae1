// Linting a game without playing it: what an author gets wrong in a
// description that the player would only show as a blank spot or a silent
// script.
#pragma once

#include <string>
#include <vector>

#include "game/game_location.h"

namespace qs::tool {

struct Finding {
  bool error = true;  // false: a warning, the game still plays as written
  std::string path;   // dotted element path, "QSDB" for the root
  std::string message;
};

// Every script compiles and calls only known functions; every image, sound,
// font and effect name resolves in the folder or the store; keys are unique;
// classes and their nesting are allowed; element references name elements
// of the right class; an ELSE after a nested IF without BEGIN ... END.
std::vector<Finding> CheckGame(const GameLocation& location);

// The scripts' trap: an ELSE that follows a nested IF belongs to the outer
// IF. True when the script (code page text) has one.
bool HasNestedIfElse(const std::string& script);

}  // namespace qs::tool
