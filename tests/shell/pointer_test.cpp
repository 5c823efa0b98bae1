/*
 * Starts an in-process headless session for each of four root exInit scripts that set or clear
 * CURSOR and SYSCURSOR. It then checks whether the system pointer is shown.
 */
#include <gtest/gtest.h>

#include "session_start.h"

namespace qs::shell {
namespace {

using test::Rec;

// The system pointer shows unless the game draws its own; the SysCursor
// setting shows it anyway.
TEST(Pointer, SystemCursorShowsWhenTheGameDrawsNone) {
  struct Case {
    const char* what;
    const char* init;  // the root's exInit
    bool shown;
  } const cases[] = {
      {"no cursor element", "", true},
      {"a cursor element", "CURSOR := QSDB.MENU.ARROW;", false},
      {"a cursor element and SysCursor", "CURSOR := QSDB.MENU.ARROW; SYSCURSOR := 1;", true},
      {"a cursor element that goes again", "CURSOR := QSDB.MENU.ARROW; CURSOR := NIL;", true},
  };
  for (const auto& c : cases) {
    // Each case gets its own folder and session, so nothing one case writes is seen by the next.
    test::TempDir dir;
    GameSession session;
    std::string error;
    const Rec root = Rec("TQSDB")
                         .Set("Key", 1)
                         .Set("Id", "P")
                         .Set("InitScreen", 2)
                         .Set("IniFile", "p.ini")
                         .Set("exInit", c.init)
                         .Child(Rec("TQSScreen").Set("Key", 2).Set("Id", "MENU").Child(
                             Rec("TQSImage").Set("Key", 3).Set("Id", "ARROW")));
    ASSERT_TRUE(StartHeadlessSession(session, dir, root, true, error)) << error;
    // The check comes after one tick and one drawn frame of the started session.
    session.Tick();
    session.RenderFrame();
    EXPECT_EQ(session.SystemCursorShown(), c.shown) << c.what;
    // The session is closed before the next case's folder and session replace it.
    session.Close();
  }
}

}  // namespace
}  // namespace qs::shell
