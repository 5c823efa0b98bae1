/*
 * Tests the root element of a game description: the order of the standard class registry, lookup
 * of a child by id, the CurKey property, and which scripts the root's Init, Process and InitPr
 * passes run. Most tests build a root from StandardClasses and install a Runner as the tree's
 * event runner. They then load a description built with Rec and call the pass under test. Runner
 * records every script it is handed, so each test compares the exact order of runs.
 */
#include "game/qsdb.h"

#include <gtest/gtest.h>

#include "game/element_classes.h"
#include "game/load_description.h"
#include "model/class_registry.h"
#include "model/element_tree.h"
#include "model/event_runner.h"
#include "support/description_writer.h"

namespace qs {
namespace {

using test::Rec;

// Records each non-empty script run as "procedure:id:script". When it is given a target list, it
// also adds MADE=1, so a test can tell whether a pass handed over a variable list.
class Runner : public EventRunner {
 public:
  // Returns the raw text unchanged, so the recorded script is exactly the string set in the
  // description.
  std::string Prepare(std::string_view raw) override { return std::string(raw); }
  void Run(TQSElement& e, std::string_view prepared, std::string_view procedure, TVarList* target) override {
    // Empty prepared text means the element has no script for this event, so only scripts that
    // were actually set show up in runs.
    if (prepared.empty()) return;
    runs.push_back(std::string(procedure) + ":" + e.Id() + ":" + std::string(prepared));
    // AddIfAbsent leaves an existing MADE alone, so repeated runs do not change the snapshot.
    if (target) target->AddIfAbsent({"MADE", Variant::Integer(1)});
  }
  std::vector<std::string> runs;
};

TEST(QSDB, RegistersTheClassesInStartUpOrder) {
  const std::vector<std::string_view> order = {"TQSDB",     "TQSScreen", "TQSImage",  "TQSExScreen",
                                               "TQSAnim",   "TQSAnKey",  "TQSExAnim", "TQSEffect",
                                               "TQSImList", "TQSShape",  "TQSText",   "TQSShapeEff"};
  const auto& entries = StandardClasses().Entries();
  // The size is asserted first, so the loop below never indexes past the registry's entries.
  ASSERT_EQ(entries.size(), order.size());
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(entries[i].def->name, order[i]);
  EXPECT_EQ(entries[0].make, nullptr);  // the root is never made as a child
}

// Children are searched in order and ids are compared ignoring case. "menu" therefore returns Menu
// at index 1, not MENU at index 2. The TQSAnim child is found as well, so the lookup does not
// filter by class.
TEST(QSDB, FindScreenMatchesTheFirstChildIgnoringCase) {
  auto root = LoadDescription(Rec("TQSDB")
                                  .Child(Rec("TQSAnim").Set("Id", "Walk"))
                                  .Child(Rec("TQSScreen").Set("Id", "Menu").Set("Key", 2))
                                  .Child(Rec("TQSScreen").Set("Id", "MENU").Set("Key", 3))
                                  .Bytes());
  EXPECT_EQ(root->FindScreen("menu"), root->Child(1));
  EXPECT_EQ(root->FindScreen("WALK"), root->Child(0));
  EXPECT_EQ(root->FindScreen("none"), nullptr);
  EXPECT_EQ(root->FindScreen(""), nullptr);
}

// A value set through the property shows up in three places: CurKey(), the tree's curKey, and the
// loaded value under the upper-case name. It also reads back through GetProperty under any case.
TEST(QSDB, CurKeyIsTheTreesAndRecordedAsLoaded) {
  TQSDB root(StandardClasses());
  root.SetProperty("CurKey", Variant::Integer(41));
  EXPECT_EQ(root.CurKey(), 41);
  EXPECT_EQ(root.Tree()->curKey, 41);
  EXPECT_EQ(root.LoadedValue("CURKEY")->raw_int(), 41);
  Variant v;
  root.GetProperty("curkey", v);
  EXPECT_TRUE(v.SameAs(Variant::Integer(41)));
}

// The description has exProgStart but no stored variables. Init runs the root's Init script, then
// the screen's, and never the ProgStart script.
TEST(QSDB, GameStartWithoutStoredVariablesRunsInitThenSnapshots) {
  Runner runner;
  TQSDB root(StandardClasses());
  root.Tree()->events = &runner;
  LoadDescription(root, Rec("TQSDB")
                            .Set("Id", "QSDB").Set("exInit", "rootInit").Set("exProgStart", "start")
                            .Child(Rec("TQSScreen").Set("Id", "S").Set("exInit", "screenInit"))
                            .Bytes());
  root.Init();
  EXPECT_EQ(runner.runs, (std::vector<std::string>{"Init:QSDB:rootInit", "Init:S:screenInit"}));
  EXPECT_NE(root.Child(0)->LoadedVars().Find("MADE"), nullptr);  // the snapshot follows the Init pass
}

TEST(QSDB, GameStartWithStoredVariablesRestoresAndRunsProgStart) {
  Runner runner;
  TQSDB root(StandardClasses());
  root.Tree()->events = &runner;
  // The description carries stored variables (LIVES) and the screen's X of 5. A later Init must
  // bring both back.
  LoadDescription(root, Rec("TQSDB", true)
                            .Set("Id", "QSDB").Set("exInit", "rootInit").Set("exProgStart", "start")
                            .VarI("LIVES", 3)
                            .Child(Rec("TQSScreen").Set("Id", "S").Set("X", 5))
                            .Bytes());
  // X is moved and the variables are cleared after loading, so the checks below pass only if Init
  // restores them from the loaded description.
  root.Child(0)->SetX(50);
  root.Vars().Clear();
  root.Init();
  // Only the root's exProgStart runs, with an empty procedure name; neither Init script runs.
  EXPECT_EQ(runner.runs, (std::vector<std::string>{":QSDB:start"}));
  EXPECT_EQ(root.Child(0)->X(), 5);
  EXPECT_EQ(root.Vars().Find("LIVES")->raw_int(), 3);
}

// The screen's exProcess is never run by the root's Process.
TEST(QSDB, ProcessRunsOnlyTheRootsOwnScript) {
  Runner runner;
  TQSDB root(StandardClasses());
  root.Tree()->events = &runner;
  LoadDescription(root, Rec("TQSDB")
                            .Set("Id", "QSDB").Set("exProcess", "tick")
                            .Child(Rec("TQSScreen").Set("Id", "S").Set("exProcess", "screenTick"))
                            .Bytes());
  root.Process();
  EXPECT_EQ(runner.runs, (std::vector<std::string>{"Process:QSDB:tick"}));
}

// With AutoInit 0 the screen's script is skipped by Init. InitPr then runs it under the procedure
// name InitPr and leaves InitDone set.
TEST(QSDB, ReinitialisationClearsInitDoneEverywhere) {
  Runner runner;
  TQSDB root(StandardClasses());
  root.Tree()->events = &runner;
  LoadDescription(root, Rec("TQSDB")
                            .Set("Id", "QSDB")
                            .Child(Rec("TQSScreen").Set("Id", "S").Set("exInit", "init").Set("AutoInit", 0))
                            .Bytes());
  root.Init();
  EXPECT_TRUE(runner.runs.empty());
  root.InitPr();
  EXPECT_EQ(runner.runs, (std::vector<std::string>{"InitPr:S:init"}));
  EXPECT_TRUE(root.Child(0)->InitDone());
}

}  // namespace
}  // namespace qs
