// Finding the game a player run is about: a game folder and the name of its
// description inside it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace qs {

struct GameLocation {
  std::filesystem::path folder;  // absolute; relative game file names resolve here
  std::string description;       // file name inside folder; may name a missing file or be empty
};

// Locates the description inside folder as the player always has:
//  1. the program's own name with its extension replaced by ".qsf" (a player
//     copied or linked as "mygame" looks for "mygame.qsf");
//  2. else the first "*.qsf" of the folder; directory order means nothing on
//     Linux, so the first by name is taken (extension matched ignoring case);
//  3. else key "Path" of section "Main" of "QSMaker.ini". The authoring
//     tool's ini has no system folder here, so it is looked for in the
//     folder itself. Its value is a full path: that file's folder becomes the
//     game folder (when it exists) and its name is used.
// When none of these finds a file, the name of step 2 or 3 stays (possibly
// empty) and loading finds nothing.
GameLocation LocateInFolder(const std::filesystem::path& folder, std::string_view programName);

// The player's GAME argument: a description file (its folder is the game
// folder) or a game folder (searched as above). An empty argument searches
// the current folder. False, with a message, when the argument names
// nothing usable.
bool LocateGame(std::string_view argument, std::string_view programName, GameLocation& out, std::string& error);

// Whether a located game can be played: its description exists and starts
// with the root's record. Otherwise error says, in one line, what was looked
// for, so a player never opens a window onto nothing.
bool CheckIsGame(const GameLocation& location, std::string_view programName, std::string& error);

}  // namespace qs
