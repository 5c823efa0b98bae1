#include "media/resources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/game_fs.h"
#include "platform/log.h"

namespace qs {
namespace {

// Far beyond any image or sound of a game; larger files are refused rather
// than allowed to exhaust memory.
constexpr size_t kMaxFileBytes = size_t{1} << 30;

// Reads the whole regular file straight into out, sized once from the file
// (images run to megabytes; growing a buffer chunk by chunk copies them
// again and again). Missing when the path names no regular file; error
// holds the errno of an unreadable one.
TReadResult ReadRegularFile(const std::filesystem::path& path, std::string& out, int& error) {
  // Non-blocking, so that a FIFO in the game folder cannot hang the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  error = errno;
  if (fd < 0) return error == ENOENT || error == ENOTDIR ? TReadResult::Missing : TReadResult::Unreadable;
  struct stat st {};
  TReadResult result = TReadResult::Read;
  if (::fstat(fd, &st) != 0) {
    error = errno;
    result = TReadResult::Unreadable;
  } else if (!S_ISREG(st.st_mode)) {
    result = TReadResult::Missing;
  } else if (static_cast<uint64_t>(st.st_size) > kMaxFileBytes) {
    error = EFBIG;
    result = TReadResult::Unreadable;
  } else {
    // The size is a hint: a file that changes meanwhile is read to its end.
    out.resize(static_cast<size_t>(st.st_size) + 1);
    size_t got = 0;
    for (;;) {
      if (got == out.size()) {
        if (got > kMaxFileBytes) {
          error = EFBIG;
          result = TReadResult::Unreadable;
          break;
        }
        out.resize(out.size() * 2);
      }
      const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = errno;
        result = TReadResult::Unreadable;
        break;
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    out.resize(result == TReadResult::Read ? got : 0);
  }
  ::close(fd);
  return result;
}

}  // namespace

std::optional<std::filesystem::path> TResources::LooseFile(std::string_view name) const {
  if (name.empty()) return std::nullopt;
  auto p = fs::ResolveGamePath(gameFolder_, name);
  std::error_code ec;
  if (!p || !std::filesystem::is_regular_file(*p, ec)) return std::nullopt;
  return p;
}

TResourcePlace TResources::Locate(std::string_view name) const {
  if (LooseFile(name)) return TResourcePlace::Loose;
  if (store_ && store_->FindEntry(name) >= 0) return TResourcePlace::Store;
  return TResourcePlace::None;
}

bool TResources::Exists(std::string_view name, TResourcePlace place) const {
  switch (place) {
    case TResourcePlace::Loose: return LooseFile(name).has_value();
    case TResourcePlace::Store: return store_ && store_->FindEntry(name) >= 0;
    case TResourcePlace::None: break;
  }
  return false;
}

TReadResult TResources::Fetch(std::string_view name, TResourcePlace place, std::string& out) const {
  out.clear();
  if (place == TResourcePlace::Store) {
    const int index = store_ ? store_->FindEntry(name) : -1;
    if (index < 0) return TReadResult::Missing;
    return store_->ReadEntryAt(index, out) ? TReadResult::Read : TReadResult::Unreadable;
  }
  if (place != TResourcePlace::Loose || name.empty()) return TReadResult::Missing;
  const auto path = fs::ResolveGamePath(gameFolder_, name);
  if (!path) return TReadResult::Missing;
  int error = 0;
  const TReadResult result = ReadRegularFile(*path, out, error);
  if (result == TReadResult::Unreadable)
    log::Warn("Resource \"", name, "\" cannot be read from ", path->string(), ": ", std::strerror(error));
  return result;
}

bool TResources::Read(std::string_view name, TResourcePlace place, std::string& out) const {
  return Fetch(name, place, out) == TReadResult::Read;
}

bool TResources::Read(std::string_view name, std::string& out) const {
  const TReadResult loose = Fetch(name, TResourcePlace::Loose, out);
  if (loose != TReadResult::Missing) return loose == TReadResult::Read;
  return Read(name, TResourcePlace::Store, out);
}

}  // namespace qs
