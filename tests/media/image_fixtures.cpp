/*
 * Builds small image files in memory for decoder tests, from row-major packed 32-bit pixels that
 * Red, Green, Blue and Alpha split into channels. PNG goes through libpng with a write callback
 * that appends to a string. BMP goes through an SDL surface saved into a memory buffer. TGA is
 * assembled byte by byte. Solid and GreyPalette supply ready-made inputs for these encoders.
 */
#include "image_fixtures.h"

#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace qs::test {

std::vector<uint32_t> Solid(int w, int h, uint32_t colour) {
  // The width is widened to size_t before the multiply, so w * h is computed in size_t and not in
  // int.
  return std::vector<uint32_t>(static_cast<size_t>(w) * h, colour);
}

std::vector<uint32_t> GreyPalette() {
  std::vector<uint32_t> p(256);
  // Entry i is opaque grey with level i, so an 8-bit BMP that uses this palette shows each index
  // as its own grey level.
  for (uint32_t i = 0; i < 256; ++i) p[i] = PackRgba(i, i, i, 255);
  return p;
}

std::string EncodePng(const std::vector<uint32_t>& pixels, int w, int h, int colourType, bool withTrns) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::string out;
  // libpng hands each encoded chunk to this callback, which appends it to out through the io
  // pointer. No flush function is given.
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), n);
      },
      nullptr);
  png_set_IHDR(png, info, w, h, 8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // tRNS is written only for RGB. Its key colour is the first pixel, so every pixel of that colour
  // is marked transparent in the file.
  if (withTrns && colourType == PNG_COLOR_TYPE_RGB) {
    png_color_16 t{};
    t.red = Red(pixels[0]);
    t.green = Green(pixels[0]);
    t.blue = Blue(pixels[0]);
    png_set_tRNS(png, info, nullptr, 0, &t);
  }
  png_write_info(png, info);
  std::vector<uint8_t> row;
  for (int y = 0; y < h; ++y) {
    row.clear();
    for (int x = 0; x < w; ++x) {
      const uint32_t c = pixels[static_cast<size_t>(y) * w + x];
      switch (colourType) {
        case PNG_COLOR_TYPE_RGB_ALPHA: row.insert(row.end(), {Red(c), Green(c), Blue(c), Alpha(c)}); break;
        case PNG_COLOR_TYPE_RGB: row.insert(row.end(), {Red(c), Green(c), Blue(c)}); break;
        // Grey types write the red channel as the grey level, so callers pass pixels with r = g =
        // b.
        case PNG_COLOR_TYPE_GRAY_ALPHA: row.insert(row.end(), {Red(c), Alpha(c)}); break;
        case PNG_COLOR_TYPE_GRAY: row.push_back(Red(c)); break;
        default: throw std::logic_error("colour type not written by the fixture");
      }
    }
    // row is rebuilt for each line, with w times the channel count bytes at 8 bits per channel.
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

namespace {

std::string SaveSurface(SDL_Surface* s) {
  // The BMP is written into a fixed 4 MiB buffer, and SDL_RWtell after saving gives the number of
  // bytes used. The function also frees the surface, so callers must not touch it afterwards.
  std::vector<char> mem(1 << 22);
  SDL_RWops* rw = SDL_RWFromMem(mem.data(), static_cast<int>(mem.size()));
  // freedst is 0, so rw stays open for the SDL_RWtell that follows.
  if (SDL_SaveBMP_RW(s, rw, 0) != 0) throw std::runtime_error(SDL_GetError());
  const auto size = SDL_RWtell(rw);
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  return std::string(mem.data(), static_cast<size_t>(size));
}

}  // namespace

// A bits value of 32 selects ARGB8888. Any other value selects BGR24.
std::string EncodeBmp(const std::vector<uint32_t>& pixels, int w, int h, int bits) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(
      0, w, h, bits, bits == 32 ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_BGR24);
  for (int y = 0; y < h; ++y) {
    // Rows are addressed by pitch, because SDL may pad each row beyond w times the bytes per
    // pixel.
    auto* row = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
    for (int x = 0; x < w; ++x) {
      const uint32_t c = pixels[static_cast<size_t>(y) * w + x];
      if (bits == 32) {
        // The packed ARGB value is copied in host byte order, which is how SDL stores an ARGB8888
        // pixel.
        const uint32_t argb = static_cast<uint32_t>(Alpha(c)) << 24 | Red(c) << 16 | Green(c) << 8 | Blue(c);
        std::memcpy(row + x * 4, &argb, 4);
      } else {
        // In memory, BGR24 keeps the bytes in blue, green, red order.
        row[x * 3] = Blue(c);
        row[x * 3 + 1] = Green(c);
        row[x * 3 + 2] = Red(c);
      }
    }
  }
  return SaveSurface(s);
}

std::string EncodeBmp8(const std::vector<uint8_t>& indices, int w, int h,
                       const std::vector<uint32_t>& palette) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8);
  std::vector<SDL_Color> colours;
  for (uint32_t c : palette) colours.push_back({Red(c), Green(c), Blue(c), 255});
  SDL_SetPaletteColors(s->format->palette, colours.data(), 0, static_cast<int>(colours.size()));
  // indices are row-major with no padding. Only the first w bytes of each surface row are filled.
  for (int y = 0; y < h; ++y)
    std::memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                indices.data() + static_cast<size_t>(y) * w, static_cast<size_t>(w));
  return SaveSurface(s);
}

}  // namespace qs::test

namespace qs::test {
namespace {
// Writes the 18-byte TGA header. Byte 2 holds the image type, and bytes 12 to 15 hold width and
// height little-endian (w = 300 gives 0x2C, 0x01). Byte 16 sets 32 bits per pixel, and descriptor
// bit 0x20 sets a top-down origin.
std::string TgaHeader(int type, int w, int h) {
  std::string s(18, '\0');
  s[2] = static_cast<char>(type);
  s[12] = static_cast<char>(w & 0xFF);
  s[13] = static_cast<char>(w >> 8);
  s[14] = static_cast<char>(h & 0xFF);
  s[15] = static_cast<char>(h >> 8);
  s[16] = 32;
  s[17] = 0x20;
  return s;
}
// TGA stores each pixel as B, G, R, A.
void PutBgra(std::string& s, uint32_t c) {
  s += {static_cast<char>(Blue(c)), static_cast<char>(Green(c)), static_cast<char>(Red(c)),
        static_cast<char>(Alpha(c))};
}
}  // namespace

std::string EncodeTga(const std::vector<uint32_t>& pixels, int w, int h) {
  std::string s = TgaHeader(2, w, h);
  for (uint32_t c : pixels) PutBgra(s, c);
  return s;
}

std::string EncodeSolidTga(int w, int h, uint32_t colour) {
  std::string s = TgaHeader(10, w, h);
  // Each run packet is a header with the high bit set and count minus 1 in the low 7 bits,
  // followed by one pixel, so a packet covers at most 128 pixels. For 300 pixels the packets are
  // 128, 128 and 44, with headers 0xFF, 0xFF and 0xAB. Zero pixels produce the header alone.
  for (size_t left = static_cast<size_t>(w) * h; left > 0;) {
    const size_t n = std::min<size_t>(left, 128);
    s.push_back(static_cast<char>(0x80 | (n - 1)));
    PutBgra(s, colour);
    left -= n;
  }
  return s;
}
}  // namespace qs::test
