#include "shell/player.h"

#include "game/game_loader.h"
#include "platform/cp1251.h"

namespace qs::shell {

int RunPlayer(const PlayerOptions& options, std::string_view programName, std::ostream& out, std::ostream& err) {
  log::SetLevel(options.log_level);
  GameLocation location;
  std::string error;
  if (!LocateGame(options.game, programName, location, error)) {
    err << "qsplay: " << error << "\n";
    return 1;
  }
  LoadedGame game = LoadGame(location);
  // Texts of a unicode-mode game may carry encoded wide characters.
  auto Shown = [unicode = game.unicode.has_value()](const std::string& bytes) {
    return unicode ? EncodedTextToUtf8(bytes) : Cp1251ToUtf8(bytes);
  };

  out << "Game: " << Shown(game.title) << "\n";
  out << "Folder: " << location.folder.string() << "\n";
  out << "Description: " << (location.description.empty() ? "(none)" : location.description)
      << (game.description_found ? "" : " (not found)") << "\n";
  out << "Screens:";
  bool any = false;
  for (const TQSElement* c : game.root->Children()) {
    if (c->Class().name != "TQSScreen") continue;
    out << (any ? ", " : " ") << Shown(c->Id()) << " (key " << c->Key() << ")";
    any = true;
  }
  out << (any ? "" : " none") << "\n";
  out << "Initial screen: " << (game.initial_screen ? Shown(game.initial_screen->Id()) : "none") << "\n";
  out << "Elements: " << game.ElementCount() << "\n";
  if (game.unicode) out << "Unicode mode: " << game.unicode->font.glyphs.size() << " glyph codes\n";
  out << "The player window is not built yet: the game was loaded and checked, not played.\n";
  return 0;
}

}  // namespace qs::shell
