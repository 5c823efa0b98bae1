/*
 * Reads a font archive held in memory and turns its font records into glyph metrics and a single
 * column of glyph frames. Open checks the signature and loads the table of key and offset pairs.
 * RecordType and ReadRecord then look up a record by table index, check that its 44-byte header
 * lies inside the file, and inflate its body under a size cap. ParseFontRecord takes that inflated
 * data, checks each size against the bytes left and fixed limits, and cuts each texture's grid of
 * patterns into frames in the engine's colour layout. All reads go through a cursor that keeps its
 * first failure, so one check after a run of reads is enough.
 */
#include "render/font_archive.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "platform/game_fs.h"
#include "platform/log.h"

namespace qs {
namespace {

constexpr char kSignature[4] = {0x41, 0x53, 0x44, 0x62};
// Sizes beyond these are damage, not fonts: they keep a bad header from
// asking for gigabytes.
constexpr int64_t kMaxInflated = 64 << 20;
// The caps on pattern and texture sides, total frame pixels and glyph count serve the same
// purpose; 16 << 20 frame pixels is 16,777,216 colour values of four bytes each.
constexpr int kMaxPatternSide = 4096;
constexpr int kMaxTextureSide = 16384;
constexpr int64_t kMaxFramePixels = 16 << 20;
constexpr int64_t kMaxGlyphs = 1 << 16;

// Little-endian fields over a byte range; a read past the end fails and
// every later read fails too.
class Fields {
 public:
  // The view is not owned, so the bytes must outlive the cursor; pos may start anywhere, even past
  // the end.
  explicit Fields(std::string_view bytes, size_t pos = 0) : b_(bytes), pos_(pos) {}
  bool Ok() const { return ok_; }
  size_t Pos() const { return pos_; }
  // When pos_ lies past the end, 0 is returned, so the subtraction never wraps.
  size_t Left() const { return pos_ <= b_.size() ? b_.size() - pos_ : 0; }
  bool Take(size_t n, std::string_view& out) {
    // Once failed, every later Take fails too; the assignment yields false as the return value.
    if (!ok_ || Left() < n) return ok_ = false;
    out = b_.substr(pos_, n);
    pos_ += n;
    return true;
  }
  // A read after a failure yields 0 instead of data.
  uint32_t U32() { return static_cast<uint32_t>(Le(4)); }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  uint16_t U16() { return static_cast<uint16_t>(Le(2)); }
  uint8_t U8() { return static_cast<uint8_t>(Le(1)); }
  void Skip(size_t n) {
    std::string_view unused;
    Take(n, unused);
  }

 private:
  uint64_t Le(size_t n) {
    std::string_view s;
    if (!Take(n, s)) return 0;
    uint64_t v = 0;
    // Builds from the last byte down, so the first byte ends up least significant: the bytes 0x34
    // 0x12 give 0x1234.
    for (size_t i = n; i-- > 0;) v = (v << 8) | static_cast<uint8_t>(s[i]);
    return v;
  }
  std::string_view b_;
  size_t pos_;
  bool ok_ = true;
};

// Scales an n-bit channel to 0..255 with rounding: for 5 bits, 16 gives (4080 + 15) / 31 = 132 and
// 31 gives 255.
uint8_t Expand(uint32_t v, int bits) {
  const uint32_t max = (1u << bits) - 1;
  return static_cast<uint8_t>((v * 255 + max / 2) / max);
}

// Red in the low byte, then green and blue, with alpha in the top byte.
uint32_t Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16) |
         (static_cast<uint32_t>(a) << 24);
}

// One pixel of the stream's format in the engine's colour layout.
uint32_t ConvertPixel(int format, const uint8_t* p) {
  // Two-byte formats are read little-endian; p[1] is read only for them, so a one-byte pixel never
  // reads its neighbour.
  const uint32_t w = p[0] | (FontPixelBytes(format) > 1 ? static_cast<uint32_t>(p[1]) << 8 : 0u);
  switch (format) {
    // Format 0 packs 3-3-2 bits of red, green and blue; 1 packs 5-6-5; 3 packs 5-5-5 and 4 packs
    // 4-4-4, and neither of those two reads its top bits.
    case 0: return Rgba(Expand(w >> 5 & 7, 3), Expand(w >> 2 & 7, 3), Expand(w & 3, 2), 255);
    case 1: return Rgba(Expand(w >> 11 & 31, 5), Expand(w >> 5 & 63, 6), Expand(w & 31, 5), 255);
    // Four-byte formats store blue, green, red and then a fourth byte, which format 5 takes as
    // alpha and format 2 does not read.
    case 2: return Rgba(p[2], p[1], p[0], 255);
    case 3: return Rgba(Expand(w >> 10 & 31, 5), Expand(w >> 5 & 31, 5), Expand(w & 31, 5), 255);
    case 4: return Rgba(Expand(w >> 8 & 15, 4), Expand(w >> 4 & 15, 4), Expand(w & 15, 4), 255);
    case 5: return Rgba(p[2], p[1], p[0], p[3]);
    case 6:
      // Format 6 turns its top bit into all-or-nothing alpha; 7 has four alpha bits on top; 8 has
      // a full alpha byte above a 3-3-2 colour.
      return Rgba(Expand(w >> 10 & 31, 5), Expand(w >> 5 & 31, 5), Expand(w & 31, 5), (w & 0x8000) ? 255 : 0);
    case 7: return Rgba(Expand(w >> 8 & 15, 4), Expand(w >> 4 & 15, 4), Expand(w & 15, 4), Expand(w >> 12, 4));
    case 8:
      return Rgba(Expand(w >> 5 & 7, 3), Expand(w >> 2 & 7, 3), Expand(w & 3, 2), static_cast<uint8_t>(w >> 8));
    case 9: return Rgba(p[0], p[0], p[0], 255);  // the one-byte format: grey levels
    // The colour is white and only alpha comes from the data.
    case 10: return Rgba(255, 255, 255, p[0]);
    // ParseFontRecord rejects unknown formats through FontPixelBytes before any pixel is
    // converted, so it never reaches this case.
    default: return 0;
  }
}

// Produces at most limit bytes; a stream longer than limit is cut, and the result is trimmed to
// what was produced.
bool InflateBounded(std::string_view in, size_t limit, std::string& out, std::string& error) {
  out.clear();
  z_stream z{};
  if (inflateInit(&z) != Z_OK) {
    error = "the inflater cannot start";
    return false;
  }
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  // The output is sized to the limit up front and zlib writes straight into it.
  out.resize(limit);
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(limit);
  // The loop runs until the stream ends, an error comes or the buffer fills; a limit of 0 skips it
  // and gives an empty result.
  int rc = Z_OK;
  while (rc == Z_OK && z.avail_out > 0) rc = inflate(&z, Z_NO_FLUSH);
  const size_t produced = limit - z.avail_out;
  // The inflater is freed before the result is checked, so both return paths release it.
  inflateEnd(&z);
  // A stream longer than the header says is cut at that size; a damaged
  // or short one fails.
  if (rc != Z_STREAM_END && !(rc == Z_OK && z.avail_out == 0)) {
    error = "the data stream is damaged or cut short";
    out.clear();
    return false;
  }
  out.resize(produced);
  return true;
}

}  // namespace

// The sizes match what ConvertPixel reads for each format; 0 marks a code that ParseFontRecord
// rejects.
int FontPixelBytes(int format) {
  switch (format) {
    case 0: case 9: case 10: return 1;
    case 1: case 3: case 4: case 6: case 7: case 8: return 2;
    case 2: case 5: return 4;
    default: return 0;
  }
}

// When the file cannot be read, the old records and bytes are dropped, so a failed reopen leaves
// an empty archive.
bool TFontArchive::OpenFile(const std::filesystem::path& path) {
  auto bytes = fs::ReadWholeFile(path);
  if (!bytes) {
    log::Warn("font archive ", path.string(), " cannot be read; no fonts");
    records_.clear();
    bytes_.clear();
    return false;
  }
  return Open(std::move(*bytes), path.string());
}

bool TFontArchive::Open(std::string bytes, std::string_view name) {
  // The bytes are kept for the archive's lifetime because records are read from them later by
  // offset; records_ is cleared first so every failure below leaves no records.
  bytes_ = std::move(bytes);
  records_.clear();
  Fields f(bytes_);
  std::string_view sig;
  if (!f.Take(4, sig) || std::memcmp(sig.data(), kSignature, 4) != 0) {
    log::Warn(name, ": not a font archive (bad signature); no fonts");
    return false;
  }
  // Header: 4 signature bytes, then the record count and the table's offset.
  const int32_t count = f.I32();
  const uint32_t tableOffset = f.U32();
  // Every table entry takes at least eight bytes.
  if (!f.Ok() || count < 0 || tableOffset > bytes_.size() ||
      static_cast<uint64_t>(count) * 8 > bytes_.size() - tableOffset) {
    log::Warn(name, ": the record table is damaged; no fonts");
    return false;
  }
  // The table gets its own cursor at its offset; each entry is a 4-byte key length, the key, and a
  // 4-byte record offset.
  Fields t(bytes_, tableOffset);
  std::vector<Record> records;
  // The reserve is bounded because the check above limits count to an eighth of the bytes after
  // the table offset.
  records.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const int32_t keyLength = t.I32();
    std::string_view key;
    // A negative length is refused outright; a key running past the end makes Take fail.
    if (keyLength < 0 || !t.Take(static_cast<size_t>(keyLength), key)) {
      log::Warn(name, ": record table entry ", i, " is damaged; no fonts");
      return false;
    }
    const int32_t offset = t.I32();
    if (!t.Ok()) {
      log::Warn(name, ": the record table is cut short; no fonts");
      return false;
    }
    // Offsets are not checked here; RecordType and ReadRecord refuse negative offsets or offsets
    // whose header runs past the end.
    records.push_back(Record{std::string(key), offset});
  }
  // The table is built in a local vector and moved in only after every entry reads, so a damaged
  // entry leaves no partial list.
  records_ = std::move(records);
  return true;
}

bool TFontArchive::RecordType(int index, uint16_t& type) const {
  if (index < 0 || index >= static_cast<int>(records_.size())) return false;
  const int64_t at = records_[static_cast<size_t>(index)].offset;
  // The whole 44-byte header must fit, so the type read below cannot run short; the 64-bit sum
  // cannot wrap.
  if (at < 0 || static_cast<uint64_t>(at) + kRecordHeader > bytes_.size()) return false;
  Fields f(bytes_, static_cast<size_t>(at));
  type = f.U16();
  return f.Ok();
}

bool TFontArchive::ReadRecord(int index, std::string& data, std::string& error) const {
  data.clear();
  if (index < 0 || index >= static_cast<int>(records_.size())) {
    error = "no such record";
    return false;
  }
  const int64_t at = records_[static_cast<size_t>(index)].offset;
  if (at < 0 || static_cast<uint64_t>(at) + kRecordHeader > bytes_.size()) {
    error = "its header lies outside the file";
    return false;
  }
  // Header layout: type (2), inflated size (4), stored size (4), 24 skipped bytes, secure flag (2)
  // and 8 skipped bytes, 44 in all.
  Fields f(bytes_, static_cast<size_t>(at));
  f.U16();  // type
  const uint32_t inflated = f.U32();
  const uint32_t stored = f.U32();
  f.Skip(8 + 16);  // time stamp, metadata
  const uint16_t secure = f.U16();
  f.Skip(8);  // cipher parameters
  std::string_view body;
  // The stored body must lie entirely after the header inside the file.
  if (!f.Take(stored, body)) {
    error = "its data lies outside the file";
    return false;
  }
  if (secure != 0) {
    error = "it is enciphered and the archive has no key";
    return false;
  }
  // Checked before inflating because InflateBounded allocates the full inflated size at once.
  if (inflated > kMaxInflated) {
    error = "its inflated size is out of range";
    return false;
  }
  return InflateBounded(body, inflated, data, error);
}

bool ParseFontRecord(std::string_view data, FontRecord& out, std::string& error) {
  // The output is reset first, so a failed parse leaves an empty record.
  out = FontRecord{};
  Fields f(data);
  // Only the low byte of this 4-byte field is kept.
  out.firstChar = static_cast<uint8_t>(f.U32());
  out.spacing = f.I32();
  f.Skip(4);
  // Record layout: first character (4), spacing (4), 4 skipped bytes, glyph count (4), then eight
  // bytes per glyph.
  const uint32_t count = f.U32();
  if (!f.Ok()) {
    error = "the font record is cut short";
    return false;
  }
  // Each glyph takes eight bytes, so count must fit into what is left; the 64-bit product cannot
  // overflow.
  if (count > kMaxGlyphs || static_cast<uint64_t>(count) * 8 > f.Left()) {
    error = "its glyph count is out of range";
    return false;
  }
  out.glyphs.resize(count);
  for (FontGlyph& g : out.glyphs) {
    g.width = f.I32();
    g.height = f.I32();
  }

  // Image header: format byte, pattern size, visible size, pattern count, texture size and texture
  // count.
  const int format = f.U8();
  const int32_t pw = f.I32(), ph = f.I32();
  const int32_t vw = f.I32(), vh = f.I32();
  const int32_t patterns = f.I32();
  const int32_t tw = f.I32(), th = f.I32();
  const int32_t textures = f.I32();
  if (!f.Ok()) {
    error = "its image header is cut short";
    return false;
  }
  const int bpp = FontPixelBytes(format);
  if (bpp == 0) {
    error = "its image has an unknown pixel format " + std::to_string(format);
    return false;
  }
  // Each texture must hold at least one whole pattern in each direction, so perTexture and columns
  // below are at least 1 and never divide by zero.
  if (pw < 1 || ph < 1 || pw > kMaxPatternSide || ph > kMaxPatternSide || tw < pw || th < ph ||
      tw > kMaxTextureSide || th > kMaxTextureSide || textures < 1) {
    error = "its image sizes are out of range";
    return false;
  }
  // A 256 x 64 texture of 16 x 16 patterns holds 16 columns times 4 rows = 64 cells.
  const int64_t perTexture = static_cast<int64_t>(tw / pw) * (th / ph);
  const int64_t textureBytes = static_cast<int64_t>(tw) * th * bpp;
  // At most 2^31 textures of at most 16384 x 16384 x 4 bytes, so the unsigned product cannot
  // overflow.
  if (static_cast<uint64_t>(textures) * static_cast<uint64_t>(textureBytes) > f.Left()) {
    error = "its image data is cut short";
    return false;
  }
  // A positive pattern count caps the frames, otherwise every cell counts: two textures of 64
  // cells with 100 patterns give 100 frames, leaving the second texture's last 28 cells unread.
  int64_t frames = perTexture * textures;
  if (patterns > 0) frames = std::min<int64_t>(frames, patterns);
  if (frames * pw * ph > kMaxFramePixels) {
    error = "its image is too large";
    return false;
  }
  FontGlyphImage& img = out.image;
  img.patternWidth = pw;
  img.patternHeight = ph;
  // The visible size is clamped into the pattern size.
  img.visibleWidth = std::clamp(vw, 0, pw);
  img.visibleHeight = std::clamp(vh, 0, ph);
  img.frames = static_cast<int>(frames);
  img.pixels.assign(static_cast<size_t>(frames * pw * ph), 0);
  // Pixel data starts right after the image header, and texture t starts t x textureBytes further
  // on.
  const auto* base = reinterpret_cast<const uint8_t*>(data.data() + f.Pos());
  const int columns = tw / pw;
  for (int64_t i = 0; i < frames; ++i) {
    // With 64 cells and 16 columns per texture, frame 20 is in texture 0 at left 64 and top 16.
    const int64_t t = i / perTexture, inTexture = i % perTexture;
    const int64_t left = (inTexture % columns) * pw, top = (inTexture / columns) * ph;
    for (int y = 0; y < ph; ++y) {
      const uint8_t* row = base + t * textureBytes + ((top + y) * tw + left) * bpp;
      // Frames are stacked in one column, so frame i's row y is destination row i x ph + y.
      uint32_t* to = img.pixels.data() + (i * ph + y) * pw;
      for (int x = 0; x < pw; ++x) to[x] = ConvertPixel(format, row + static_cast<ptrdiff_t>(x) * bpp);
    }
  }
  // Glyphs past the last frame keep their metrics; TextOut advances over them without drawing.
  if (static_cast<int64_t>(count) > frames)
    log::Warn("font record: ", count - frames, " glyphs have no image and draw nothing");
  return true;
}

}  // namespace qs
