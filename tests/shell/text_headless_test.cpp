// Text end to end: `qsplay --headless` draws bitmap-font text from the
// game's font archive and types scripted input into the focused text.
#include <gtest/gtest.h>

#include <string>

#include "shell/headless_fixture.h"
#include "support/font_fixtures.h"

namespace qs::shell {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;

// LABEL shows "AB" at (100, 100); NAME at (100, 200) takes the keyboard
// focus when the screen shows. Glyphs of the block font are 5 x 8 white
// blocks 6 pixels apart.
std::string TextGame() {
  auto text = [](int key, const char* id, int y, const char* value) {
    return std::string("      - class: TQSText\n"
                       "        properties:\n"
                       "          Key: ") + std::to_string(key) + "\n"
           "          Id: " + id + "\n"
           "          X: 100\n"
           "          Y: " + std::to_string(y) + "\n"
           "          SizeX: 300\n"
           "          SizeY: 40\n"
           "          Font: Main\n"
           "          Text: \"" + value + "\"\n"
           "          hxColor2: 16777215\n"
           "          hxTrans2: 255\n";
  };
  return "class: TQSDB\n"
         "properties:\n"
         "  Key: 1\n"
         "  Id: T\n"
         "  InitScreen: 2\n"
         "  CurKey: 20\n"
         "  FileFonts: Fonts\\game.fnt\n"
         "children:\n"
         "  - class: TQSScreen\n"
         "    properties:\n"
         "      Key: 2\n"
         "      Id: MAIN\n"
         "      exShow: |\n"
         "        SetFocus(SELF.NAME);\n"
         "    children:\n" +
         text(3, "LABEL", 100, "AB") + text(4, "NAME", 200, "");
}

std::string TextOf(const nlohmann::json& e, int key) {
  if (e["properties"]["Key"] == key) return e["properties"]["Text"].get<std::string>();
  for (const auto& c : e["children"])
    if (std::string t = TextOf(c, key); !t.empty()) return t;
  return {};
}

class TextHeadless : public HeadlessRun {};

TEST_F(TextHeadless, BitmapFontTextDrawsAndTypedTextLands) {
  dir_.Write("fonts/game.fnt", test::BlockFontArchive({"Main"}));
  const std::string input =
      "2 text Ab\n"
      "3 char 67\n"   // C
      "4 key 8\n"     // Backspace deletes it again
      "5 char 35\n"   // "#" is never typed
      "6 text \xD0\xB6!\n";  // a Cyrillic letter and "!"
  ASSERT_EQ(Play(TextGame(), input, "--skip-intro --ticks 8 --screenshot 7:shot.png --dump 7:tree.json"), 0);

  EXPECT_EQ(TextOf(Dump("tree.json"), 4), "Ab\xD0\xB6!");

  TBitmap shot = Screenshot("shot.png");
  auto at = [&](int x, int y) { return shot.pixels[static_cast<size_t>(y) * shot.width + x]; };
  // "AB": two blocks with a one-pixel gap, nothing below them.
  EXPECT_EQ(at(100, 100), kWhite);
  EXPECT_EQ(at(104, 107), kWhite);
  EXPECT_EQ(at(105, 104), kBlack);
  EXPECT_EQ(at(106, 104), kWhite);
  EXPECT_EQ(at(112, 104), kBlack);
  EXPECT_EQ(at(102, 108), kBlack);
  // The typed name: four glyphs, the fifth place empty.
  EXPECT_EQ(at(118 + 2, 204), kWhite);
  EXPECT_EQ(at(124 + 2, 204), kBlack);
}

}  // namespace
}  // namespace qs::shell
