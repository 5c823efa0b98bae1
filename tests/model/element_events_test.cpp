/*
 * Checks how element event scripts run through a recording runner: scripts are prepared when set,
 * Init runs once per subtree in tree order while InitPr runs again, Process skips invisible
 * branches unless MousedNotVis is set, Show and AfterLoad passes cover their subtrees, and MouseIn
 * also runs the root's script. Each run is logged as event, element Id and prepared text.
 */
#include <gtest/gtest.h>

#include "recording_runner.h"
#include "tree_fixture.h"

namespace qs {
namespace {

using test::RecordingRunner;
using test::Tree;

// A screen S holding images A and B, with A1 inside A, attached to the runner; each element gets
// one script per event whose text names the event and the element's Id, so the log shows which
// script ran where.
struct EventTree {
  RecordingRunner runner;
  Tree t;
  TQSElement* screen;
  TQSElement* a;
  TQSElement* a1;
  TQSElement* b;

  EventTree() {
    test::Attach(*t.root, runner);
    screen = t.Add(*t.root, "TQSScreen", "S");
    a = t.Add(*screen, "TQSImage", "A");
    a1 = t.Add(*a, "TQSImage", "A1");
    b = t.Add(*screen, "TQSImage", "B");
    for (TQSElement* e : {screen, a, a1, b})
      for (const char* ev : {"exInit", "exProcess", "exShow", "exAfterLoad", "exUpdate", "exMouseIn", "exMouseDown"})
        e->SetProperty(ev, Variant::String(std::string(ev) + "@" + e->Id()));
  }
};

TEST(Events, ScriptsArePreparedWhenSet) {
  EventTree t;
  EXPECT_EQ(t.a->Script(EventSlot::Init).raw, "exInit@A");
  // Prepared text here is the raw text in angle brackets.
  EXPECT_EQ(t.a->Script(EventSlot::Init).prepared, "<exInit@A>");
  EXPECT_TRUE(t.a->Script(EventSlot::Render).raw.empty());  // images do not publish exRender
  EXPECT_FALSE(t.a->HasEvent(EventSlot::Render));
  EXPECT_TRUE(t.screen->HasEvent(EventSlot::Render));
}

TEST(Events, InitRunsOnceInTreeOrderAndKeepsTheScriptVariables) {
  EventTree t;
  t.a->Vars().AddVar({"OLD", Variant::Integer(1)});
  t.screen->Init();
  // The order is depth first: A1 runs before A's sibling B.
  EXPECT_EQ(t.runner.runs, (std::vector<std::string>{"Init:S:<exInit@S>", "Init:A:<exInit@A>",
                                                      "Init:A1:<exInit@A1>", "Init:B:<exInit@B>"}));
  EXPECT_EQ(t.a->Vars().Find("OLD"), nullptr);  // replaced by a new list
  EXPECT_NE(t.a->Vars().Find("RAN"), nullptr);
  t.runner.runs.clear();
  // A second Init on the same subtree runs nothing; InitPr runs the scripts again, logged under
  // its own name.
  t.screen->Init();
  EXPECT_TRUE(t.runner.runs.empty());
  t.screen->InitPr();
  EXPECT_EQ(t.runner.runs.size(), 4u);
  EXPECT_EQ(t.runner.runs[0], "InitPr:S:<exInit@S>");
}

TEST(Events, ProcessSkipsInvisibleSubtreesUnlessMousedNotVis) {
  EventTree t;
  t.a->SetVis(false);
  t.screen->Process();
  // A and its child A1 are both skipped because A is invisible.
  EXPECT_EQ(t.runner.runs, (std::vector<std::string>{"Process:S:<exProcess@S>", "Process:B:<exProcess@B>"}));
  t.runner.runs.clear();
  t.a->SetMousedNotVis(true);
  t.screen->Process();
  // With MousedNotVis set on A, all four elements run again.
  EXPECT_EQ(t.runner.runs.size(), 4u);
}

TEST(Events, PassesAndSingleEvents) {
  EventTree t;
  t.screen->Show();
  t.screen->AfterLoad();
  t.a->Update();
  t.a->MouseDown();
  EXPECT_EQ(t.runner.runs,
            // images publish no exShow: only the screen's runs
            (std::vector<std::string>{"Show:S:<exShow@S>", "Load:S:<exAfterLoad@S>", "Load:A:<exAfterLoad@A>",
                                      "Load:A1:<exAfterLoad@A1>", "Load:B:<exAfterLoad@B>",
                                      "Update:A:<exUpdate@A>", "ms_Down:A:<exMouseDown@A>"}));
}

TEST(Events, MouseInRunsTheRootsScriptForTheElement) {
  EventTree t;
  t.t.root->SetProperty("exMouseIn", Variant::String("rootIn"));
  t.a->MouseIn();
  // The element's own script runs first, then the root's, both logged under A.
  EXPECT_EQ(t.runner.runs, (std::vector<std::string>{"ms_In:A:<exMouseIn@A>", "ms_In:A:<rootIn>"}));
}

}  // namespace
}  // namespace qs
