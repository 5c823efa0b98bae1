/*
 * Tests LoadGame, which reads a game description written as bytes into a temporary folder, and
 * ParseUnicodeFont. Beside the description, the loader picks up url files, the FSData logos,
 * language tables and the Unicode folder, matching file names regardless of letter case. The tests
 * check the title and the initial screen it derives, and that each missing piece turns its feature
 * off. They also check that a truncated description still yields a root. The font cases show where
 * parsing a glyph table stops and what it keeps.
 */
#include "game/game_loader.h"

#include <gtest/gtest.h>

#include "model/engine_state.h"
#include "model/interpreter_pool.h"
#include "support/description_writer.h"
#include "support/temp_dir.h"

namespace qs {
namespace {

// Root Demo with two screens and one image under MENU, four elements in all. InitScreen 3 matches
// the Key of the GAME screen.
std::string SmallGame(const char* lang = "") {
  using test::Rec;
  return Rec("TQSDB")
      .Set("Key", 1)
      .Set("Id", "Demo")
      .Set("Lang", lang)
      .Set("InitScreen", 3)
      .Child(Rec("TQSScreen").Set("Key", 2).Set("Id", "MENU").Child(Rec("TQSImage").Set("Key", 4)))
      .Child(Rec("TQSScreen").Set("Key", 3).Set("Id", "GAME"))
      .Bytes();
}

TEST(GameLoader, LoadsTheDescriptionAndTheSideFiles) {
  test::TempDir dir;
  dir.Write("Demo.qsf", SmallGame());
  dir.Write("website.url", "https://example.org/a\r\nsecond line\r\n");
  dir.Write("PLAY.URL", "https://example.org/play");
  dir.Write("FSData/Logo_A.png", "x");
  dir.Write("FSData/logo_na.PNG", "x");
  // Expects website.url to give only its first line, and both logo files to turn the vendor logo
  // on. The store name is the description name with .qst in place of .qsf.
  LoadedGame g = LoadGame(GameLocation{dir.path(), "Demo.qsf"});
  ASSERT_TRUE(g.description_found);
  EXPECT_EQ(g.store_name, "Demo.qst");
  EXPECT_EQ(g.ElementCount(), 4u);
  EXPECT_EQ(g.title, "Demo");  // no language string "Title"
  // The initial screen is the screen whose Key equals InitScreen 3, which is GAME.
  ASSERT_TRUE(g.initial_screen);
  EXPECT_EQ(g.initial_screen->Id(), "GAME");
  EXPECT_EQ(g.root->Engine().vendorUrl1, "https://example.org/a");
  EXPECT_EQ(g.root->Engine().vendorUrl2, "https://example.org/play");
  EXPECT_TRUE(g.root->Engine().showVendorLogo);
  EXPECT_FALSE(g.unicode);
}

// Scripts are prepared while the description is read, so USES and INCLUDE
// must already resolve in the game folder (the tests run elsewhere).
TEST(GameLoader, IncludedScriptFilesComeFromTheGameFolder) {
  test::TempDir dir;
  using test::Rec;
  dir.Write("Lib/Init.txt", "y := 7");
  // The script names lib\init.txt with a backslash and different case from Lib/Init.txt on disk,
  // and it must still resolve.
  dir.Write("g.qsf", Rec("TQSDB").Set("Key", 1).Set("Id", "G").Set("exInit", "INCLUDE 'lib\\init.txt'").Bytes());
  // Guards the point of the test: if the working folder were the game folder, a lookup there would
  // pass by accident.
  ASSERT_NE(std::filesystem::current_path(), dir.path());
  EngineState state;
  InterpreterPool pool(state);
  // Passing the pool makes the scripts prepared while the description is read.
  LoadedGame g = LoadGame(GameLocation{dir.path(), "g.qsf"}, &pool);
  ASSERT_TRUE(g.root);
  g.root->RunEvent(EventSlot::Init, "Init", nullptr);
  // y := 7 sets the root's attribute Y rather than creating a variable.
  EXPECT_EQ(g.root->Y(), 7);  // the root's own attribute
  pool.Attach(nullptr);
}

TEST(GameLoader, TitleComesFromTheLanguageTable) {
  test::TempDir dir;
  dir.Write("eng.lng", "[Default]\nTitle=The Demo\n");
  struct Case {
    const char* lang;
    const char* title;
  } const cases[] = {
      {"", "Demo"},                // no language file set: the Id
      {"eng.lng", "The Demo"},
      {"fra.lng", "The Demo"},     // missing: the first fallback that exists
  };
  for (const auto& c : cases) {
    // The description is rewritten for each case with only the language file name changed.
    dir.Write("g.qsf", SmallGame(c.lang));
    EXPECT_EQ(LoadGame(GameLocation{dir.path(), "g.qsf"}).title, c.title) << c.lang;
  }
}

// An empty name and a missing file behave alike: a bare root with no title or screen. Every side
// feature stays off, even though a logo, eng.lng and unicode.fnt are present.
TEST(GameLoader, MissingPiecesSwitchTheirFeatureOff) {
  test::TempDir dir;
  dir.Write("fsdata/logo_a.png", "x");  // one logo is not enough
  dir.Write("eng.lng", "[Default]\nTitle=Unused\n");
  dir.Write("unicode/unicode.fnt", "0\nFace\n");
  struct Case {
    const char* description;
  } const cases[] = {{""}, {"absent.qsf"}};
  for (const auto& c : cases) {
    LoadedGame g = LoadGame(GameLocation{dir.path(), c.description});
    EXPECT_FALSE(g.description_found);
    ASSERT_TRUE(g.root);
    EXPECT_EQ(g.ElementCount(), 1u);
    EXPECT_EQ(g.title, "");
    EXPECT_EQ(g.initial_screen, nullptr);
    EXPECT_EQ(g.root->Engine().vendorUrl1, "");
    EXPECT_FALSE(g.root->Engine().showVendorLogo);
    EXPECT_FALSE(g.unicode);  // an empty game stops before the side files
  }
}

TEST(GameLoader, DamagedDescriptionLoadsWhatItCan) {
  test::TempDir dir;
  std::string bytes = SmallGame();
  // Loads each prefix at 0, 5, 10 and so on bytes. Each one must give a root and at most the four
  // elements of the whole game.
  for (size_t n = 0; n < bytes.size(); n += 5) {
    dir.Write("cut.qsf", bytes.substr(0, n));
    LoadedGame g = LoadGame(GameLocation{dir.path(), "cut.qsf"});
    ASSERT_TRUE(g.root);
    EXPECT_LE(g.ElementCount(), 4u);
  }
}

TEST(GameLoader, UnicodeSideFiles) {
  test::TempDir dir;
  dir.Write("g.qsf", SmallGame("eng.lng"));
  dir.Write("eng.lng", "[Default]\nOther=1\n");
  // A count of 3, then lines of a hex code and a width, then the face name. The table size 0x431
  // is the highest code 0x430 plus one. Glyph 2 for code 41 is the index of the third line.
  dir.Write("Unicode/Unicode.fnt", "3\r\n41 17\r\n430 432\r\n41 434\r\nArial Unicode\r\n");
  dir.Write("Unicode/unicode.ttf", "font");
  dir.Write("Unicode/UNICODE.LNG", "[Default]\nTitle=Uni\n");
  LoadedGame g = LoadGame(GameLocation{dir.path(), "g.qsf"});
  ASSERT_TRUE(g.unicode);
  EXPECT_TRUE(g.unicode->ttf);
  EXPECT_FALSE(g.unicode->glyph_png);
  EXPECT_EQ(g.unicode->font.face, "Arial Unicode");
  ASSERT_EQ(g.unicode->font.glyphs.size(), 0x431u);
  EXPECT_EQ(g.unicode->font.glyphs[0x41].glyph, 2);  // the later line wins
  EXPECT_EQ(g.unicode->font.glyphs[0x41].width, 255);
  EXPECT_EQ(g.unicode->font.glyphs[0x430].width, 254);
  EXPECT_EQ(g.title, "Uni");  // the unicode table is consulted first
}

// After the count line, each line holds a hex code and a width, and the face follows. A bad line
// stops the reading: entries before it are kept and the face stays empty, as with width 435, a
// code above FFFF, garbage or too few lines. A negative first width or a count that cannot be read
// leaves the table empty. The table size is the highest code plus one.
TEST(UnicodeFont, LimitsEndTheReading) {
  struct Case {
    const char* name;
    const char* text;
    size_t glyphs;      // table size
    int width_of_41;    // -1: not set
    const char* face;
  } const cases[] = {
      {"432 gives 254", "1\n41 432\nF\n", 0x42, 254, "F"},
      {"434 gives 255", "1\n41 434\nF\n", 0x42, 255, "F"},
      {"435 rejects the rest", "2\n41 17\n42 435\nF\n", 0x42, 10, ""},
      {"code above FFFF", "2\n41 17\n10000 5\nF\n", 0x42, 10, ""},
      {"FFFF is the last code", "1\nFFFF 0\nF\n", 0x10000, -1, "F"},
      {"negative width", "1\n41 -2\nF\n", 0, -1, ""},
      {"garbage line", "2\n41 17\nxyz\nF\n", 0x42, 10, ""},
      {"no count", "many\n41 17\n", 0, -1, ""},
      {"fewer lines than counted", "5\n41 17\n", 0x42, 10, ""},
      {"zero glyphs", "0\nFace Name", 0, -1, "Face Name"},
  };
  for (const auto& c : cases) {
    UnicodeFont f = ParseUnicodeFont(c.text);
    EXPECT_EQ(f.glyphs.size(), c.glyphs) << c.name;
    // Width 41 is checked only where the table reaches code 41.
    if (c.width_of_41 >= 0 && f.glyphs.size() > 0x41) {
      EXPECT_EQ(f.glyphs[0x41].width, c.width_of_41) << c.name;
    }
    EXPECT_EQ(f.face, c.face) << c.name;
  }
}

}  // namespace
}  // namespace qs
