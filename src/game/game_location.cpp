/*
 * Decides which folder and description file make up the game to run, and checks that the chosen
 * file really is a game description. Within a folder the search takes a .qsf named after the
 * program, then the alphabetically first .qsf there, then the Path entry of QSMaker.ini, which may
 * move the folder too. LocateGame picks where to search from the command-line argument, and
 * CheckIsGame reads the first bytes of the result to confirm the root record.
 */
#include "game/game_location.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/text.h"
#include "platform/game_fs.h"
#include "platform/ini_file.h"
#include "platform/log.h"

namespace qs {
namespace {

namespace stdfs = std::filesystem;

bool HasQsfExtension(const std::string& name) {
  // The name must be longer than the extension, so a file named just ".qsf" does not count; case
  // is ignored.
  return name.size() > 4 && Cp1251EqualNoCase(name.substr(name.size() - 4), ".qsf");
}

std::string FirstQsf(const stdfs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // A listing error ends the walk quietly, keeping what was found so far.
  for (stdfs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (HasQsfExtension(name) && it->is_regular_file(ec)) names.push_back(name);
  }
  if (names.empty()) return {};
  // The smallest name by byte order is picked, so the choice does not depend on the order of the
  // directory listing.
  return *std::min_element(names.begin(), names.end());
}

// A description is the root's record: the class name "TQSDB" as a
// length-prefixed text, after a 0 byte when the record carries variables.
bool StartsWithRootRecord(const stdfs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // Eleven bytes cover the longest form checked: a four-byte length and six name bytes.
  char head[11] = {};
  in.read(head, sizeof head);
  const auto got = static_cast<size_t>(in.gcount());
  auto is = [&](std::string_view name) {
    if (got < 4 + name.size()) return false;
    // The length is little-endian; e.g. bytes 05 00 00 00 give 5, the length of "TQSDB".
    uint32_t n = static_cast<uint8_t>(head[0]) | static_cast<uint8_t>(head[1]) << 8 |
                 static_cast<uint8_t>(head[2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(head[3])) << 24;
    return n == name.size() && std::memcmp(head + 4, name.data(), name.size()) == 0;
  };
  // In the second form the length 6 counts the leading 0 byte as part of the name.
  return is("TQSDB") || is(std::string_view("\0TQSDB", 6));
}

}  // namespace

GameLocation LocateInFolder(const stdfs::path& folder, std::string_view programName) {
  // Made absolute and normalised so later joins and messages show a full path.
  GameLocation loc{stdfs::absolute(folder).lexically_normal(), {}};
  std::string own = stdfs::path(programName).filename().replace_extension(".qsf").string();
  // E.g. a program "game.exe" looks for "game.qsf" first.
  if (auto p = fs::ResolveGamePath(loc.folder, own); p && stdfs::is_regular_file(*p)) {
    loc.description = p->filename().string();
    return loc;
  }
  loc.description = FirstQsf(loc.folder);
  if (!loc.description.empty()) return loc;
  auto ini_path = fs::ResolveGamePath(loc.folder, "QSMaker.ini");
  if (!ini_path) return loc;
  IniFile ini(*ini_path);
  std::string path = ini.ReadString("Main", "Path");
  if (path.empty()) return loc;
  // Backslashes become slashes so std::filesystem splits the Path into folder and file name on any
  // platform.
  std::replace(path.begin(), path.end(), '\\', '/');
  stdfs::path full(path);
  std::error_code ec;
  // The folder moves only when the Path's parent is an existing folder; otherwise the file name is
  // still taken but looked up in the original folder.
  if (full.has_parent_path() && stdfs::is_directory(full.parent_path(), ec))
    loc.folder = stdfs::absolute(full.parent_path()).lexically_normal();
  loc.description = full.filename().string();
  log::Info("game description from QSMaker.ini: ", (loc.folder / loc.description).string());
  return loc;
}

bool LocateGame(std::string_view argument, std::string_view programName, GameLocation& out, std::string& error) {
  if (argument.empty()) {
    // With no argument the current directory is searched.
    out = LocateInFolder(stdfs::current_path(), programName);
    return true;
  }
  stdfs::path p{std::string(argument)};
  std::error_code ec;
  if (stdfs::is_directory(p, ec)) {
    out = LocateInFolder(p, programName);
    return true;
  }
  if (stdfs::is_regular_file(p, ec)) {
    stdfs::path abs = stdfs::absolute(p).lexically_normal();
    // A file argument is taken as the description itself, without the folder search or any
    // extension check.
    out = GameLocation{abs.parent_path(), abs.filename().string()};
    return true;
  }
  error = "no game folder or description at " + std::string(argument);
  return false;
}

bool CheckIsGame(const GameLocation& location, std::string_view programName, std::string& error) {
  std::optional<stdfs::path> file;
  if (!location.description.empty()) file = fs::ResolveGamePath(location.folder, location.description);
  std::error_code ec;
  if (!file || !stdfs::is_regular_file(*file, ec)) {
    // The message names every place searched, and the file from QSMaker.ini only when it differs
    // from the program's own .qsf.
    std::string own = stdfs::path(programName).filename().replace_extension(".qsf").string();
    error = "no game in " + location.folder.string() + ": looked for " + own +
            ", any *.qsf and the Path of [Main] in QSMaker.ini" +
            (location.description.empty() || location.description == own ? "" : " (which names " + location.description + ")");
    return false;
  }
  // An existing file is not enough: its first bytes must hold the root record.
  if (!StartsWithRootRecord(*file)) {
    error = file->string() + " is not a game description (a .qsf file starting with the TQSDB record)";
    return false;
  }
  return true;
}

}  // namespace qs
