/*
 * Decodes BMP bytes through SDL into a TBitmap. The declared sides are checked in the raw header
 * before SDL allocates anything, and the decoded surface is checked again. An 8-bit palette image
 * keeps its index bytes. Every image is converted to ABGR8888 and copied row by row, and any depth
 * other than 32 gets opaque alpha.
 */
#include <SDL.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "media/decoders.h"
#include "platform/log.h"

namespace qs {
namespace {

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Little-endian read of 4 bytes at at; the caller must ensure at + 4 <= b.size().
int32_t Le32(std::string_view b, size_t at) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
                              static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
                              static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
                              static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24);
}

int Le16(std::string_view b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8;
}

// The declared size, checked before the loader reserves memory for it.
bool DeclaredSizeAcceptable(std::string_view b) {
  // The header-size field is at offset 14, right after the 14-byte file header.
  if (b.size() < 18) return true;  // the loader refuses it itself
  const int32_t header = Le32(b, 14);
  // A 12-byte header is the old core header, whose sides are 16-bit.
  if (header == 12) {
    // The old core header: unsigned 16-bit sides, up to 65535 x 65535.
    if (b.size() < 22) return true;
    const int w = Le16(b, 18), h = Le16(b, 20);
    return w > 0 && w <= kMaxImageSide && h > 0 && h <= kMaxImageSide;
  }
  if (b.size() < 26) return true;
  const int64_t w = Le32(b, 18), h = Le32(b, 22);
  // Width must be positive. Height may be negative, which means top-down rows, so its magnitude is
  // checked, and INT32_MIN is refused outright.
  return w > 0 && w <= kMaxImageSide && h != INT32_MIN && std::abs(h) <= kMaxImageSide;
}

}  // namespace

TBitmap DecodeBmp(std::string_view bytes, std::string_view name) {
  if (!DeclaredSizeAcceptable(bytes)) {
    log::Warn("Image \"", name, "\": BMP declares a size that is refused");
    return TBitmap{};
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 1 makes SDL close rw, even when loading fails.
  Surface src(rw ? SDL_LoadBMP_RW(rw, 1) : nullptr);
  if (!src) {
    log::Warn("Image \"", name, "\": BMP cannot be decoded: ", SDL_GetError());
    return TBitmap{};
  }
  // This repeats the side check on what SDL actually produced, whatever the header declared.
  if (src->w <= 0 || src->h <= 0 || src->w > kMaxImageSide || src->h > kMaxImageSide) {
    log::Warn("Image \"", name, "\": BMP of ", src->w, " x ", src->h, " is refused");
    return TBitmap{};
  }
  TBitmap b;
  b.width = src->w;
  b.height = src->h;
  b.bits = src->format->BitsPerPixel;
  // The surface pitch may exceed the width, so the indices are copied one row at a time.
  if (b.bits == 8 && src->format->palette) {
    b.indices.resize(b.Count());
    const auto* base = static_cast<const uint8_t*>(src->pixels);
    for (int y = 0; y < b.height; ++y)
      std::memcpy(b.indices.data() + static_cast<size_t>(y) * b.width, base + static_cast<size_t>(y) * src->pitch,
                  static_cast<size_t>(b.width));
  }
  // ABGR8888 is the engine's layout: red in the low byte, alpha on top.
  Surface converted(SDL_ConvertSurfaceFormat(src.get(), SDL_PIXELFORMAT_ABGR8888, 0));
  // On failure the bitmap is discarded, index bytes included.
  if (!converted) {
    log::Warn("Image \"", name, "\": BMP cannot be converted: ", SDL_GetError());
    return TBitmap{};
  }
  b.pixels.resize(b.Count());
  const auto* base = static_cast<const uint8_t*>(converted->pixels);
  for (int y = 0; y < b.height; ++y)
    std::memcpy(b.pixels.data() + static_cast<size_t>(y) * b.width, base + static_cast<size_t>(y) * converted->pitch,
                static_cast<size_t>(b.width) * 4);
  // Only a 32-bit source keeps its decoded alpha.
  if (b.bits != 32)
    for (uint32_t& p : b.pixels) p |= 0xFF000000u;
  return b;
}

}  // namespace qs
