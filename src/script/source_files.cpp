/*
 * Reads a script file whole into text through fs::ReadGameFile, capped at the text-file limit.
 */
#include "script/source_files.h"

#include <cerrno>

#include "platform/game_fs.h"

namespace qs {

bool ReadScriptFile(const std::filesystem::path& base, std::string_view name, std::string& text, int& error) {
  text.clear();
  return fs::ReadGameFile(base, name, text, error, fs::kTextFileLimit) == fs::FileRead::Read;
}

}  // namespace qs
