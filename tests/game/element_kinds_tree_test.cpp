// What the standard element kinds and the game root add to the model's
// elements: their defaults, positions, render offsets and records.
#include <gtest/gtest.h>

#include <cmath>

#include "game/load_description.h"
#include "kind_tree.h"
#include "model/byte_stream.h"
#include "model/element_tree.h"
#include "model/recording_runner.h"
#include "support/description_writer.h"

namespace qs {
namespace {

using test::CountElements;
using test::Probe;
using test::Prop;
using test::Rec;
using test::SampleGame;
using test::Tree;

TEST(DescriptionReader, ReadsTheWholeTree) {
  auto root = LoadDescription(SampleGame().Bytes());
  EXPECT_EQ(root->Id(), "QSDB");
  // curKey is the last key handed out in the tree, read from the description.
  EXPECT_EQ(root->Tree()->curKey, 40);
  EXPECT_EQ(Prop(*root, "InitScreen"), "2");
  ASSERT_EQ(root->ChildCount(), 2);
  TQSElement* menu = root->Child(0);
  EXPECT_EQ(menu->Class().name, "TQSScreen");
  EXPECT_EQ(menu->GetSizeX(), 1024);
  ASSERT_EQ(menu->ChildCount(), 2);
  TQSElement* door = menu->Child(0);
  EXPECT_EQ(door->Id(), "DOOR");
  EXPECT_EQ(door->X(), 40);
  EXPECT_EQ(door->Y(), -7);
  EXPECT_EQ(Prop(*door, "imImage"), "door.png");
  EXPECT_EQ(Prop(*door, "Scale"), "2");
  EXPECT_TRUE(door->HasVariables());
  EXPECT_FALSE(menu->HasVariables());
  EXPECT_EQ(Prop(*menu->Child(1), "Text"), "Hello");
  // FindByKey searches the whole tree, reaching LEG nested under a TQSAnKey.
  EXPECT_EQ(root->FindByKey(32)->Id(), "LEG");
  EXPECT_EQ(root->FindByKey(32)->Parent()->Class().name, "TQSAnKey");
  EXPECT_EQ(root->Vars().Find("LIVES")->raw_int(), 3);
  EXPECT_EQ(CountElements(*root), 7);
}

TEST(DescriptionReader, RecordsFromElsewhereGetFreshKeys) {
  auto root = LoadDescription(Rec("TQSDB").Set("CurKey", 50).Child(Rec("TQSScreen").Set("Key", 2)).Bytes());
  TQSElement* screen = root->Child(0);
  std::string copy = Rec("TQSImage").Set("Key", 2).Set("Id", "COPY").Child(Rec("TQSImage").Set("Key", 3)).Bytes();
  TQSElement* image = StandardClasses().CreateChild(*screen, "TQSImage");
  ByteReader in(copy);
  // The stored keys 2 and 3 are not kept; keys are handed out from curKey 50 as each element
  // finishes reading.
  image->ReadElement(in, false, copy.size());
  EXPECT_EQ(image->Id(), "COPY");
  EXPECT_EQ(image->Child(0)->Key(), 51);  // children finish first
  EXPECT_EQ(image->Key(), 52);
  EXPECT_EQ(root->Tree()->curKey, 52);
  // Key 2 still finds the screen, so the copy took no key already in use.
  EXPECT_EQ(root->FindByKey(2), screen);  // the stored key was not taken over
  EXPECT_EQ(root->FindByKey(52), image);
  // The loaded values are rewritten to the new keys, on the element and on the root.
  EXPECT_EQ(image->LoadedValue("KEY")->raw_int(), 52);
  EXPECT_EQ(root->LoadedValue("CURKEY")->raw_int(), 52);
}

TEST(ElementCreation, ChildrenStartVisibleAndMouseableRootDoesNot) {
  Tree t;
  TQSElement* screen = t.Add(*t.root, "TQSScreen");
  TQSElement* image = t.Add(*screen, "TQSImage");
  ASSERT_TRUE(screen && image);
  // The root is neither visible nor mouseable, unlike every child kind below.
  EXPECT_FALSE(t.root->Vis());
  EXPECT_FALSE(t.root->MousedVis());
  EXPECT_EQ(t.root->Root(), t.root.get());
  for (TQSElement* e : {screen, image}) {
    EXPECT_TRUE(e->Vis());
    EXPECT_TRUE(e->MousedVis());
    EXPECT_TRUE(e->AutoInit());
    EXPECT_EQ(e->Root(), t.root.get());
    EXPECT_NE(e->Handle(), 0u);
    EXPECT_EQ(t.root->Resolve(e->Handle()), e);
  }
  // A screen takes the mouse while invisible, an image does not.
  EXPECT_TRUE(screen->MousedNotVis());
  EXPECT_FALSE(image->MousedNotVis());
  // Defaults count as loaded values until the element is loaded.
  std::optional<Variant> scale = image->LoadedValue("SCALE");
  ASSERT_TRUE(scale);
  EXPECT_DOUBLE_EQ(scale->raw_float(), 1.0);
  // Every property has a loaded value before any load happens.
  for (int i = 0; i < image->PropertyCount(); ++i) EXPECT_TRUE(image->LoadedValueAt(i)) << i;
}

TEST(Render, VisibleChildrenGetTheSumOfRealPositions) {
  std::vector<std::string> log;  // outlives the tree, whose probes write to it
  Tree t;
  TQSElement* s = t.Add(*t.root, "TQSScreen");
  s->SetPos(10, 20);
  Probe* a = t.AddProbe(*s, "A", &log);
  a->SetProperty("rX", Variant::Float(1.5));
  Probe* b = t.AddProbe(*a, "B", &log);
  Probe* hidden = t.AddProbe(*s, "H", &log);
  hidden->SetVis(false);
  (void)b;
  s->Render(0, 0xFFFFFFFF, 0, 0);
  // Each probe logs the offset it is given: A gets the screen's 10,20, and B gets that plus A's rX
  // 1.5; the hidden H is never rendered.
  EXPECT_EQ(log, (std::vector<std::string>{"render A 10.000000,20.000000", "render B 11.500000,20.000000"}));
  EXPECT_TRUE(s->ImagesLoaded());
  EXPECT_TRUE(b->ImagesLoaded());
}

TEST(Position, AbsoluteCoordinates) {
  Tree t;
  TQSElement* s = t.Add(*t.root, "TQSScreen");
  TQSElement* a = t.Add(*s, "TQSImage");
  t.root->SetPos(1, 2);
  s->SetPos(10, 20);
  a->SetProperty("rX", Variant::Float(2.5));  // rounds to 2
  // 1 + 10 + 2 = 13 along X, and 2 + 20 + 0 = 22 along Y.
  EXPECT_EQ(a->AbsX(), 13);
  EXPECT_EQ(a->AbsY(), 22);
  a->SetAbsX(100);
  a->SetAbsY(-5);
  // SetAbsX subtracts the parents' sum: 100 - 11 = 89, and -5 - 22 = -27.
  EXPECT_EQ(a->X(), 89);
  EXPECT_EQ(a->Y(), -27);
  EXPECT_EQ(a->AbsX(), 100);
  t.root->SetAbsX(4);
  // With no parent, the root's X is the absolute value itself.
  EXPECT_EQ(t.root->X(), 4);
}

TEST(Position, FarAwayPositionsSaturateAndSumsWrap) {
  struct Case {
    double rx;
    int x;
  };
  // Huge rX values saturate at the int32 limits, NaN gives 0, and -2.5 gives -2.
  const Case cases[] = {{1e300, 2147483647}, {-1e300, -2147483647 - 1}, {std::nan(""), 0}, {-2.5, -2}};
  for (const Case& c : cases) {
    Tree t;
    TQSElement* s = t.Add(*t.root, "TQSScreen");
    TQSElement* a = t.Add(*s, "TQSImage");
    a->SetProperty("rX", Variant::Float(c.rx));
    EXPECT_EQ(a->X(), c.x) << c.rx;
  }
  Tree t;
  TQSElement* s = t.Add(*t.root, "TQSScreen");
  TQSElement* a = t.Add(*s, "TQSImage");
  s->SetX(2147483647);
  a->SetX(1);
  // 2147483647 + 1 wraps to the smallest int32.
  EXPECT_EQ(a->AbsX(), -2147483647 - 1);
  a->SetAbsX(-2147483647 - 1);
  // The subtraction wraps back the same way, giving 1.
  EXPECT_EQ(a->X(), 1);
}

TEST(Events, ScreenWithoutAutoInitIsSkippedWithItsSubtree) {
  test::RecordingRunner runner;  // outlives the tree
  Tree t;
  // The runner records every script run, so an empty list means nothing ran.
  test::Attach(*t.root, runner);
  TQSElement* screen = t.Add(*t.root, "TQSScreen", "S");
  TQSElement* a = t.Add(*screen, "TQSImage", "A");
  t.Add(*a, "TQSImage", "A1");
  for (TQSElement* e : {screen, a, a->Child(0)})
    e->SetProperty("exInit", Variant::String("exInit@" + e->Id()));
  screen->SetProperty("AutoInit", Variant::Integer(0));
  // Init skips the screen and everything under it but still marks the screen done.
  t.root->Init();
  EXPECT_TRUE(runner.runs.empty());
  EXPECT_TRUE(screen->InitDone());
  // InitPr runs the screen and both descendants, giving three runs.
  screen->InitPr();  // the "Init" native still reaches it
  EXPECT_EQ(runner.runs.size(), 3u);
}

}  // namespace
}  // namespace qs
