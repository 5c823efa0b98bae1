// Script files named by USES and INCLUDE: game-relative names ("\" or "/"
// separators, any letter case) resolved inside a base folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace qs {

// Reads the whole file through the confined open. False with an errno-style
// code when the file cannot be read: ENOENT when it is missing, no regular
// file, or refused (absolute, climbing out of the base folder, leading out
// through a link); EFBIG over the text-file cap.
bool ReadScriptFile(const std::filesystem::path& base, std::string_view name, std::string& text, int& error);

}  // namespace qs
