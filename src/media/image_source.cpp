#include "media/image_source.h"

#include <charconv>
#include <string>

#include "media/decoders.h"
#include "media/names.h"
#include "platform/log.h"

namespace qs {
namespace {

// The companion decoded, or an empty bitmap when there is none.
TBitmap ReadCompanion(const TResources& res, const std::string& name, TResourcePlace place) {
  std::string bytes;
  if (!res.Exists(name, place) || !res.Read(name, place, bytes)) return TBitmap{};
  return DecodeImage(bytes, name);
}

void MergeFromColourCompanion(TBitmap& mask, const TResources& res, const std::string& name,
                              TResourcePlace place) {
  TBitmap colour = ReadCompanion(res, name, place);
  if (colour.Empty()) return;
  if (!MergeMask(colour, mask)) {
    log::Warn("Image \"", name, "\": ", colour.width, " x ", colour.height,
              " differs from its mask's size; the mask is ignored");
    return;
  }
  mask = std::move(colour);
}

// White where opaque, black and transparent where not; an 8-bit mask's
// alpha is its palette index.
void Silhouette(TBitmap& b) {
  for (size_t i = 0; i < b.Count(); ++i) {
    const uint32_t a = b.bits == 8 ? b.MaskValue(i) : Alpha(b.pixels[i]);
    b.pixels[i] = 0x01010101u * a;
  }
  b.bits = 32;
  b.indices.clear();
}

void Grey(TBitmap& b) {
  for (uint32_t& p : b.pixels) {
    const uint32_t g = (Red(p) + Green(p) + Blue(p) + 1) / 3;
    p = PackRgba(g, g, g, Alpha(p));
  }
}

int ParseLine(std::string_view& text) {
  const size_t end = text.find('\n');
  std::string_view line = text.substr(0, end);
  text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
    line.remove_suffix(1);
  int v = 0;
  const auto [ptr, ec] = std::from_chars(line.data(), line.data() + line.size(), v);
  if (ec != std::errc() || ptr != line.data() + line.size() || v <= 0) return 1;
  return v;
}

}  // namespace

bool MergeMask(TBitmap& colour, const TBitmap& mask) {
  if (colour.width != mask.width || colour.height != mask.height || colour.Empty()) return false;
  for (size_t i = 0; i < colour.Count(); ++i)
    colour.pixels[i] = (colour.pixels[i] & 0x00FFFFFFu) | static_cast<uint32_t>(mask.MaskValue(i)) << 24;
  colour.bits = 32;
  colour.indices.clear();
  return true;
}

TBitmap LoadSourceBitmap(const TResources& res, std::string_view source, TResourcePlace place,
                         TImageMarkers markers) {
  std::string bytes;
  if (!res.Read(source, place, bytes)) return TBitmap{};
  TBitmap b = DecodeImage(bytes, source);
  if (b.Empty()) return b;
  const std::string ext = media::UpperExtension(source);
  const std::string folder(media::FolderOf(source));
  const std::string_view file = media::FileNameOf(source);
  const size_t underscore = file.find('_');
  if (ext == ".BMP") {
    if (underscore != std::string_view::npos)
      MergeFromColourCompanion(b, res, folder + std::string(file.substr(0, underscore)) + ".jpg", place);
    if (markers.silhouette) Silhouette(b);
    if (markers.grey) Grey(b);
    if (file.size() >= 4)
      MergeFromColourCompanion(b, res, folder + std::string(file.substr(0, file.size() - 4)) + "_.jpg",
                               place);
  } else if (ext == ".JPG" && underscore != std::string_view::npos) {
    const TBitmap mask =
        ReadCompanion(res, folder + std::string(file.substr(0, underscore)) + ".bmp", place);
    if (!mask.Empty() && !MergeMask(b, mask))
      log::Warn("Image \"", source, "\": its mask's size differs; the mask is ignored");
  }
  return b;
}

TFrameGrid ParseFrameGrid(std::string_view text) {
  TFrameGrid g;
  g.columns = ParseLine(text);
  g.rows = ParseLine(text);
  return g;
}

TFrameGrid ReadFrameGrid(const TResources& res, std::string_view source, TResourcePlace place) {
  if (source.size() < 4) return TFrameGrid{};
  const std::string name = std::string(source.substr(0, source.size() - 4)) + ".an";
  std::string text;
  if (!res.Exists(name, place) || !res.Read(name, place, text)) return TFrameGrid{};
  return ParseFrameGrid(text);
}

}  // namespace qs
