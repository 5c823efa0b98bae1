// Writing font archives: what the font builder produces and what tests read
// back. The layout is the one the reader expects: header, records, then the
// record table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "render/font_archive.h"

namespace qs {

class FontArchiveWriter {
 public:
  // A record of data (deflated here); secure marks it enciphered, which no
  // reader without the key can open.
  void Add(std::string key, uint16_t type, std::string_view data, bool secure = false);
  void AddFont(std::string key, const FontRecord& font, int pixelFormat = 5);
  std::string Bytes() const;

 private:
  struct Entry {
    std::string key;
    std::string record;  // header and deflated data
  };
  std::vector<Entry> entries_;
};

// The font record's data before deflating: metrics, then the glyph image as
// one texture holding the frames in a grid, in pixel format 5 (A8R8G8B8) or
// 10 (A8, the alpha alone).
std::string EncodeFontRecord(const FontRecord& font, int pixelFormat = 5);

}  // namespace qs
