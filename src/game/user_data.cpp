/*
 * Works out where a game's player files live. The XDG environment variables and user-dirs.dirs
 * give the data and desktop folders. UserDataFolder picks the game folder, an override, or a
 * per-game folder under the data folder. StateFilePath maps a script-given file name into that
 * folder, refusing names that would leave it and creating the folders along the way.
 */
#include "game/user_data.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp1251.h"
#include "platform/game_fs.h"
#include "platform/log.h"

namespace qs {
namespace stdfs = std::filesystem;

stdfs::path AppDataFolder() {
  // XDG_DATA_HOME counts only when it is an absolute path. HOME only needs to be non-empty.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return xdg;
  if (const char* home = std::getenv("HOME"); home && *home) return stdfs::path(home) / ".local" / "share";
  return {};
}

stdfs::path DesktopFolder() {
  const char* home = std::getenv("HOME");
  // A HOME that is not absolute counts as no home.
  const stdfs::path homeDir = home && *home == '/' ? stdfs::path(home) : stdfs::path();
  stdfs::path config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') config = xdg;
  else if (!homeDir.empty()) config = homeDir / ".config";
  // Lines of the form XDG_DESKTOP_DIR="$HOME/Desktop"; only $HOME is
  // expanded, as the format allows nothing else.
  if (std::optional<std::string> dirs = config.empty() ? std::nullopt : fs::ReadWholeFile(config / "user-dirs.dirs")) {
    std::istringstream lines(*dirs);
    for (std::string line; std::getline(lines, line);) {
      constexpr std::string_view kKey = "XDG_DESKTOP_DIR=\"";
      // Only the first XDG_DESKTOP_DIR line is used. An unterminated quote, a "$HOME" with no
      // home, or a relative value falls back to ~/Desktop.
      if (!line.starts_with(kKey)) continue;
      const size_t end = line.find('"', kKey.size());
      if (end == std::string::npos) break;
      std::string value = line.substr(kKey.size(), end - kKey.size());
      if (value.starts_with("$HOME")) {
        if (homeDir.empty()) break;
        // The five characters of "$HOME" are replaced, so "$HOME/Desk" with HOME=/home/u becomes
        // "/home/u/Desk".
        value = homeDir.string() + value.substr(5);
      }
      if (!value.empty() && value.front() == '/') return value;
      break;
    }
  }
  return homeDir.empty() ? stdfs::path() : homeDir / "Desktop";
}

namespace {

// The game's Id becomes one folder name: separators and the names "." and
// ".." would lead elsewhere, so they are spelled harmlessly.
std::string FolderNameOf(std::string_view gameId) {
  std::string name = Cp1251ToUtf8(gameId);
  for (char& c : name)
    if (c == '/' || c == '\\') c = '_';
  // For example, ".." becomes "__", while "a..b" is left as it is.
  if (name == "." || name == "..") name.assign(name.size(), '_');
  return name;
}

}  // namespace

stdfs::path UserDataFolder(const stdfs::path& gameDir, std::string_view gameId, std::string_view fileRS,
                           const stdfs::path& dataDirOverride) {
  // The "%" rule is checked first, so it wins even over an override.
  if (!fileRS.empty() && fileRS.front() == '%') return gameDir;
  if (!dataDirOverride.empty()) return dataDirOverride;
  stdfs::path app = AppDataFolder();
  if (app.empty()) return gameDir;
  // The game's folder sits under a fixed folder inside the data folder.
  return app / "Larkspire" / FolderNameOf(gameId);
}

std::optional<stdfs::path> StateFilePath(const stdfs::path& userDir, std::string_view fileRS) {
  // The "%" only selects the folder, so it is not part of the name.
  if (!fileRS.empty() && fileRS.front() == '%') fileRS.remove_prefix(1);
  if (fileRS.empty()) return std::nullopt;

  std::vector<std::string_view> parts;
  // The loop runs up to and including size, so a name ending in a separator still ends with an
  // empty last part, and i stops at size + 1.
  for (size_t i = 0; i <= fileRS.size();) {
    size_t j = fileRS.find_first_of("\\/", i);
    if (j == std::string_view::npos) j = fileRS.size();
    std::string_view part = fileRS.substr(i, j - i);
    // Three cases are refused: a ".." part, a name beginning with a separator (i and j both 0),
    // and any part whose second character is ':', as in "C:".
    if (part == ".." || (i == 0 && j == 0) || (part.size() >= 2 && part[1] == ':')) {
      log::Warn("refused state file name \"", Cp1251ToUtf8(fileRS), "\": outside the user-data folder");
      return std::nullopt;
    }
    // Empty and "." parts are dropped, so "a//./b" gives the parts a and b.
    if (!part.empty() && part != ".") parts.push_back(part);
    i = j + 1;
  }
  if (parts.empty()) return std::nullopt;

  std::error_code ec;
  // Errors are ignored here. If a folder cannot be made, the returned path simply points where
  // nothing can be written.
  stdfs::create_directories(userDir, ec);
  stdfs::path dir = userDir;
  for (size_t k = 0; k + 1 < parts.size(); ++k) {
    // An existing entry found by ResolveGamePath is reused. Only new names are converted from
    // CP1251 and created.
    if (auto existing = fs::ResolveGamePath(dir, parts[k])) {
      dir = *existing;
    } else {
      dir /= Cp1251ToUtf8(parts[k]);
      stdfs::create_directory(dir, ec);
    }
  }
  if (auto existing = fs::ResolveGamePath(dir, parts.back())) return existing;
  // The file itself is never created here, only its folders.
  return dir / Cp1251ToUtf8(parts.back());
}

}  // namespace qs
