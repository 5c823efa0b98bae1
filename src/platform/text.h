// Small text helpers every layer shares: letter case within code page 1251,
// UTF-8 and UTF-16 coding of single characters, trimming.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qs {

// Letter case within the code page (Latin and Cyrillic letters), for the
// case-insensitive comparisons of game file names, keys and property names.
uint8_t Cp1251Lower(uint8_t byte);
uint8_t Cp1251Upper(uint8_t byte);
std::string Cp1251UpperText(std::string_view text);
bool Cp1251EqualNoCase(std::string_view a, std::string_view b);

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t cp);

// Decodes the UTF-8 sequence at s[i] and moves i past it. False, with i
// unchanged, for a malformed, cut or overlong sequence, a surrogate, or a
// value beyond the last plane.
bool NextUtf8(std::string_view s, size_t& i, char32_t& cp);

// Appends the 16-bit units of a code point (a surrogate pair above U+FFFF).
void AppendUtf16(std::vector<uint16_t>& out, char32_t cp);

// Blank sets for Trim: spaces, tabs and line ends; spaces and tabs.
inline constexpr std::string_view kBlanks = " \t\r\n";
inline constexpr std::string_view kSpacesAndTabs = " \t";

// The text without leading and trailing characters of the blank set.
std::string_view Trim(std::string_view s, std::string_view blanks = kBlanks);

}  // namespace qs
