// Our own reader of the TGA variants games ship: true colour, raw or
// run-length, 24 or 32 bits.
#include <algorithm>

#include "media/decoders.h"
#include "platform/log.h"

namespace qs {
namespace {

// Size of the fixed TGA header; an image ID of idLength bytes follows it.
constexpr size_t kHeader = 18;

// TGA stores blue, green, red, then alpha, so bytes 10 20 30 give red 0x30. A 24-bit pixel is
// opaque.
uint32_t PixelAt(const uint8_t* p, int bytesPerPixel) {
  return PackRgba(p[2], p[1], p[0], bytesPerPixel == 4 ? p[3] : 0xFF);
}

}  // namespace

TBitmap DecodeTga(std::string_view bytes, std::string_view name) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t size = bytes.size();
  auto refuse = [&](const char* why) {
    log::Warn("Image \"", name, "\": ", why);
    return TBitmap{};
  };
  if (size < kHeader) return refuse("TGA header is cut short");
  const int idLength = data[0];
  const int mapType = data[1];
  const int type = data[2];
  // Sides are 16-bit little-endian, so neither can exceed 65535.
  const int width = data[12] | data[13] << 8;
  const int height = data[14] | data[15] << 8;
  const int depth = data[16];
  const int descriptor = data[17];
  if ((type != 2 && type != 10) || mapType != 0 || (depth != 24 && depth != 32))
    return refuse("only true-colour TGA of 24 or 32 bits without colour map is supported");
  if (width == 0 || height == 0) return refuse("TGA has no pixels");
  const int bpp = depth / 8;
  const size_t count = static_cast<size_t>(width) * height;
  size_t pos = kHeader + idLength;
  if (pos > size) return refuse("TGA data is cut short");
  // Run-length data holds at most 128 pixels per packet of 1 + bpp bytes.
  if (type == 2 ? (size - pos) / bpp < count : (size - pos) * 128 < count)
    return refuse("TGA data is cut short");

  std::vector<uint32_t> stored(count);
  if (type == 2) {
    for (size_t i = 0; i < count; ++i, pos += bpp) stored[i] = PixelAt(data + pos, bpp);
  } else {
    size_t i = 0;
    while (i < count) {
      if (pos >= size) return refuse("TGA run-length data is cut short");
      // The top bit marks a run of one repeated pixel, and the low 7 bits hold the count minus
      // one, so 0x83 means 4 copies.
      const uint8_t packet = data[pos++];
      // A packet that reaches past the last pixel is cut to what remains.
      const size_t n = std::min<size_t>((packet & 0x7F) + 1, count - i);
      if (packet & 0x80) {
        if (size - pos < static_cast<size_t>(bpp)) return refuse("TGA run-length data is cut short");
        const uint32_t c = PixelAt(data + pos, bpp);
        pos += bpp;
        for (size_t k = 0; k < n; ++k) stored[i++] = c;
      } else {
        const size_t raw = (packet & 0x7F) + 1;
        if ((size - pos) / bpp < raw) return refuse("TGA run-length data is cut short");
        for (size_t k = 0; k < n; ++k) stored[i++] = PixelAt(data + pos + k * bpp, bpp);
        // pos skips the whole raw packet even when n was cut short.
        pos += raw * bpp;
      }
    }
  }

  TBitmap b;
  b.width = width;
  b.height = height;
  b.bits = depth;
  b.pixels.resize(count);
  const bool mirrored = descriptor & 0x10;
  const bool topDown = descriptor & 0x20;
  for (int y = 0; y < height; ++y) {
    // TGA rows are bottom-up unless descriptor bit 0x20 is set, so output row y reads stored row
    // height - 1 - y.
    const uint32_t* src = stored.data() + static_cast<size_t>(topDown ? y : height - 1 - y) * width;
    uint32_t* dst = b.pixels.data() + static_cast<size_t>(y) * width;
    // Bit 0x10 marks right-to-left columns, which are reversed here.
    for (int x = 0; x < width; ++x) dst[x] = src[mirrored ? width - 1 - x : x];
  }
  return b;
}

}  // namespace qs
