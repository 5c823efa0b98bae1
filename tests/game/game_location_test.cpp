/*
 * Tests how a game description is found. LocateInFolder searches one folder. It prefers the
 * description named after the program, with its extension replaced and in any case. Failing that
 * it takes the first .qsf file by name, and failing that the Path in a QSMaker.ini, whose folder
 * then becomes the game folder. LocateGame takes a description file or a folder, and returns false
 * with an error that names the path when the argument names nothing.
 */
#include "game/game_location.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace qs {
namespace {

// Each case gets a fresh temporary folder, so no case sees another's files. In every case, the
// QSMaker.ini ones included, the expected folder stays the searched one.
TEST(GameLocation, SearchOrderInAFolder) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> files;
    const char* program;
    const char* expect;  // description name; "" when none
  } const cases[] = {
      {"own name first", {{"b.qsf", ""}, {"game.qsf", ""}}, "/opt/x/game", "game.qsf"},
      {"own name with extension replaced", {{"a.qsf", ""}, {"game.qsf", ""}}, "game.exe", "game.qsf"},
      {"own name in any case", {{"a.qsf", ""}, {"GAME.QSF", ""}}, "game", "GAME.QSF"},
      {"else the first by name", {{"b.qsf", ""}, {"a.qsf", ""}, {"c.txt", ""}}, "qsplay", "a.qsf"},
      {"extension in any case", {{"Z.QSF", ""}}, "qsplay", "Z.QSF"},
      {"a folder named .qsf is no description", {{"a.qsf/x", ""}, {"b.qsf", ""}}, "qsplay", "b.qsf"},
      {"else QSMaker.ini", {{"qsmaker.ini", "[Main]\nPath=elsewhere.qsf\n"}}, "qsplay", "elsewhere.qsf"},
      {"ini with a Windows path keeps the name", {{"QSMaker.ini", "[Main]\nPath=C:\\Games\\w.qsf\n"}}, "qsplay",
       "w.qsf"},
      {"nothing at all", {{"readme.txt", ""}}, "qsplay", ""},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    for (const auto& [name, content] : c.files) dir.Write(name, content);
    GameLocation loc = LocateInFolder(dir.path(), c.program);
    EXPECT_EQ(loc.description, c.expect) << c.name;
    EXPECT_EQ(loc.folder, dir.path()) << c.name;
  }
}

// Here the ini's Path is the absolute path of a file that exists, so unlike the cases above both
// the folder and the description follow it.
TEST(GameLocation, QSMakerPathMovesToItsFolder) {
  test::TempDir dir;
  auto other = dir.Write("project/real.qsf", "");
  dir.Write("start/QSMaker.ini", "[Main]\nPath=" + other.string() + "\n");
  GameLocation loc = LocateInFolder(dir.path() / "start", "qsplay");
  EXPECT_EQ(loc.folder, dir.path() / "project");
  EXPECT_EQ(loc.description, "real.qsf");
}

TEST(GameLocation, ArgumentIsAFileAFolderOrNothing) {
  test::TempDir dir;
  auto qsf = dir.Write("g/My Game.qsf", "");
  dir.Write("g/other.qsf", "");
  GameLocation loc;
  std::string error;
  // The argument is the full path of a file, so its parent becomes the folder and its file name,
  // spaces included, the description.
  ASSERT_TRUE(LocateGame(qsf.string(), "qsplay", loc, error));
  EXPECT_EQ(loc.folder, dir.path() / "g");
  EXPECT_EQ(loc.description, "My Game.qsf");
  // Given the folder instead, the search picks My Game.qsf, which comes before other.qsf by name.
  ASSERT_TRUE(LocateGame((dir.path() / "g").string(), "qsplay", loc, error));
  EXPECT_EQ(loc.description, "My Game.qsf");
  // A path that does not exist fails, and the error text contains it.
  EXPECT_FALSE(LocateGame((dir.path() / "missing").string(), "qsplay", loc, error));
  EXPECT_NE(error.find("missing"), std::string::npos);
}

}  // namespace
}  // namespace qs
