#include "script/source_files.h"

#include <cerrno>
#include <cstdio>

#include "platform/game_fs.h"

namespace qs {

bool ReadScriptFile(const std::filesystem::path& base, std::string_view name, std::string& text, int& error) {
  error = ENOENT;
  std::optional<std::filesystem::path> path = fs::ResolveGamePath(base, name);
  if (!path) return false;
  std::FILE* f = std::fopen(path->c_str(), "rb");
  if (!f) {
    error = errno;
    return false;
  }
  text.clear();
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  bool failed = std::ferror(f) != 0;
  int readError = errno;
  std::fclose(f);
  if (failed) error = readError ? readError : EIO;
  return !failed;
}

}  // namespace qs
