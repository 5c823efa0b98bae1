/*
 * Decodes PNG bytes with libpng's simplified API into RGBA pixels. The sides are checked after the
 * header is read but before the pixel buffer is sized. The depth comes from the IHDR colour type
 * in the raw bytes: only colour types with an alpha channel count as 32-bit, and any other image
 * is made fully opaque.
 */
#include <png.h>

#include <cstring>

#include "media/decoders.h"
#include "platform/log.h"

namespace qs {
namespace {

// The colour type of the IHDR chunk, which the signature must precede.
int ColourType(std::string_view bytes) {
  // The offsets are the 8-byte signature, the chunk length and type, the width and height, and the
  // bit depth, so the colour type is at byte 25.
  constexpr size_t kAt = 8 + 4 + 4 + 4 + 4 + 1;
  return bytes.size() > kAt ? static_cast<uint8_t>(bytes[kAt]) : -1;
}

}  // namespace

TBitmap DecodePng(std::string_view bytes, std::string_view name) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  // The simplified API requires a zeroed struct with its version set.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    log::Warn("Image \"", name, "\": PNG cannot be decoded: ", image.message);
    return TBitmap{};
  }
  if (image.width == 0 || image.height == 0 || image.width > kMaxImageSide ||
      image.height > kMaxImageSide) {
    png_image_free(&image);
    log::Warn("Image \"", name, "\": PNG of ", image.width, " x ", image.height, " is refused");
    return TBitmap{};
  }
  // R, G, B, A byte order matches the engine's layout, red in the low byte.
  image.format = PNG_FORMAT_RGBA;
  TBitmap b;
  b.width = static_cast<int>(image.width);
  b.height = static_cast<int>(image.height);
  b.pixels.resize(b.Count());
  // A row stride of 0 lets libpng use the packed width.
  if (!png_image_finish_read(&image, nullptr, b.pixels.data(), 0, nullptr)) {
    log::Warn("Image \"", name, "\": PNG cannot be decoded: ", image.message);
    png_image_free(&image);
    return TBitmap{};
  }
  const int type = ColourType(bytes);
  // Colour type 6 or 4 gives 32. A palette image counts as 24 even when libpng gave it alpha, and
  // the loop below makes it opaque.
  b.bits = (type == PNG_COLOR_TYPE_RGB_ALPHA || type == PNG_COLOR_TYPE_GRAY_ALPHA) ? 32 : 24;
  if (b.bits == 24)
    for (uint32_t& p : b.pixels) p |= 0xFF000000u;
  return b;
}

}  // namespace qs
