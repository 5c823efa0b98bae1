// Making bitmap fonts from outline faces: the characters wanted, each drawn
// by FreeType into one frame of a glyph image, with the metrics the player
// measures text by.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/font_archive.h"
#include "render/system_font.h"

namespace qs::tool {

// "cp1251" (every character of the code page), "ascii" (32 to 126) or the
// name of a UTF-8 text file whose characters are wanted; the space is
// always in. False with the reason for an unreadable file or a character
// the code page lacks.
bool ParseCharSet(const std::string& spec, std::vector<uint8_t>& codes, std::string& error);

// Glyphs of the code page bytes given (ascending, no repeats): frames a line
// high, each glyph at its bearing from the pen; white with the coverage as
// alpha, or with a black shadow one pixel right and down.
FontRecord BuildFontRecord(const SystemFont& face, const std::vector<uint8_t>& codes, bool shadow);

}  // namespace qs::tool
