#include "game/live_dump.h"

#include <gtest/gtest.h>

#include "support/script_game.h"

namespace qs {
namespace {

using test::Game;
using test::Rec;

TEST(LiveDump, CurrentValuesAndVariablesNested) {
  Game g(Rec("TQSDB").Set("Id", "GAME").Set("exInit", "S := MENU; R := 1.5; T := '\xC6';" " B := TRUE; E := NIL").Child(
      Rec("TQSScreen").Set("Id", "MENU").Set("Key", 7).Child(
          Rec("TQSImage").Set("Id", "DOOR").Set("Key", 8).Set("hxColor", 0x123456).Set("exInit", "X := 4"))));
  g.root->Init();
  g.Find("DOOR")->Vars().Put({"GONE", Variant::Reference(0x7FFFFF)});
  auto j = LiveTreeToJson(*g.root);

  EXPECT_EQ(j["class"], "TQSDB");
  EXPECT_EQ(j["properties"]["Id"], "GAME");
  EXPECT_EQ(j["properties"].begin().key(), "Key");  // index order
  EXPECT_EQ(j["properties"]["Vis"], false);
  auto vars = j["variables"];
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

}  // namespace
}  // namespace qs
