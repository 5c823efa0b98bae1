/*
 * Builds font archive bytes in memory in the layout TFontArchive reads. Add deflates each record's
 * data and puts the 44-byte record header in front. Bytes then writes the 12-byte archive header,
 * the records in the order they were added, and the table of key and offset pairs.
 * EncodeFontRecord writes a font record's metrics and packs its column of frames into one grid
 * texture, which ParseFontRecord cuts back into frames.
 */
#include "render/font_archive_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace qs {
namespace {

// Little-endian, low byte first; bits above the given width are dropped: Put(out, 260, 2) appends
// 0x04 0x01.
void Put(std::string& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
}

std::string Deflate(std::string_view data) {
  // compressBound is the worst-case size; the string is trimmed to what compress2 reports.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
            static_cast<uLong>(data.size()), Z_BEST_COMPRESSION);
  out.resize(size);
  return out;
}

}  // namespace

// The fields come in the order ReadRecord skips and reads them, with the data's own size as the
// inflated size.
void FontArchiveWriter::Add(std::string key, uint16_t type, std::string_view data, bool secure) {
  const std::string packed = Deflate(data);
  std::string r;
  Put(r, type, 2);
  Put(r, data.size(), 4);
  Put(r, packed.size(), 4);
  // The 24 bytes ReadRecord skips are written as zeros.
  r.append(8 + 16, '\0');  // time stamp, metadata
  Put(r, secure ? 1 : 0, 2);
  r.append(8, '\0');  // cipher parameters
  r += packed;
  entries_.push_back(Entry{std::move(key), std::move(r)});
}

void FontArchiveWriter::AddFont(std::string key, const FontRecord& font, int pixelFormat) {
  Add(std::move(key), TFontArchive::kFontRecord, EncodeFontRecord(font, pixelFormat));
}

std::string FontArchiveWriter::Bytes() const {
  std::string out("ASDb");
  Put(out, entries_.size(), 4);
  // The table offset is 12 header bytes plus every record's size, known up front because the
  // records are already built.
  size_t tableAt = 12;
  for (const Entry& e : entries_) tableAt += e.record.size();
  Put(out, tableAt, 4);
  std::vector<size_t> offsets;
  for (const Entry& e : entries_) {
    // Each record's offset is its position as it is appended, which the table below points back
    // to.
    offsets.push_back(out.size());
    out += e.record;
  }
  for (size_t i = 0; i < entries_.size(); ++i) {
    // Each table entry is the key length, the key bytes and the record's offset, 4 bytes each for
    // the numbers.
    Put(out, entries_[i].key.size(), 4);
    out += entries_[i].key;
    Put(out, offsets[i], 4);
  }
  return out;
}

std::string EncodeFontRecord(const FontRecord& font, int pixelFormat) {
  const FontGlyphImage& img = font.image;
  std::string out;
  // The first character is widened to 4 bytes; the zero field below fills the 4 bytes
  // ParseFontRecord skips.
  Put(out, font.firstChar, 4);
  Put(out, static_cast<uint32_t>(font.spacing), 4);
  Put(out, 0, 4);
  Put(out, font.glyphs.size(), 4);
  for (const FontGlyph& g : font.glyphs) {
    Put(out, static_cast<uint32_t>(g.width), 4);
    Put(out, static_cast<uint32_t>(g.height), 4);
  }
  // Sizes below 1 become 1, so the grid arithmetic never divides by zero.
  const int pw = std::max(img.patternWidth, 1), ph = std::max(img.patternHeight, 1);
  const int frames = std::max(img.frames, 1);
  // Rows stay within 2048 pixels where the pattern allows: 40-pixel patterns with 100 frames give
  // 51 columns, 2 rows and a 2040 x 2ph texture.
  const int columns = std::max(1, std::min(frames, 2048 / pw));
  const int rows = (frames + columns - 1) / columns;
  const int tw = columns * pw, th = rows * ph;
  // Format 10 writes one alpha byte per pixel; any other requested format writes format 5 with
  // four bytes.
  const int bpp = pixelFormat == 10 ? 1 : 4;
  Put(out, static_cast<uint32_t>(pixelFormat == 10 ? 10 : 5), 1);
  // The pattern count written is the image's own frame count, followed by a single texture.
  for (int v : {pw, ph, img.visibleWidth, img.visibleHeight, img.frames, tw, th, 1}) Put(out, static_cast<uint32_t>(v), 4);
  std::string texture(static_cast<size_t>(tw) * th * bpp, '\0');
  for (int i = 0; i < img.frames; ++i) {
    const int left = (i % columns) * pw, top = (i / columns) * ph;
    for (int y = 0; y < ph; ++y)
      for (int x = 0; x < pw; ++x) {
        const size_t from = (static_cast<size_t>(i) * ph + y) * pw + x;
        // Pixels missing from a short buffer are written as 0.
        const uint32_t c = from < img.pixels.size() ? img.pixels[from] : 0;
        char* to = texture.data() + ((static_cast<size_t>(top) + y) * tw + left + x) * bpp;
        if (bpp == 1) {
          // Only the alpha byte is kept.
          to[0] = static_cast<char>(c >> 24);
        } else {
          // B, G, R, A from the engine's A, B, G, R.
          to[0] = static_cast<char>(c >> 16);
          // Format 5 reads these back as Rgba(p[2], p[1], p[0], p[3]), restoring the same colour.
          to[1] = static_cast<char>(c >> 8);
          to[2] = static_cast<char>(c);
          to[3] = static_cast<char>(c >> 24);
        }
      }
  }
  out += texture;
  return out;
}

}  // namespace qs
