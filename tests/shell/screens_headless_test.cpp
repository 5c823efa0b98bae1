// End-to-end screen switching and image drawing: `qsplay --headless` on a
// small game built by `qstool build`, with PNG pictures beside it.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>


#include <cstdlib>
#include <string>
#include <vector>

#include "media/bitmap.h"
#include "media/decoders.h"
#include "render/png_writer.h"
#include "support/temp_dir.h"
#include "shell/headless_fixture.h"

namespace qs::shell {
namespace {

using nlohmann::json;

// Pixels are 32-bit, with alpha in the top byte and red in the lowest, so blue is 0xFFFF0000;
// screenshots are compared against these exactly.
constexpr uint32_t kRed = 0xFF0000FF;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFFFF0000;
constexpr uint32_t kBlack = 0xFF000000;

// MAIN: a blue background and a red button that switches to NEXT, with the
// given native; NEXT: a green picture at (200, 100). A screen reference on
// NEXT shows PANEL (the red picture) centred at (600, 400).
std::string Game(const std::string& native, const std::string& rootExtra = "",
                 const std::string& moreScreens = "") {
  // A root variable makes the game start restore the stored variables.
  return "class: TQSDB\n"
         "variables:\n"
         "  - {name: STARTED, tag: I, value: 1}\n"
         "  - {name: STEPS, tag: I, value: 0}\n"
         "  - {name: COUNT, tag: I, value: 0}\n"
         "  - {name: POS, tag: I, value: 0}\n"
         "properties:\n"
         "  Key: 1\n"
         "  Id: T\n"
         "  InitScreen: 2\n"
         "  CurKey: 20\n" + rootExtra +
         "children:\n"
         "  - class: TQSScreen\n"
         "    properties:\n"
         "      Key: 2\n"
         "      Id: MAIN\n"
         "      ImBack: back.png\n"
         "    children:\n"
         "      - class: TQSImage\n"
         "        properties:\n"
         "          Key: 5\n"
         "          imImage: red.png\n"
         "          rX: 100\n"
         "          rY: 100\n"
         "          exMouseDown: |\n"
         "            " + native + "(QSDB.NEXT);\n"
         "  - class: TQSScreen\n"
         "    variables:\n"
         "      - {name: SHOWN, tag: I, value: 0}\n"
         "    properties:\n"
         "      Key: 3\n"
         "      Id: NEXT\n"
         "      exShow: |\n"
         "        SHOWN := SHOWN + 1;\n"
         "    children:\n"
         "      - class: TQSImage\n"
         "        properties:\n"
         "          Key: 6\n"
         "          imImage: green.png\n"
         "          rX: 200\n"
         "          rY: 100\n"
         "      - class: TQSExScreen\n"
         "        properties:\n"
         "          Key: 7\n"
         "          obScreen: 4\n"
         "          PosHor: phCenter\n"
         "          PosVert: pvCenter\n"
         "          X: 600\n"
         "          Y: 400\n"
         "  - class: TQSScreen\n"
         "    properties:\n"
         "      Key: 4\n"
         "      Id: PANEL\n"
         "      ImBack: red.png\n" + moreScreens;
}

// Runs the game through the shared headless fixture, with three single-colour pictures written
// beside it before each test.
class ScreensHeadless : public HeadlessRun {
 protected:
  void SetUp() override {
    HeadlessRun::SetUp();
    // When the base setup skipped the test, no pictures are written.
    if (IsSkipped()) return;
    Picture("back.png", 64, 64, kBlue);
    Picture("red.png", 40, 20, kRed);
    Picture("green.png", 30, 30, kGreen);
  }

  void Picture(const std::string& name, int w, int h, uint32_t colour) {
    // w times h is computed in size_t, and every pixel gets the one colour.
    std::vector<uint32_t> px(static_cast<size_t>(w) * h, colour);
    std::string error;
    ASSERT_TRUE(WritePng(dir_.path() / name, px.data(), w, h, &error)) << error;
  }
};

TEST_F(ScreensHeadless, ClickSwitchesToTheNextScreenAndItsPicturesShow) {
  // Both natives run the same game, and each Play starts a new run of the player.
  for (const char* native : {"SetScreen", "FastSetScreen"}) {
    // The click at tick 3 hits the button, which is 40 x 20 at (100, 100). The shot at tick 2
    // shows MAIN, and the one at tick 8 shows the screen switched to.
    ASSERT_EQ(Play(Game(native), "3 click 110 110\n",
                   "--skip-intro --ticks 8 --screenshot 2:a.png --screenshot 8:b.png --dump 8:d.json"),
              0)
        << native;
    TBitmap a = Screenshot("a.png"), b = Screenshot("b.png");
    ASSERT_EQ(a.width, 1024) << native;
    ASSERT_EQ(b.width, 1024) << native;
    // Rows are 1024 pixels wide, as the width checks above ensure.
    auto at = [](const TBitmap& s, int x, int y) { return s.pixels[static_cast<size_t>(y) * 1024 + x]; };
    struct Probe {
      const TBitmap& shot;
      int x, y;
      uint32_t colour;
    } const probes[] = {
        {a, 5, 5, kBlue},      // MAIN's background
        {a, 120, 110, kRed},   // the button
        {a, 145, 110, kBlack},
        {b, 5, 5, kBlack},     // NEXT has no background
        {b, 210, 110, kGreen},
        {b, 585, 395, kRed},   // the panel, centred at (600, 400)
        {b, 575, 395, kBlack},
    };
    // The button spans x 100 to 139, so x 145 is outside it. The 40 x 20 panel centred at (600,
    // 400) spans x 580 to 619 and y 390 to 409, so (585, 395) is red and (575, 395) black.
    for (const auto& p : probes)
      EXPECT_EQ(at(p.shot, p.x, p.y), p.colour) << native << " at " << p.x << "," << p.y;
    // NEXT, key 3, ran its exShow exactly once for the switch.
    EXPECT_EQ(Var(Dump("d.json"), 3, "SHOWN"), 1) << native;
  }
}

TEST_F(ScreensHeadless, LoadingScreenLoadsWithAProgressStepPerImage) {
  // The root names screen 8 as its loading screen. Its exLoadImProcess records a step count and
  // the IMFORLOADCOUNT and IMFORLOADPOS values in the root's variables.
  const std::string root =
      "  LoadingScreen: 8\n"
      "  exLoadImProcess: |\n"
      "    QSDB.STEPS := QSDB.STEPS + 1; QSDB.COUNT := QSDB.IMFORLOADCOUNT; QSDB.POS := QSDB.IMFORLOADPOS;\n";
  // The loading screen's exProcess calls LoadIm and then EndLoadIm each time it runs.
  const std::string loading =
      "  - class: TQSScreen\n"
      "    properties:\n"
      "      Key: 8\n"
      "      Id: LOAD\n"
      "      exProcess: |\n"
      "        LoadIm(); EndLoadIm();\n";
  ASSERT_EQ(Play(Game("SetScreen", root, loading), "3 click 110 110\n",
                 "--skip-intro --ticks 8 --screenshot 8:b.png --dump 8:d.json"),
            0);
  TBitmap b = Screenshot("b.png");
  ASSERT_EQ(b.width, 1024);
  // The green picture's 30 x 30 square from (200, 100) covers (210, 110), so it was loaded and
  // drawn after the switch.
  EXPECT_EQ(b.pixels[static_cast<size_t>(110) * 1024 + 210], kGreen);
  json d = Dump("d.json");
  // The switch through the loading screen still shows NEXT only once.
  EXPECT_EQ(Var(d, 3, "SHOWN"), 1);
  // One deferred image (the green picture) plus one; one step, at 1.
  EXPECT_EQ(Var(d, 1, "STEPS"), 1);
  EXPECT_EQ(Var(d, 1, "COUNT"), 2);
  EXPECT_EQ(Var(d, 1, "POS"), 1);
}

}  // namespace
}  // namespace qs::shell
