/*
 * Tests the text helpers: CP1251 case mapping checked against its code points, trimming with a
 * chosen set of blanks, and strict UTF-8 decoding and encoding with UTF-16 output.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include "platform/cp1251.h"

namespace qs {
namespace {

// The case table is written out by hand; the code page's own characters
// must agree with it in both directions.
TEST(Text, CaseMappingAgreesWithTheCodePage) {
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<uint8_t>(b);
    const char32_t cp = Cp1251CodePoint(byte);
    char32_t lower = cp;
    // The expected lowercase form covers ASCII letters, А to Я (plus 0x20), the letters from
    // 0x0400 to 0x040F (plus 0x50) and Ґ.
    if (cp >= 'A' && cp <= 'Z') lower = cp + 32;
    else if (cp >= 0x0410 && cp <= 0x042F) lower = cp + 0x20;
    else if (cp >= 0x0400 && cp <= 0x040F) lower = cp + 0x50;
    else if (cp == 0x0490) lower = 0x0491;
    EXPECT_EQ(Cp1251CodePoint(Cp1251Lower(byte)), lower) << b;
    // For every byte that has a case, Upper must undo Lower and give back the same byte.
    if (lower != cp) EXPECT_EQ(Cp1251Upper(Cp1251Lower(byte)), byte) << b;
  }
  EXPECT_EQ(Cp1251UpperText("fsdata\\\xEB\xEE\xE3\xEE.png"), "FSDATA\\\xCB\xCE\xC3\xCE.PNG");
}

TEST(Text, TrimTakesItsBlankSet) {
  struct Case {
    std::string_view text, blanks, trimmed;
  };
  const Case cases[] = {
      {" \t a b \r\n", kBlanks, "a b"},
      {" \t a b \r\n", kSpacesAndTabs, "a b \r\n"},
      {"\t a \t", " ", "\t a \t"},
      {" \t\r\n", kBlanks, ""},
      {"", kBlanks, ""},
  };
  // Only the characters in the given set are removed, from both ends. With spaces and tabs alone,
  // the trailing "\r\n" is kept and the blanks inside stay.
  for (const auto& c : cases) EXPECT_EQ(Trim(c.text, c.blanks), c.trimmed) << c.text;
}

TEST(Text, Utf8DecodingRejectsWhatIsNoCharacter) {
  const std::string_view bad[] = {
      "\x80", "\xC3", "\xC3" "A", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF8\x88\x80\x80",
  };
  for (std::string_view s : bad) {
    size_t i = 0;
    char32_t cp = 0;
    EXPECT_FALSE(NextUtf8(s, i, cp)) << testing::PrintToString(s);
    // A rejected sequence leaves the index where it was, so the caller decides how to skip it.
    EXPECT_EQ(i, 0u);
  }
  for (char32_t cp : {U'A', U'ж', U'€', U'\U0001F600', U'\U0010FFFF'}) {
    std::string s;
    AppendUtf8(s, cp);
    size_t i = 0;
    char32_t back = 0;
    ASSERT_TRUE(NextUtf8(s, i, back));
    EXPECT_EQ(back, cp);
    // Each encoded code point decodes back to the same value and uses up the whole string.
    EXPECT_EQ(i, s.size());
  }
  std::vector<uint16_t> units;
  AppendUtf16(units, U'\U0001F600');
  EXPECT_EQ(units, (std::vector<uint16_t>{0xD83D, 0xDE00}));
}

}  // namespace
}  // namespace qs
