#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "script/varlist.h"

namespace qs {
namespace {

std::string Dump(const TVarList& list) {
  std::string out;
  for (const TVarItem& it : list) out += it.Name + "=" + it.Value.ToString() + ";";
  return out;
}

// A list long enough to be searched through its hash index, with an array.
TVarList Sample(int extra) {
  TVarList list;
  for (int i = 0; i < extra; ++i) list.Append(TVarItem{"V" + std::to_string(i), Variant::Integer(i)});
  list.Append(TVarItem{"A[1]", Variant::Integer(10)});
  list.Append(TVarItem{"S", Variant::String("text")});
  list.Append(TVarItem{"RESULT", Variant::Float(1.5)});
  return list;
}

// Every kind of change inside a frame is undone when the frame ends, and
// the list answers lookups and array checks as before.
TEST(VarListFrames, UndoEveryChange) {
  using Change = std::function<void(TVarList&)>;
  struct Case {
    const char* what;
    Change change;
  } cases[] = {
      {"write through Item", [](TVarList& l) { l.Item(0).Value = Variant::String("w"); }},
      {"write through Find", [](TVarList& l) { *l.Find("S") = Variant::Integer(7); }},
      {"SetExisting twice", [](TVarList& l) {
         l.SetExisting("RESULT", Variant::Integer(1));
         l.SetExisting("RESULT", Variant::Integer(2));
       }},
      {"append", [](TVarList& l) { l.Append(TVarItem{"NEW", Variant::Integer(1)}); }},
      {"append array element", [](TVarList& l) { l.Append(TVarItem{"B[2]", Variant::Integer(1)}); }},
      {"remove", [](TVarList& l) { l.Remove("S"); }},
      {"remove array element", [](TVarList& l) { l.Remove("A[1]"); }},
      {"remove then re-add", [](TVarList& l) {
         l.Remove("RESULT");
         l.Append(TVarItem{"RESULT", Variant::Integer(3)});
       }},
      {"clear", [](TVarList& l) { l.Clear(); }},
      {"replace by a copy", [](TVarList& l) { l = Sample(2); }},
      {"many appends", [](TVarList& l) {
         for (int i = 0; i < 100; ++i) l.Append(TVarItem{"N" + std::to_string(i), Variant::Integer(i)});
       }},
  };
  for (int extra : {0, 20}) {
    for (const Case& c : cases) {
      TVarList list = Sample(extra);
      const std::string before = Dump(list);
      list.HasArray("A");  // the array table is built before the frame
      TVarList::FrameMark mark = list.BeginFrame();
      c.change(list);
      list.EndFrame(mark);
      EXPECT_EQ(Dump(list), before) << c.what;
      EXPECT_TRUE(list.HasArray("A")) << c.what;
      EXPECT_FALSE(list.HasArray("B")) << c.what;
      EXPECT_EQ(list.IndexOf("S"), extra + 1) << c.what;
      EXPECT_EQ(list.IndexOf("NEW"), -1) << c.what;
    }
  }
}

// Nested frames undo only their own changes; a write after the inner frame
// ended is still undone by the outer one.
TEST(VarListFrames, NestedFramesUndoTheirOwnChanges) {
  TVarList list = Sample(0);
  const std::string outside = Dump(list);
  TVarList::FrameMark outer = list.BeginFrame();
  list.SetExisting("S", Variant::String("outer"));
  list.Append(TVarItem{"X", Variant::Integer(1)});
  const std::string inOuter = Dump(list);
  TVarList::FrameMark inner = list.BeginFrame();
  list.SetExisting("S", Variant::String("inner"));
  list.SetExisting("X", Variant::Integer(2));
  list.Remove("A[1]");
  list.EndFrame(inner);
  EXPECT_EQ(Dump(list), inOuter);
  list.SetExisting("X", Variant::Integer(3));
  list.EndFrame(outer);
  EXPECT_EQ(Dump(list), outside);
  // Outside any frame, changes stay.
  list.SetExisting("S", Variant::String("kept"));
  EXPECT_EQ(list.Find("S")->ToString(), "kept");
}

// Lookups through the hash index and the name filter agree with a plain
// scan while entries come and go at the end (as procedure frames make them),
// the first of two equal names is the one found, and leaving a frame that
// only appended keeps the layout but counts a shrink.
TEST(VarListIndex, AgreesWithAScanAcrossFrames) {
  TVarList list;
  auto scan = [&list](const std::string& name) {
    for (int i = 0; i < list.Count(); ++i)
      if (list.Item(i).Name == name) return i;
    return -1;
  };
  auto check = [&](const char* when) {
    for (int i = 0; i < 400; ++i) {
      std::string name = "N" + std::to_string(i);
      ASSERT_EQ(list.IndexOf(name), scan(name)) << when << " " << name;
      ASSERT_EQ(list.IndexOf(name, NameIndex::Hash(name)), scan(name)) << when << " " << name;
    }
  };
  for (int i = 0; i < 150; ++i) list.Append(TVarItem{"N" + std::to_string(i), Variant::Integer(i)});
  list.Append(TVarItem{"N7", Variant::Integer(-1)});  // a later duplicate
  check("built");
  EXPECT_EQ(list.IndexOf("N7"), 7);
  const uint64_t layout = list.Layout(), shrinks = list.Shrinks();
  for (int round = 0; round < 3; ++round) {
    TVarList::FrameMark mark = list.BeginFrame();
    for (int i = 150; i < 150 + 80 * (round + 1); ++i)
      list.Append(TVarItem{"N" + std::to_string(i), Variant::Integer(i)});
    list.SetExisting("N3", Variant::Integer(33));
    check("in frame");
    list.EndFrame(mark);
    check("after frame");
    EXPECT_EQ(list.Find("N3")->ToString(), "3");
  }
  EXPECT_EQ(list.Layout(), layout);
  EXPECT_EQ(list.Shrinks(), shrinks + 80 + 160 + 240);
  TVarList::FrameMark mark = list.BeginFrame();
  list.Remove("N0");
  list.EndFrame(mark);
  EXPECT_NE(list.Layout(), layout);  // positions moved and came back
  check("after remove");
}

}  // namespace
}  // namespace qs
