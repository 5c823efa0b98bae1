/*
 * Builds the root element of a located game: reads the description, loads it into a new root
 * attached to the interpreter pool, fills engine state with vendor links and the logo flag,
 * switches unicode mode on when its font file exists, and picks the title and first screen. The
 * root must know its folder and script base folder before the description is loaded, and unicode
 * setup comes only after the root has opened its language files.
 */
#include "game/game_loader.h"

#include "game/element_classes.h"
#include "game/load_description.h"
#include "model/interpreter_pool.h"
#include "platform/cp1251.h"
#include "platform/game_fs.h"
#include "platform/log.h"
#include "render/glyph_page.h"
#include "render/system_text.h"

namespace qs {
namespace {

std::string FirstLine(const std::filesystem::path& folder, std::string_view name) {
  std::string text;
  int error = 0;
  // Any read failure gives an empty line; the error code is not reported.
  if (fs::ReadGameFile(folder, name, text, error, fs::kTextFileLimit) != fs::FileRead::Read) return {};
  std::string line = text.substr(0, text.find('\n'));
  // A Windows line end leaves a trailing carriage return, which is dropped.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

size_t CountElements(const TQSElement& e) {
  // Counts the element itself and, recursively, every descendant.
  size_t n = 1;
  for (const TQSElement* c : e.Children()) n += CountElements(*c);
  return n;
}

// The unicode side files, switched on by "unicode\unicode.fnt" alone.
std::optional<UnicodeSideFiles> LoadUnicode(const std::filesystem::path& folder) {
  auto fnt = fs::ResolveGamePath(folder, "unicode\\unicode.fnt");
  if (!fnt) return std::nullopt;
  UnicodeSideFiles u;
  u.ttf = fs::ResolveGamePath(folder, "unicode\\unicode.ttf");
  u.glyph_png = fs::ResolveGamePath(folder, "unicode\\unicode.png");
  // An unreadable font file still switches unicode mode on, with a default-constructed font
  // description.
  if (auto text = fs::ReadWholeFile(*fnt, fs::kTextFileLimit)) {
    u.font = ParseUnicodeFont(*text);
  } else {
    log::Warn("cannot read ", fnt->string());
  }
  return u;
}

}  // namespace

size_t LoadedGame::ElementCount() const { return root ? CountElements(*root) : 0; }

LoadedGame LoadGame(const GameLocation& location, InterpreterPool* pool, const std::filesystem::path& dataDir) {
  LoadedGame g;
  g.location = location;
  const auto& folder = location.folder;
  std::optional<std::string> bytes;
  if (!location.description.empty()) {
    std::string data;
    int error = 0;
    if (fs::ReadGameFile(folder, location.description, data, error, fs::kDataFileLimit) == fs::FileRead::Read)
      bytes = std::move(data);
  }
  g.description_found = bytes.has_value();
  if (g.description_found) {
    // The resource store bears the description's name with its last four
    // characters replaced.
    const std::string& d = location.description;
    // E.g. "game.qsf" gives "game.qst"; a name shorter than four characters gives just ".qst".
    g.store_name = (d.size() >= 4 ? d.substr(0, d.size() - 4) : std::string()) + ".qst";
    if (!fs::GameFileExists(folder, g.store_name))
      log::Warn("no resource store ", g.store_name, " in ", folder.string(),
                "; images and sounds come from loose files only");
    // The root's setters open the game's side files while it loads, so it
    // knows its folder first.
    g.root = std::make_unique<TQSDB>(StandardClasses(), folder);
    g.root->SetDataDirOverride(dataDir);
    if (pool) pool->Attach(g.root.get());
    // USES and INCLUDE name game files, and the description's scripts are
    // prepared as they are read.
    g.root->Engine().script.baseFolder = folder;
    LoadDescription(*g.root, *bytes);
  } else {
    log::Warn("no game description found in ", folder.string(),
              location.description.empty() ? std::string() : " (looked for " + location.description + ")");
    // Without a description a root is still made, so the steps below and the caller always have
    // one.
    g.root = std::make_unique<TQSDB>(StandardClasses(), folder);
    if (pool) pool->Attach(g.root.get());
    g.root->Engine().script.baseFolder = folder;
  }
  EngineState& st = g.root->Engine();
  st.vendorUrl1 = FirstLine(folder, "website.url");
  st.vendorUrl2 = FirstLine(folder, "play.url");
  // The logo shows only when both logo images exist.
  st.showVendorLogo =
      fs::GameFileExists(folder, "fsdata\\logo_a.png") && fs::GameFileExists(folder, "fsdata\\logo_na.png");

  // The root opened its language files while its record was read.
  if (g.description_found) {
    // Looked for only after a description was read, so an empty game never enters unicode mode.
    g.unicode = LoadUnicode(folder);
    if (g.unicode) {
      g.root->Language().OpenUnicodeTable();
      g.root->Engine().script.unicodeMode = true;
      g.root->SystemFace().SetFace(Cp1251ToUtf8(g.unicode->font.face), g.unicode->ttf);
      g.root->GlyphPage().SetGlyphs(g.unicode->font.glyphs);
    }
  }
  // The title comes from the root's Translate of the key "Title".
  g.title = g.root->Translate("Title");
  if (g.title.empty()) g.title = g.root->Id();
  g.initial_screen = g.root->FindByKey(g.root->InitScreen());
  return g;
}

}  // namespace qs
