#include "platform/game_fs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/cp1251.h"
#include "platform/log.h"

namespace qs::fs {
namespace {

namespace stdfs = std::filesystem;

bool IsAbsoluteName(std::string_view name) {
  if (!name.empty() && (name[0] == '\\' || name[0] == '/')) return true;
  // A drive letter ("C:...") names a place outside any game folder.
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

// Splits into components, dropping empty ones and "."; ".." removes the
// previous component. Nothing when the name is absolute or climbs out.
std::optional<std::vector<std::string>> Components(std::string_view name) {
  if (IsAbsoluteName(name)) {
    log::Warn("refused game file name \"", Cp1251ToUtf8(name), "\": absolute");
    return std::nullopt;
  }
  std::vector<std::string> parts;
  size_t i = 0;
  while (i <= name.size()) {
    size_t j = name.find_first_of("\\/", i);
    if (j == std::string_view::npos) j = name.size();
    std::string_view part = name.substr(i, j - i);
    if (part == "..") {
      if (parts.empty()) {
        log::Warn("refused game file name \"", Cp1251ToUtf8(name), "\": outside the game folder");
        return std::nullopt;
      }
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.emplace_back(part);
    }
    i = j + 1;
  }
  return parts;
}

// The entry of folder dir that matches the game-data component, exact first.
std::optional<stdfs::path> MatchEntry(const stdfs::path& dir, const std::string& component) {
  std::string utf8 = Cp1251ToUtf8(component);
  std::error_code ec;
  stdfs::path exact = dir / utf8;
  if (stdfs::exists(stdfs::symlink_status(exact, ec))) return exact;
  stdfs::directory_iterator it(dir, ec);
  if (ec) return std::nullopt;
  for (; it != stdfs::directory_iterator(); it.increment(ec)) {
    if (ec) return std::nullopt;
    std::string entry;
    // Names on disk that the code page cannot spell never match.
    if (!Utf8ToCp1251(it->path().filename().string(), entry)) continue;
    if (Cp1251EqualNoCase(entry, component)) return it->path();
  }
  return std::nullopt;
}

std::optional<stdfs::path> Resolve(const stdfs::path& base, std::string_view name, bool for_writing) {
  auto parts = Components(name);
  if (!parts || parts->empty()) return std::nullopt;
  stdfs::path cur = base;
  for (size_t k = 0; k < parts->size(); ++k) {
    auto next = MatchEntry(cur, (*parts)[k]);
    if (!next) {
      if (for_writing && k + 1 == parts->size()) return cur / Cp1251ToUtf8((*parts)[k]);
      return std::nullopt;
    }
    cur = std::move(*next);
  }
  return cur;
}

}  // namespace

std::optional<stdfs::path> ResolveGamePath(const stdfs::path& base, std::string_view name) {
  return Resolve(base, name, false);
}

std::optional<stdfs::path> GamePathForWriting(const stdfs::path& base, std::string_view name) {
  return Resolve(base, name, true);
}

bool GameFileExists(const stdfs::path& base, std::string_view name) {
  auto p = ResolveGamePath(base, name);
  std::error_code ec;
  return p && stdfs::is_regular_file(*p, ec);
}

std::optional<std::string> ReadWholeFile(const stdfs::path& path) {
  std::error_code ec;
  if (!stdfs::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string data;
  char buf[65536];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) data.append(buf, static_cast<size_t>(in.gcount()));
  if (in.bad()) return std::nullopt;
  return data;
}

bool WriteFileAtomic(const stdfs::path& path, std::string_view bytes) {
  std::string tmpl = path.string() + ".tmp-XXXXXX";
  int fd = mkstemp(tmpl.data());
  if (fd < 0) {
    log::Warn("cannot write ", path.string(), ": ", std::strerror(errno));
    return false;
  }
  bool ok = true;
  size_t done = 0;
  while (ok && done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false; else done += static_cast<size_t>(n);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  int err = errno;
  if (::close(fd) != 0 && ok) { ok = false; err = errno; }
  // mkstemp makes the file private; keep the old file's mode, or give a new
  // one the mode a plain create would.
  if (ok) {
    struct stat st {};
    mode_t mode;
    if (::stat(path.c_str(), &st) == 0) {
      mode = st.st_mode & 07777;
    } else {
      mode_t mask = ::umask(0);
      ::umask(mask);
      mode = 0666 & ~mask;
    }
    ::chmod(tmpl.c_str(), mode);
  }
  if (ok && std::rename(tmpl.c_str(), path.c_str()) != 0) { ok = false; err = errno; }
  if (!ok) {
    log::Warn("cannot write ", path.string(), ": ", std::strerror(err));
    ::unlink(tmpl.c_str());
  }
  return ok;
}

}  // namespace qs::fs
