// The example game's moving things, played headless: the critter walks,
// sparks fly where the coin is caught, and the catch lands in the bag,
// whose entry grows under the mouse and leaves it when clicked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "shell/headless_fixture.h"

namespace qs::shell {
namespace {

constexpr int kBag = 160;

struct Rgb {
  int r, g, b;
};

Rgb At(const TBitmap& shot, int x, int y) {
  const uint32_t p = shot.pixels[static_cast<size_t>(y) * shot.width + x];
  return {static_cast<int>(p & 0xFF), static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p >> 16 & 0xFF)};
}

// The coin's gold and its pale star, never the grass behind the bag.
bool Gold(Rgb c) { return c.r > 200 && c.g > 120 && c.r > c.b + 40; }

std::ostream& operator<<(std::ostream& o, Rgb c) { return o << c.r << "," << c.g << "," << c.b; }
bool Same(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

class MotionDemo : public HeadlessRun {
 protected:
  void SetUp() override {
    HeadlessRun::SetUp();
    if (IsSkipped()) return;
    const char* dir = std::getenv("QS_DEMO_DIR");
#ifdef QS_DEMO_DIR_DEFAULT
    if (!dir) dir = QS_DEMO_DIR_DEFAULT;
#endif
    if (!dir || !std::filesystem::exists(std::filesystem::path(dir) / "demo.qsf"))
      GTEST_SKIP() << "the example game is not built";
    demo_ = dir;
  }

  int PlayDemo(const std::string& input, const std::string& args) {
    dir_.Write("in.txt", input);
    std::string absolute = std::regex_replace(args, std::regex(R"((\d+):([\w.]+)(\s|$))"),
                                              "$1:" + dir_.path().string() + "/$2$3");
    return Run("'" + qsplay_ + "' --headless --skip-intro --log-level error --data-dir '" + Path("data") +
               "' --input '" + Path("in.txt") + "' " + absolute + " '" + demo_.string() + "'");
  }

  std::filesystem::path demo_;
};

TEST_F(MotionDemo, TheCatchGoesIntoTheBagAndAClickTakesItOut) {
  // Play, catch the coin where it starts, then point at the bag's first
  // cell and click it.
  ASSERT_EQ(PlayDemo("5 click 512 440\n20 click 512 420\n25 move 316 730\n36 click 316 730\n",
                     "--ticks 40 --screenshot 19:before.png --screenshot 22:caught.png --screenshot 24:bag.png "
                     "--screenshot 34:hover.png --screenshot 40:taken.png --dump 40:end.json"),
            0);
  const TBitmap before = Screenshot("before.png"), caught = Screenshot("caught.png");
  const TBitmap bag = Screenshot("bag.png"), hover = Screenshot("hover.png"), taken = Screenshot("taken.png");
  ASSERT_EQ(bag.width, 1024);

  // Sparks brighten the sky around the catch.
  int brighter = 0;
  for (int y = 330; y < 510; y += 6)
    for (int x = 420; x < 600; x += 6) {
      const Rgb a = At(before, x, y), b = At(caught, x, y);
      if (b.r + b.g + b.b > a.r + a.g + a.b + 60) ++brighter;
    }
  EXPECT_GT(brighter, 10);

  // The coin in the first cell, then grown under the mouse.
  EXPECT_TRUE(Gold(At(bag, 316, 730))) << At(bag, 316, 730);
  EXPECT_FALSE(Gold(At(bag, 316, 730 - 23))) << At(bag, 316, 730 - 23);
  EXPECT_TRUE(Gold(At(hover, 316, 730 - 23))) << At(hover, 316, 730 - 23);
  // Clicked: the entry's own script ran, then the list's took it out.
  EXPECT_FALSE(Gold(At(taken, 316, 730))) << At(taken, 316, 730);
  const json end = Dump("end.json");
  EXPECT_EQ(Var(end, kBag, "TAKEN"), 1);
  EXPECT_EQ(Var(end, kBag, "N"), 0);
}

TEST_F(MotionDemo, TheCritterWalks) {
  ASSERT_EQ(PlayDemo("5 click 512 440\n", "--ticks 60 --screenshot 20:a.png --screenshot 50:b.png"), 0);
  const TBitmap a = Screenshot("a.png"), b = Screenshot("b.png");
  int changed = 0;
  for (int y = 540; y < 700; y += 4)
    for (int x = 40; x < 500; x += 4)
      if (!Same(At(a, x, y), At(b, x, y))) ++changed;
  EXPECT_GT(changed, 100);
}

}  // namespace
}  // namespace qs::shell
