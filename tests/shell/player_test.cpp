#include "shell/player.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <sstream>

#include "support/description_writer.h"
#include "support/temp_dir.h"

namespace qs::shell {
namespace {

TEST(Player, PlaysLocatedGamesHeadlessAndRefusesMissingOnes) {
  test::TempDir dir;
  using test::Rec;
  dir.Write("demo/Demo.qsf", Rec("TQSDB")
                                 .Set("Key", 1)
                                 .Set("Id", "\xC4\xE5\xEC\xEE")  // "Демо" in the game's code page
                                 .Set("InitScreen", 2)
                                 .Child(Rec("TQSScreen").Set("Key", 2).Set("Id", "MENU"))
                                 .Bytes());
  struct Case {
    std::string game;
    int status;
  } const cases[] = {
      {(dir.path() / "demo").string(), 0},
      {(dir.path() / "demo" / "Demo.qsf").string(), 0},
      {dir.path().string(), 0},  // no description: an empty game still plays
      {(dir.path() / "nothing").string(), 1},
  };
  for (const auto& c : cases) {
    PlayerOptions o;
    o.game = c.game;
    o.headless = true;
    o.ticks = 3;
    o.log_level = log::Level::Error;
    std::ostringstream out, err;
    EXPECT_EQ(RunPlayer(o, "qsplay", out, err), c.status) << c.game << "\n" << err.str();
  }
}

// The program itself: exit statuses as scripts see them.
TEST(Player, ExitStatusOfTheProgram) {
  const char* qsplay = std::getenv("QSPLAY");
  if (!qsplay) GTEST_SKIP() << "QSPLAY is not set";
  test::TempDir dir;
  struct Case {
    std::string args;
    int status;
  } const cases[] = {
      {"--version", 0},
      {"--bogus", 2},
      {"--ticks x", 2},
      {"--headless --ticks 2 '" + dir.path().string() + "'", 0},
      {"--headless '" + (dir.path() / "missing").string() + "'", 1},
  };
  for (const auto& c : cases) {
    std::string cmd = std::string("'") + qsplay + "' " + c.args + " >/dev/null 2>&1";
    int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc)) << c.args;
    EXPECT_EQ(WEXITSTATUS(rc), c.status) << c.args;
  }
}

// Without a display a windowed run would play unseen: it stops and says so.
TEST(Player, NoDisplayWithoutHeadlessIsRefused) {
  const char* qsplay = std::getenv("QSPLAY");
  if (!qsplay) GTEST_SKIP() << "QSPLAY is not set";
  if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "a display exists";
  test::TempDir dir;
  std::string cmd = std::string("'") + qsplay + "' --ticks 1 '" + dir.path().string() + "' 2>" +
                    (dir.path() / "err.txt").string();
  int rc = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(rc));
  EXPECT_EQ(WEXITSTATUS(rc), 1);
  EXPECT_NE(test::ReadFile(dir.path() / "err.txt").find("use --headless"), std::string::npos);
}

}  // namespace
}  // namespace qs::shell
