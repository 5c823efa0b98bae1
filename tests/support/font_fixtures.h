// Bitmap fonts for tests: every glyph a solid white block in the top-left
// corner of its frame, so pixels and widths are easy to predict.
#pragma once

#include <string>

#include "render/font_archive.h"

namespace qs::test {

struct BlockFontSpec {
  int first = 32;
  int count = 224;      // glyphs first .. first + count - 1
  int advance = 6;      // width of every glyph
  int height = 10;      // height of every glyph
  int spacing = 0;
  int pattern = 8;      // frames are pattern x height pixels
  int blockWidth = 5;   // the white block of each glyph
  int blockHeight = 8;
};

FontRecord BlockFont(const BlockFontSpec& spec = {});

// An archive holding the fonts under the keys given.
std::string BlockFontArchive(std::initializer_list<std::string> keys, const BlockFontSpec& spec = {});

}  // namespace qs::test
