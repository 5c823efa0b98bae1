// End-to-end runs of `qsplay --headless` on small games built by
// `qstool build`: scripted input, dumps and screenshots.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>


#include <cstdio>
#include <cstdlib>
#include <string>

#include "media/bitmap.h"
#include "media/decoders.h"
#include "support/jpeg_writer.h"
#include "support/temp_dir.h"
#include "shell/headless_fixture.h"

namespace qs::shell {
namespace {

using nlohmann::json;

// A root with a ROOTDOWNS counter and one screen (SHOWN once shown) holding the given children
// (YAML list items, indented for "children:").
std::string Game(const std::string& children) {
  // Script hooks write counters that the tests read back through Var: ROOTDOWNS on key 1 counts
  // mouse-downs reaching the root, and SHOWN on key 2 becomes 1 once the screen is shown. The
  // children text is appended as is, so its items must already carry the six-space list indent.
  return "class: TQSDB\n"
         "variables:\n"
         "  - {name: ROOTDOWNS, tag: I, value: 0}\n"
         "properties:\n"
         "  Key: 1\n"
         "  Id: T\n"
         "  InitScreen: 2\n"
         "  CurKey: 20\n"
         "  exMouseDown: |\n"
         "    ROOTDOWNS := ROOTDOWNS + 1;\n"
         "children:\n"
         "  - class: TQSScreen\n"
         "    variables:\n"
         "      - {name: SHOWN, tag: I, value: 0}\n"
         "    properties:\n"
         "      Key: 2\n"
         "      Id: MAIN\n"
         "      SizeX: 1024\n"
         "      SizeY: 768\n"
         "      exShow: |\n"
         "        SHOWN := 1;\n"
         "    children:\n" +
         children;
}

// A shape counting its mouse-downs in CLICKED.
std::string Shape(int key, const std::string& props) {
  // The props text is spliced in before exMouseDown, so each of its lines needs the ten-space
  // property indent and a closing newline.
  return "      - class: TQSShape\n"
         "        variables:\n"
         "          - {name: CLICKED, tag: I, value: 0}\n"
         "        properties:\n"
         "          Key: " + std::to_string(key) + "\n" + props +
         "          exMouseDown: |\n"
         "            CLICKED := CLICKED + 1;\n";
}

// Colours equal within a few steps per channel (lossy images).
bool Near(uint32_t a, uint32_t b) {
  // Every one of the four 8-bit channels is compared, alpha included; a difference of 6 passes and
  // 7 fails.
  for (int shift = 0; shift < 32; shift += 8) {
    int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d < -6 || d > 6) return false;
  }
  return true;
}

using Headless = HeadlessRun;

// The button is a 4x4 box at (100,100), covering 100 to 103. A click at 106 is still caught by the
// probes, while 108 is not. The root counts each mouse-down even when no element is hit, unless
// NoMsQSDB is set or the game is inactive.
TEST_F(Headless, ClicksReachElementsThroughProbesAndTheRoot) {
  const std::string button = "          X: 100\n          Y: 100\n          SizeX: 4\n          SizeY: 4\n";
  struct Case {
    const char* name;
    std::string extra;
    std::string input;
    int clicked, rootDowns;
  } const cases[] = {
      {"on the button", "", "2 click 102 102\n", 1, 1},
      {"beside it: a probe finds it", "", "2 click 106 106\n", 1, 1},
      {"too far for the probes", "", "2 click 108 108\n", 0, 1},
      {"NoMsQSDB keeps the root out", "          NoMsQSDB: true\n", "2 click 101 101\n", 1, 0},
      {"hidden and not moused", "          Vis: false\n", "2 click 101 101\n", 0, 1},
      {"two clicks", "", "2 click 101 101\n4 click 101 101\n", 2, 2},
      {"ignored while inactive", "", "2 activate 0\n3 click 101 101\n", 0, 0},
      {"back after reactivation", "", "2 activate 0\n3 activate 1\n4 click 101 101\n", 1, 1},
  };
  for (const auto& c : cases) {
    // Each case rebuilds and replays in the same folder, overwriting g.yaml, in.txt and d.json
    // from the case before.
    ASSERT_EQ(Play(Game(Shape(3, button + c.extra)), c.input, "--skip-intro --ticks 6 --dump 6:d.json"), 0)
        << c.name;
    json d = Dump("d.json");
    EXPECT_EQ(Var(d, 3, "CLICKED"), c.clicked) << c.name;
    EXPECT_EQ(Var(d, 1, "ROOTDOWNS"), c.rootDowns) << c.name;
  }
}

// The shape is 20x20 at (100,100). OUTS is read at tick 3, just after the move, and again at tick
// 6, so dragging off while held counts an out at once. An up counts only when the press began on
// the shape and ends on it.
TEST_F(Headless, MouseOutAndUpFollowTheCursorAndThePressedElement) {
  auto game = [] {
    return Game(
        "      - class: TQSShape\n"
        "        variables:\n"
        "          - {name: OUTS, tag: I, value: 0}\n"
        "          - {name: UPS, tag: I, value: 0}\n"
        "        properties:\n"
        "          Key: 3\n          X: 100\n          Y: 100\n          SizeX: 20\n          SizeY: 20\n"
        "          exMouseOut: |\n            OUTS := OUTS + 1;\n"
        "          exMouseUp: |\n            UPS := UPS + 1;\n");
  };
  struct Case {
    const char* name;
    std::string input;
    int outsWhileDown, outs, ups;
  } const cases[] = {
      {"dragged off: out at once, no up elsewhere", "2 down 105 105\n3 move 300 300\n5 up 300 300\n", 1, 1, 0},
      {"released on the element", "2 down 105 105\n5 up 106 106\n", 0, 0, 1},
      {"pressed elsewhere, released on it", "2 down 300 300\n3 move 105 105\n5 up 105 105\n", 0, 0, 0},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Play(game(), c.input, "--skip-intro --ticks 6 --dump 3:a.json --dump 6:b.json"), 0) << c.name;
    EXPECT_EQ(Var(Dump("a.json"), 3, "OUTS"), c.outsWhileDown) << c.name;
    EXPECT_EQ(Var(Dump("b.json"), 3, "OUTS"), c.outs) << c.name;
    EXPECT_EQ(Var(Dump("b.json"), 3, "UPS"), c.ups) << c.name;
    // Every case presses once, so the root sees exactly one mouse-down whether or not the shape
    // does.
    EXPECT_EQ(Var(Dump("b.json"), 1, "ROOTDOWNS"), 1) << c.name;
  }
}

// Without --skip-intro, the screen's exShow has not run by tick 101 but has by 102; with it, the
// screen is already shown at tick 0.
TEST_F(Headless, TheFirstScreenShowsAfterAHundredBlankTicks) {
  ASSERT_EQ(Play(Game(Shape(3, "")), "", "--dump 101:a.json --dump 102:b.json"), 0);
  EXPECT_EQ(Var(Dump("a.json"), 2, "SHOWN"), 0);
  EXPECT_EQ(Var(Dump("b.json"), 2, "SHOWN"), 1);
  ASSERT_EQ(Play(Game(Shape(3, "")), "", "--skip-intro --dump 0:a.json"), 0);
  EXPECT_EQ(Var(Dump("a.json"), 2, "SHOWN"), 1);
}

// The splash is read from fsdata/splash2.jpg beside the game. At tick 1 only the backdrop, filled
// with the image's top-left blue, shows. By tick 40 the image is stretched over the frame, so its
// 8x8 blue quarter spans 512x384 and (100,100) is blue.
TEST_F(Headless, SplashImagesFadeInStretchedOverTheirTopLeftColour) {
  // 16 x 16: the top-left 8 x 8 blue, the rest red.
  std::vector<uint32_t> splash(256, PackRgba(255, 0, 0, 255));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) splash[static_cast<size_t>(y) * 16 + x] = PackRgba(0, 0, 255, 255);
  dir_.Write("fsdata/splash2.jpg", test::EncodeJpeg(splash, 16, 16, true));
  ASSERT_EQ(Play(Game(""), "", "--screenshot 1:a.png --screenshot 40:b.png --dump 202:a.json --dump 203:b.json"), 0);
  TBitmap first = Screenshot("a.png"), held = Screenshot("b.png");
  ASSERT_FALSE(first.Empty());
  ASSERT_FALSE(held.Empty());
  // Pixels are read row by row with a fixed stride of 1024, the frame width.
  auto px = [](const TBitmap& b, int x, int y) { return b.pixels[static_cast<size_t>(y) * 1024 + x]; };
  EXPECT_TRUE(Near(px(first, 1000, 700), PackRgba(0, 0, 255, 255)));  // still transparent: only the ground
  EXPECT_TRUE(Near(px(held, 1000, 700), PackRgba(255, 0, 0, 255)));   // stretched over the whole frame
  EXPECT_TRUE(Near(px(held, 100, 100), PackRgba(0, 0, 255, 255)));
  // 100 ticks of splash, then 100 blank logo ticks, then the first screen.
  EXPECT_EQ(Var(Dump("a.json"), 2, "SHOWN"), 0);
  EXPECT_EQ(Var(Dump("b.json"), 2, "SHOWN"), 1);
}

TEST_F(Headless, ScreenshotsShowBoxesAndPies) {
  // hxColor's low byte becomes red: 0x0000FF draws pure red and 0xFF0000 would draw blue.
  const std::string shapes =
      Shape(3, "          X: 10\n          Y: 20\n          SizeX: 30\n          SizeY: 10\n"
               "          hxColor: 0x0000FF\n") +
      Shape(4, "          X: 200\n          Y: 200\n          SizeX: 100\n          SizeY: 100\n"
               "          ShapeType: stCircle\n          Par1: 90\n          Par2: 0\n          Par3: 1\n"
               "          hxColor: 0x00FF00\n") +
      Shape(5, "          X: 400\n          Y: 400\n          SizeX: 50\n          SizeY: 50\n"
               "          hxColor: 0xFF0000\n          hxTrans: 5\n");
  ASSERT_EQ(Play(Game(shapes), "", "--skip-intro --ticks 1 --screenshot 1:s.png"), 0);
  TBitmap s = Screenshot("s.png");
  ASSERT_EQ(s.width, 1024);
  ASSERT_EQ(s.height, 768);
  auto px = [&](int x, int y) { return s.pixels[static_cast<size_t>(y) * 1024 + x]; };
  // The box spans 10 to 39 by 20 to 29, so (40,25) is black background. The pie fills only the
  // top-right quarter of its 100x100 ellipse, and (298,202) lies inside the square but outside the
  // ellipse.
  struct Case {
    const char* name;
    int x, y;
    uint32_t colour;
  } const cases[] = {
      {"box corner", 10, 20, PackRgba(255, 0, 0, 255)},
      {"box far corner", 39, 29, PackRgba(255, 0, 0, 255)},
      {"right of the box", 40, 25, PackRgba(0, 0, 0, 255)},
      {"pie: top-right quarter", 270, 230, PackRgba(0, 255, 0, 255)},
      {"pie: top-left is cut away", 230, 230, PackRgba(0, 0, 0, 255)},
      {"pie: bottom-right is cut away", 270, 270, PackRgba(0, 0, 0, 255)},
      {"pie: outside the ellipse", 298, 202, PackRgba(0, 0, 0, 255)},
      {"opacity 5 hides a shape", 420, 420, PackRgba(0, 0, 0, 255)},
  };
  for (const auto& c : cases) EXPECT_EQ(px(c.x, c.y), c.colour) << c.name;
}

// Key 13 with alt switches the mode once per press and fires exChangeRes. The key still reaches
// exKeyDown, so LASTKEY is 13 in every case. Full screen is the default, so one switch stores FS =
// 0 and two store FS = 1. With --windowed, the choice is stored but no change event fires.
TEST_F(Headless, AltEnterSwitchesModesStoresTheChoiceAndStillReachesTheRoot) {
  std::string game = Game("");
  // A zero-length replace at exMouseDown inserts the new lines inside the root's properties block
  // with the same two-space indent.
  game.replace(game.find("  exMouseDown:"), 0,
               "  IniFile: play.ini\n"
               "  exChangeRes: |\n    CHANGES := CHANGES + 1;\n"
               "  exKeyDown: |\n    LASTKEY := KEYDOWNED;\n");
  // The first "properties:" follows the root's variables list, so inserting before it adds the two
  // counters to that list.
  game.replace(game.find("properties:"), 0,
               "  - {name: CHANGES, tag: I, value: 0}\n  - {name: LASTKEY, tag: I, value: 0}\n");
  struct Case {
    const char* name;
    std::string args;
    std::string input;
    int changes;
    const char* stored;  // the FS line of the settings file
  } const cases[] = {
      {"full screen by default, then a window", "", "2 key 13 alt\n", 1, "FS = 0"},
      {"a switch each time", "", "2 key 13 alt\n4 key 13 alt\n", 2, "FS = 1"},
      {"plain Enter does not switch", "", "2 key 13\n", 0, nullptr},
      {"test mode stores the choice but keeps the window", "--windowed", "2 key 13 alt\n", 0, "FS = 1"},
  };
  for (const auto& c : cases) {
    // The data folder is cleared so each case starts from the default mode, with no FS line left
    // by an earlier case.
    std::filesystem::remove_all(Path("data"));
    ASSERT_EQ(Play(game, c.input, c.args + " --data-dir " + Path("data") + " --skip-intro --ticks 6 --dump 6:d.json"),
              0)
        << c.name;
    json d = Dump("d.json");
    EXPECT_EQ(Var(d, 1, "CHANGES"), c.changes) << c.name;
    EXPECT_EQ(Var(d, 1, "LASTKEY"), 13) << c.name;
    if (c.stored) {
      EXPECT_NE(test::ReadFile(Path("data") + "/play.ini").find(c.stored), std::string::npos) << c.name;
    }
  }
}

// Two codes are listed, separated by a semicolon. Text typed as one text event or as separate char
// events is matched alike, and the leading x in xiddqd still lets the code match. Cyrillic input
// must be converted into the game's code page to equal its code.
TEST_F(Headless, TypedTextReachesTheCheatDetectorInTheGamesCodePage) {
  std::string game = Game("");
  game.replace(game.find("  exMouseDown:"), 0,
               "  Cheats: \"iddqd;\xD0\xBC\xD0\xB8\xD1\x80\"\n"  // a Cyrillic code, as UTF-8 here
               "  exCheat: |\n    CHEATS := CHEATS + 1;\n");
  game.replace(game.find("properties:"), 0, "  - {name: CHEATS, tag: I, value: 0}\n");
  struct Case {
    const char* name;
    std::string input;
    int cheats;
  } const cases[] = {
      {"typed as text", "2 text xiddqd\n", 1},
      {"typed as characters", "2 char 105\n2 char 100\n2 char 100\n2 char 113\n2 char 100\n", 1},
      {"Cyrillic converted to the code page", "2 text мир\n", 1},
      {"not a code", "2 text iddq\n", 0},
      {"ignored while inactive", "1 activate 0\n2 text iddqd\n", 0},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Play(game, c.input, "--skip-intro --ticks 3 --dump 3:d.json"), 0) << c.name;
    EXPECT_EQ(Var(Dump("d.json"), 1, "CHEATS"), c.cheats) << c.name;
  }
}

// Identical builds and input are expected to give byte-identical dumps.
TEST_F(Headless, RunsAreRepeatableAndStatusesSayHowTheyEnded) {
  ASSERT_EQ(Play(Game(Shape(3, "")), "1 click 50 50\n", "--skip-intro --ticks 3 --dump 3:a.json"), 0);
  std::string first = test::ReadFile(dir_.path() / "a.json");
  ASSERT_EQ(Play(Game(Shape(3, "")), "1 click 50 50\n", "--skip-intro --ticks 3 --dump 3:a.json"), 0);
  EXPECT_EQ(test::ReadFile(dir_.path() / "a.json"), first);
  // Random draws from the engine's generator: --seed repeats a run, another
  // seed gives other numbers.
  const std::string rolls = R"(class: TQSDB
properties:
  Key: 1
  InitScreen: 2
  exInit: |
    A := Random(1000000);
    B := Random(1000000);
children:
  - class: TQSScreen
    properties:
      Key: 2
      Id: S
)";
  // Each call rebuilds and plays the rolls game with that seed and returns the root's A and B from
  // the tick-1 dump.
  auto roll = [&](int seed) {
    EXPECT_EQ(Play(rolls, "", "--skip-intro --ticks 1 --seed " + std::to_string(seed) + " --dump 1:r.json"), 0);
    json d = Dump("r.json");
    return std::pair(Var(d, 1, "A"), Var(d, 1, "B"));
  };
  const auto seven = roll(7);
  EXPECT_GE(seven.first, 0);
  EXPECT_LT(seven.first, 1000000);
  // Two draws in one run differ, so the generator advances between calls.
  EXPECT_NE(seven.first, seven.second);
  EXPECT_EQ(roll(7), seven);
  EXPECT_NE(roll(8), seven);
  // An output file that cannot be written fails the run.
  EXPECT_EQ(Play(Game(Shape(3, "")), "", "--ticks 1 --dump 1:/nonexistent/folder/a.json"), 1);
}

}  // namespace
}  // namespace qs::shell
