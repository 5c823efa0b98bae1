// Runs only under an X server with no window manager (the suite is started
// so under xvfb-run by CTest, with QS_XVFB set): full screen is asked for
// and never carried out there.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "platform/sdl_video.h"
#include "platform/window.h"
#include "support/temp_dir.h"

namespace qs::shell {
namespace {

bool UnderXvfb() { return std::getenv("QS_XVFB") && std::getenv("DISPLAY"); }

// What the window reports, what it draws into and how the mouse maps must
// agree with the window the server really has, whichever way the request went.
TEST(RealDisplay, FullScreenIsCheckedAgainstTheWindowSystem) {
  if (!UnderXvfb()) GTEST_SKIP() << "needs QS_XVFB and an X display";
  platform::VideoSystem video;
  std::string error;
  ASSERT_TRUE(video.Start(false, &error)) << error;
  auto w = platform::Window::Create({.title = "t", .fullscreen = false, .visible = true}, &error);
  ASSERT_TRUE(w) << error;
  EXPECT_FALSE(w->SetFullscreen(true)) << "no window manager carries full screen out";
  EXPECT_EQ(w->ClientSize(), (platform::Size{1024, 768}));
  EXPECT_EQ(w->DrawableSize(), (platform::Size{1024, 768}));
  EXPECT_EQ(w->CanvasRect(), (Rect{0, 0, 1024, 768}));
  EXPECT_EQ(w->WindowToCanvasPoint(512, 20), (Point{512, 20}));
  // Back to windowed works as ever.
  EXPECT_TRUE(w->SetFullscreen(false));
  EXPECT_EQ(w->ClientSize(), (platform::Size{1024, 768}));
}

// The player asked for full screen there plays on in a window, says so,
// and ends normally.
TEST(RealDisplay, PlayerFallsBackToAWindow) {
  const char* qsplay = std::getenv("QSPLAY");
  const char* demo = std::getenv("QS_DEMO_DIR");
#ifdef QS_DEMO_DIR_DEFAULT
  if (!demo) demo = QS_DEMO_DIR_DEFAULT;
#endif
  if (!UnderXvfb() || !qsplay || !demo) GTEST_SKIP() << "needs QS_XVFB, an X display, QSPLAY and QS_DEMO_DIR";
  test::TempDir dir;
  const std::string log = (dir.path() / "log.txt").string();
  const std::string cmd = std::string("'") + qsplay + "' --fullscreen --skip-intro --ticks 30 --screenshot '30:" +
                          (dir.path() / "shot.png").string() + "' --data-dir '" + (dir.path() / "data").string() +
                          "' '" + demo + "' 2>'" + log + "'";
  const int rc = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(rc));
  EXPECT_EQ(WEXITSTATUS(rc), 0) << test::ReadFile(log);
  EXPECT_NE(test::ReadFile(log).find("Full screen did not take effect"), std::string::npos) << test::ReadFile(log);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "shot.png"));
}

}  // namespace
}  // namespace qs::shell
