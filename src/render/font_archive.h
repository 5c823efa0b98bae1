// The font archive: a keyed record container (signature "ASDb", a record
// table, records of a 44-byte header and one zlib stream), and the font
// record held in it (glyph metrics and a multi-frame glyph image). Reading
// only; damage is reported, never trusted.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qs {

class TFontArchive {
 public:
  static constexpr uint16_t kFontRecord = 3;
  static constexpr size_t kRecordHeader = 44;

  struct Record {
    std::string key;  // code page text
    int64_t offset = 0;
  };

  // Takes the archive's bytes and reads its record table. A bad signature
  // or a damaged table leaves no records (logged); false then.
  bool Open(std::string bytes, std::string_view name = "font archive");
  bool OpenFile(const std::filesystem::path& path);

  const std::vector<Record>& Records() const { return records_; }
  // The record's type; false when its header lies outside the file.
  bool RecordType(int index, uint16_t& type) const;
  // The record's data inflated, at most the header's inflated size. False
  // with the reason when the header or data lie outside the file, the
  // record is enciphered (no key is ever given) or the stream is damaged.
  bool ReadRecord(int index, std::string& data, std::string& error) const;

 private:
  std::string bytes_;
  std::vector<Record> records_;
};

// A glyph image as frames of the pattern size, one below the other in a
// single column (frame i starts at row i x pattern height), colour layout.
struct FontGlyphImage {
  int patternWidth = 0;
  int patternHeight = 0;
  int visibleWidth = 0;
  int visibleHeight = 0;
  int frames = 0;
  std::vector<uint32_t> pixels;  // patternWidth x (patternHeight x frames)
};

struct FontGlyph {
  int32_t width = 0;   // advance
  int32_t height = 0;
};

struct FontRecord {
  uint8_t firstChar = 0;
  int32_t spacing = 0;
  std::vector<FontGlyph> glyphs;
  FontGlyphImage image;
};

// Reads inflated font record data; false with the reason when it is cut
// short or its sizes are out of range.
bool ParseFontRecord(std::string_view data, FontRecord& out, std::string& error);

// Bytes per pixel of an image stream's pixel format code; 0 for unknown codes.
int FontPixelBytes(int format);

}  // namespace qs
