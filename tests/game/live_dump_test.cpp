/*
 * Tests dumps of a running game tree. LiveTreeToJson gives each element's class, its current
 * properties in index order, its variables with kind and value, and its children. LiveTreeToRecord
 * gives a record that LoadDescription reads back into the same tree, and LiveTreeToYaml names the
 * same variables and tags. A reference is dumped as the Key of the element it points to, or 0 when
 * its handle names nothing.
 */
#include "game/live_dump.h"

#include <gtest/gtest.h>

#include "game/load_description.h"
#include "support/script_game.h"

namespace qs {
namespace {

using test::Game;
using test::Rec;

TEST(LiveDump, CurrentValuesAndVariablesNested) {
  // The root's exInit creates five variables of different kinds; the door's exInit changes its X
  // property instead of making a variable.
  Game g(Rec("TQSDB").Set("Id", "GAME").Set("exInit", "S := MENU; R := 1.5; T := '\xC6';" " B := TRUE; E := NIL").Child(
      Rec("TQSScreen").Set("Id", "MENU").Set("Key", 7).Child(
          Rec("TQSImage").Set("Id", "DOOR").Set("Key", 8).Set("hxColor", 0x123456).Set("exInit", "X := 4"))));
  // Init runs the exInit scripts, so the dump below shows values that only scripts produced.
  g.root->Init();
  // A reference to a handle that no element in this tree has.
  g.Find("DOOR")->Vars().Put({"GONE", Variant::Reference(0x7FFFFF)});
  auto j = LiveTreeToJson(*g.root);

  EXPECT_EQ(j["class"], "TQSDB");
  EXPECT_EQ(j["properties"]["Id"], "GAME");
  // Key comes first even though the record set Id first, since the dump follows the property index
  // and not the order of setting.
  EXPECT_EQ(j["properties"].begin().key(), "Key");  // index order
  EXPECT_EQ(j["properties"]["Vis"], false);
  auto vars = j["variables"];
  // Variables keep the order in which the script created them.
  ASSERT_EQ(vars.size(), 5u);
  struct Case {
    const char* name;
    const char* kind;
    nlohmann::ordered_json value;
  } cases[] = {
      {"S", "Reference", 7},      // the Key of the element referred to
      {"R", "Float", 1.5},
      {"T", "String", "Ж"},  // converted from the code page
      {"B", "Boolean", true},
      {"E", "Reference", 0},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(vars[i]["name"], cases[i].name);
    EXPECT_EQ(vars[i]["kind"], cases[i].kind);
    EXPECT_EQ(vars[i]["value"], cases[i].value);
  }
  auto door = j["children"][0]["children"][0];
  EXPECT_EQ(door["class"], "TQSImage");
  EXPECT_EQ(door["properties"]["X"], 4);  // changed by its exInit
  EXPECT_EQ(door["properties"]["hxColor"], 0x123456);
  EXPECT_EQ(door["properties"]["exInit"], "X := 4");
  EXPECT_EQ(door["variables"][0]["value"], 0);  // a handle that names nothing
  EXPECT_TRUE(door["children"].empty());
}

TEST(LiveDump, RecordsLoadBackAsTheTreeTheyWereTakenFrom) {
  Game g(Rec("TQSDB").Set("Id", "GAME").Child(
      Rec("TQSScreen").Set("Id", "MENU").Set("Key", 7).Child(
          Rec("TQSImage").Set("Id", "DOOR").Set("Key", 8).Set("hxColor", int64_t{0xDCBA98}))));
  TQSElement* door = g.Find("DOOR");
  // A property changed after loading must survive the round trip.
  door->SetX(-12);
  // An element that had no variable block gets one for what scripts gave it.
  struct Case {
    const char* name;
    Variant value;
    VKind loaded;  // the kind the description gives back
  } const cases[] = {
      {"I", Variant::Integer(-5), VKind::Integer},
      {"B", Variant::Boolean(true), VKind::Integer},
      {"W", Variant::Word(0xBEEF), VKind::Word},
      {"R", Variant::Float(2.25), VKind::Float},
      {"S", Variant::String("\xC6 x"), VKind::String},
      {"O", Variant::Reference(g.Find("MENU")->Handle()), VKind::Reference},
      {"BIG", Variant::Int64(int64_t{1} << 40), VKind::Float},  // no 64-bit tag: a real, exact
      {"E", Variant(), VKind::Empty},
  };
  // Each case adds one variable to the door, and the record has to carry every one of them.
  for (const Case& c : cases) door->Vars().Put({c.name, c.value});

  // The live record is written to bytes and loaded as a new description, so only what the record
  // holds comes back.
  auto back = LoadDescription(codec::Write(LiveTreeToRecord(*g.root)));
  TQSElement* screen = back->Children().at(0);
  TQSElement* loaded = screen->Children().at(0);
  EXPECT_EQ(loaded->Id(), "DOOR");
  EXPECT_EQ(loaded->X(), -12);
  Variant colour;
  ASSERT_TRUE(loaded->GetProperty("hxColor", colour));
  EXPECT_EQ(colour.raw_int(), 0xDCBA98);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Variant* v = loaded->Vars().Find(c.name);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->kind(), c.loaded);
    // A reference comes back as a handle that resolves to the loaded screen, in the new tree.
    if (c.loaded == VKind::Reference) {
      EXPECT_EQ(loaded->Resolve(v->handle()), screen);
    } else if (c.loaded == VKind::Float) {
      // The 64-bit case is compared as a double; 2 to the 40th is exact in a double, so the loaded
      // value must equal it.
      EXPECT_EQ(v->raw_float(), c.value.kind() == VKind::Int64 ? static_cast<double>(c.value.raw_int()) : c.value.raw_float());
    } else if (c.loaded == VKind::String) {
      EXPECT_EQ(v->raw_string(), c.value.raw_string());
    } else if (c.loaded != VKind::Empty) {
      // A Boolean true comes back as the Integer 1.
      EXPECT_EQ(v->raw_int(), c.value.kind() == VKind::Boolean ? 1 : c.value.raw_int());
    }
  }
  // The YAML form names the same tags.
  const std::string yaml = LiveTreeToYaml(*g.root);
  // The YAML must contain a variable named BIG and the tag N; a failure prints the whole YAML.
  EXPECT_NE(yaml.find("name: BIG\n"), std::string::npos) << yaml;
  EXPECT_NE(yaml.find("tag: N\n"), std::string::npos) << yaml;
}

}  // namespace
}  // namespace qs
