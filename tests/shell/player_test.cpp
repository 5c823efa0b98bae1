/*
 * Exercises game location and exit codes, both in process through RunPlayer and as the built
 * program run by std::system. Status 0 means a finished run. Status 1 means no game could be found
 * or a file could not be written, and status 2 means a bad argument or input script. Refusals and
 * warnings are read back from the captured output. Tests that need the program skip when QSPLAY is
 * unset.
 */
#include "shell/player.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "support/description_writer.h"
#include "support/temp_dir.h"

namespace qs::shell {
namespace {

// A root record whose InitScreen names key 2, its only screen: the smallest description these runs
// accept.
std::string SmallGame() {
  using test::Rec;
  return Rec("TQSDB")
      .Set("Key", 1)
      .Set("Id", "\xC4\xE5\xEC\xEE")  // "Демо" in the game's code page
      .Set("InitScreen", 2)
      .Child(Rec("TQSScreen").Set("Key", 2).Set("Id", "MENU"))
      .Bytes();
}

TEST(Player, PlaysLocatedGamesHeadlessAndRefusesWhatIsNoGame) {
  test::TempDir dir;
  // Beside the real game go a .qsf that is plain text, a file with no .qsf name, an empty folder,
  // and a path that is never created.
  dir.Write("demo/Demo.qsf", SmallGame());
  dir.Write("text/notes.qsf", "these are notes, not a game\n");
  dir.Write("passwd", "root:x:0:0:root:/root:/bin/bash\n");
  std::filesystem::create_directories(dir.path() / "empty");
  struct Case {
    std::string game;
    int status;
  } const cases[] = {
      {(dir.path() / "demo").string(), 0},
      {(dir.path() / "demo" / "Demo.qsf").string(), 0},
      {(dir.path() / "empty").string(), 1},
      {(dir.path() / "text").string(), 1},
      {(dir.path() / "passwd").string(), 1},
      {(dir.path() / "nothing").string(), 1},
  };
  for (const auto& c : cases) {
    PlayerOptions o;
    o.game = c.game;
    o.headless = true;
    // Three headless ticks keep each accepted run short, and the data folder stays inside the
    // temporary folder.
    o.ticks = 3;
    o.data_dir = (dir.path() / "data").string();
    o.log_level = log::Level::Error;
    std::ostringstream out, err;
    EXPECT_EQ(RunPlayer(o, "qsplay", out, err), c.status) << c.game << "\n" << err.str();
    // A refusal is one line that says what was looked for.
    if (c.status != 0) {
      const std::string text = err.str();
      EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
      // The message must name the path relative to the temporary folder: for a folder at /tmp/x
      // and the game /tmp/x/empty, the substr leaves "empty".
      EXPECT_NE(text.find(c.game.substr(dir.path().string().size() + 1)), std::string::npos) << text;
    }
  }
}

// The program itself: exit statuses and messages as scripts and people see
// them.
TEST(Player, ExitStatusOfTheProgram) {
  const char* qsplay = std::getenv("QSPLAY");
  if (!qsplay) GTEST_SKIP() << "QSPLAY is not set";
  test::TempDir dir;
  dir.Write("g/game.qsf", SmallGame());
  dir.Write("keys.txt", "1 key Escape\n2 key f1 alt\n3 key 13\n");
  dir.Write("bad.txt", "1 key Escape\n\n2 key Whatever\n");
  std::filesystem::create_directories(dir.path() / "empty");
  // Starts with a space and is quoted, so it can be appended straight after the options.
  const std::string game = " '" + (dir.path() / "g").string() + "'";
  const std::string out = (dir.path() / "out.json").string();
  struct Case {
    std::string args;
    int status;
    std::string says;  // in the output, when not empty
  } const cases[] = {
      {"--version", 0, "qsplay "},
      {"--bogus", 2, "usage: qsplay"},
      {"--ticks abc", 2, "--ticks: \"abc\" is not a whole number"},
      {"--ticks 99999999999999999999999", 2, "is not a whole number"},
      {"--headless --ticks 2 --seed -1" + game, 0, ""},
      {"--headless --ticks 2 --input '" + dir.path().string() + "/keys.txt'" + game, 0, ""},
      {"--headless --input '" + dir.path().string() + "/bad.txt'" + game, 2, "bad.txt:3: \"Whatever\""},
      {"--headless --input - " + game + " < '" + dir.path().string() + "/keys.txt'", 0, ""},
      {"--headless --input - " + game + " < '" + dir.path().string() + "/bad.txt'", 2, "<stdin>:3:"},
      {"--headless --ticks 5 --screenshot 9:a.png" + game, 2, "screenshot at tick 9 comes after --ticks 5"},
      {"--headless --ticks 5 --dump 6:a.json" + game, 2, "dump at tick 6 comes after --ticks 5"},
      {"--headless --screenshot 9:/no/such/folder/a.png" + game, 1, "no folder /no/such/folder"},
      {"--headless --dump '1:" + out + "'" + game, 0, ""},
      {"--headless '" + (dir.path() / "missing").string() + "'", 1, "no game folder or description"},
      {"--headless '" + (dir.path() / "empty").string() + "'", 1, "looked for qsplay.qsf, any *.qsf"},
      {"--headless /etc/passwd", 1, "/etc/passwd is not a game description"},
  };
  for (const auto& c : cases) {
    const std::string log = (dir.path() / "log.txt").string();
    // Standard output and errors both go to the log, so the expected text is found whichever
    // stream carries it.
    std::string cmd = std::string("'") + qsplay + "' " + c.args + " >'" + log + "' 2>&1";
    int rc = std::system(cmd.c_str());
    // A run ended by a signal fails here instead of reporting a meaningless status.
    ASSERT_TRUE(WIFEXITED(rc)) << c.args;
    EXPECT_EQ(WEXITSTATUS(rc), c.status) << c.args << "\n" << test::ReadFile(log);
    if (!c.says.empty()) {
      EXPECT_NE(test::ReadFile(log).find(c.says), std::string::npos) << c.args << "\n" << test::ReadFile(log);
    }
  }
}

// At the default level an author sees each mistake: a resource found
// nowhere once per name, every script error with the element's path.
TEST(Player, AuthoringMistakesAreWarnedAbout) {
  const char* qsplay = std::getenv("QSPLAY");
  if (!qsplay) GTEST_SKIP() << "QSPLAY is not set";
  using test::Rec;
  test::TempDir dir;
  dir.Write("g/game.qsf",
            Rec("TQSDB")
                .Set("Key", 1)
                .Set("Id", "G")
                .Set("InitScreen", 2)
                .Set("exInit", "A := 1;\r\nB := NoSuchFunction(A);")
                .Set("exProcess", "PlaySnd('knock');")
                .Child(Rec("TQSScreen")
                           .Set("Key", 2)
                           .Set("Id", "MENU")
                           .Child(Rec("TQSImage").Set("Key", 3).Set("Id", "PIC").Set("imImage", "misspelt.png"))
                           .Child(Rec("TQSImage").Set("Key", 4).Set("Id", "DOOR").Set("exProcess", "X := 1 / ;")))
                .Bytes());
  const std::string log = (dir.path() / "log.txt").string();
  // No --log-level is given, so the default level decides what is warned about; only standard
  // error is captured.
  std::string cmd = std::string("'") + qsplay + "' --headless --skip-intro --ticks 20 --data-dir '" +
                    (dir.path() / "data").string() + "' '" + (dir.path() / "g").string() + "' 2>'" + log + "'";
  // std::system gives zero when the command exited with status 0, so the raw value is compared.
  ASSERT_EQ(std::system(cmd.c_str()), 0) << test::ReadFile(log);
  const std::string text = test::ReadFile(log);
  auto count = [&](const std::string& what) {
    size_t n = 0;
    // Searching again from one past each hit counts every occurrence, overlapping ones included.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  // Each missing resource is reported once per name, even though the root's exProcess asks for the
  // sound again on later ticks.
  EXPECT_EQ(count("no resource store game.qst"), 1u) << text;
  EXPECT_EQ(count("Image \"misspelt.png\" is neither a file"), 1u) << text;
  EXPECT_EQ(count("Sound \"knock\" cannot be played"), 1u) << text;
  EXPECT_EQ(count("warn: QSDB <TQSDB> Init: Unknown function: NOSUCHFUNCTION (NOSUCHFUNCTION ( A ))\n"), 1u)
      << text;
  // A script that fails every tick says so every tick.
  EXPECT_GE(count("warn: QSDB.MENU.DOOR <TQSImage> Process: "), 10u) << text;
}

// Without a display a windowed run would play unseen: it stops and says so.
TEST(Player, NoDisplayWithoutHeadlessIsRefused) {
  const char* qsplay = std::getenv("QSPLAY");
  if (!qsplay) GTEST_SKIP() << "QSPLAY is not set";
  // With a display present the player could open a window, so the refusal cannot be checked.
  if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "a display exists";
  test::TempDir dir;
  dir.Write("game.qsf", SmallGame());
  // Only standard error is captured, which is where the hint to use --headless is expected.
  std::string cmd = std::string("'") + qsplay + "' --ticks 1 '" + dir.path().string() + "' 2>" +
                    (dir.path() / "err.txt").string();
  int rc = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(rc));
  EXPECT_EQ(WEXITSTATUS(rc), 1);
  EXPECT_NE(test::ReadFile(dir.path() / "err.txt").find("use --headless"), std::string::npos);
}

}  // namespace
}  // namespace qs::shell
