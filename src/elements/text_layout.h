// Laying out a text element's text into its display string: line ends and
// tab markers from the author's escapes, then word wrapping at the box
// width. Pure text work over a measuring function, so it runs without a
// font image or a device.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qs {

// Markers of the display string.
inline constexpr char kLineEnd = 0;
inline constexpr char kTabMarker = 8;
inline constexpr char kKeepIndent = 9;  // a wrapped line keeps the tab indent

struct TextLayoutParams {
  bool autoEnter = false;
  int sizeX = 100;
  int tab = 0;
  // The byte 1 and the two after it are one 16-bit character; words too
  // wide for the box break between characters.
  bool unicode = false;
};

struct TextMeasure {
  // Width of a string without markers.
  std::function<double(std::string_view)> width;
  // Advance of one character (unicode mode only).
  std::function<double(uint16_t)> glyphWidth;
};

struct TextLayout {
  std::string display;
  int lines = 1;
};

TextLayout LayOutText(std::string_view text, const TextLayoutParams& params, const TextMeasure& measure);

// Length of the character at pos: 3 for an encoded 16-bit character in
// unicode mode, else 1.
size_t CharLength(std::string_view text, size_t pos, bool unicode);

// The 16-bit character at pos (unicode mode): an encoded triple gives its
// code, any other byte its code page character.
uint16_t WideCharAt(std::string_view text, size_t pos);
// A unicode mode text as 16-bit characters.
std::vector<uint16_t> WideCharacters(std::string_view text);

}  // namespace qs
