// The engine natives: argument checks, what each forwards to, and the
// quitting, saving and sprite natives.
#include "game/engine_natives.h"

#include <gtest/gtest.h>

#include "game/native_call.h"
#include "support/temp_dir.h"

namespace qs {
namespace {

using test::CallNative;
using test::Game;
using test::Rec;

// Short builders for argument lists: I, S and F wrap an int, a string and a double in the matching
// Variant kinds.
Variant I(int v) { return Variant::Integer(v); }
Variant S(std::string v) { return Variant::String(std::move(v)); }
Variant F(double v) { return Variant::Float(v); }
// A reference to handle 0. The cases below pass it where an element is expected, and the call
// still succeeds without touching any element.
const Variant kNil = Variant::Reference(0);

// The game every test here starts from. Root G names a save file and a settings file, and its
// exInit sets N to 0. Screen S has AutoInit 0 and traces each of its passes. Images A and B and
// shape C are its children, in the order A, B, C that the ToFront test relies on. A's exInit sets
// V, and B traces its three mouse events.
Rec Description() {
  return Rec("TQSDB")
      .Set("Id", "G")
      .Set("FileRS", "%save.dat")
      .Set("IniFile", "game.ini")
      .Set("exInit", "N := 0;")
      .Child(Rec("TQSScreen")
                 .Set("Id", "S")
                 .Set("Key", 2)
                 .Set("AutoInit", 0)
                 .Set("exInit", "TRACE('init');")
                 .Set("exShow", "TRACE('show');")
                 .Set("exProcess", "TRACE('process');")
                 .Set("exUpdate", "TRACE('update');")
                 .Child(Rec("TQSImage").Set("Id", "A").Set("Key", 3).Set("exInit", "V := 1;"))
                 .Child(Rec("TQSImage")
                            .Set("Id", "B")
                            .Set("Key", 4)
                            .Set("exMouseDown", "TRACE('down');")
                            .Set("exMouseUp", "TRACE('up');")
                            .Set("exMouseMove", "TRACE('move');"))
                 .Child(Rec("TQSShape").Set("Id", "C").Set("Key", 5)));
}

// Each test gets a fresh temporary folder and a Game built from Description with every native
// registered. SetUp runs the root's Init first, so the root's exInit has already set N before the
// test body starts.
struct Natives : ::testing::Test {
  test::TempDir dir;
  Game g{Description(), dir.path(), test::kAllNatives};
  void SetUp() override { g.root->Init(); }
  // Dereferences the Find result without a check, so the Id must be one that Description defines.
  TQSElement& E(std::string_view id) { return *g.Find(id); }
  Variant Ref(std::string_view id) { return Variant::Reference(E(id).Handle()); }
  // Runs the named native through the game's interpreter pool with the given argument list.
  test::CallResult Call(const char* name, std::vector<Variant> args) { return CallNative(g.pool, name, args); }
};

// Each case gives a native, its arguments, whether the call must succeed and the expected result
// text. For example, MoveTo fails only when a coordinate is a string that cannot be converted.
// AddStar fails with 7 or 13 arguments and succeeds with 8, returning 0. ImStarsR fails with one
// argument too few, even though its first argument is a valid reference.
TEST_F(Natives, ArgumentChecksFailOnlyWhereTheCallIsExactOrAConversionFails) {
  const Variant img = Ref("A");
  struct Case {
    const char* name;
    std::vector<Variant> args;
    bool ok;
    const char* result;  // the result's text; null: left Empty
  } cases[] = {
      // Element natives are lenient: nothing happens, the call succeeds.
      {"Update", {}, true, nullptr},
      {"Process", {I(3)}, true, nullptr},
      {"Show", {kNil}, true, nullptr},
      {"Render", {img}, true, nullptr},
      {"MsDown", {S("A")}, true, nullptr},
      {"InitValues", {}, true, nullptr},
      {"ToFront", {I(1)}, true, nullptr},
      // Wrong count or no reference: success without a result.
      {"MoveTo", {img, I(1)}, true, nullptr},
      {"MoveTo", {I(4), I(1), I(2)}, true, nullptr},
      {"MoveTo", {kNil, I(1), I(2)}, true, "0"},
      {"MoveTo", {img, S("left"), I(2)}, false, nullptr},
      {"GetAlpha", {img, I(0)}, true, nullptr},
      // No picture loaded: the Byte 0.
      {"GetAlpha", {img, I(0), I(0)}, true, "0"},
      {"GetPixel", {Ref("C"), I(0), I(0)}, true, "0"},
      {"GetIni", {S("Def"), S("Snd")}, false, nullptr},
      {"SetIni", {S("Def"), S("X")}, false, nullptr},
      {"DelFile", {}, false, nullptr},
      {"FileExists", {S("a"), S("b")}, false, nullptr},
      {"ExtractFile", {S("a")}, false, nullptr},
      {"GoToURL", {S("")}, false, nullptr},
      {"GoToURL", {}, false, nullptr},
      {"GetMuzPos", {}, false, nullptr},
      {"GetMuzPos", {S("music")}, true, "0"},
      {"AddStar", {F(0), F(0), F(0), F(1), F(0), F(0), F(0)}, false, nullptr},
      {"AddStar", {F(0), F(0), F(0), F(1), F(0), F(0), F(0), F(0), I(0), S(""), I(0), I(0), I(0)}, false, nullptr},
      {"AddStar", {F(0), S("x"), F(0), F(1), F(0), F(0), F(0), F(0)}, false, nullptr},
      {"AddStar", {F(0), F(0), F(0), F(1), F(0), F(0), F(0), F(0)}, true, "0"},
      {"ImStarsR", {img, I(1), I(1), F(1), I(0), F(0), F(0), F(0), F(0)}, false, nullptr},
      {"ImStarsR", {kNil, I(1), I(1), F(1), I(0), F(0), F(0), F(0), F(0), F(0)}, true, nullptr},
      // Not tested at all.
      {"ExitGame", {}, true, nullptr},
      {"TimerReset", {I(1), I(2)}, true, nullptr},
      {"SaveState", {S("x")}, true, nullptr},
      {"LoadState", {}, true, nullptr},
      {"FastSetScreenNS", {I(9)}, true, nullptr},
  };
  for (const Case& c : cases) {
    // The same native appears several times with different argument counts, so the count is added
    // to the trace to tell those cases apart.
    SCOPED_TRACE(c.name + std::string("/") + std::to_string(c.args.size()));
    test::CallResult r = Call(c.name, c.args);
    // Known means the name is registered at all; without it the ok and value checks would be
    // meaningless.
    ASSERT_TRUE(r.known);
    EXPECT_EQ(r.ok, c.ok);
    // The value is compared only for successful calls: a failed call with a null result text
    // leaves its value unchecked.
    if (c.result) {
      EXPECT_EQ(r.value.ToString(), c.result);
    } else if (c.ok) {
      EXPECT_TRUE(r.value.IsEmpty()) << r.value.ToString();
    }
  }
}

// Each element native runs the matching event script of its element. The trace records the scripts
// in the order the natives were called, ending with the exInit that Init runs.
TEST_F(Natives, ElementNativesRunTheElementsPasses) {
  const Variant s = Ref("S"), b = Ref("B");
  for (const char* name : {"Update", "Process", "Show"}) ASSERT_TRUE(Call(name, {s}).ok) << name;
  for (const char* name : {"MsDown", "MsUp", "MsMove"}) ASSERT_TRUE(Call(name, {b}).ok) << name;
  ASSERT_TRUE(Call("Init", {s}).ok);
  // Init is the repeated initialisation, also where AutoInit is off.
  const std::vector<std::string> want{"update", "process", "show", "down", "up", "move", "init"};
  EXPECT_EQ(g.trace, want);

  // The screen's AutoInit is off, so the game start ran no exInit below it:
  // its loaded values hold no variables.
  ASSERT_EQ(Game::Var(E("A"), "V").ToInt32(), 1);
  // RX is changed so the test can show that InitValues restores the loaded state: afterwards A has
  // no variables and PosX reads 0.
  E("A").SetAttr("RX", F(80));
  ASSERT_TRUE(Call("InitValues", {s}).ok);
  EXPECT_EQ(E("A").Vars().Find("V"), nullptr);
  EXPECT_EQ(E("A").PosX(), 0);

  // A float coordinate is accepted: 12.5 gives PosX 12, and the negative -3 is kept as it is.
  ASSERT_TRUE(Call("MoveTo", {Ref("B"), F(12.5), I(-3)}).ok);
  EXPECT_EQ(E("B").PosX(), 12);
  EXPECT_EQ(E("B").PosY(), -3);
}

TEST_F(Natives, ToFrontMovesAnElementToTheEndOfItsParentsChildren) {
  // Joins the Ids of S's children in their current order, for example "ABC" before any move.
  auto order = [&] {
    std::string ids;
    for (TQSElement* c : E("S").Children()) ids += c->Id();
    return ids;
  };
  // A goes to the end, giving "BCA". Calling it again on the last child leaves the order
  // unchanged.
  ASSERT_TRUE(Call("ToFront", {Ref("A")}).ok);
  EXPECT_EQ(order(), "BCA");
  ASSERT_TRUE(Call("ToFront", {Ref("A")}).ok);
  EXPECT_EQ(order(), "BCA");
  // The root has no parent, so ToFront on it changes nothing and S stays its first child.
  ASSERT_TRUE(Call("ToFront", {Variant::Reference(g.root->Handle())}).ok);
  EXPECT_EQ(g.root->Child(0)->Id(), "S");
}

TEST_F(Natives, ExitGameAsksToQuitAndTimerResetReachesTheFrameTimer) {
  int resets = 0;
  // Counts how often the engine's frame-timer hook runs.
  g.state.resetFrameTimer = [&] { ++resets; };
  EXPECT_FALSE(g.state.quitRequested);
  // Arguments are ignored here: ExitGame is given 0, and TimerReset gets none.
  ASSERT_TRUE(Call("ExitGame", {I(0)}).ok);
  EXPECT_TRUE(g.state.quitRequested);
  ASSERT_TRUE(Call("TimerReset", {}).ok);
  EXPECT_EQ(resets, 1);
  // Saving and loading reset it too: no catch-up ticks after a long step.
  ASSERT_TRUE(Call("SaveState", {}).ok);
  ASSERT_TRUE(Call("LoadState", {}).ok);
  // Three resets: one from TimerReset, one from SaveState and one from LoadState.
  EXPECT_EQ(resets, 3);
}

// The second Game reads the same folder, as a later run would. Its Init sets N back to 0, so
// reading 17 shows that LoadState, called after Init, replaced the initialised value.
TEST_F(Natives, SaveStateAndLoadStateKeepProgressAcrossRuns) {
  g.root->Vars().Put({"N", I(17)});
  ASSERT_TRUE(Call("SaveState", {}).ok);
  Game next(Description(), dir.path(), test::kAllNatives);
  next.root->Init();
  ASSERT_TRUE(CallNative(next.pool, "LoadState", {}).ok);
  EXPECT_EQ(Game::Var(*next.root, "N").ToInt32(), 17);
}

TEST_F(Natives, AddStarFillsTheFirstFreeSlotWithItsDefaults) {
  // Eight floats fill angle, x, y, scale and their four steps in that order. The fields not given
  // take the defaults checked below: frame 0, the top layer and draw code 260.
  ASSERT_TRUE(Call("AddStar", {F(30), F(10), F(20), F(1.5), F(2), F(-0.1), F(1), F(-1)}).ok);
  // The pool starts empty in this fresh game, so the first free slot is slot 0.
  const Sprite& s = g.root->Sprites().slots()[0];
  EXPECT_TRUE(s.active);
  EXPECT_EQ(s.angle, 30);
  EXPECT_EQ(s.x, 10);
  EXPECT_EQ(s.y, 20);
  EXPECT_EQ(s.scale, 1.5);
  EXPECT_EQ(s.angleStep, 2);
  EXPECT_EQ(s.scaleStep, -0.1);
  EXPECT_EQ(s.xStep, 1);
  EXPECT_EQ(s.yStep, -1);
  EXPECT_EQ(s.frame, 0);
  EXPECT_EQ(s.layer, SpritePool::kTopLayer);
  EXPECT_EQ(s.drawCode, 260);

  // The optional fifth to eighth values set frame, colour, layer and draw code. The colour text
  // "$FF" reads as 255.
  ASSERT_TRUE(Call("AddStar", {F(0), F(0), F(0), F(1), F(0), F(0), F(0), F(0), I(3), S("$FF"), I(2), I(1284)}).ok);
  const Sprite& t = g.root->Sprites().slots()[1];
  EXPECT_EQ(t.frame, 3);
  EXPECT_EQ(t.color, 255);
  EXPECT_EQ(t.layer, 2);
  EXPECT_EQ(t.drawCode, 1284);

  // A full pool drops the sprite and the call still succeeds.
  for (int i = 2; i < SpritePool::kSlots; ++i)
    g.root->Sprites().Add(0, "1", 0, 0, SpriteMotion{.scale = 1});
  // Slots 0 and 1 were filled above and the loop filled the rest. Only this call uses x 99, so no
  // slot holding x 99 shows that the sprite was dropped.
  test::CallResult full = Call("AddStar", {F(0), F(99), F(0), F(1), F(0), F(0), F(0), F(0)});
  EXPECT_TRUE(full.ok);
  for (const Sprite& sp : g.root->Sprites().slots()) EXPECT_NE(sp.x, 99);
}

}  // namespace
}  // namespace qs
