// Event scripts running against a real tree through the interpreter pool:
// variables exported by exInit, SELF and PREEXQSE in nested runs, the
// nesting limit, failures that end only their own run, procedure names.
#include <gtest/gtest.h>

#include "model/class_registry.h"
#include "model/element_tree.h"
#include "support/script_game.h"
#include "support/temp_dir.h"

namespace qs {
namespace {

using test::Game;
using test::Rec;

// Returns the text of larkspire.err in the test folder, or an empty string when no log was
// written.
std::string LogOf(const test::TempDir& dir) {
  auto p = dir.path() / "larkspire.err";
  return std::filesystem::exists(p) ? test::ReadFile(p) : std::string();
}

// X is an attribute of the image itself, so its assignment sets the attribute rather than making a
// variable. OPEN and NAME are kept as the element's variables. A later script reads both kinds
// through the same path, QSDB.MENU.DOOR.name.
TEST(EventRuns, InitExportsVariablesThatLaterScriptsReadAsAttributes) {
  Game g(Rec("TQSDB").Set("Id", "GAME").Child(
      Rec("TQSScreen").Set("Id", "MENU").Set("Key", 1).Child(
          Rec("TQSImage").Set("Id", "DOOR").Set("Key", 2).Set("exInit", "OPEN := 1; X := 5; NAME := 'oak';"))));
  g.root->Init();
  TQSElement& door = *g.Find("DOOR");
  // X is the element's own attribute, so only OPEN and NAME become variables.
  ASSERT_EQ(door.Vars().Count(), 2);
  EXPECT_TRUE(Game::Var(door, "OPEN").SameAs(Variant::Integer(1)));
  EXPECT_EQ(door.X(), 5);

  // Collects the variables exported by the run, so A, B and C can be checked afterwards.
  TVarList out;
  g.Run(*g.root, "A := QSDB.MENU.DOOR.OPEN; B := QSDB.MENU.DOOR.NAME; C := QSDB.MENU.DOOR.X", &out);
  EXPECT_TRUE(out.Find("A")->SameAs(Variant::Integer(1)));
  EXPECT_EQ(out.Find("B")->ToString(), "oak");
  EXPECT_TRUE(out.Find("C")->SameAs(Variant::Integer(5)));
  // A variable of a run that exports nothing is gone afterwards.
  g.Run(door, "TEMP := 3");
  EXPECT_EQ(door.Vars().Find("TEMP"), nullptr);
}

// A already exists in the target with 7, so the run's A := 1 is not copied in, while the new name
// B is added.
TEST(EventRuns, ExportAddsOnlyNamesTheTargetLacks) {
  Game g(Rec("TQSDB").Set("Id", "GAME"));
  TVarList target;
  target.Put({"A", Variant::Integer(7)});
  g.Run(*g.root, "A := 1; B := 2", &target);
  EXPECT_TRUE(target.Find("A")->SameAs(Variant::Integer(7)));
  EXPECT_TRUE(target.Find("B")->SameAs(Variant::Integer(2)));
}

// A's mouse-down script fires B, and the trace shows B's exUpdate running nested inside it. Inside
// B, SELF is B, PREEXQSE is A and PARENT is MENU. Back in A, SELF is A again and PREEXQSE is NIL
// again, printed as "0". After the outer run, the state's self and previous are both 0 and the
// pool is back at depth 1.
TEST(EventRuns, SelfAndPreviousElementInNestedRuns) {
  Game g(Rec("TQSDB").Set("Id", "GAME").Child(
      Rec("TQSScreen").Set("Id", "MENU").Set("Key", 1)
          .Child(Rec("TQSImage").Set("Id", "A").Set("Key", 2).Set(
              "exMouseDown", "TRACE(SELF.ID); TRACE(PREEXQSE); FIRE(.B); TRACE(SELF.ID); TRACE(PREEXQSE)"))
          .Child(Rec("TQSImage").Set("Id", "B").Set("Key", 3).Set(
              "exUpdate", "TRACE(SELF.ID); TRACE(PREEXQSE.ID); TRACE(PARENT.ID)"))));
  g.Find("A")->MouseDown();
  // Outside every run SELF is none, so the outermost PREEXQSE is NIL.
  std::vector<std::string> expected = {"A", "0", "B", "A", "MENU", "A", "0"};
  EXPECT_EQ(g.trace, expected);
  EXPECT_EQ(g.state.self, 0u);
  EXPECT_EQ(g.state.previous, 0u);
  EXPECT_EQ(g.pool.Depth(), 1);
}

// Each run adds 1 to N and then fires itself. N ends at 14, so the run that would have been 15
// deep did not execute. Each of the 14 runs then traced once after its FIRE returned.
TEST(EventRuns, RunsNestedDeeperThanFourteenAreSkipped) {
  Game g(Rec("TQSDB").Set("Id", "GAME").Set("exInit", "N := 0").Child(
      Rec("TQSScreen").Set("Id", "MENU").Set("Key", 1).Child(
          Rec("TQSImage").Set("Id", "E").Set("Key", 2).Set("exUpdate", "QSDB.N := QSDB.N + 1; FIRE(SELF); TRACE(QSDB.N)"))));
  g.root->Init();
  g.Find("E")->Update();
  EXPECT_TRUE(Game::Var(*g.root, "N").SameAs(Variant::Integer(14)));
  // Every run finished normally after its skipped inner one.
  EXPECT_EQ(g.trace.size(), 14u);
  EXPECT_EQ(g.pool.Depth(), 1);
}

// With SaveErr 1, script errors go to the log file. BAD stops at the unknown NOPE, so A is set but
// B is not. GOOD still runs and sets C before failing on the undefined Q. Each log line names the
// element Id, its class and the procedure, and ends with CR LF.
TEST(EventRuns, AFailureEndsItsOwnRunAndThePassGoesOn) {
  test::TempDir dir;
  Game g(Rec("TQSDB").Set("Id", "GAME").Set("SaveErr", 1).Child(
             Rec("TQSScreen").Set("Id", "MENU").Set("Key", 1)
                 .Child(Rec("TQSImage").Set("Id", "BAD").Set("Key", 2).Set("exInit", "A := 1; NOPE(2); B := 3"))
                 .Child(Rec("TQSImage").Set("Id", "GOOD").Set("Key", 3).Set("exInit", "C := 4; D := Q"))),
         dir.path());
  g.root->Init();
  TQSElement& bad = *g.Find("BAD");
  EXPECT_NE(bad.Vars().Find("A"), nullptr);
  EXPECT_EQ(bad.Vars().Find("B"), nullptr);
  EXPECT_NE(g.Find("GOOD")->Vars().Find("C"), nullptr);
  EXPECT_EQ(g.pool.Depth(), 1);
  std::string log = LogOf(dir);
  EXPECT_NE(log.find("Unknown function: NOPE ("), std::string::npos) << log;
  EXPECT_NE(log.find(" in BAD <TQSImage>) Init\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Not var Q (in GOOD <TQSImage> Init\r\n"), std::string::npos) << log;
}

// Each event property is paired with the method that fires it and the procedure name that method
// logs. exInit is logged as Init or InitPr depending on the caller, exAfterLoad as Load, and mouse
// events with an ms_ prefix.
TEST(EventRuns, EveryPassRunsUnderItsProcedureName) {
  test::TempDir dir;
  struct Case {
    const char* property;
    void (*fire)(TQSElement&);
    const char* procedure;
  } cases[] = {
      {"exInit", [](TQSElement& e) { e.Init(); }, "Init"},
      {"exInit", [](TQSElement& e) { e.InitPr(); }, "InitPr"},
      {"exAfterLoad", [](TQSElement& e) { e.AfterLoad(); }, "Load"},
      {"exShow", [](TQSElement& e) { e.Show(); }, "Show"},
      {"exUpdate", [](TQSElement& e) { e.Update(); }, "Update"},
      {"exProcess", [](TQSElement& e) { e.Process(); }, "Process"},
      {"exMouseIn", [](TQSElement& e) { e.MouseIn(); }, "ms_In"},
      {"exMouseOut", [](TQSElement& e) { e.MouseOut(); }, "ms_Out"},
      {"exMouseDown", [](TQSElement& e) { e.MouseDown(); }, "ms_Down"},
      {"exMouseUp", [](TQSElement& e) { e.MouseUp(); }, "ms_Up"},
      {"exMouseMove", [](TQSElement& e) { e.MouseMove(); }, "ms_Move"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.property) + " " + c.procedure);
    // The log is removed before each case, so LogOf returns only this case's line.
    std::filesystem::remove(dir.path() / "larkspire.err");
    Game g(Rec("TQSDB").Set("Id", "GAME").Set("SaveErr", 1).Child(
               Rec("TQSScreen").Set("Id", "MENU").Set("Key", 1).Child(
                   Rec("TQSExScreen").Set("Id", "E").Set("Key", 2).Set(c.property, "R := UNKNOWNNAME"))),
           dir.path());
    // E is a TQSExScreen, and the expected log line names that class.
    c.fire(*g.Find("E"));
    EXPECT_EQ(LogOf(dir), std::string("Not var UNKNOWNNAME (in E <TQSExScreen> ") + c.procedure + "\r\n");
  }
}

// Entering E runs E's own exMouseIn and then the root's. SELF in the root's script is still E, as
// the trace shows.
TEST(EventRuns, RootMouseInRunsForTheEnteredElementAfterItsOwn) {
  Game g(Rec("TQSDB").Set("Id", "GAME").Set("exMouseIn", "TRACE('root ' + SELF.ID)").Child(
      Rec("TQSScreen").Set("Id", "MENU").Set("Key", 1).Child(
          Rec("TQSImage").Set("Id", "E").Set("Key", 2).Set("exMouseIn", "TRACE('own ' + SELF.ID)"))));
  g.Find("E")->MouseIn();
  std::vector<std::string> expected = {"own E", "root E"};
  EXPECT_EQ(g.trace, expected);
}

// SetProperty keeps the raw text and also a non-empty prepared form. Assigning EXSHOW from a
// script replaces the text, and the next Show runs the new script.
TEST(EventRuns, ScriptSettersStoreRawAndPreparedText) {
  Game g(Rec("TQSDB").Set("Id", "GAME").Child(Rec("TQSScreen").Set("Id", "MENU").Set("Key", 1)));
  TQSElement& menu = *g.Find("MENU");
  menu.SetProperty("exShow", Variant::String("TRACE('shown')"));
  EXPECT_EQ(menu.Script(EventSlot::Show).raw, "TRACE('shown')");
  EXPECT_FALSE(menu.Script(EventSlot::Show).prepared.empty());
  // Set from a script, a new event text takes effect at once.
  g.Run(menu, "EXSHOW := 'TRACE(SELF.ID)'");
  menu.Show();
  std::vector<std::string> expected = {"MENU"};
  EXPECT_EQ(g.trace, expected);
}

TEST(EventRuns, HandlesOfDestroyedElementsNameNothing) {
  Game g(Rec("TQSDB").Set("Id", "GAME").Child(
      Rec("TQSScreen").Set("Id", "MENU").Set("Key", 1).Child(Rec("TQSImage").Set("Id", "DOOR").Set("Key", 2).Set("X", 9))));
  TQSElement* door = g.Find("DOOR");
  // The handle is kept as a number because the pointer is deleted below.
  const uint32_t h = door->Handle();
  TVarList& vars = g.root->Vars();
  // D is stored among the root's variables so that it outlives this run.
  g.Run(*g.root, "D := QSDB.MENU.DOOR", &vars);
  TVarList out;
  // @ followed by the handle number reads an element by its raw handle.
  const std::string byHandle = "H := @" + std::to_string(h) + ".X";
  g.Run(*g.root, "A := D.X; " + byHandle, &out);
  EXPECT_TRUE(out.Find("A")->SameAs(Variant::Integer(9)));
  EXPECT_TRUE(out.Find("H")->SameAs(Variant::Integer(9)));

  delete door;
  // A new element may take the slot; the old handle still names nothing.
  StandardClasses().CreateChild(*g.Find("MENU"), "TQSImage")->SetId("NEW");
  TVarList after;
  g.Run(*g.root, "A := D.X; " + byHandle + "; S := D = NIL", &after);
  // After the delete, both the stored reference D and the raw handle read as Nil, even though a
  // new image now exists under MENU.
  EXPECT_TRUE(after.Find("A")->SameAs(Variant::Nil()));
  EXPECT_TRUE(after.Find("H")->SameAs(Variant::Nil()));
}

}  // namespace
}  // namespace qs
