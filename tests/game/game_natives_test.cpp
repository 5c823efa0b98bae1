// The natives written for particular games: they never fail, and the
// mechanics the games rely on.
#include "game/game_natives.h"

#include <gtest/gtest.h>

#include "game/game_native_support.h"
#include "game/native_call.h"

namespace qs {
namespace {

using game::IPoint;
using test::CallNative;
using test::Game;
using test::Rec;

// SegmentsCross reports a crossing only when each segment passes through the other's interior.
// Shared end points, a touch, parallel segments and collinear overlapping segments all count as
// not crossing.
TEST(GameNatives, SegmentsCrossOnlyWhenEachSplitsTheOther) {
  struct Case {
    IPoint a, b, c, d;
    bool cross;
  } cases[] = {
      {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true},     // an X
      {{0, 0}, {10, 10}, {10, 10}, {20, 0}, false},   // a shared end point
      {{0, 0}, {10, 10}, {0, 0}, {10, 0}, false},     // shared start
      {{0, 0}, {10, 0}, {0, 5}, {10, 5}, false},      // parallel
      {{0, 0}, {10, 0}, {5, 0}, {15, 0}, false},      // overlapping on one line
      {{0, 0}, {4, 4}, {6, 0}, {10, -4}, false},      // boxes apart
      {{0, 0}, {10, 0}, {5, 1}, {5, 10}, false},      // a T that does not reach
      {{0, 0}, {10, 0}, {5, 0}, {5, 10}, false},      // touching at a point of the other
      {{0, 0}, {10, 2}, {3, -5}, {4, 5}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(game::SegmentsCross(c.a, c.b, c.c, c.d), c.cross)
        << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y << " / " << c.c.x << "," << c.c.y << " " << c.d.x
        << "," << c.d.y;
    // The answer must not depend on which segment is given first, so both orders are checked.
    EXPECT_EQ(game::SegmentsCross(c.c, c.d, c.a, c.b), c.cross);
  }
}

// Every game-specific native checked by the argument test below; each must be registered under
// exactly this name.
constexpr const char* kAll[] = {
    "BrindleLev6_1",       "BrindleLev6_2",    "BrindleLev6_3",      "BrindleLev6Log_Rend", "BrindleLev6Log_Upd",
    "BrindleLev4In_3",     "BrindleLev4InLog_Rend", "BrindleLev4InLog_Upd", "BrindleLev7Log", "BrindleLev15Log",
    "BrindleLev12Log",     "BrindleGIProg",    "BrindleLevProg",     "BrindleMapProg",      "BrindleLev6InLog",
    "BrindleLev6InLogO",   "StarsToUp",        "StarsTopToUp",       "StarsAll",            "StarsAll2",
    "StarsAll3",           "JuniperShar_1",    "JuniperGIListUpdate", "JuniperLevel2LogPr", "Juniper2Lev12Log",
    "Juniper2Lev20Log",    "Juniper2Lev23Log", "J2L4P"};

// Builds a root with one screen holding a 2 x 2 board, a LIT image with hxTrans 0 and a MOVER at
// (10, 100). The screen also holds a PUZZLE with four nodes at the corners of a 100 x 100 square.
Rec Board() {
  // A 2 x 2 sliding board: tiles 1..3 and a hole.
  Rec board = Rec("TQSImage").Set("Id", "BOARD").Set("Key", 3);
  // Tile positions in row-major order, 50 apart; index 3, at the bottom right, is made invisible
  // and is the hole.
  const int pos[4][2] = {{0, 0}, {50, 0}, {0, 50}, {50, 50}};
  for (int i = 0; i < 4; ++i)
    board.Child(Rec("TQSImage")
                    .Set("Id", "T" + std::to_string(i))
                    .Set("Key", 10 + i)
                    .Set("rX", static_cast<double>(pos[i][0]))
                    .Set("rY", static_cast<double>(pos[i][1]))
                    .Set("Tag", "*")
                    .Set("Vis", i != 3));
  return Rec("TQSDB")
      .Set("Id", "G")
      .Child(Rec("TQSScreen")
                 .Set("Id", "S")
                 .Set("Key", 2)
                 .Child(board)
                 .Child(Rec("TQSImage").Set("Id", "LIT").Set("Key", 4).Set("hxTrans", 0))
                 .Child(Rec("TQSImage").Set("Id", "MOVER").Set("Key", 5).Set("rX", 10.0).Set("rY", 100.0))
                 .Child(Rec("TQSImage").Set("Id", "PUZZLE").Set("Key", 6)
                            .Child(Rec("TQSImage").Set("Id", "N1").Set("Key", 20).Set("rX", 0.0).Set("rY", 0.0))
                            .Child(Rec("TQSImage").Set("Id", "N2").Set("Key", 21).Set("rX", 100.0).Set("rY", 100.0))
                            .Child(Rec("TQSImage").Set("Id", "N3").Set("Key", 22).Set("rX", 0.0).Set("rY", 100.0))
                            .Child(Rec("TQSImage").Set("Id", "N4").Set("Key", 23).Set("rX", 100.0).Set("rY", 0.0))));
}

// Each test gets a fresh game built from Board() in the current folder, with every native
// registered.
struct GameNativeRuns : ::testing::Test {
  Game g{Board(), ".", test::kAllNatives};
  // Find's result is dereferenced unchecked, so E must only be given an id that Board() created.
  TQSElement& E(std::string_view id) { return *g.Find(id); }
  Variant Ref(std::string_view id) { return Variant::Reference(E(id).Handle()); }
  // Only the success flag is kept; whether a name is registered is checked by the test that covers
  // all natives.
  bool Call(const char* name, std::vector<Variant> args) { return CallNative(g.pool, name, args).ok; }
};

TEST_F(GameNativeRuns, EveryOneIsRegisteredAndSucceedsWhateverItIsGiven) {
  // Argument sets: none, a plain integer, the null reference, a string, a reference to the screen
  // instead of a fitting element, and a handle that names nothing.
  const std::vector<std::vector<Variant>> bad = {
      {}, {Variant::Integer(5)}, {Variant::Reference(0)}, {Variant::String("QSDB")}, {Ref("S")}, {Variant::Reference(999)}};
  for (const char* name : kAll) {
    for (size_t i = 0; i < bad.size(); ++i) {
      test::CallResult r = CallNative(g.pool, name, bad[i]);
      // The test stops at the first unregistered name.
      ASSERT_TRUE(r.known) << name;
      EXPECT_TRUE(r.ok) << name << " with argument set " << i;
    }
  }
}

TEST_F(GameNativeRuns, AHoveredImageFlashesUpAndFadesOutAfterwards) {
  // With the cursor over LIT, one call raises its HXTRANS straight to 255.
  g.state.underCursor = E("LIT").Handle();
  ASSERT_TRUE(Call("J2L4P", {Ref("LIT")}));
  EXPECT_EQ(game::Int(E("LIT"), "HXTRANS"), 255);
  g.state.underCursor = 0;
  // Once the cursor leaves, each call lowers HXTRANS. The loop counts calls until it reaches zero
  // and stops at 100 should it never get there.
  int calls = 0;
  while (game::Int(E("LIT"), "HXTRANS") > 0 && calls < 100) {
    ASSERT_TRUE(Call("J2L4P", {Ref("LIT")}));
    ++calls;
  }
  // The count pins the fade's length: exactly 17 calls take HXTRANS from 255 to 0.
  EXPECT_EQ(calls, 17);
}

TEST_F(GameNativeRuns, ATileBesideTheHoleSlidesIntoIt) {
  // The board carries the column count and a MOVING flag in its variables, and both are set before
  // any slide is tried.
  E("BOARD").Vars().Put({"COLS", Variant::Integer(2)});
  E("BOARD").Vars().Put({"MOVING", Variant::Integer(0)});
  // T0 is diagonal to the hole (T3): it stays.
  ASSERT_TRUE(Call("BrindleLev6_1", {Ref("T0")}));
  EXPECT_EQ(E("T0").PosX(), 0);
  // T1 is above the hole: they trade places.
  ASSERT_TRUE(Call("BrindleLev6_1", {Ref("T1")}));
  EXPECT_EQ(E("T1").PosY(), 50);
  EXPECT_EQ(E("T3").PosY(), 0);
  // Now T0 is beside the hole; while the board is moving nothing slides,
  // and a tile not marked "*" never does.
  game::SetInt(E("BOARD"), "MOVING", 1);
  // While MOVING is nonzero the call still succeeds, but nothing moves.
  ASSERT_TRUE(Call("BrindleLev6_1", {Ref("T0")}));
  EXPECT_EQ(E("T0").PosX(), 0);
  game::SetInt(E("BOARD"), "MOVING", 0);
  // An empty Tag blocks the slide even with the board at rest.
  E("T0").SetTag("");
  ASSERT_TRUE(Call("BrindleLev6_1", {Ref("T0")}));
  EXPECT_EQ(E("T0").PosX(), 0);
  E("T0").SetTag("*");
  ASSERT_TRUE(Call("BrindleLev6_1", {Ref("T0")}));
  // T0 at (0, 0) and the hole, now at (50, 0), share the top row, so T0 takes x 50.
  EXPECT_EQ(E("T0").PosX(), 50);
}

// MOVER keeps the machine's stage in its variable T, and each call may advance it. The loop stops
// when T returns to 0 or after 20 calls.
TEST_F(GameNativeRuns, TheCarryMachineLiftsCarriesLowersAndLands) {
  TQSElement& m = E("MOVER");
  m.Vars().Put({"OBJ", Ref("MOVER")});
  m.Vars().Put({"T", Variant::Integer(1)});
  m.Vars().Put({"L", Variant::Integer(80)});
  m.Vars().Put({"CX", Variant::Integer(30)});
  m.Vars().Put({"TY", Variant::Integer(110)});
  m.Vars().Put({"V", Variant::Integer(10)});
  std::vector<int> steps;
  for (int i = 0; i < 20 && game::Int(m, "T") != 0; ++i) {
    ASSERT_TRUE(Call("BrindleLev15Log", {Ref("MOVER")}));
    steps.push_back(game::Int(m, "T"));
  }
  // Stage 1 lasts one call, stage 2 two, stage 3 three and stage 4 one before T drops to 0. The
  // element ends at the CX and TY values given, (30, 110), with S1 set to 1.
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 2, 3, 3, 3, 4, 0}));
  EXPECT_EQ(m.PosX(), 30);
  EXPECT_EQ(m.PosY(), 110);
  EXPECT_EQ(game::Int(m, "S1"), 1);
  // Once the game is won the machine stands still.
  game::SetInt(m, "T", 1);
  g.root->Vars().Put({"LOGINTERFACE", Ref("S")});
  E("S").Vars().Put({"WIN", Variant::Integer(1)});
  ASSERT_TRUE(Call("BrindleLev15Log", {Ref("MOVER")}));
  EXPECT_EQ(m.PosY(), 110);
}

// Links are 1-based arrays A[i] and B[i] of node numbers in PUZZLE's variables, N is their count,
// and the native writes a flag X[i] per link and CROSS for the whole.
TEST_F(GameNativeRuns, TheLinePuzzleMarksCrossingLinks) {
  TQSElement& p = E("PUZZLE");
  // Links N1-N2 and N3-N4 cross (the diagonals), N1-N3 crosses neither.
  const int links[3][2] = {{1, 2}, {3, 4}, {1, 3}};
  p.Vars().Put({"N", Variant::Integer(3)});
  for (int i = 0; i < 3; ++i) {
    p.Vars().Put({"A[" + std::to_string(i + 1) + "]", Variant::Integer(links[i][0])});
    p.Vars().Put({"B[" + std::to_string(i + 1) + "]", Variant::Integer(links[i][1])});
  }
  ASSERT_TRUE(Call("BrindleLev6Log_Upd", {Ref("PUZZLE")}));
  EXPECT_EQ(game::Int(p, "X[1]"), 1);
  EXPECT_EQ(game::Int(p, "X[2]"), 1);
  EXPECT_EQ(game::Int(p, "X[3]"), 0);
  EXPECT_EQ(game::Int(p, "CROSS"), 1);
  // Untangled: N2 and N4 swap places.
  E("N2").SetPosX(100);
  E("N2").SetPosY(0);
  E("N4").SetPosX(100);
  E("N4").SetPosY(100);
  // Another of the puzzle natives is run on the untangled layout and must clear CROSS.
  ASSERT_TRUE(Call("BrindleLev4InLog_Upd", {Ref("PUZZLE")}));
  EXPECT_EQ(game::Int(p, "CROSS"), 0);
}

}  // namespace
}  // namespace qs
