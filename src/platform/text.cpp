/*
 * Builds the code page 1251 case tables at compile time and uses them for case mapping and
 * case-insensitive comparison. The file also encodes and decodes single code points in UTF-8 and
 * UTF-16, and trims blanks. Every byte outside the listed letters maps to itself in both tables.
 */
#include "platform/text.h"

#include <array>

namespace qs {
namespace {

// Letter pairs of the code page beyond ASCII and the Cyrillic alphabet at
// 0xC0..0xFF: upper case, lower case.
constexpr uint8_t kCasePairs[][2] = {
    {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D}, {0x8E, 0x9E},
    {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4}, {0xA8, 0xB8}, {0xAA, 0xBA},
    {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE},
};

struct CaseTables {
  std::array<uint8_t, 256> upper{};
  std::array<uint8_t, 256> lower{};
  constexpr CaseTables() {
    for (int c = 0; c < 256; ++c) upper[c] = lower[c] = static_cast<uint8_t>(c);
    auto pair = [this](int up, int low) {
      upper[static_cast<size_t>(low)] = static_cast<uint8_t>(up);
      lower[static_cast<size_t>(up)] = static_cast<uint8_t>(low);
    };
    // ASCII letters and the 0xC0..0xDF block each have their lower case 32 higher; for example 'A'
    // 0x41 pairs with 'a' 0x61.
    for (int c = 'A'; c <= 'Z'; ++c) pair(c, c + 32);
    for (int c = 0xC0; c <= 0xDF; ++c) pair(c, c + 32);
    for (const auto& p : kCasePairs) pair(p[0], p[1]);
  }
};

constexpr CaseTables kCase;

}  // namespace

uint8_t Cp1251Lower(uint8_t byte) { return kCase.lower[byte]; }
uint8_t Cp1251Upper(uint8_t byte) { return kCase.upper[byte]; }

std::string Cp1251UpperText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(kCase.upper[static_cast<uint8_t>(c)]);
  return out;
}

bool Cp1251EqualNoCase(std::string_view a, std::string_view b) {
  // Both tables map one byte to one byte, so texts of different lengths can never match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (kCase.lower[static_cast<uint8_t>(a[i])] != kCase.lower[static_cast<uint8_t>(b[i])]) return false;
  return true;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool NextUtf8(std::string_view s, size_t& i, char32_t& cp) {
  if (i >= s.size()) return false;
  auto b0 = static_cast<uint8_t>(s[i]);
  // The lead byte gives the length: 110xxxxx two, 1110xxxx three, 11110xxx four. A continuation
  // byte or 0xF8 and above gives 0, which fails.
  int len = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + static_cast<size_t>(len) > s.size()) return false;
  static constexpr uint8_t kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t c = b0 & kLeadMask[len];
  for (int k = 1; k < len; ++k) {
    auto b = static_cast<uint8_t>(s[i + static_cast<size_t>(k)]);
    if ((b & 0xC0) != 0x80) return false;
    c = c << 6 | (b & 0x3F);
  }
  // kMin rejects overlong forms: C0 80 decodes to 0, but two bytes must carry at least 0x80, so it
  // fails and i stays put.
  static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kMin[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
  cp = c;
  i += static_cast<size_t>(len);
  return true;
}

void AppendUtf16(std::vector<uint16_t>& out, char32_t cp) {
  // Above U+FFFF the value minus 0x10000 is split into two 10-bit halves; U+1F600 leaves 0xF600
  // and gives D83D DE00.
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out.push_back(static_cast<uint16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<uint16_t>(cp));
  }
}

std::string_view Trim(std::string_view s, std::string_view blanks) {
  const size_t first = s.find_first_not_of(blanks);
  // An empty or all-blank text gives an empty view; otherwise the view runs from the first to the
  // last non-blank character.
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

}  // namespace qs
