// Text end to end: `qsplay --headless` draws bitmap-font text from the
// game's font archive, draws through the glyph page in unicode mode, and
// types scripted input into the focused text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "render/png_writer.h"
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

// Unicode side files: a page of three 8 x 10 frames (0 white in its left
// half, 1 and 2 all white) and a table giving "A" frame 0, "Ж" frame 1 (both
// 15 / 1.7 = 9 wide) and "B" frame 2 with no advance.
class UnicodeHeadless : public TextHeadless {
 protected:
  void WriteUnicodeFiles() {
    std::vector<uint32_t> px(24 * 10, 0);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 24; ++x)
        if (x >= 8 || x < 4) px[static_cast<size_t>(y) * 24 + x] = kWhite;
    std::filesystem::create_directories(dir_.path() / "unicode");
    std::string error;
    ASSERT_TRUE(WritePng(dir_.path() / "unicode" / "unicode.png", px.data(), 24, 10, &error)) << error;
    dir_.Write("unicode/unicode.an", "3\n1\n");
    dir_.Write("unicode/unicode.fnt", "3\n41 15\n416 15\n42 0\nSans\n");
    dir_.Write("fonts/game.fnt", test::BlockFontArchive({"Main"}));
  }
  // Plays again with warnings on, keeping what the player said.
  int PlayLogged(std::string& err) {
    const std::string d = dir_.path().string() + "/";
    int rc = Run("ASAN_OPTIONS=detect_leaks=0 '" + qsplay_ + "' --headless --skip-intro --ticks 3 --screenshot 2:'" +
                 d + "shot.png' '" + d + "g.qsf' 2> '" + d + "err.txt'");
    err = test::ReadFile(dir_.path() / "err.txt");
    return rc;
  }
};

TEST_F(UnicodeHeadless, TextsThatAreNotUniDrawThroughTheGlyphPage) {
  WriteUnicodeFiles();
  // LABEL reads "AЖBA": Ж from the description's code page.
  std::string game = TextGame();
  game.replace(game.find("Text: \"AB\""), 10, "Text: \"A\xD0\x96" "BA\"");
  ASSERT_EQ(Play(game, "", "--skip-intro --ticks 3 --screenshot 2:shot.png"), 0);
  TBitmap shot = Screenshot("shot.png");
  auto at = [&](int x, int y) { return shot.pixels[static_cast<size_t>(y) * shot.width + x]; };
  for (int x : {100, 103, 109, 116, 118, 121}) EXPECT_EQ(at(x, 104), kWhite) << x;
  for (int x : {104, 108, 117, 122, 127}) EXPECT_EQ(at(x, 104), kBlack) << x;
  EXPECT_EQ(at(100, 110), kBlack);
}

TEST_F(UnicodeHeadless, DamagedOrMissingSideFilesDrawNothingAndSaySo) {
  struct Case {
    const char* name;
    const char* file;   // replaced (empty: removed)
    std::string bytes;
    const char* said;
  } const cases[] = {
      {"no page image", "unicode/unicode.png", "", "glyph page"},
      {"page image that does not decode", "unicode/unicode.png", "\x89PNG\r\n\x1a\n garbage", "glyph page"},
      {"glyph line out of range", "unicode/unicode.fnt", "2\n41 15\n10000 15\nSans\n", "out of range"},
      {"table cut short", "unicode/unicode.fnt", "5\n41 15\n", "ends after"},
      {"count that is no number", "unicode/unicode.fnt", "many\n", "no glyph count"},
  };
  for (const Case& c : cases) {
    WriteUnicodeFiles();
    if (c.bytes.empty())
      std::filesystem::remove(dir_.path() / c.file);
    else
      dir_.Write(c.file, c.bytes);
    ASSERT_EQ(Play(TextGame(), "", "--skip-intro --ticks 3"), 0) << c.name;
    std::string err;
    EXPECT_EQ(PlayLogged(err), 0) << c.name;
    EXPECT_NE(err.find(c.said), std::string::npos) << c.name << ": " << err;
    // Whatever is missing, the bitmap font does not stand in for the page.
    TBitmap shot = Screenshot("shot.png");
    const bool pageDraws = std::string(c.file) == "unicode/unicode.fnt" && c.bytes.find("41 15") != std::string::npos;
    EXPECT_EQ(shot.pixels[104 * static_cast<size_t>(shot.width) + 101], pageDraws ? kWhite : kBlack) << c.name;
  }
}

}  // namespace
}  // namespace qs::shell
