// The example game's shape effects, played headless: the play field comes
// into focus from mosaic blocks, and a lens follows the mouse.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "media/bitmap.h"
#include "shell/headless_fixture.h"

namespace qs::shell {
namespace {

std::filesystem::path DemoFolder() {
  const char* dir = std::getenv("QS_DEMO_DIR");
#ifdef QS_DEMO_DIR_DEFAULT
  if (!dir) dir = QS_DEMO_DIR_DEFAULT;
#endif
  if (!dir || !std::filesystem::exists(std::filesystem::path(dir) / "demo.qsf")) return {};
  return dir;
}

uint32_t At(const TBitmap& shot, int x, int y) { return shot.pixels[static_cast<size_t>(y) * shot.width + x]; }
bool Whiteish(uint32_t p) { return Red(p) > 200 && Green(p) > 200 && Blue(p) > 200; }

class DemoEffects : public HeadlessRun {};

TEST_F(DemoEffects, MosaicOnEntryAndALensOverTheClouds) {
  const std::filesystem::path demo = DemoFolder();
  if (demo.empty()) GTEST_SKIP() << "the example game is not built";
  auto play = [&](const std::string& mouse, std::string shots) {
    dir_.Write("in.txt", "5 click 512 440\n30 move " + mouse + "\n");
    return Run("'" + qsplay_ + "' --headless --log-level error --skip-intro --data-dir '" + Path("data") +
               "' --input '" + Path("in.txt") + "' --ticks 45 " + shots + " '" + demo.string() + "'");
  };
  // Just below the cloud at (240, 170): sky while the mouse is far away,
  // the magnified cloud while the lens is over it.
  ASSERT_EQ(play("900 650", "--screenshot 45:" + Path("far.png")), 0);
  EXPECT_FALSE(Whiteish(At(Screenshot("far.png"), 240, 225)));
  std::string shots = "--screenshot 45:" + Path("lens.png");
  for (int tick = 8; tick <= 30; tick += 2)
    shots += " --screenshot " + std::to_string(tick) + ":" + Path("t" + std::to_string(tick) + ".png");
  ASSERT_EQ(play("240 170", shots), 0);
  EXPECT_TRUE(Whiteish(At(Screenshot("lens.png"), 240, 225)));

  // Soon after the play field shows, its sky is made of blocks: down a
  // column nearly every pixel equals the one below, which the plain
  // gradient does not give.
  int blocky = 0;
  for (int tick = 8; tick <= 30; tick += 2) {
    const TBitmap shot = Screenshot("t" + std::to_string(tick) + ".png");
    int same = 0;
    for (int y = 300; y < 340; ++y) same += At(shot, 900, y) == At(shot, 900, y + 1);
    blocky += same >= 37;
  }
  EXPECT_GE(blocky, 2);
  const TBitmap settled = Screenshot("lens.png");
  int same = 0;
  for (int y = 300; y < 340; ++y) same += At(settled, 900, y) == At(settled, 900, y + 1);
  EXPECT_LT(same, 37);
}

}  // namespace
}  // namespace qs::shell
