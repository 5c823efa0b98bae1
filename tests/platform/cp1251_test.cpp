/*
 * Tests the conversions between CP1251 bytes and UTF-8, and the decoding of text in which an
 * escape byte carries UTF-16 units. Conversion to the code page reports failure and puts '?' in
 * place of what it cannot hold. The tests also cover the case-insensitive comparison of CP1251
 * bytes.
 */
#include "platform/cp1251.h"
#include "platform/text.h"

#include <gtest/gtest.h>

namespace qs {
namespace {

TEST(Cp1251, ConvertsKnownCharactersBothWays) {
  struct Case {
    std::string bytes;
    std::string utf8;
  };
  const Case cases[] = {
      {"", ""},
      {"Door 12", "Door 12"},
      {"\xCF\xF0\xE8\xE2\xE5\xF2", "Привет"},
      {"\xA8\xB8", "Ёё"},
      {"\x88", "€"},
      {"\x96\x97", "–—"},
      {"\xB9", "№"},
      {"\x80\x90", "Ђђ"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp1251ToUtf8(c.bytes), c.utf8) << c.utf8;
    std::string back;
    EXPECT_TRUE(Utf8ToCp1251(c.utf8, back)) << c.utf8;
    EXPECT_EQ(back, c.bytes) << c.utf8;
  }
}

// All 256 byte values must survive the trip to UTF-8 and back, so the two directions have to stay
// exact inverses over the whole code page.
TEST(Cp1251, EveryByteRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  std::string back;
  EXPECT_TRUE(Utf8ToCp1251(Cp1251ToUtf8(all), back));
  EXPECT_EQ(back, all);
}

TEST(Cp1251, RejectsWhatTheCodePageCannotHold) {
  const char* cases[] = {
      "日本",          // not in the code page
      "a\xC3",         // truncated sequence
      "\xC0\x80",      // overlong
      "\xED\xA0\x80",  // surrogate
      "\xFF",
  };
  for (const char* c : cases) {
    std::string out;
    EXPECT_FALSE(Utf8ToCp1251(c, out)) << c;
    // Failure still fills the output, with '?' standing where the conversion gave up.
    EXPECT_NE(out.find('?'), std::string::npos) << c;
  }
}

TEST(Cp1251, EncodedWideCharacters) {
  struct Case {
    std::string bytes;
    std::string utf8;
  } const cases[] = {
      {"abc", "abc"},
      {"\xC0\x01\x2B\x67", "А末"},                     // U+672B
      {std::string("\x01\x41\x00", 3), "A"},
      {std::string("\x01\x3D\xD8\x01\x00\xDE", 6), "😀"},  // surrogate pair
      {"\x01\x3D\xD8x", "\xEF\xBF\xBDx"},            // lone high surrogate
      {"ab\x01\x41", "ab\xEF\xBF\xBD"},               // cut escape
  };
  // A 0x01 byte introduces one 16-bit unit, stored low byte first. A surrogate pair becomes one
  // code point, while a lone high surrogate or an escape cut short becomes U+FFFD and the text
  // after it is kept.
  for (const auto& c : cases) EXPECT_EQ(EncodedTextToUtf8(c.bytes), c.utf8) << c.utf8;
}

TEST(Cp1251, CaseFolding) {
  EXPECT_TRUE(Cp1251EqualNoCase("FSDATA\\Logo_A.PNG", "fsdata\\logo_a.png"));
  EXPECT_TRUE(Cp1251EqualNoCase("\xCF\xD0\xC8\xC2\xC5\xD2", "\xEF\xF0\xE8\xE2\xE5\xF2"));  // ПРИВЕТ
  EXPECT_TRUE(Cp1251EqualNoCase("\xA8", "\xB8"));                                          // Ё ё
  EXPECT_FALSE(Cp1251EqualNoCase("a", "b"));
  EXPECT_FALSE(Cp1251EqualNoCase("ab", "a"));
  // '@' and '[' sit just outside A to Z, so lowering must not shift the bytes next to the letters.
  EXPECT_EQ(Cp1251Lower('@'), '@');
  EXPECT_EQ(Cp1251Lower('['), '[');
}

}  // namespace
}  // namespace qs
