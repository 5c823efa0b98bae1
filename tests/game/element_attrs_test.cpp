// Script attributes: the resolution order (variables, properties, children,
// special names) and every special name, read and written on a real tree.
#include <gtest/gtest.h>

#include "support/script_game.h"
#include "support/temp_dir.h"

namespace qs {
namespace {

using test::Game;
using test::Rec;

// Kind and value in one comparable text; references by the Id of the
// element they name ("->DOOR", "->NIL").
std::string Describe(Game& g, const Variant& v) {
  // A zero handle is NIL; a handle the pool no longer resolves prints "->stale".
  if (v.kind() == VKind::Reference) {
    if (v.handle() == 0) return "->NIL";
    TQSElement* e = g.pool.Resolve(v.handle());
    return e ? "->" + e->Id() : "->stale";
  }
  // Other kinds print as kind name and text, as in "Integer:5".
  return std::string(KindName(v.kind())) + ":" + v.ToString();
}

std::string Read(Game& g, TQSElement& e, std::string_view name) {
  Variant v;
  // An unhandled name is kept apart from a handled NIL, which reads "->NIL".
  if (!e.GetAttr(name, v)) return "unhandled";
  return Describe(g, v);
}

Rec Description() {
  // Door sits at rX 5, rY 6 under MENU at (10,20), has a Tag property of "wood", and its second
  // child is also named "Tag", which the shadowing test relies on; Hidden is invisible and holds
  // Deep.
  return Rec("TQSDB").Set("Id", "GAME").Set("Lang", "eng.lng").Child(
      Rec("TQSScreen").Set("Id", "MENU").Set("Key", 1).Set("X", 10).Set("Y", 20).Set("SizeX", 800)
          .Child(Rec("TQSImage").Set("Id", "Door").Set("Key", 2).Set("rX", 5.0).Set("rY", 6.0).Set("Tag", "wood")
                     .Child(Rec("TQSImage").Set("Id", "Knob").Set("Key", 3).Set("rX", 1.0))
                     .Child(Rec("TQSImage").Set("Id", "Tag").Set("Key", 4))
                     .Child(Rec("TQSImage").Set("Id", "Hidden").Set("Key", 6).Set("Vis", 0)
                                .Child(Rec("TQSImage").Set("Id", "Deep").Set("Key", 7))))
          .Child(Rec("TQSText").Set("Id", "Label").Set("Key", 5)));
}

struct Attributes : ::testing::Test {
  Attributes() {
    // Only Menu.Start exists in this table, so other dotted keys stay unresolved.
    dir.Write("eng.lng", "[Menu]\nStart=Begin\n");
  }
  test::TempDir dir;
};

TEST_F(Attributes, SpecialNamesOfEveryElement) {
  Game g(Description(), dir.path());
  TQSElement& menu = *g.Find("MENU");
  TQSElement& door = *g.Find("Door");
  TQSElement& knob = *g.Find("Knob");
  EngineState& st = g.state;
  // These engine values are what the special names below read back.
  st.currentScreen = menu.Handle();
  st.underCursor = door.Handle();
  st.mouseX = 300, st.mouseY = 200, st.mouseDX = -3, st.mouseDY = 4;
  st.buttonDown = true;
  st.lastKey = 65;
  st.imagesToLoad = 9, st.imagesLoaded = 4;
  st.vendorUrl1 = "http://a";
  st.showVendorLogo = true;

  // Worked values: ABSX 15 is MENU's 10 plus Door's 5 and ABSY 26 is 20 plus 6; PARPOS and
  // CHILD[n] count from 1, so index 0 or past the end gives NIL while a non-numeric index is
  // unhandled; MOUSEIN and MOUSEINDOWN hold only for the element under the cursor, here Door.
  struct Case {
    TQSElement* element;
    const char* name;
    const char* expected;
  } cases[] = {
      {&door, "NIL", "->NIL"},
      {&door, "SELF", "->Door"},
      {&door, "CLASS", "String:TQSIMAGE"},
      {&door, "PARENT", "->MENU"},
      {g.root.get(), "PARENT", "unhandled"},
      {&door, "CHILDCOUNT", "Integer:3"},
      {&door, "PARPOS", "Integer:1"},
      {g.Find("Label"), "PARPOS", "Integer:2"},
      {g.root.get(), "PARPOS", "unhandled"},
      {&door, "CHILD[1]", "->Knob"},
      {&door, "CHILD[3]", "->Hidden"},
      {&door, "CHILD[4]", "->NIL"},
      {&door, "CHILD[0]", "->NIL"},
      {&knob, "CHILD[1]", "->NIL"},
      {&door, "CHILD[X]", "unhandled"},
      {&door, "CHILD[]", "unhandled"},
      {&door, "CHILD2", "->Tag"},
      {&door, "CHILD9", "->NIL"},
      {&door, "CHILDX", "unhandled"},
      {&door, "QSDB", "->GAME"},
      {&door, "CURRENTSCREEN", "->MENU"},
      {&door, "PREEXQSE", "->NIL"},
      {&door, "CURSOR", "unhandled"},
      {&knob, "CURSORAT", "->Door"},
      {&knob, "CURSORATNIL", "Byte:0"},
      {&door, "ABSX", "Integer:15"},
      {&door, "ABSY", "Integer:26"},
      {&menu, "SZX", "Integer:800"},
      {&door, "MOUSEIN", "Boolean:True"},
      {&knob, "MOUSEIN", "Boolean:False"},
      {&door, "MSX", "Integer:300"},
      {&door, "MSY", "Integer:200"},
      {&door, "MSDX", "Integer:-3"},
      {&door, "MSDY", "Integer:4"},
      {&door, "IMFORLOADCOUNT", "Integer:9"},
      {&door, "IMFORLOADPOS", "Integer:4"},
      {&door, "KEYDOWNED", "Integer:65"},
      {&door, "MOUSEDOWN", "Boolean:True"},
      {&door, "MOUSEINDOWN", "Boolean:True"},
      {&knob, "MOUSEINDOWN", "Boolean:False"},
      {&door, "RIGHTMOUSEDOWN", "Boolean:False"},
      {&door, "VENDORURL1", "String:http://a"},
      {&door, "VENDORURL2", "String:"},
      {&door, "SHOW_VENDOR_LOGO", "Boolean:True"},
      // Visibility up to the screen: an invisible ancestor below it counts,
      // the screen itself does not.
      {&door, "NOWVIS", "Boolean:True"},
      {g.Find("Hidden"), "NOWVIS", "Boolean:False"},
      {g.Find("Deep"), "NOWVIS", "Boolean:False"},
      {&door, "NOSUCHNAME", "unhandled"},
      // Root names belong to the root only.
      {&door, "VOLSND", "unhandled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element->Id() + "." + c.name);
    EXPECT_EQ(Read(g, *c.element, c.name), c.expected);
  }
  // Elements directly under a screen see only their own Vis.
  menu.SetVis(false);
  // Hiding the screen itself leaves Door's NOWVIS true.
  EXPECT_EQ(Read(g, door, "NOWVIS"), "Boolean:True");
  g.Find("Hidden")->SetVis(true);
  // Once Hidden is visible, nothing between Deep and the screen is hidden.
  EXPECT_EQ(Read(g, *g.Find("Deep"), "NOWVIS"), "Boolean:True");
  // A cursor element, and one destroyed while the engine still names it.
  st.cursorElement = knob.Handle();
  EXPECT_EQ(Read(g, door, "CURSOR"), "->Knob");
  // The engine still holds knob's handle after the element is gone.
  delete &knob;
  // A cursor handle that no longer resolves makes the name unhandled, not a stale reference.
  EXPECT_EQ(Read(g, door, "CURSOR"), "unhandled");
  st.underCursor = 0;
  // CURSORATNIL is 1 only when no element is under the cursor.
  EXPECT_EQ(Read(g, door, "CURSORATNIL"), "Byte:1");
}

TEST_F(Attributes, VariablesShadowPropertiesAndPropertiesShadowChildren) {
  Game g(Description(), dir.path());
  TQSElement& door = *g.Find("Door");
  EXPECT_EQ(Read(g, door, "TAG"), "String:wood");  // the property, not the child "Tag"
  EXPECT_EQ(Read(g, door, "KNOB"), "->Knob");       // a child by upper-cased Id
  EXPECT_EQ(Read(g, door, "X"), "Integer:5");

  // A variable on the element is found before the property of the same name.
  door.Vars().Put({"X", Variant::Integer(99)});
  EXPECT_EQ(Read(g, door, "X"), "Integer:99");
  // The write lands on the variable, since it resolves first.
  EXPECT_TRUE(door.SetAttr("X", Variant::Integer(7)));
  EXPECT_EQ(Read(g, door, "X"), "Integer:7");
  EXPECT_EQ(door.X(), 5);  // the property is untouched
}

TEST_F(Attributes, WritingConvertsLocalisesAndRefusesUnknownNames) {
  Game g(Description(), dir.path());
  TQSElement& door = *g.Find("Door");
  struct Case {
    const char* name;
    Variant value;
    bool handled;
    const char* readBack;  // what the name reads afterwards
  } cases[] = {
      {"TAG", Variant::String("\"Menu.Start\""), true, "String:Begin"},
      {"TAG", Variant::String("\"Menu.Nope\""), true, "String:\"Menu.Nope\""},
      {"TAG", Variant::String("\""), true, "String:\""},
      {"TAG", Variant::Integer(12), true, "String:12"},
      {"X", Variant::String("42"), true, "Integer:42"},
      {"X", Variant::String("forty"), true, "Integer:0"},
      {"ORDER", Variant::Float(2.5), true, "Integer:2"},
      {"KEYDOWNED", Variant::Integer(27), true, "Integer:27"},
      {"ABSX", Variant::Integer(100), true, "Integer:100"},
      {"CURSOR", Variant::Integer(5), false, "unhandled"},
      {"NEWNAME", Variant::Integer(1), false, "unhandled"},
      {"SELF", Variant::Integer(1), false, "->Door"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(door.SetAttr(c.name, c.value), c.handled);
    EXPECT_EQ(Read(g, door, c.name), c.readBack);
  }
  EXPECT_EQ(door.X(), 90);  // ABSX 100 under a screen at X 10
  // No write in the cases created a variable on the element.
  EXPECT_EQ(door.Vars().Count(), 0);
  EXPECT_TRUE(door.SetAttr("CURSOR", Variant::Reference(door.Handle())));
  // CURSOR takes a reference and stores its handle in the engine state.
  EXPECT_EQ(g.state.cursorElement, door.Handle());
}

TEST_F(Attributes, ScriptsReachAttributesThroughPaths) {
  Game g(Description(), dir.path());
  // With the log on, each read that falls back to Byte:0 leaves a "Not var" line.
  g.state.script.errorLog.SetFile(dir.path() / "larkspire.err");
  g.state.script.errorLog.SetEnabled(true);
  TQSElement& knob = *g.Find("Knob");
  struct Case {
    const char* expression;
    const char* expected;
  } cases[] = {
      {"X", "Integer:1"},
      {".X", "Integer:5"},
      {"..X", "Integer:10"},
      {"...ID", "String:GAME"},
      {"QSDB.MENU.DOOR.TAG", "String:wood"},
      {"PARENT.PARENT.LABEL.CLASS", "String:TQSTEXT"},
      {"QSDB.MENU.CHILD1.CHILD2.ID", "String:Tag"},
      {"CHILD[1]", "->NIL"},
      {"..CHILD[2]", "->Label"},
      {"QSDB.MENU.CHILD9.X", "Byte:0"},  // through a NIL reference
      {"....X", "Byte:0"},              // past the root
      {"NOPE", "Byte:0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    TVarList out;
    g.Run(knob, std::string("R := ") + c.expression, &out);
    ASSERT_NE(out.Find("R"), nullptr);
    EXPECT_EQ(Describe(g, *out.Find("R")), c.expected);
  }
  // One line per failed read, in case order; successful reads log nothing.
  EXPECT_EQ(test::ReadFile(dir.path() / "larkspire.err"),
            "Not var NIL QSDB.MENU.CHILD9.X (in Knob <TQSImage> Test\r\n"
            "Not var NIL ....X (in Knob <TQSImage> Test\r\n"
            "Not var NOPE (in Knob <TQSImage> Test\r\n");
  // A component that names nothing makes the name unknown: the run fails.
  TVarList out;
  g.Run(knob, "R := QSDB.MENU.NOPE.X", &out);
  EXPECT_EQ(out.Find("R"), nullptr);
  // The error is kept on the interpreter at depth 1, the one the run used.
  EXPECT_EQ(g.pool.At(1).ErrorMessage(), "Variable not found: QSDB.MENU.NOPE.X");
}

TEST_F(Attributes, ScriptWritesGoThroughPathsOrBecomeVariables) {
  Game g(Description(), dir.path());
  g.state.script.errorLog.SetFile(dir.path() / "larkspire.err");
  g.state.script.errorLog.SetEnabled(true);
  TQSElement& knob = *g.Find("Knob");
  TVarList out;
  // X writes Knob, ".Y" writes Door and the full path writes MENU; FOO names nothing, so FOO.BAR
  // becomes a variable named by the whole path, as does PLAIN.
  g.Run(knob, "X := 3; .Y := 8; QSDB.MENU.VIS := FALSE; FOO.BAR := 1; PLAIN := 2", &out);
  EXPECT_EQ(knob.X(), 3);
  EXPECT_EQ(g.Find("Door")->Y(), 8);
  EXPECT_FALSE(g.Find("MENU")->Vis());
  // Names that reach no attribute stay variables of the run.
  ASSERT_EQ(out.Count(), 2);
  EXPECT_EQ(out.Item(0).Name, "FOO.BAR");
  EXPECT_EQ(out.Item(1).Name, "PLAIN");
  EXPECT_EQ(knob.Vars().Count(), 0);
  // Only the dotted name that reached no element is logged; PLAIN is not.
  EXPECT_EQ(test::ReadFile(dir.path() / "larkspire.err"), "Add var FOO.BAR (in Knob <TQSImage> Test\r\n");
}

TEST_F(Attributes, StrictLookupFailsInsteadOfReadingNil) {
  Game g(Description(), dir.path());
  g.state.script.strictLookup = true;
  TQSElement& knob = *g.Find("Knob");
  struct Case {
    const char* expression;
    bool ok;
  } cases[] = {{"X", true}, {"QSDB.MENU.X", true}, {"NOPE", false}, {"QSDB.NOPE.X", false}, {".....X", false}, {"QSDB.MENU.CHILD9.X", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    TVarList out;
    g.Run(knob, std::string("R := ") + c.expression, &out);
    EXPECT_EQ(out.Find("R") != nullptr, c.ok);
    if (!c.ok) {
      EXPECT_EQ(g.pool.Current().ErrorCode(), 0);  // the run's interpreter is back at depth 1
      EXPECT_EQ(g.pool.At(1).ErrorMessage(), std::string("Variable not found: ") + c.expression);
    }
  }
}

}  // namespace
}  // namespace qs
