// Where media come from: a loose file under the game folder wins over the
// store entry of the same name, so an author can override any packed
// resource by dropping a file beside the game.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "media/store.h"

namespace qs {

enum class TResourcePlace { None, Loose, Store };

// What a read from one place found: nothing there, the bytes, or a resource
// that exists but cannot be read (logged).
enum class TReadResult { Missing, Read, Unreadable };

class TResources {
 public:
  TResources(std::filesystem::path gameFolder, const TQSStore* store)
      : gameFolder_(std::move(gameFolder)), store_(store) {}

  const std::filesystem::path& GameFolder() const { return gameFolder_; }
  const TQSStore* Store() const { return store_; }

  std::optional<std::filesystem::path> LooseFile(std::string_view name) const;
  // The loose file if there is one, else the store entry.
  TResourcePlace Locate(std::string_view name) const;
  // Looks in that one place only.
  bool Exists(std::string_view name, TResourcePlace place) const;
  // Looks up and reads in one go, from that one place only; callers that
  // would ask Exists first learn the same from the result.
  TReadResult Fetch(std::string_view name, TResourcePlace place, std::string& out) const;
  bool Read(std::string_view name, TResourcePlace place, std::string& out) const;
  // Locate, then Read.
  bool Read(std::string_view name, std::string& out) const;

 private:
  std::filesystem::path gameFolder_;
  const TQSStore* store_;
};

}  // namespace qs
