/*
 * Starts an offscreen video system before each test and skips the test when no such driver is
 * available. It then creates hidden windows and checks three things: the client area and canvas
 * rectangle both equal the 1024 x 768 canvas, a desktop size is reported, and leaving full screen
 * restores the canvas size.
 */
#include "platform/window.h"

#include <gtest/gtest.h>

#include "platform/sdl_video.h"

namespace qs::platform {
namespace {

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    if (!video_.Start(true, &error)) GTEST_SKIP() << "no offscreen video driver: " << error;
  }
  VideoSystem video_;
};

TEST_F(WindowTest, ClientAreaIsTheCanvasAndTheDesktopIsKnown) {
  std::string error;
  auto w = Window::Create({.title = "t", .fullscreen = false, .visible = false}, &error);
  ASSERT_TRUE(w) << error;
  EXPECT_EQ(w->ClientSize(), (Size{1024, 768}));
  EXPECT_FALSE(w->Fullscreen());
  EXPECT_EQ(w->CanvasRect(), (Rect{0, 0, 1024, 768}));
  const Size desk = video_.DesktopSize();
  EXPECT_GT(desk.width, 0);
  EXPECT_GT(desk.height, 0);
}

TEST_F(WindowTest, FullScreenTogglesBackToTheCanvasSize) {
  std::string error;
  auto w = Window::Create({.title = "t", .fullscreen = false, .visible = false}, &error);
  ASSERT_TRUE(w) << error;
  ASSERT_TRUE(w->SetFullscreen(true));
  EXPECT_TRUE(w->Fullscreen());
  ASSERT_TRUE(w->SetFullscreen(false));
  EXPECT_FALSE(w->Fullscreen());
  EXPECT_EQ(w->ClientSize(), (Size{1024, 768}));
}

}  // namespace
}  // namespace qs::platform
