// Script files named by USES and INCLUDE: game-relative names ("\" or "/"
// separators, any letter case) resolved inside a base folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace qs {

// Reads the whole file. False with an errno-style code when the file cannot
// be opened; a name that is absolute or climbs out of the base folder is
// refused as missing.
bool ReadScriptFile(const std::filesystem::path& base, std::string_view name, std::string& text, int& error);

}  // namespace qs
