// Both kinds of screen switch with a real image cache on the offscreen GL
// driver: which images load when, the progress counters, what is released.
#include "game/screen_switch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "elements/image.h"
#include "elements/screen.h"
#include "game/element_classes.h"
#include "game/qsdb.h"
#include "media/image_cache.h"
#include "media/resources.h"
#include "model/class_registry.h"
#include "model/engine_state.h"
#include "render/png_writer.h"
#include "render/render_fixture.h"
#include "support/temp_dir.h"

namespace qs {
namespace {

// Writes five 4x4 PNGs and builds an image cache on them. It then creates four screens: key 1 kept
// always loaded, key 2 with two images, key 3, and key 4 named as the LoadingScreen. The hooks
// only count calls and record the progress counters at each rendered frame.
class ScreenSwitchTest : public test::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // When the render fixture skipped the test, nothing else is built.
    if (IsSkipped()) return;
    for (const char* name : {"a.png", "b1.png", "b2.png", "c.png", "l.png"}) {
      // Sixteen pixels of one colour make up one 4x4 image.
      std::vector<uint32_t> px(16, 0xFF0000FF);
      std::string error;
      ASSERT_TRUE(WritePng(dir_.path() / name, px.data(), 4, 4, &error)) << error;
    }
    resources_ = std::make_unique<TResources>(dir_.path(), nullptr);
    cache_ = std::make_unique<TQSImageCache>(*images_, *resources_);
    root_ = std::make_unique<TQSDB>(StandardClasses());
    root_->Engine().imageCache = cache_.get();
    // As while a description is read: names are only registered.
    cache_->SetImmediateLoad(false);
    always_ = AddScreen(1, {"a.png"});
    always_->SetProperty("AllwaysLoad", Variant::Boolean(true));
    b_ = AddScreen(2, {"b1.png", "b2.png"});
    c_ = AddScreen(3, {"c.png"});
    loading_ = AddScreen(4, {"l.png"});
    root_->SetProperty("LoadingScreen", Variant::Integer(4));
    // Immediate loading is back on, so the switches below load textures themselves.
    cache_->SetImmediateLoad(true);

    ScreenSwitcher::Hooks hooks;
    hooks.renderAndPresent = [this] {
      // Each frame records the pair (imagesToLoad, imagesLoaded); these pairs are what the
      // progress checks compare.
      progress_.emplace_back(State().imagesToLoad, State().imagesLoaded);
    };
    hooks.stopMusic = [this] { ++musicStops_; };
    hooks.freeRenderTargets = [this] { ++targetFrees_; };
    switcher_ = std::make_unique<ScreenSwitcher>(*root_, State(), *cache_, std::move(hooks));
  }

  // The switcher, root and cache are released in that order before RenderTest::TearDown runs. The
  // switcher was built from the root and cache, and the root's engine points at the cache.
  void TearDown() override {
    switcher_.reset();
    root_.reset();
    cache_.reset();
    RenderTest::TearDown();
  }

  TQSScreen* AddScreen(int key, std::vector<std::string> images) {
    auto* s = static_cast<TQSScreen*>(StandardClasses().CreateChild(*root_, "TQSScreen"));
    s->SetKey(key);
    for (const auto& name : images)
      StandardClasses().CreateChild(*s, "TQSImage")->SetProperty("imImage", Variant::String(name));
    return s;
  }

  EngineState& State() { return root_->Engine(); }
  // Cache entries are looked up by the upper-cased file name, so tests ask for "C.PNG".
  bool HasTexture(const char* key) {
    TQSIm* e = cache_->Find(key);
    return e && e->texture;
  }

  test::TempDir dir_;
  std::unique_ptr<TResources> resources_;
  std::unique_ptr<TQSImageCache> cache_;
  std::unique_ptr<TQSDB> root_;
  std::unique_ptr<ScreenSwitcher> switcher_;
  TQSScreen *always_ = nullptr, *b_ = nullptr, *c_ = nullptr, *loading_ = nullptr;
  std::vector<std::pair<int, int>> progress_;
  int musicStops_ = 0;
  int targetFrees_ = 0;
};

TEST_F(ScreenSwitchTest, SwitchWithLoadingScreenRegistersThenLoadsWithProgress) {
  // A fast switch loads the target's image at once and makes it current.
  ASSERT_TRUE(switcher_->FastSwitchScreen(c_));
  EXPECT_EQ(State().currentScreen, c_->Handle());
  EXPECT_TRUE(HasTexture("C.PNG"));

  ASSERT_TRUE(switcher_->BeginScreenSwitch(b_));
  EXPECT_TRUE(switcher_->LoadingMode());
  EXPECT_EQ(switcher_->Target(), b_);
  // The screen kept loaded loads at once; the target's images wait.
  EXPECT_TRUE(HasTexture("A.PNG"));
  EXPECT_FALSE(HasTexture("B1.PNG"));
  // The two images of b are counted but not loaded, and the current screen is still c.
  EXPECT_EQ(State().imagesToLoad, 2);
  EXPECT_EQ(State().currentScreen, c_->Handle());

  progress_.clear();
  switcher_->FinishScreenSwitch();
  // One frame first (still counting the kept screen's image loaded while
  // the switch began), then one per loaded image with the counters moving.
  const std::vector<std::pair<int, int>> want{{2, 1}, {3, 1}, {3, 2}};
  EXPECT_EQ(progress_, want);
  EXPECT_EQ(State().currentScreen, b_->Handle());
  EXPECT_TRUE(HasTexture("B1.PNG"));
  EXPECT_TRUE(HasTexture("B2.PNG"));
  EXPECT_TRUE(HasTexture("A.PNG"));
  EXPECT_FALSE(HasTexture("C.PNG"));  // the old screen's image is released
  // A switch through the loading screen stops the music once.
  EXPECT_EQ(musicStops_, 1);
  EXPECT_TRUE(switcher_->LoadingMode());

  switcher_->EndLoading();
  EXPECT_FALSE(switcher_->LoadingMode());
  // Outside loading mode "LoadIm" only draws a frame.
  progress_.clear();
  // After EndLoading, the same call leaves the screen and the music count unchanged.
  switcher_->FinishScreenSwitch();
  EXPECT_EQ(progress_.size(), 1u);
  EXPECT_EQ(State().currentScreen, b_->Handle());
  EXPECT_EQ(musicStops_, 1);
}

// A loading switch onto the screen already shown leaves its images loaded rather than releasing
// them as the old screen's.
TEST_F(ScreenSwitchTest, SwitchToTheCurrentScreenReloadsItsImages) {
  ASSERT_TRUE(switcher_->FastSwitchScreen(b_));
  ASSERT_TRUE(switcher_->BeginScreenSwitch(b_));
  switcher_->FinishScreenSwitch();
  switcher_->EndLoading();
  EXPECT_EQ(State().currentScreen, b_->Handle());
  EXPECT_TRUE(HasTexture("B1.PNG"));
  EXPECT_TRUE(HasTexture("B2.PNG"));
}

// Fast switches release nothing and stop no music.
TEST_F(ScreenSwitchTest, FastSwitchKeepsEveryImageAndNeedsAScreen) {
  ASSERT_TRUE(switcher_->FastSwitchScreen(b_));
  ASSERT_TRUE(switcher_->FastSwitchScreen(c_));
  EXPECT_TRUE(HasTexture("B1.PNG"));
  EXPECT_TRUE(HasTexture("C.PNG"));
  EXPECT_EQ(musicStops_, 0);
  EXPECT_FALSE(switcher_->LoadingMode());

  TQSElement* image = b_->Child(0);
  // An image element and a null pointer are both rejected as targets.
  EXPECT_FALSE(switcher_->FastSwitchScreen(image));
  EXPECT_FALSE(switcher_->FastSwitchScreen(nullptr));
  // Four counts come from four FastSwitchScreen calls (b, c, the image and null), one each.
  EXPECT_EQ(targetFrees_, 4);  // freed even for a bad argument
  // A rejected BeginScreenSwitch enters no loading mode and leaves c current.
  EXPECT_FALSE(switcher_->BeginScreenSwitch(image));
  EXPECT_FALSE(switcher_->LoadingMode());
  EXPECT_EQ(State().currentScreen, c_->Handle());
}

}  // namespace
}  // namespace qs
