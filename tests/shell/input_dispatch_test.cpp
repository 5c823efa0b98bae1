#include "shell/input_dispatch.h"

#include <gtest/gtest.h>

#include "support/script_game.h"

namespace qs::shell {
namespace {

using test::Rec;

// A screen with two shapes that trace their mouse events: A at (100, 100)
// and B at (200, 100), both 20 x 20.
Rec Shape(int key, const char* id, int x) {
  std::string t = std::string("TRACE('") + id;
  return Rec("TQSShape")
      .Set("Key", key)
      .Set("Id", id)
      .Set("X", x)
      .Set("Y", 100)
      .Set("SizeX", 20)
      .Set("SizeY", 20)
      .Set("exMouseIn", t + " in');")
      .Set("exMouseOut", t + " out');")
      .Set("exMouseDown", t + " down');")
      .Set("exMouseUp", t + " up');");
}

struct Fixture {
  test::Game game{Rec("TQSDB")
                      .Set("Key", 1)
                      .Set("exMouseDown", "TRACE('root down');")
                      .Set("exMouseUp", "TRACE('root up');")
                      .Child(Rec("TQSScreen").Set("Key", 2).Child(Shape(3, "A", 100)).Child(Shape(4, "B", 200)))};
  InputDispatch input{game.state, *game.root};

  Fixture() { game.state.currentScreen = game.root->FindByKey(2)->Handle(); }
  std::vector<std::string>& Trace() { return game.trace; }
};

// A captured element stays under the cursor through the release; the next
// move (or the periodic hover test) hands the cursor on.
TEST(InputDispatch, CaptureByMsKeepDelaysMouseOutUntilTheRelease) {
  struct Case {
    const char* name;
    bool keep;
    std::vector<std::string> whileDown, afterUp, afterHover;
  } const cases[] = {
      {"captured", true, {"A down", "root down"}, {"A up", "root up"}, {"A out", "B in"}},
      {"not captured", false, {"A down", "root down", "A out", "B in"}, {"root up"}, {}},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.game.root->FindByKey(3)->SetMsKeep(c.keep);
    f.input.MouseMove(105, 105);
    EXPECT_EQ(f.Trace(), std::vector<std::string>{"A in"}) << c.name;
    f.Trace().clear();
    f.input.MouseDown(105, 105, false);
    f.input.MouseMove(205, 105);
    EXPECT_EQ(f.Trace(), c.whileDown) << c.name;
    EXPECT_TRUE(f.game.state.buttonDown) << c.name;
    f.Trace().clear();
    f.input.MouseUp(205, 105);
    EXPECT_EQ(f.Trace(), c.afterUp) << c.name;
    EXPECT_FALSE(f.game.state.buttonDown) << c.name;
    f.Trace().clear();
    f.input.Hover();
    EXPECT_EQ(f.Trace(), c.afterHover) << c.name;
  }
}

TEST(InputDispatch, ProbesFindAButtonBesideTheClick) {
  struct Case {
    int x, y;
    bool hits;
  } const cases[] = {{99, 110, true}, {98, 110, true}, {97, 110, false}, {122, 122, true}, {123, 110, false}};
  for (const auto& c : cases) {
    Fixture f;
    f.input.MouseDown(c.x, c.y, true);
    bool hit = std::find(f.Trace().begin(), f.Trace().end(), "A down") != f.Trace().end();
    EXPECT_EQ(hit, c.hits) << c.x << "," << c.y;
    EXPECT_TRUE(f.game.state.rightButtonDown);
    // The cursor ends at the real click position.
    EXPECT_EQ(f.game.state.mouseX, c.x);
  }
}

TEST(InputDispatch, HoverNoticesElementsThatMovedUnderARestingCursor) {
  Fixture f;
  f.input.MouseMove(105, 105);
  f.Trace().clear();
  f.game.root->FindByKey(3)->SetX(400);
  f.input.Hover();
  EXPECT_EQ(f.Trace(), std::vector<std::string>{"A out"});
  EXPECT_EQ(f.input.UnderCursor(), nullptr);
}

}  // namespace
}  // namespace qs::shell
