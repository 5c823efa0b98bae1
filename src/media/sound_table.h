// The sound table maps a script sound name to a file and a volume.
#pragma once

#include <string>
#include <string_view>

namespace qs {

class IniFile;

struct TSoundRef {
  std::string file;
  int percent = 0;
};

// "Section.Key" (split at the first ".", both trimmed; without "." the
// section is "Default"); the value is "percent:file" or just "file" (100).
// Without a table, or with an empty section or key: file "" and 0.
TSoundRef MapSoundName(const IniFile* table, std::string_view name);

}  // namespace qs
