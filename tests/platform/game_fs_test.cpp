/*
 * Tests how names from game data are mapped onto files inside a game folder. Names may use either
 * separator and any letter case, and may be written in CP1251. Resolution never leaves the base
 * folder, whether by "..", an absolute path or a symbolic link. Reading refuses devices, pipes and
 * oversized files without blocking. Writing replaces whole files through temporaries or appends to
 * regular files only.
 */
#include "platform/game_fs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "support/temp_dir.h"

namespace qs::fs {
namespace {

// Both Game.QSF and game.qsf are written. This relies on a file system where letter case tells
// names apart, so that the exact-spelling rule can be observed.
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
  // Separators may be backslashes or slashes, doubled separators and "." are skipped, and ".." is
  // allowed only while it stays inside the base. Empty names, rooted names and drive letters give
  // nothing.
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
  // ResolveGamePath accepts a folder, but GameFileExists answers true only for a file.
  EXPECT_FALSE(GameFileExists(dir.path(), "sounds"));  // a folder is not a file
}

TEST(GameFs, PathForWritingKeepsExistingSpellingOrTakesTheGivenOne) {
  test::TempDir dir;
  dir.Write("Save/State.dat", "x");
  EXPECT_EQ(GamePathForWriting(dir.path(), "save\\state.dat"), dir.path() / "Save/State.dat");
  // Folders that already exist keep their spelling on disk, and a new last component is taken as
  // written. A missing folder or a step out of the base gives nothing.
  EXPECT_EQ(GamePathForWriting(dir.path(), "save\\New.dat"), dir.path() / "Save/New.dat");
  EXPECT_FALSE(GamePathForWriting(dir.path(), "missing\\New.dat"));
  EXPECT_FALSE(GamePathForWriting(dir.path(), "..\\New.dat"));
}

TEST(GameFs, ReadsWholeFilesAndRefusesWhatIsNoFile) {
  test::TempDir dir;
  std::string big(200000, '\0');
  // The pattern has 200000 bytes and runs through every byte value, zero included, so reading must
  // not stop at a NUL or at a buffer boundary.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  auto p = dir.Write("big.bin", big);
  EXPECT_EQ(ReadWholeFile(p), big);
  // An empty file reads as an empty string, not as a failure. A missing path or a folder gives no
  // value.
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
  // Exactly one file is left after two writes, so each temporary was renamed over the target or
  // removed.
  EXPECT_EQ(files, 1);
  EXPECT_FALSE(WriteFileAtomic(dir.path() / "no-such-folder" / "x", "y"));
}

// A game folder with links and special files in it: what leads outside is
// refused, what stays inside is followed, and nothing ever blocks.
TEST(GameFs, ConfinedOpenStaysInsideAndNeverBlocks) {
  test::TempDir dir;
  namespace stdfs = std::filesystem;
  const auto game = dir.path() / "game";
  dir.Write("outside/secret.ini", "[Default]\nTitle=secret\n");
  dir.Write("game/data/real.txt", "inside");
  stdfs::create_symlink(dir.path() / "outside/secret.ini", game / "escape.lng");
  stdfs::create_symlink(dir.path() / "outside", game / "out");
  stdfs::create_symlink("data/real.txt", game / "alias.txt");
  stdfs::create_symlink("/dev/zero", game / "zero.txt");
  stdfs::create_symlink(game / "missing", game / "dangling.txt");
  // A FIFO with no writer would block a plain open for reading, which is what the open test below
  // guards against.
  ASSERT_EQ(::mkfifo((game / "pipe.txt").c_str(), 0600), 0);
  dir.Write("game/big.txt", std::string(kTextFileLimit + 1, 'x'));

  struct Case {
    const char* name;
    FileRead result;
    const char* content;
  } const cases[] = {
      {"data\\real.txt", FileRead::Read, "inside"},
      {"ALIAS.TXT", FileRead::Read, "inside"},  // a link that stays inside
      {"escape.lng", FileRead::Missing, ""},
      {"out\\secret.ini", FileRead::Missing, ""},
      {"zero.txt", FileRead::Missing, ""},
      {"dangling.txt", FileRead::Missing, ""},
      {"pipe.txt", FileRead::Missing, ""},
      {"data", FileRead::Missing, ""},
      {"big.txt", FileRead::Unreadable, ""},
  };
  for (const auto& c : cases) {
    // "stale" is placed first to show that every result, Missing and Unreadable included, replaces
    // the output, here with an empty string.
    std::string out = "stale";
    int error = 0;
    EXPECT_EQ(ReadGameFile(game, c.name, out, error, kTextFileLimit), c.result) << c.name;
    EXPECT_EQ(out, c.content) << c.name;
  }
  // A link that leads outside is refused for resolving and for writing, both as a final component
  // and as a folder on the way.
  EXPECT_FALSE(ResolveGamePath(game, "out"));
  EXPECT_FALSE(GamePathForWriting(game, "out\\new.ini"));
  EXPECT_FALSE(GamePathForWriting(game, "escape.lng"));
  EXPECT_TRUE(GamePathForWriting(game, "data\\new.ini"));
  // The game folder may itself be reached through a link.
  stdfs::create_symlink(game, dir.path() / "shortcut");
  std::string out;
  int error = 0;
  // Only links inside the folder are checked, so a base reached through a link of its own still
  // works.
  EXPECT_EQ(ReadGameFile(dir.path() / "shortcut", "alias.txt", out, error, kTextFileLimit), FileRead::Read);
}

// The files the player writes in place refuse links and special files.
TEST(GameFs, AppendAndUpdateRefuseLinksAndSpecialFiles) {
  test::TempDir dir;
  namespace stdfs = std::filesystem;
  const auto target = dir.Write("target.txt", "keep");
  stdfs::create_symlink(target, dir.path() / "link.log");
  ASSERT_EQ(::mkfifo((dir.path() / "pipe.log").c_str(), 0600), 0);
  int error = 0;
  for (const char* name : {"link.log", "pipe.log"}) {
    // Appending and updating through a link or to a FIFO are refused, and the link's target keeps
    // its content.
    EXPECT_FALSE(AppendToFile(dir.path() / name, "x", error)) << name;
    EXPECT_FALSE(CanUpdateRegularFile(dir.path() / name, error)) << name;
  }
  EXPECT_EQ(test::ReadFile(target), "keep");
  ASSERT_TRUE(AppendToFile(dir.path() / "new.log", "one", error));
  ASSERT_TRUE(AppendToFile(dir.path() / "new.log", "two", error));
  EXPECT_EQ(test::ReadFile(dir.path() / "new.log"), "onetwo");
  // A file that does not exist yet counts as updatable, since nothing unsafe is in the way.
  EXPECT_TRUE(CanUpdateRegularFile(dir.path() / "state.dat", error));
}

TEST(GameFs, StaleTemporariesOfAFileAreRemoved) {
  test::TempDir dir;
  const auto settings = dir.Write("settings.ini", "[Def]");
  dir.Write("settings.ini.tmp-a1B2c3", "half");
  dir.Write("settings.ini.tmp-zzzzzz", "half");
  dir.Write("settings.ini.tmp-keep-me", "not ours");
  dir.Write("other.ini.tmp-a1B2c3", "another file's");
  // Only temporaries of this file whose suffix has the six-character form are removed. A suffix of
  // another shape and the temporaries of other files are kept.
  RemoveStaleTemporaries(settings);
  std::vector<std::string> left;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"other.ini.tmp-a1B2c3", "settings.ini", "settings.ini.tmp-keep-me"}));
}

}  // namespace
}  // namespace qs::fs
