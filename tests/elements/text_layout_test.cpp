/*
 * Checks LayOutText, which turns source text into a display string and a line count, using a
 * measure in which every character is 10 pixels wide. In the expected strings a NUL byte marks a
 * line end and 0x08 a tab. A NUL followed by 0x09 marks a break made between words by wrapping.
 * Written backslash escapes and CR LF become these markers.
 */
#include "elements/text_layout.h"

#include <gtest/gtest.h>

namespace qs {
namespace {

// Every character 10 pixels wide; an encoded character counts once in
// unicode mode.
TextMeasure TenPerCharacter(bool unicode) {
  TextMeasure m;
  m.width = [unicode](std::string_view s) {
    double w = 0;
    // Steps by CharLength, so in unicode mode a multi-byte encoded character adds 10 only once.
    for (size_t i = 0; i < s.size(); i += CharLength(s, i, unicode)) w += 10;
    return w;
  };
  m.glyphWidth = [](uint16_t) { return 10.0; };
  return m;
}

TEST(TextLayout, LineEndsTabsAndWrapping) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::string text;
    bool autoEnter;
    int tab;
    bool unicode;
    std::string display;
    int lines;
  } const cases[] = {
      {"empty", "", true, 0, false, "", 1},
      {"escapes without wrapping", "a\\nb\\tc", false, 0, false, "a\0b\x08" "c"s, 2},
      {"CR LF is a line end", "a\r\nb", false, 0, false, "a\0b"s, 2},
      {"a lone backslash stays", "a\\b", false, 0, false, "a\\b", 1},
      {"words that fit", "aaa bbb", true, 0, false, "aaa bbb", 1},
      {"the word that does not fit moves down", "aaa bbb ccc", true, 0, false, "aaa bbb\0\x09" "ccc"s, 2},
      {"line end between words", "aa\\nbb", true, 0, false, "aa\0bb"s, 2},
      {"a word wider than the box stays whole", "aaaaaaaaaaaa", true, 0, false, "aaaaaaaaaaaa", 1},
      {"a wide word after another gets its own line", "aa aaaaaaaaaaaa", true, 0, false,
       "aa\0\x09" "aaaaaaaaaaaa"s, 2},
      {"a tab indents the line and its continuation", "\\taaaa bbbb cc", true, 30, false,
       "\x08" "aaaa\0\x09" "bbbb cc"s, 2},
      {"a written line end survives its word wrapping", "aaaaaaa bbbb\\ncc", true, 0, false,
       "aaaaaaa\0\x09" "bbbb\0cc"s, 3},
      {"unicode mode breaks a wide word between characters", "aaaaaaaaaaaa", true, 0, true,
       "aaaaaaaaaa\0aa"s, 2},
      {"an encoded character holding a space byte is one character", "x\x01 \x04y", true, 0, true,
       "x\x01 \x04y", 1},
  };
  for (const Case& c : cases) {
    // Box of 100 pixels; the last case needs a narrow one to show a split.
    const int box = c.text == "x\x01 \x04y" ? 30 : 100;
    TextLayout l = LayOutText(c.text, {c.autoEnter, box, c.tab, c.unicode}, TenPerCharacter(c.unicode));
    EXPECT_EQ(l.display, c.display) << c.name;
    EXPECT_EQ(l.lines, c.lines) << c.name;
  }
  // The same bytes outside unicode mode are two words that do not fit together.
  TextLayout split = LayOutText("x\x01 \x04y", {true, 30, 0, false}, TenPerCharacter(false));
  // Without unicode mode the space byte splits the text into two 20-pixel words. Together with the
  // space they need 50 pixels, which does not fit in 30.
  EXPECT_EQ(split.lines, 2);
}

}  // namespace
}  // namespace qs
