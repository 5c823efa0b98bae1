/*
 * Turns decoded bytes into the bitmap and opaque box that the cache uploads, and reads the frame
 * grid. LoadSourceImage decodes first. A BMP source is merged as the mask of its colour JPEG
 * companions, with the silhouette and grey markers applied between the two merges. A JPEG source
 * named with "_" takes its BMP mask companion. Passes that write alpha row by row collect the
 * opaque box through AddRow, so ComputeOpaqueBox scans only when no pass did. IsPlainJpeg uses the
 * same companion-name rule to tell which JPEGs can skip this path.
 */
#include "media/image_source.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "media/decoders.h"
#include "media/resource_names.h"
#include "platform/log.h"
#include "platform/text.h"

namespace qs {
namespace {

TOpaqueBox Whole(const TBitmap& b) { return {0, 0, b.width - 1, b.height - 1}; }
// The start of a row-by-row collection: no opaque pixel yet.
TOpaqueBox NoneYet(const TBitmap& b) { return {b.width, b.height, -1, -1}; }
// A right edge still below 0 means no row had an opaque pixel, which falls back to the whole
// bitmap.
TOpaqueBox Finish(const TOpaqueBox& box, const TBitmap& b) { return box.right < 0 ? Whole(b) : box; }

// Widens the box by the opaque pixels of row y, searched from both ends.
void AddRow(TOpaqueBox& box, int y, const uint32_t* row, int width) {
  // Only alpha counts: any nonzero top byte is opaque, whatever the colour.
  auto opaque = [](uint32_t c) { return (c & 0xFF000000u) != 0; };
  int first = 0;
  while (first < width && !opaque(row[first])) ++first;
  if (first == width) return;
  // Needs no bound check: the scan from the left found an opaque pixel, so this scan stops at or
  // after it.
  int last = width - 1;
  while (!opaque(row[last])) --last;
  box.left = std::min(box.left, first);
  box.right = std::max(box.right, last);
  // Only the first row with an opaque pixel sets the top; later rows move only the bottom. For
  // example, opaque pixels at x 3..7 in row 5 and at x 1..4 in row 9 give left 1, top 5, right 7,
  // bottom 9.
  if (box.bottom < 0) box.top = y;
  box.bottom = y;
}

uint32_t* Row(TBitmap& b, int y) { return b.pixels.data() + static_cast<size_t>(y) * b.width; }

// The mask values of row y: the palette indices of an 8-bit mask as they
// are, the others through scratch.
const uint8_t* MaskRow(const TBitmap& mask, int y, std::vector<uint8_t>& scratch) {
  const size_t at = static_cast<size_t>(y) * mask.width;
  // Only an 8-bit mask whose index array covers every pixel is read in place; any other mask goes
  // through MaskValue into scratch.
  if (mask.bits == 8 && mask.indices.size() == mask.Count()) return mask.indices.data() + at;
  scratch.resize(static_cast<size_t>(mask.width));
  for (int x = 0; x < mask.width; ++x) scratch[x] = mask.MaskValue(at + x);
  return scratch.data();
}

// The companion decoded, or an empty bitmap when there is none.
TBitmap ReadCompanion(const TResources& res, const std::string& name, TResourcePlace place) {
  std::string bytes;
  if (res.Fetch(name, place, bytes) != TReadResult::Read) return TBitmap{};
  return DecodeImage(bytes, name);
}

void MergeFromColourCompanion(TBitmap& mask, std::optional<TOpaqueBox>& box, const TResources& res,
                              const std::string& name, TResourcePlace place) {
  TBitmap colour = ReadCompanion(res, name, place);
  if (colour.Empty()) return;
  TOpaqueBox merged;
  // The companion is the colour and the current bitmap is the mask; on success the colour, now
  // carrying the mask as alpha, replaces it.
  if (!MergeMask(colour, mask, merged)) {
    log::Warn("Image \"", name, "\": ", colour.width, " x ", colour.height,
              " differs from its mask's size; the mask is ignored");
    return;
  }
  mask = std::move(colour);
  box = merged;
}

// White where opaque, black and transparent where not; an 8-bit mask's
// alpha is its palette index.
TOpaqueBox Silhouette(TBitmap& b) {
  TOpaqueBox box = NoneYet(b);
  std::vector<uint8_t> scratch;
  for (int y = 0; y < b.height; ++y) {
    uint32_t* row = Row(b, y);
    if (b.bits == 8) {
      const uint8_t* values = MaskRow(b, y, scratch);
      // Multiplying by 0x01010101 copies the value into all four bytes, so 255 gives opaque white
      // and 0 gives transparent black.
      for (int x = 0; x < b.width; ++x) row[x] = 0x01010101u * values[x];
    } else {
      for (int x = 0; x < b.width; ++x) row[x] = 0x01010101u * Alpha(row[x]);
    }
    AddRow(box, y, row, b.width);
  }
  // The result is 32-bit with no palette, even when it came from an 8-bit mask.
  b.bits = 32;
  b.indices.clear();
  return Finish(box, b);
}

void Grey(TBitmap& b) {
  for (uint32_t& p : b.pixels) {
    // A plain average rounded to nearest: 10, 20 and 31 give (61 + 1) / 3 = 20.
    const uint32_t g = (Red(p) + Green(p) + Blue(p) + 1) / 3;
    p = PackRgba(g, g, g, Alpha(p));
  }
}

int ParseLine(std::string_view& text) {
  const size_t end = text.find('\n');
  const std::string_view line = Trim(text.substr(0, end), " \t\r");
  text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  int v = 0;
  const auto [ptr, ec] = std::from_chars(line.data(), line.data() + line.size(), v);
  // Anything other than a whole positive integer on the trimmed line, including trailing text,
  // gives 1.
  if (ec != std::errc() || ptr != line.data() + line.size() || v <= 0) return 1;
  return v;
}

// The mask companion of a ".JPG" source named with "_".
std::string JpegMaskName(std::string_view source, size_t underscore) {
  // For example, "bg\ROOM_1.JPG" with the underscore at 4 gives "bg\ROOM.bmp".
  return std::string(media::FolderOf(source)) + std::string(media::FileNameOf(source).substr(0, underscore)) +
         ".bmp";
}

}  // namespace

TOpaqueBox ComputeOpaqueBox(const TBitmap& b) {
  if (b.bits != 32) return Whole(b);
  TOpaqueBox box = NoneYet(b);
  for (int y = 0; y < b.height; ++y)
    AddRow(box, y, b.pixels.data() + static_cast<size_t>(y) * b.width, b.width);
  return Finish(box, b);
}

bool MergeMask(TBitmap& colour, const TBitmap& mask, TOpaqueBox& box) {
  // Also refuses an empty colour and a mask whose pixel array does not match its size, leaving
  // colour untouched.
  if (colour.width != mask.width || colour.height != mask.height || colour.Empty() ||
      mask.pixels.size() != mask.Count())
    return false;
  TOpaqueBox rows = NoneYet(colour);
  std::vector<uint8_t> scratch;
  for (int y = 0; y < colour.height; ++y) {
    const uint8_t* values = MaskRow(mask, y, scratch);
    uint32_t* row = Row(colour, y);
    for (int x = 0; x < colour.width; ++x)
      row[x] = (row[x] & 0x00FFFFFFu) | static_cast<uint32_t>(values[x]) << 24;
    AddRow(rows, y, row, colour.width);
  }
  colour.bits = 32;
  colour.indices.clear();
  box = Finish(rows, colour);
  return true;
}

bool IsPlainJpeg(const TResources& res, std::string_view source, TResourcePlace place) {
  const std::string ext = media::UpperExtension(source);
  if (ext == ".JPEG") return true;
  if (ext != ".JPG") return false;
  const size_t underscore = media::FileNameOf(source).find('_');
  // A JPEG with no "_" in its file name, or whose mask companion is absent in that place, counts
  // as plain.
  return underscore == std::string_view::npos || !res.Exists(JpegMaskName(source, underscore), place);
}

TSourceImage LoadSourceImage(const TResources& res, std::string_view source, TResourcePlace place,
                             std::string_view bytes, TImageMarkers markers) {
  TSourceImage out;
  TBitmap& b = out.bitmap;
  b = DecodeImage(bytes, source);
  if (b.Empty()) return out;
  // Known once a pass has set the alpha from mask values.
  std::optional<TOpaqueBox> box;
  const std::string ext = media::UpperExtension(source);
  const std::string folder(media::FolderOf(source));
  const std::string_view file = media::FileNameOf(source);
  const size_t underscore = file.find('_');
  if (ext == ".BMP") {
    // For "ROOM_A.BMP" the colour companion is "ROOM.jpg", and this BMP serves as its mask.
    if (underscore != std::string_view::npos)
      MergeFromColourCompanion(b, box, res, folder + std::string(file.substr(0, underscore)) + ".jpg", place);
    if (markers.silhouette) box = Silhouette(b);
    if (markers.grey) Grey(b);  // alpha stays
    // The second companion is the file name minus its last four characters plus "_.jpg", such as
    // "ROOM_A_.jpg"; a later merge replaces both the bitmap and the box.
    if (file.size() >= 4)
      MergeFromColourCompanion(b, box, res, folder + std::string(file.substr(0, file.size() - 4)) + "_.jpg",
                               place);
  } else if (ext == ".JPG" && underscore != std::string_view::npos) {
    const TBitmap mask = ReadCompanion(res, JpegMaskName(source, underscore), place);
    TOpaqueBox merged;
    if (!mask.Empty()) {
      if (MergeMask(b, mask, merged))
        box = merged;
      else
        log::Warn("Image \"", source, "\": its mask's size differs; the mask is ignored");
    }
  }
  // A bitmap that is not 32-bit has no alpha, so its box is the whole image; otherwise a box from
  // a merge or silhouette is used, and only without one is the bitmap scanned.
  out.opaqueBox = b.bits != 32 ? Whole(b) : box ? *box : ComputeOpaqueBox(b);
  return out;
}

TFrameGrid ParseFrameGrid(std::string_view text) {
  TFrameGrid g;
  // For example, "4\n2" gives 4 columns and 2 rows; a text of one line leaves rows at 1.
  g.columns = ParseLine(text);
  g.rows = ParseLine(text);
  return g;
}

TFrameGrid ReadFrameGrid(const TResources& res, std::string_view source, TResourcePlace place) {
  if (source.size() < 4) return TFrameGrid{};
  // The last four characters are dropped whatever they are: "ANIM.BMP" gives "ANIM.an".
  const std::string name = std::string(source.substr(0, source.size() - 4)) + ".an";
  std::string text;
  if (res.Fetch(name, place, text) != TReadResult::Read) return TFrameGrid{};
  return ParseFrameGrid(text);
}

}  // namespace qs
