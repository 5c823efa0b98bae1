// Loading a located game, up to the point where the window opens: the
// description into a fresh root, vendor links and logo flag into its engine
// state, the unicode side files, the title and the initial screen.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "game/game_location.h"
#include "game/qsdb.h"
#include "game/unicode_font.h"

namespace qs {

struct UnicodeSideFiles {
  UnicodeFont font;                                // from "unicode\unicode.fnt"
  std::optional<std::filesystem::path> ttf;        // "unicode\unicode.ttf", for the text renderer
  std::optional<std::filesystem::path> glyph_png;  // "unicode\unicode.png", for the media loader
};

struct LoadedGame {
  GameLocation location;
  bool description_found = false;
  std::string store_name;  // the resource store's file name (the description's, ending ".qst")

  std::unique_ptr<TQSDB> root;
  std::optional<UnicodeSideFiles> unicode;  // present: unicode mode is on


  std::string title;               // language string "Title", else the root's Id
  TQSElement* initial_screen = nullptr;  // the element keyed by the root's InitScreen

  size_t ElementCount() const;
};

class InterpreterPool;

// Never fails: a missing or damaged description gives an empty or partial
// game, as the player always did. With a pool, the root is attached to it
// before loading (scripts are prepared as they are read); dataDir is the
// player's --data-dir.
LoadedGame LoadGame(const GameLocation& location, InterpreterPool* pool = nullptr,
                    const std::filesystem::path& dataDir = {});

}  // namespace qs
