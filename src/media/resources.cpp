#include "media/resources.h"

#include "platform/game_fs.h"
#include "platform/log.h"

namespace qs {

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

bool TResources::Read(std::string_view name, TResourcePlace place, std::string& out) const {
  out.clear();
  if (place == TResourcePlace::Store) return store_ && store_->ReadEntry(name, out);
  if (place != TResourcePlace::Loose) return false;
  const auto path = LooseFile(name);
  if (!path) return false;
  auto bytes = fs::ReadWholeFile(*path);
  if (!bytes) {
    log::Warn("Resource \"", name, "\" cannot be read from ", path->string());
    return false;
  }
  out = std::move(*bytes);
  return true;
}

bool TResources::Read(std::string_view name, std::string& out) const {
  return Read(name, Locate(name), out);
}

}  // namespace qs
