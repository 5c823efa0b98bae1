#include "shell/player.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <sstream>

#include "support/description_writer.h"
#include "support/temp_dir.h"

namespace qs::shell {
namespace {

TEST(Player, LoadsTheGameAndReportsWhatItFound) {
  test::TempDir dir;
  using test::Rec;
  dir.Write("demo/Demo.qsf", Rec("TQSDB")
                                 .Set("Key", 1)
                                 .Set("Id", "\xC4\xE5\xEC\xEE")  // "Демо" in the game's code page
                                 .Set("InitScreen", 2)
                                 .Child(Rec("TQSScreen").Set("Key", 2).Set("Id", "MENU"))
                                 .Child(Rec("TQSAnim").Set("Key", 3).Set("Id", "SPIN"))
                                 .Bytes());
  struct Case {
    std::string game;
    int status;
    std::vector<std::string> shown;
  } const cases[] = {
      {(dir.path() / "demo").string(), 0,
       {"Game: Демо\n", "Screens: MENU (key 2)\n", "Initial screen: MENU\n", "Elements: 3\n", "not built yet"}},
      {(dir.path() / "demo" / "Demo.qsf").string(), 0, {"Description: Demo.qsf\n"}},
      {dir.path().string(), 0, {"(none) (not found)", "Elements: 1\n", "Screens: none\n"}},
      {(dir.path() / "nothing").string(), 1, {}},
  };
  for (const auto& c : cases) {
    PlayerOptions o;
    o.game = c.game;
    o.log_level = log::Level::Error;
    std::ostringstream out, err;
    EXPECT_EQ(RunPlayer(o, "qsplay", out, err), c.status) << c.game;
    for (const auto& s : c.shown) EXPECT_NE(out.str().find(s), std::string::npos) << s << "\n" << out.str();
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
      {"'" + dir.path().string() + "'", 0},
      {"'" + (dir.path() / "missing").string() + "'", 1},
  };
  for (const auto& c : cases) {
    std::string cmd = std::string("'") + qsplay + "' " + c.args + " >/dev/null 2>&1";
    int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc)) << c.args;
    EXPECT_EQ(WEXITSTATUS(rc), c.status) << c.args;
  }
}

}  // namespace
}  // namespace qs::shell
