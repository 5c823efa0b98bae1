// Quitting from a script, and progress kept across runs of the player.
#include "shell/headless_fixture.h"

namespace qs::shell {
namespace {

using QuitAndSave = HeadlessRun;

constexpr const char* kGame = R"(class: TQSDB
properties:
  Key: 1
  Id: QuitAndSave
  CurKey: 10
  InitScreen: 2
  FileRS: '%save.dat'
  IniFile: q.ini
  exInit: |
    RUNS := 0;
  exKeyDown: |
    IF KEYDOWNED = 27 THEN ExitGame(0);
  exExit: |
    RUNS := RUNS + 1;
    SaveState(0);
children:
  - class: TQSScreen
    properties:
      Key: 2
      Id: MAIN
      exShow: |
        LoadState(0);
)";

TEST_F(QuitAndSave, EscapeQuitsAtOnceWithStatusZeroAndExitKeepsProgress) {
  // Escape at tick 20 ends the run before the dump at tick 50 is due; the
  // exit script saves the count of runs, which the next run loads.
  ASSERT_EQ(Play(kGame, "20 key 27\n", "--skip-intro --ticks 100 --dump 50:late.json"), 0);
  EXPECT_FALSE(std::filesystem::exists(Path("late.json")));
  ASSERT_EQ(Play(kGame, "", "--skip-intro --ticks 5 --dump 5:second.json"), 0);
  EXPECT_EQ(Var(Dump("second.json"), 1, "RUNS"), 1);
  ASSERT_EQ(Play(kGame, "", "--skip-intro --ticks 5 --dump 5:third.json"), 0);
  EXPECT_EQ(Var(Dump("third.json"), 1, "RUNS"), 2);
}

}  // namespace
}  // namespace qs::shell
