#include "platform/game_fs.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace qs::fs {
namespace {

TEST(GameFs, ResolvesNamesInsideTheBase) {
  test::TempDir dir;
  dir.Write("fsdata/Logo_A.png", "a");
  dir.Write("Sounds/click.WAV", "b");
  dir.Write("unicode/unicode.fnt", "c");
  dir.Write("Game.QSF", "d");
  dir.Write("game.qsf", "e");
  dir.Write("Привет/файл.txt", "f");
  struct Case {
    const char* name;
    const char* expect;  // relative to the base; nullptr when missing
  } const cases[] = {
      {"fsdata\\logo_a.png", "fsdata/Logo_A.png"},
      {"FSDATA/LOGO_A.PNG", "fsdata/Logo_A.png"},
      {"sounds\\\\click.wav", "Sounds/click.WAV"},
      {".\\unicode\\unicode.fnt", "unicode/unicode.fnt"},
      {"fsdata\\..\\game.qsf", "game.qsf"},
      {"Game.QSF", "Game.QSF"},  // the exact match wins over another case
      {"game.qsf", "game.qsf"},
      {"\xEF\xF0\xE8\xE2\xE5\xF2\\\xD4\xC0\xC9\xCB.txt", "Привет/файл.txt"},
      {"fsdata", "fsdata"},
      {"fsdata\\logo_b.png", nullptr},
      {"nothing\\logo_a.png", nullptr},
      {"", nullptr},
      {"..\\outside.txt", nullptr},
      {"fsdata\\..\\..\\game.qsf", nullptr},
      {"\\etc\\passwd", nullptr},
      {"/etc/passwd", nullptr},
      {"C:\\game.qsf", nullptr},
  };
  for (const auto& c : cases) {
    auto p = ResolveGamePath(dir.path(), c.name);
    if (c.expect) {
      ASSERT_TRUE(p) << c.name;
      EXPECT_EQ(*p, dir.path() / c.expect) << c.name;
    } else {
      EXPECT_FALSE(p) << c.name;
    }
  }
  EXPECT_TRUE(GameFileExists(dir.path(), "SOUNDS\\CLICK.wav"));
  EXPECT_FALSE(GameFileExists(dir.path(), "sounds"));  // a folder is not a file
}

TEST(GameFs, PathForWritingKeepsExistingSpellingOrTakesTheGivenOne) {
  test::TempDir dir;
  dir.Write("Save/State.dat", "x");
  EXPECT_EQ(GamePathForWriting(dir.path(), "save\\state.dat"), dir.path() / "Save/State.dat");
  EXPECT_EQ(GamePathForWriting(dir.path(), "save\\New.dat"), dir.path() / "Save/New.dat");
  EXPECT_FALSE(GamePathForWriting(dir.path(), "missing\\New.dat"));
  EXPECT_FALSE(GamePathForWriting(dir.path(), "..\\New.dat"));
}

TEST(GameFs, ReadsWholeFilesAndRefusesWhatIsNoFile) {
  test::TempDir dir;
  std::string big(200000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  auto p = dir.Write("big.bin", big);
  EXPECT_EQ(ReadWholeFile(p), big);
  EXPECT_EQ(ReadWholeFile(dir.Write("empty", "")), std::string());
  EXPECT_FALSE(ReadWholeFile(dir.path() / "missing"));
  EXPECT_FALSE(ReadWholeFile(dir.path()));
}

TEST(GameFs, AtomicWriteReplacesAndLeavesNoTemporaries) {
  test::TempDir dir;
  auto p = dir.path() / "settings.ini";
  ASSERT_TRUE(WriteFileAtomic(p, "one"));
  ASSERT_TRUE(WriteFileAtomic(p, "two"));
  EXPECT_EQ(test::ReadFile(p), "two");
  int files = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1);
  EXPECT_FALSE(WriteFileAtomic(dir.path() / "no-such-folder" / "x", "y"));
}

}  // namespace
}  // namespace qs::fs
