/*
 * Tests LanguageTables, which reads .lng files of sections and keys and looks up names of the form
 * Section.Key. When the asked language is missing it falls back to another table, and it refuses
 * names that lead outside the game folder. In Unicode mode it encodes characters above the ASCII
 * range in a form of its own. OpenLanguage returns the name of the file in use, or the asked name
 * when nothing could be opened.
 */
#include "game/language.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace qs {
namespace {

TEST(Language, LookupSplitsAtTheFirstDotAndTrims) {
  test::TempDir dir;
  dir.Write("eng.lng", "[Default]\nTitle=Castle\n[Menu]\nStart=Play\nA.B=dotted\n");
  LanguageTables t(dir.path());
  EXPECT_EQ(t.OpenLanguage("eng.lng"), "eng.lng");
  // A name without a dot reads the Default section, and only the first dot splits, so Menu.A.B
  // finds key A.B. Spaces around either part are dropped, and an empty part or an unknown key
  // gives an empty text.
  struct { const char* name; const char* expected; } cases[] = {
      {"Title", "Castle"}, {"Menu.Start ", "Play"}, {" Menu . Start", "Play"},
      {"Menu.A.B", "dotted"}, {"Menu.", ""}, {".Start", ""}, {"", ""}, {"Menu.Nope", ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(t.Translate(c.name, false), c.expected);
  }
}

TEST(Language, MissingFileFallsBackInOrder) {
  test::TempDir dir;
  dir.Write("rus.lng", "[Default]\nTitle=Zamok\n");
  dir.Write("deu.lng", "[Default]\nTitle=Burg\n");
  LanguageTables t(dir.path());
  // With fra.lng absent, rus.lng is taken before deu.lng.
  EXPECT_EQ(t.OpenLanguage("fra.lng"), "rus.lng");
  EXPECT_EQ(t.Translate("Title", false), "Zamok");

  test::TempDir empty;
  LanguageTables none(empty.path());
  EXPECT_EQ(none.OpenLanguage("fra.lng"), "fra.lng");
  EXPECT_EQ(none.Translate("Title", false), "");
  // Without any table every lookup is empty.
  EXPECT_EQ(LanguageTables(dir.path()).Translate("Title", false), "");
}

// A refused name reads nothing, wherever it points; without a fallback the
// texts are empty.
TEST(Language, RefusedNamesReadNothingOutsideTheGame) {
  test::TempDir dir;
  const auto outside = dir.Write("outside/secret.lng", "[Default]\nTitle=secret\n");
  dir.Write("game/readme.txt", "");
  std::filesystem::create_symlink(outside, dir.path() / "game/linked.lng");
  const std::string absolute = outside.string();
  // An absolute path, a parent-relative path with backslashes, and a link in the game folder whose
  // target lies outside all read nothing, while OpenLanguage still reports the name as given.
  for (const std::string& name : {absolute, std::string("..\\outside\\secret.lng"), std::string("linked.lng")}) {
    LanguageTables t(dir.path() / "game");
    EXPECT_EQ(t.OpenLanguage(name), name);
    EXPECT_EQ(t.Translate("Title", false), "") << name;
    EXPECT_EQ(t.Translate("Title", true), "") << name;
  }
}

TEST(Language, UnicodeModeEncodesWideCharacters) {
  test::TempDir dir;
  // U+4E2D and U+00E9 in a UTF-16 file with its byte-order mark.
  std::u16string text = u"[Default]\r\nTitle=A\u4E2D\u00E9\r\nOther=x\r\n";
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  dir.Write("eng.lng", bytes);
  dir.Write("unicode/unicode.lng", "[Default]\nOther=from unicode table\n");
  LanguageTables t(dir.path());
  t.OpenLanguage("eng.lng");
  t.OpenUnicodeTable();
  // A passes through as one byte; each wider character becomes three bytes, 0x01 followed by its
  // low and then its high byte.
  EXPECT_EQ(t.Translate("Title", true), std::string("A\x01\x2D\x4E\x01\xE9\x00", 7));
  // Although eng.lng has Other=x, in Unicode mode the table opened by OpenUnicodeTable answers
  // first.
  EXPECT_EQ(t.Translate("Other", true), "from unicode table");

  // A file in the game's code page: Cyrillic "Ж" (0xC6) is U+0416.
  test::TempDir ansi;
  ansi.Write("eng.lng", "[Default]\nTitle=\xC6!\n");
  LanguageTables a(ansi.path());
  a.OpenLanguage("eng.lng");
  EXPECT_EQ(a.Translate("Title", true), "\x01\x16\x04!");
  // Outside Unicode mode the byte comes back as stored in the file.
  EXPECT_EQ(a.Translate("Title", false), "\xC6!");
}

}  // namespace
}  // namespace qs
