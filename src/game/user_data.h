// Where a game keeps what belongs to the player: the state file, the settings
// file and temporary files. By default a folder per game under the user's
// data folder, named after the root's Id; a state-file name beginning with
// "%" keeps everything in the game's own folder instead.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace qs {

// $XDG_DATA_HOME, else ~/.local/share; empty when neither is known.
std::filesystem::path AppDataFolder();

// The user's desktop: XDG_DESKTOP_DIR of $XDG_CONFIG_HOME/user-dirs.dirs
// (default ~/.config), else ~/Desktop; empty when no home is known.
std::filesystem::path DesktopFolder();

// The user-data folder for state-file name fileRS. A non-empty override
// (the player's --data-dir) replaces the per-game folder under the
// application-data folder; the "%" rule still keeps the game folder.
std::filesystem::path UserDataFolder(const std::filesystem::path& gameDir, std::string_view gameId,
                                     std::string_view fileRS, const std::filesystem::path& dataDirOverride);

// The state file's path inside userDir, its missing folders created. Nothing
// when fileRS is empty, or names a place outside userDir (logged).
std::optional<std::filesystem::path> StateFilePath(const std::filesystem::path& userDir,
                                                   std::string_view fileRS);

}  // namespace qs
