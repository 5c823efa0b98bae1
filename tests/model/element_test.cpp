/*
 * Exercises the element tree built by the test fixture: which child classes the registry creates,
 * the key table that maps keys to elements, layer ranges kept on ancestors and the list of orders
 * in use, hit testing by layer and mouse flags, image loading flags, snapshots of properties and
 * variables, destruction order, property conversion by kind, and lookup of children by Id. Probe
 * elements count their property and image stores and log their destruction, and the tests read
 * these to see how often and in what order the tree calls them.
 */
#include "model/element.h"
#include "model/layers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/element_tree.h"
#include "tree_fixture.h"

namespace qs {
namespace {

using test::Probe;
using test::Tree;

TEST(ElementCreation, RegistryHonoursNestingAndTheMarker) {
  Tree t;
  const ClassRegistry& r = test::TestClasses();
  // Refused creations add nothing: images and a second root are not allowed under the root, and
  // class names are matched exactly.
  EXPECT_EQ(r.CreateChild(*t.root, "TQSImage"), nullptr);
  EXPECT_EQ(r.CreateChild(*t.root, "TQSDB"), nullptr);
  EXPECT_EQ(r.CreateChild(*t.root, "TQSNothing"), nullptr);
  EXPECT_EQ(r.CreateChild(*t.root, "tqsscreen"), nullptr);
  EXPECT_EQ(t.root->ChildCount(), 0);
  // The leading zero byte is the marker; the registry accepts the ten-byte name and creates a
  // TQSScreen from what follows it.
  TQSElement* s = r.CreateChild(*t.root, std::string_view("\0TQSScreen", 10));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Class().name, "TQSScreen");
}

TEST(KeyTable, GrowsByAThousandBeyondTheKeyAndEmptiesOldSlots) {
  Tree t;
  TQSElement* s = t.Add(*t.root, "TQSScreen");
  KeyTable& keys = t.root->Tree()->keys;
  s->SetKey(5);
  // The table is sized to the key plus 1000: key 5 gives 1005, key 2500 gives 3500.
  EXPECT_EQ(keys.Size(), 1005u);
  s->SetKey(2500);
  EXPECT_EQ(keys.Size(), 3500u);
  EXPECT_EQ(t.root->FindByKey(2500), s);
  // Moving to a new key empties the old slot.
  EXPECT_EQ(t.root->FindByKey(5), nullptr);
  s->SetKey(100);
  // A smaller key never shrinks the table.
  EXPECT_EQ(keys.Size(), 3500u);
  EXPECT_EQ(t.root->FindByKey(100000), nullptr);
  EXPECT_EQ(t.root->FindByKey(-1), nullptr);
}

TEST(KeyTable, DestroyedElementsAreNeverHandedOut) {
  Tree t;
  TQSElement* s = t.Add(*t.root, "TQSScreen");
  TQSElement* a = t.Add(*s, "TQSImage");
  a->SetKey(7);
  uint32_t handle = a->Handle();
  TQSElement* zero = t.Add(*s, "TQSImage");
  zero->SetKey(0);  // slot 0 is a slot like any other
  // Deleting the screen destroys its children too, so keys 7 and 0 and the stored handle all stop
  // resolving.
  delete s;
  EXPECT_EQ(t.root->FindByKey(7), nullptr);
  EXPECT_EQ(t.root->FindByKey(0), nullptr);
  EXPECT_EQ(t.root->Resolve(handle), nullptr);
  EXPECT_EQ(t.root->ChildCount(), 0);
}

TEST(KeyTable, AKeyTakenOverByAnotherElementStaysWithIt) {
  Tree t;
  TQSElement* s = t.Add(*t.root, "TQSScreen");
  TQSElement* a = t.Add(*s, "TQSImage");
  TQSElement* b = t.Add(*s, "TQSImage");
  a->SetKey(9);
  b->SetKey(9);
  // When two elements claim one key, the later SetKey takes the slot.
  EXPECT_EQ(t.root->FindByKey(9), b);
  a->SetKey(10);  // leaving key 9 must not evict b
  EXPECT_EQ(t.root->FindByKey(9), b);
  delete a;
  EXPECT_EQ(t.root->FindByKey(9), b);
}

TEST(KeyTable, KeysTheTableCannotHoldStayOnTheElementOnly) {
  Tree t;
  TQSElement* s = t.Add(*t.root, "TQSScreen");
  // Negative keys and keys above kMaxKey stay as the element's Key but never enter the table,
  // which stays empty.
  for (int32_t k : {-5, KeyTable::kMaxKey + 1, 2147483647}) {
    s->SetKey(k);
    EXPECT_EQ(s->Key(), k);
    EXPECT_EQ(t.root->Tree()->keys.Size(), 0u);
    EXPECT_EQ(t.root->FindByKey(k), nullptr);
  }
}

TEST(Layers, SetOrderWidensAncestorsAndNeverNarrows) {
  Tree t;
  TQSElement* s = t.Add(*t.root, "TQSScreen");
  TQSElement* a = t.Add(*s, "TQSImage");
  TQSElement* deep = t.Add(*a, "TQSImage");
  TQSElement* sibling = t.Add(*s, "TQSImage");
  // Order 5 on deep raises LayerHigh along its whole ancestor chain up to the root, while the
  // untouched sibling keeps 0.
  deep->SetOrder(5);
  for (TQSElement* e : {deep, a, s, static_cast<TQSElement*>(t.root.get())}) {
    EXPECT_EQ(e->LayerHigh(), 5);
    EXPECT_EQ(e->LayerLow(), 0);
  }
  EXPECT_EQ(sibling->LayerHigh(), 0);
  // Lowering deep back to 0 leaves the ancestors' ranges at 5: ranges only widen.
  deep->SetOrder(0);
  EXPECT_EQ(deep->Order(), 0);
  EXPECT_EQ(a->LayerHigh(), 5);
  EXPECT_EQ(t.root->LayerHigh(), 5);
  // -3 widens LayerLow on the screen and the root, but not on A, which is not an ancestor of the
  // sibling.
  sibling->SetOrder(-3);
  EXPECT_EQ(s->LayerLow(), -3);
  EXPECT_EQ(t.root->LayerLow(), -3);
  EXPECT_EQ(a->LayerLow(), 0);
  sibling->SetOrder(2);  // inside every range: nothing above changes
  EXPECT_EQ(s->LayerHigh(), 5);
  EXPECT_EQ(s->LayerLow(), -3);
}

// The walk visits each Order in use once, from the extremes of the 32-bit
// range included, whatever lies between them.
TEST(Layers, WalkVisitsTheDistinctOrdersInUse) {
  Tree t;
  TQSElement* s = t.Add(*t.root, "TQSScreen");
  TQSElement* a = t.Add(*s, "TQSImage");
  TQSElement* b = t.Add(*a, "TQSImage");
  TQSElement* c = t.Add(*s, "TQSImage");
  TQSElement* other = t.Add(*t.root, "TQSScreen");
  a->SetOrder(INT32_MAX);
  b->SetOrder(778398827);
  c->SetOrder(INT32_MIN);
  other->SetOrder(7);
  // A second element with order 778398827 adds no new entry.
  t.Add(*s, "TQSImage")->SetOrder(778398827);
  // LayersOf lists distinct orders in ascending order; 0 comes from elements left at the default.
  EXPECT_EQ(LayersOf(*s), (std::vector<int32_t>{INT32_MIN, 0, 778398827, INT32_MAX}));
  EXPECT_EQ(LayersOf(*t.root), (std::vector<int32_t>{INT32_MIN, 0, 7, 778398827, INT32_MAX}));
  const int32_t sprites[] = {3, 7, 3, -5};
  // LayersWithin merges the sprite orders with the subtree's orders inside -10..1000: only 0
  // remains from the tree, and the repeated 3 appears once.
  EXPECT_EQ(LayersWithin(*s, -10, 1000, sprites), (std::vector<int32_t>{-5, 0, 3, 7}));
}

TEST(HitTest, LaterSiblingWinsAndCoordinatesAreRelative) {
  Tree t;
  TQSElement* s = t.Add(*t.root, "TQSScreen");
  s->SetPos(100, 100);
  Probe* a = t.AddProbe(*s, "A");
  Probe* b = t.AddProbe(*s, "B");
  a->SetPos(0, 0);
  b->SetPos(5, 5);
  // The screen sits at 100,100, so 107,107 is 7,7 in screen terms, inside B placed at 5,5, and B,
  // added later, is returned; 102,102 is 2,2, which only A covers.
  EXPECT_EQ(s->HitTest(0, 107, 107, 0, 0), b);
  EXPECT_EQ(s->HitTest(0, 102, 102, 0, 0), a);
  EXPECT_EQ(s->HitTest(0, 50, 50, 0, 0), nullptr);
  EXPECT_EQ(s->HitTest(1, 102, 102, 0, 0), nullptr);  // outside the layer range
}

TEST(HitTest, MouseFlagsDecideWhetherASubtreeTakesPart) {
  struct Case {
    bool vis, mousedVis, mousedNotVis;
    bool childFound;
  };
  // The probe is found only when its holder is visible and MousedVis, or invisible with
  // MousedNotVis.
  const Case cases[] = {
      {true, true, false, true},
      {true, false, true, false},  // visible but out of the mouse: skipped with its children
      {false, true, false, false},
      {false, true, true, true},  // invisible with MousedNotVis: children still tested
  };
  for (const Case& c : cases) {
    Tree t;
    TQSElement* s = t.Add(*t.root, "TQSScreen");
    TQSElement* holder = t.Add(*s, "TQSImage");
    Probe* p = t.AddProbe(*holder, "P");
    holder->SetVis(c.vis);
    holder->SetMousedVis(c.mousedVis);
    holder->SetMousedNotVis(c.mousedNotVis);
    EXPECT_EQ(s->HitTest(0, 1, 1, 0, 0) == p, c.childFound) << c.vis << c.mousedVis << c.mousedNotVis;
  }
}

TEST(Images, LoadImagesReassignsImageNamesOnceUntilCleared) {
  Tree t;
  TQSElement* s = t.Add(*t.root, "TQSScreen");
  Probe* a = t.AddProbe(*s, "A");
  Probe* b = t.AddProbe(*a, "B");
  a->SetProperty("imImage", Variant::String("DOOR.PNG"));
  // Reset after the SetProperty so that only the stores made by LoadImages are counted.
  a->imageStores = 0;
  s->LoadImages();
  EXPECT_EQ(a->imageStores, 1);
  EXPECT_EQ(b->imageStores, 1);
  // Index 5 holds the name set above, written back unchanged.
  EXPECT_EQ(a->GetProperty(5).raw_string(), "DOOR.PNG");
  // A second LoadImages does nothing once the flags are set; ReloadImages stores again.
  s->LoadImages();
  EXPECT_EQ(a->imageStores, 1);
  s->ReloadImages();
  EXPECT_EQ(a->imageStores, 2);
  a->ClearImagesLoaded();
  // Clearing A clears its child B as well.
  EXPECT_FALSE(b->ImagesLoaded());
  s->ReloadImages();  // cleared elements are not reassigned
  EXPECT_EQ(a->imageStores, 2);
  EXPECT_EQ(b->imageStores, 2);
  s->LoadImages();  // the screen's flag is still set: nothing below is visited
  EXPECT_EQ(a->imageStores, 2);
}

TEST(Snapshot, RestoreBringsBackVariablesAndOnlyChangedProperties) {
  Tree t;
  TQSElement* s = t.Add(*t.root, "TQSScreen");
  Probe* p = t.AddProbe(*s, "P");
  p->Vars().AddVar({"A", Variant::Integer(1)});
  p->Vars().AddVar({"B", Variant::Integer(2)});
  p->SetPos(3, 4);
  // The snapshot holds X=3, Y=4 and the variables A and B.
  p->TakeSnapshot();
  p->Vars().Clear();
  p->Vars().AddVar({"C", Variant::Integer(3)});
  p->SetProperty("X", Variant::Integer(30));
  p->stores = 0;
  // Restoring replaces the variable list as a whole, dropping C, but writes a property back only
  // when its value differs from the snapshot.
  p->RestoreSnapshot();
  EXPECT_EQ(p->X(), 3);
  EXPECT_EQ(p->Y(), 4);
  EXPECT_EQ(p->stores, 1);  // only X differed
  ASSERT_EQ(p->Vars().Count(), 2);
  EXPECT_EQ(p->Vars().Item(0).Name, "A");
  EXPECT_EQ(p->Vars().Item(1).Name, "B");
}

TEST(Snapshot, NameListsTouchOnlyTheListedEntries) {
  Tree t;
  TQSElement* s = t.Add(*t.root, "TQSScreen");
  Probe* p = t.AddProbe(*s, "P");
  p->Vars().AddVar({"A", Variant::Integer(1)});
  p->Vars().AddVar({"AB", Variant::Integer(2)});
  p->TakeSnapshot();
  p->SetPos(7, 8);
  p->Vars().SetExisting("A", Variant::Integer(10));
  p->Vars().SetExisting("AB", Variant::Integer(20));
  // The list ;X;A; retakes only X and the variable A; Y keeps its earlier snapshot value of 0 and
  // AB keeps 2.
  p->TakeSnapshot(";X;A;");
  EXPECT_EQ(p->LoadedValue("X")->raw_int(), 7);
  EXPECT_EQ(p->LoadedValue("Y")->raw_int(), 0);
  EXPECT_EQ(p->LoadedVars().Find("A")->raw_int(), 10);
  EXPECT_EQ(p->LoadedVars().Find("AB")->raw_int(), 2);  // "A" does not match "AB"

  p->SetPos(1, 1);
  p->Vars().SetExisting("A", Variant::Integer(0));
  p->Vars().SetExisting("AB", Variant::Integer(0));
  // Restoring with ;Y;AB; writes back only Y and AB; X and A keep their current values.
  p->RestoreSnapshot(";Y;AB;");
  EXPECT_EQ(p->X(), 1);
  EXPECT_EQ(p->Y(), 0);
  EXPECT_EQ(p->Vars().Find("A")->raw_int(), 0);
  EXPECT_EQ(p->Vars().Find("AB")->raw_int(), 2);
}

TEST(Snapshot, TreeFormsVisitEveryElement) {
  Tree t;
  TQSElement* s = t.Add(*t.root, "TQSScreen");
  TQSElement* a = t.Add(*s, "TQSImage");
  t.root->TakeSnapshotTree();
  s->SetPos(5, 5);
  a->SetPos(6, 6);
  // The tree forms apply the name list to every element: X is restored on both, while Y on A keeps
  // 6.
  t.root->RestoreSnapshotTree(";X;");
  EXPECT_EQ(s->X(), 0);
  EXPECT_EQ(a->X(), 0);
  EXPECT_EQ(a->Y(), 6);
}

TEST(Destruction, ChildrenFirstInOrderThenLeaveTheParent) {
  std::vector<std::string> log;  // outlives the tree, whose probes write to it
  Tree t;
  TQSElement* s = t.Add(*t.root, "TQSScreen");
  Probe* a = t.AddProbe(*s, "A", &log);
  t.AddProbe(*a, "A1", &log);
  t.AddProbe(*a, "A2", &log);
  Probe* b = t.AddProbe(*s, "B", &log);
  // Each log entry gives the element and a number that in every entry here equals its parent's
  // child count at that moment: 2 for A beside B, 2 for A1 beside A2, then 1 for A2 alone.
  delete a;
  // A1 goes while A2 is still attached; A leaves the screen only afterwards.
  EXPECT_EQ(log, (std::vector<std::string>{"destroy A 2", "destroy A1 2", "destroy A2 1"}));
  ASSERT_EQ(s->ChildCount(), 1);
  EXPECT_EQ(s->Child(0), b);
  log.clear();
  // Resetting the root destroys what remains, which is B.
  t.root.reset();
  EXPECT_EQ(log, (std::vector<std::string>{"destroy B 1"}));
}

TEST(Properties, UnknownNamesAreNotHandled) {
  Tree t;
  TQSElement* s = t.Add(*t.root, "TQSScreen");
  Variant v;
  // A name the class does not publish returns false on both read and write instead of creating a
  // property.
  EXPECT_FALSE(s->GetProperty("imImage", v));
  EXPECT_FALSE(s->SetProperty("Nothing", Variant::Integer(1)));
  EXPECT_TRUE(s->GetProperty("imback", v));
  EXPECT_TRUE(v.IsString());
}

TEST(Properties, ValuesAreConvertedToThePropertyKind) {
  struct Case {
    const char* cls;
    const char* prop;
    Variant in;
    Variant out;
  };
  // Rounding to Integer takes halves to the even neighbour: 2.5 gives 2, 3.5 gives 4. Byte and
  // Word wrap: 300 - 256 = 44 and 70000 - 65536 = 4464. Non-numeric text gives 0, Interpol stores
  // 1 for any true or nonzero input, an Enum value out of range falls to 0, and 0xFFFFFFFF comes
  // back as -1.
  const Case cases[] = {
      {"TQSImage", "Anim", Variant::String("abc"), Variant::Integer(0)},
      {"TQSImage", "Anim", Variant::String("12"), Variant::Integer(12)},
      {"TQSImage", "Anim", Variant::Float(2.5), Variant::Integer(2)},
      {"TQSImage", "Anim", Variant::Float(3.5), Variant::Integer(4)},
      {"TQSImage", "hxTrans", Variant::Integer(300), Variant::Integer(44)},
      {"TQSAnKey", "Count", Variant::Integer(70000), Variant::Integer(4464)},
      {"TQSImage", "Interpol", Variant::Integer(5), Variant::Integer(1)},
      {"TQSImage", "Interpol", Variant::Boolean(true), Variant::Integer(1)},
      {"TQSImage", "PosHor", Variant::Integer(2), Variant::Integer(2)},
      {"TQSImage", "PosHor", Variant::Integer(7), Variant::Integer(0)},
      {"TQSImage", "hxDrawFx", Variant::Int64(0xFFFFFFFF), Variant::Integer(-1)},
      {"TQSImage", "ScaleX", Variant::String("x"), Variant::Float(0)},
      {"TQSImage", "ScaleX", Variant::Integer(3), Variant::Float(3)},
      {"TQSImage", "Tag", Variant::Integer(12), Variant::String("12")},
      {"TQSImage", "X", Variant::Integer(7), Variant::Integer(7)},
  };
  for (const Case& c : cases) {
    Tree t;
    TQSElement* s = t.Add(*t.root, "TQSScreen");
    // TQSAnKey is accepted only under TQSAnim, so it is given an anim parent.
    TQSElement* e = std::string_view(c.cls) == "TQSAnKey" ? t.Add(*t.Add(*s, "TQSAnim"), "TQSAnKey")
                                                          : t.Add(*s, c.cls);
    ASSERT_TRUE(e->SetProperty(c.prop, c.in)) << c.prop;
    Variant got;
    ASSERT_TRUE(e->GetProperty(c.prop, got));
    EXPECT_TRUE(got.SameAs(c.out)) << c.cls << "." << c.prop << " <- " << c.in.ToString() << " gave "
                                   << got.ToString();
  }
}

// Children by Id, checked after each change against a search of the
// children in order, on a parent small enough to be searched in turn and
// on one large enough for the index: the first child with an Id wins, and
// Id writes, new children and destroyed ones are followed.
TEST(ChildrenById, FollowIdChangesNewChildrenAndDestruction) {
  // The Ids repeat: with 3 children they are k0, k1, k0; with 40 they are k0..k20 and then
  // k0..k18.
  for (int count : {3, 40}) {
    Tree t;
    TQSElement* screen = t.Add(*t.root, "TQSScreen");
    std::vector<TQSElement*> kids;
    for (int i = 0; i < count; ++i) {
      kids.push_back(t.Add(*screen, "TQSImage"));
      kids.back()->SetId("k" + std::to_string(i % (count / 2 + 1)));  // a few duplicates
    }
    // The reference search upper-cases each Id and takes the first match in child order, but
    // compares the query as given, so the lower-case query k0 is expected to find nothing.
    auto expect = [&](const std::string& name, const char* step) {
      TQSElement* first = nullptr;
      for (TQSElement* c : screen->Children()) {
        std::string upper = c->Id();
        for (char& ch : upper)
          if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
        if (upper == name) {
          first = c;
          break;
        }
      }
      EXPECT_EQ(screen->ChildById(name), first) << count << " children, " << step << ", " << name;
    };
    auto expectAll = [&](const char* step) {
      for (const char* name : {"K0", "K1", "K2", "NEW", "k0", "MOVED", ""}) expect(name, step);
    };
    expectAll("built");
    kids[0]->SetId("Moved");
    expectAll("Id written directly");
    ASSERT_TRUE(kids[1]->SetProperty("Id", Variant::String("new")));
    expectAll("Id written as a property");
    TQSElement* added = t.Add(*screen, "TQSImage");
    added->SetId("K2");
    expectAll("child added");
    // kids[0] held Moved; once it is gone, the lookup must not return the destroyed child.
    delete kids[0];
    expectAll("first of its Id destroyed");
    delete kids[2];
    expectAll("another destroyed");
    // k0 now goes to the last child, after the earlier k0 holders, so the first of them must still
    // win.
    added->SetId("k0");
    expectAll("last child takes a duplicate Id");
  }
}

}  // namespace
}  // namespace qs
