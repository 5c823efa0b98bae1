#include "platform/game_fs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/cp1251.h"
#include "platform/text.h"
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

namespace {

// Far beyond any file of a game; larger files are refused rather than
// allowed to exhaust memory.
constexpr size_t kMaxFileBytes = size_t{1} << 30;

}  // namespace

FileRead ReadRegularFile(const stdfs::path& path, std::string& out, int& error) {
  // Non-blocking, so that a FIFO in the game folder cannot hang the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  error = errno;
  if (fd < 0) return error == ENOENT || error == ENOTDIR ? FileRead::Missing : FileRead::Unreadable;
  struct stat st {};
  FileRead result = FileRead::Read;
  if (::fstat(fd, &st) != 0) {
    error = errno;
    result = FileRead::Unreadable;
  } else if (!S_ISREG(st.st_mode)) {
    result = FileRead::Missing;
  } else if (static_cast<uint64_t>(st.st_size) > kMaxFileBytes) {
    error = EFBIG;
    result = FileRead::Unreadable;
  } else {
    // The size is a hint: a file that changes meanwhile is read to its end.
    out.resize(static_cast<size_t>(st.st_size) + 1);
    size_t got = 0;
    for (;;) {
      if (got == out.size()) {
        if (got > kMaxFileBytes) {
          error = EFBIG;
          result = FileRead::Unreadable;
          break;
        }
        out.resize(out.size() * 2);
      }
      const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = errno;
        result = FileRead::Unreadable;
        break;
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    out.resize(result == FileRead::Read ? got : 0);
  }
  ::close(fd);
  return result;
}

std::optional<std::string> ReadWholeFile(const stdfs::path& path) {
  std::string data;
  int error = 0;
  if (ReadRegularFile(path, data, error) != FileRead::Read) return std::nullopt;
  return data;
}

bool WriteFileAtomic(const stdfs::path& path, std::string_view bytes) {
  std::string tmpl = path.string() + kTemporaryMark + "XXXXXX";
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
    return false;
  }
  // The rename itself lives in the folder: without this a power cut may
  // still bring back the old name.
  stdfs::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  if (int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

void RemoveStaleTemporaries(const stdfs::path& path) {
  const std::string prefix = path.filename().string() + kTemporaryMark;
  std::error_code ec;
  for (stdfs::directory_iterator it(path.parent_path().empty() ? "." : path.parent_path(), ec), end;
       !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Only names WriteFileAtomic makes: the target's name, the mark and six
    // characters from mkstemp.
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    if (!it->is_regular_file(ec)) continue;
    stdfs::remove(it->path(), ec);
    log::Info("removed ", it->path().string(), ", left by an interrupted write");
  }
}

}  // namespace qs::fs
