/*
 * Tests InputDispatch on a scripted game whose shapes report each mouse event through TRACE into
 * the game's trace, so a test drives MouseMove, MouseDown, MouseUp and Hover and compares the
 * trace and the engine state. Each case builds a fresh Fixture, so no hover or capture carries
 * over. InputHitTest instead puts a half-transparent PNG over a shape on a real image cache and
 * checks that a move and a screen entry apply different alpha thresholds to the same pixel.
 */
#include "shell/input_dispatch.h"

#include <gtest/gtest.h>

#include "elements/image.h"
#include "game/element_classes.h"
#include "game/qsdb.h"
#include "media/image_cache.h"
#include "media/resources.h"
#include "model/class_registry.h"
#include "render/png_writer.h"
#include "render/render_fixture.h"
#include "support/script_game.h"
#include "support/temp_dir.h"

namespace qs::shell {
namespace {

using test::Rec;

// A screen with two shapes that trace their mouse events: A at (100, 100)
// and B at (200, 100), both 20 x 20.
Rec Shape(int key, const char* id, int x) {
  // The prefix is TRACE('A for shape A, so its handlers record "A in", "A out", "A down" and "A
  // up".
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
  // Declared after game because it is built from game.state and game.root; the other order would
  // bind it to members not yet built.
  InputDispatch input{game.state, *game.root};

  // Without a current screen the dispatcher has no shapes to hit-test, so key 2 is made current
  // first.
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
  // A new Fixture per case, so the first case's hover and trace cannot leak into the second.
  for (const auto& c : cases) {
    Fixture f;
    f.game.root->FindByKey(3)->SetMsKeep(c.keep);
    f.input.MouseMove(105, 105);
    EXPECT_EQ(f.Trace(), std::vector<std::string>{"A in"}) << c.name;
    f.Trace().clear();
    f.input.MouseDown(105, 105, false);
    // (205, 105) lies inside B, which spans x 200 to 220, so this move leaves A while the button
    // is still down.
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
    // A begins at x = 100 and is 20 wide: the press hits it two pixels to its left (98) but not
    // three (97), and at 122 but not at 123.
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
  // The cursor rests at (105, 105), and A moves to x = 400 with no mouse event; only the Hover
  // call can notice that A has left.
  f.game.root->FindByKey(3)->SetX(400);
  f.input.Hover();
  EXPECT_EQ(f.Trace(), std::vector<std::string>{"A out"});
  EXPECT_EQ(f.input.UnderCursor(), nullptr);
}

// A half-opaque image over a shape, on a real image cache: the moving mouse
// lets only fully transparent pixels through, entering a screen also those
// not above the root's hxTransLev.
class InputHitTest : public test::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // The base fixture may skip when no render device is available; the members below would then
    // have nothing to draw with.
    if (IsSkipped()) return;
    // Left half fully transparent, right half half opaque.
    std::vector<uint32_t> pixels(20 * 20);
    // Column i % 20 decides the pixel, so the first ten columns get the fully transparent value
    // and the last ten the half-opaque one.
    for (int i = 0; i < 20 * 20; ++i) pixels[static_cast<size_t>(i)] = i % 20 < 10 ? 0x000000FFu : 0x800000FFu;
    std::string error;
    ASSERT_TRUE(WritePng(dir_.path() / "half.png", pixels.data(), 20, 20, &error)) << error;
    resources_ = std::make_unique<TResources>(dir_.path(), nullptr);
    cache_ = std::make_unique<TQSImageCache>(*images_, *resources_);
    root_ = std::make_unique<TQSDB>(StandardClasses());
    // The half-opaque pixels are not above this threshold, so entering a screen passes through
    // them.
    root_->SetProperty("hxTransLev", Variant::Integer(0x80));
    EngineState& st = root_->Engine();
    st.device = device_.get();
    st.canvas = canvas_.get();
    st.textures = textures_.get();
    st.imageCache = cache_.get();
    TQSElement* screen = StandardClasses().CreateChild(*root_, "TQSScreen");
    ground_ = StandardClasses().CreateChild(*screen, "TQSShape");
    for (const char* name : {"X", "Y"}) ground_->SetProperty(name, Variant::Integer(50));
    for (const char* name : {"SizeX", "SizeY"}) ground_->SetProperty(name, Variant::Integer(20));
    image_ = StandardClasses().CreateChild(*screen, "TQSImage");
    image_->SetProperty("imImage", Variant::String("half.png"));
    // Both elements start at (50, 50), so x = 55 falls on image column 5 (transparent) and x = 65
    // on column 15 (half opaque).
    for (const char* name : {"rX", "rY"}) image_->SetProperty(name, Variant::Float(50));
    st.currentScreen = screen->Handle();
    input_ = std::make_unique<InputDispatch>(st, *root_);
  }

  // Reset in dependency order: input_ holds root_'s engine state, and that state points into
  // cache_ and the fixture's device, canvas and textures.
  void TearDown() override {
    input_.reset();
    root_.reset();
    cache_.reset();
    RenderTest::TearDown();
  }

  test::TempDir dir_;
  std::unique_ptr<TResources> resources_;
  std::unique_ptr<TQSImageCache> cache_;
  std::unique_ptr<TQSDB> root_;
  std::unique_ptr<InputDispatch> input_;
  TQSElement* ground_ = nullptr;
  TQSElement* image_ = nullptr;
};

TEST_F(InputHitTest, EnteringAScreenTakesTheRootsAlphaThresholdMovesDoNot) {
  struct Case {
    const char* name;
    int x;
    bool movedOntoImage, enteredOnImage;
  } const cases[] = {
      {"transparent pixel", 55, false, false},
      {"half-opaque pixel", 65, true, false},
  };
  for (const auto& c : cases) {
    input_->MouseMove(c.x, 55);
    EXPECT_EQ(input_->UnderCursor(), c.movedOntoImage ? image_ : ground_) << c.name;
    // Leaving clears the element under the cursor, so the next EnterScreen must hit-test again at
    // the resting position (c.x, 55).
    input_->LeaveScreen();
    EXPECT_EQ(input_->UnderCursor(), nullptr) << c.name;
    input_->EnterScreen();
    EXPECT_EQ(input_->UnderCursor(), c.enteredOnImage ? image_ : ground_) << c.name;
    input_->LeaveScreen();
  }
}

}  // namespace
}  // namespace qs::shell
