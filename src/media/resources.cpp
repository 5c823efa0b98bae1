/*
 * Looks resources up and reads them from one of two places: a loose file resolved under the game
 * folder, or an entry of the optional store. Fetch reports Missing, Read or Unreadable, so callers
 * can tell absence from a failed read. The two-place Read falls back to the store only on Missing.
 */
#include "media/resources.h"

#include <cstring>

#include "platform/game_fs.h"
#include "platform/log.h"

namespace qs {

std::optional<std::filesystem::path> TResources::LooseFile(std::string_view name) const {
  if (name.empty()) return std::nullopt;
  auto p = fs::ResolveGamePath(gameFolder_, name);
  std::error_code ec;
  // The error_code overload keeps a filesystem error from throwing; it just counts as no file.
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
    // A null store makes every store lookup Missing.
    const int index = store_ ? store_->FindEntry(name) : -1;
    if (index < 0) return TReadResult::Missing;
    return store_->ReadEntryAt(index, out) ? TReadResult::Read : TReadResult::Unreadable;
  }
  // TResourcePlace::None and an empty name read nothing.
  if (place != TResourcePlace::Loose || name.empty()) return TReadResult::Missing;
  const auto path = fs::ResolveGamePath(gameFolder_, name);
  if (!path) return TReadResult::Missing;
  int error = 0;
  switch (fs::ReadRegularFile(*path, out, error)) {
    case fs::FileRead::Read: return TReadResult::Read;
    case fs::FileRead::Missing: return TReadResult::Missing;
    case fs::FileRead::Unreadable: break;
  }
  log::Warn("Resource \"", name, "\" cannot be read from ", path->string(), ": ", std::strerror(error));
  return TReadResult::Unreadable;
}

bool TResources::Read(std::string_view name, TResourcePlace place, std::string& out) const {
  return Fetch(name, place, out) == TReadResult::Read;
}

bool TResources::Read(std::string_view name, std::string& out) const {
  const TReadResult loose = Fetch(name, TResourcePlace::Loose, out);
  // An Unreadable loose file ends the lookup as false; the store is tried only when the loose file
  // is Missing.
  if (loose != TReadResult::Missing) return loose == TReadResult::Read;
  return Read(name, TResourcePlace::Store, out);
}

}  // namespace qs
