/*
 * Tests CheckGame, which lints a game folder made of a description built from Rec trees, a media
 * store and a sound table. Check writes one fixed folder around a given root, and Text turns the
 * findings into "path: error|warning: message" lines so the tests can compare plain strings. A
 * table of single mistakes, each added to a passing game, must each give exactly one finding at
 * the element's path. HasNestedIfElse is tested on its own. The last test drives the real qstool
 * and qsplay programs named in the environment, and is skipped when they are not given.
 */
#include "qstool/game_check.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>

#include "media/store_writer.h"
#include "support/description_writer.h"
#include "support/temp_dir.h"

namespace qs::tool {
namespace {

using test::Rec;

// A game that passes: a screen with a background in the store, a button
// with a script, a screen reference and a loading screen.
Rec GoodRoot() {
  // Keys 1 to 5 are all different, and InitScreen 2 and LoadingScreen 5 both name TQSScreen
  // records. The exKeyDown script puts its inner IF inside BEGIN...END, so it gives no ELSE
  // warning, unlike the nested case at the end of the table.
  return Rec("TQSDB")
      .Set("Key", 1)
      .Set("Id", "G")
      .Set("InitScreen", 2)
      .Set("LoadingScreen", 5)
      .Set("SoundFile", "sounds.ini")
      .Set("exKeyDown", "IF KEYDOWNED = 27 THEN BEGIN IF A THEN B := 1 ELSE B := 2; END;")
      .Child(Rec("TQSScreen")
                 .Set("Key", 2)
                 .Set("Id", "MENU")
                 .Set("ImBack", "back.jpg")
                 .Child(Rec("TQSImage")
                            .Set("Key", 3)
                            .Set("Id", "PLAY")
                            .Set("imImage", "*Play.png")
                            .Set("exMouseDown", "PlaySnd('click'); SetScreen(QSDB.LOAD)"))
                 .Child(Rec("TQSExScreen").Set("Key", 4).Set("obScreen", 5)))
      .Child(Rec("TQSScreen").Set("Key", 5).Set("Id", "LOAD"));
}

std::vector<Finding> Check(test::TempDir& dir, const Rec& root) {
  dir.Write("g/g.qsf", root.Bytes());
  dir.Write("g/g.qst", BuildStore({{"BACK.JPG", "jpeg"}, {"PLAY.PNG", "png"}}));
  dir.Write("g/sounds.ini", "[Default]\r\nclick=click.wav\r\n");
  dir.Write("g/sounds/click.ogg", "ogg");
  return CheckGame(GameLocation{dir.path() / "g", "g.qsf"});
}

// Produces one line per finding and an empty string when there are none; the summary line that
// check_cmd adds is not part of it.
std::string Text(const std::vector<Finding>& findings) {
  std::string s;
  for (const auto& f : findings) s += f.path + ": " + (f.error ? "error: " : "warning: ") + f.message + "\n";
  return s;
}

TEST(GameCheck, AGoodGamePasses) {
  test::TempDir dir;
  EXPECT_EQ(Text(Check(dir, GoodRoot())), "");
}

TEST(GameCheck, EachMistakeIsFoundWhereItIs) {
  struct Case {
    const char* what;
    Rec root;
    const char* expected;  // one finding
  };
  // withChild puts the element straight under the root. screenWith wraps it in a new screen (Key
  // 20, Id EXTRA), so its path starts QSDB.EXTRA. An element without an Id is shown by its key, as
  // in QSDB.EXTRA.#21.
  auto withChild = [](Rec child) { return GoodRoot().Child(child); };
  auto screenWith = [&](Rec child) {
    return withChild(Rec("TQSScreen").Set("Key", 20).Set("Id", "EXTRA").Child(child));
  };
  // Each expected text is a substring of the one finding, so a message may continue past it, as in
  // "which is neither". The duplicate-key case reuses key 3, which PLAY already holds.
  const Case cases[] = {
      {"script that does not compile", screenWith(Rec("TQSImage").Set("Key", 21).Set("Id", "B").Set("exProcess", "X := (1 + ;")),
       "QSDB.EXTRA.B: error: exProcess: "},
      {"unknown function", screenWith(Rec("TQSImage").Set("Key", 21).Set("exInit", "ExitTheGame(0)")),
       "QSDB.EXTRA.#21: error: exInit: calls EXITTHEGAME, which is neither"},
      {"misspelt image", screenWith(Rec("TQSImage").Set("Key", 21).Set("Id", "B").Set("imImage", "plya.png")),
       "QSDB.EXTRA.B: error: imImage \"plya.png\" is neither in the folder nor in the store"},
      {"sound not in the table", screenWith(Rec("TQSImage").Set("Key", 21).Set("Id", "B").Set("exMouseUp", "PlaySnd('knock')")),
       "QSDB.EXTRA.B: error: exMouseUp: sound \"knock\" is not in the sound table"},
      {"duplicate key", screenWith(Rec("TQSImage").Set("Key", 3).Set("Id", "B")),
       "QSDB.EXTRA.B: error: Key 3 is also the key of QSDB.MENU.PLAY"},
      {"nesting", withChild(Rec("TQSImage").Set("Key", 21).Set("Id", "B")),
       "QSDB.B: error: a TQSImage may not stand under a TQSDB"},
      {"unknown class", withChild(Rec("TQSBogus")), "error: unknown class TQSBogus"},
      {"reference to nothing", screenWith(Rec("TQSExScreen").Set("Key", 21).Set("Id", "R").Set("obScreen", 99)),
       "QSDB.EXTRA.R: error: obScreen 99 names no element"},
      {"reference to the wrong class", screenWith(Rec("TQSExScreen").Set("Key", 21).Set("Id", "R").Set("obScreen", 3)),
       "QSDB.EXTRA.R: error: obScreen names QSDB.MENU.PLAY, a TQSImage, not a TQSScreen"},
      {"mask that is not masked",
       screenWith(Rec("TQSShape").Set("Key", 21).Set("Id", "S").Set("Masked", 1).Set("obMask", 22))
           .Child(Rec("TQSScreen").Set("Key", 30).Child(Rec("TQSShape").Set("Key", 22).Set("Id", "M"))),
       "QSDB.EXTRA.S: error: obMask names QSDB.#30.M, which is not Masked"},
      {"initial screen", GoodRoot().Set("InitScreen", 3), "QSDB: error: InitScreen names QSDB.MENU.PLAY, a TQSImage"},
      {"ELSE after a nested IF", GoodRoot().Set("exKeyDown", "IF KEYDOWNED = 27 THEN\n  IF A THEN B := 1\n  ELSE B := 2;"),
       "QSDB: warning: exKeyDown: an ELSE after a nested IF belongs to the outer IF"},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    const std::string text = Text(Check(dir, c.root));
    EXPECT_NE(text.find(c.expected), std::string::npos) << c.what << "\n" << text;
    // Exactly one newline shows that the mistake is reported once and that nothing else in the
    // good game is reported.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << c.what << "\n" << text;
  }
}

// A trap is an ELSE that follows IF...THEN IF with no block around the inner IF. There is none
// when BEGIN...END closes the inner IF, when a semicolon ends the statement first, when the IF
// comes in an ELSE branch, or when the ELSE is only inside a { } comment, a string or a //
// comment.
TEST(GameCheck, NestedIfElseTrap) {
  const std::pair<const char*, bool> cases[] = {
      {"IF A THEN IF B THEN X := 1 ELSE X := 2;", true},
      {"IF A THEN IF B THEN BEGIN X := 1; END ELSE X := 2;", true},
      {"IF A THEN IF B THEN X := F(1, 2) ELSE X := 2;", true},
      {"IF A THEN BEGIN IF B THEN X := 1 ELSE X := 2; END;", false},
      {"IF A THEN BEGIN IF B THEN X := 1 END ELSE X := 2;", false},
      {"IF A THEN IF B THEN X := 1; Y := 2;", false},
      {"IF A THEN X := 1 ELSE IF B THEN X := 2 ELSE X := 3;", false},
      {"IF A THEN IF B THEN X := 1; { ELSE in a comment }", false},
      {"IF A THEN IF B THEN X := 'ELSE';", false},
      {"IF (A) THEN IF (B) THEN X := 1 // ELSE\n;", false},
  };
  for (const auto& [script, trap] : cases) EXPECT_EQ(HasNestedIfElse(script), trap) << script;
}

// Through the programs: a new game passes the check and plays at once.
TEST(GameCheck, NewGamePassesAndPlays) {
  const char* qstool = std::getenv("QSTOOL");
  const char* qsplay = std::getenv("QSPLAY");
  if (!qstool || !qsplay) GTEST_SKIP() << "QSTOOL or QSPLAY is not set";
  test::TempDir dir;
  const std::string game = (dir.path() / "Castle").string();
  // Both stdout and stderr go to out.txt, which each run overwrites. The result is the exit
  // status, or -1 when the program did not exit normally.
  auto run = [&](const std::string& cmd) {
    int rc = std::system((cmd + " >'" + (dir.path() / "out.txt").string() + "' 2>&1").c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  };
  ASSERT_EQ(run(std::string("'") + qstool + "' new '" + game + "'"), 0);
  // The second "new" on the same folder must refuse with 1.
  EXPECT_EQ(run(std::string("'") + qstool + "' new '" + game + "'"), 1);  // never over an existing folder
  EXPECT_EQ(run(std::string("'") + qstool + "' check '" + game + "'"), 0) << test::ReadFile(dir.path() / "out.txt");
  // The file description Castle.qsf leads the summary line, and the counts use the plural forms
  // for 0.
  EXPECT_EQ(test::ReadFile(dir.path() / "out.txt"), "Castle.qsf: 0 errors, 0 warnings\n");
  EXPECT_EQ(run(std::string("'") + qsplay + "' --headless --skip-intro --ticks 3 --data-dir '" +
                (dir.path() / "data").string() + "' '" + game + "'"),
            0);
  EXPECT_EQ(test::ReadFile(dir.path() / "out.txt"), "");  // nothing to warn about
  // A broken one fails the check with its findings.
  dir.Write("Castle/Castle.qsf", Rec("TQSDB").Set("Key", 1).Set("InitScreen", 7).Bytes());
  EXPECT_EQ(run(std::string("'") + qstool + "' check '" + game + "'"), 1);
  EXPECT_NE(test::ReadFile(dir.path() / "out.txt").find("Castle.qsf: QSDB: error: InitScreen 7 names no element"),
            std::string::npos)
      << test::ReadFile(dir.path() / "out.txt");
}

}  // namespace
}  // namespace qs::tool
