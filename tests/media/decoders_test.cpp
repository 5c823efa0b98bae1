/*
 * Tests the decoders that turn file bytes into a TBitmap of packed pixels with a bit depth. PNG
 * keeps alpha only for colour types with an alpha channel. JPEG gives opaque 24-bit colours close
 * to the source. BMP keeps its file depth and palette indices. TGA honours row order, mirroring
 * and run-length packets. Every decoder answers garbage, cut or refused input with an empty
 * bitmap. DecodeImage picks the decoder by file extension.
 */
#include "media/decoders.h"

#include <gtest/gtest.h>
#include <png.h>

#include "image_fixtures.h"

namespace qs {
namespace {

using test::Solid;

// 3 x 2 pixels, every one different, with varied alpha.
const std::vector<uint32_t> kSix = {0x10203040, 0xFF0000FF, 0x80FF8000,
                                    0x00123456, 0xFFFFFFFF, 0x7F000000};

TEST(PngDecoder, AlphaOnlyForColourTypesWithAlphaChannel) {
  // trns adds a transparent colour to the PNG; bits is the depth the decoder must report.
  struct Case { const char* what; int type; bool trns; int bits; };
  const Case cases[] = {
      {"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, false, 32},
      {"grey with alpha", PNG_COLOR_TYPE_GRAY_ALPHA, false, 32},
      {"RGB", PNG_COLOR_TYPE_RGB, false, 24},
      {"RGB with a transparent colour", PNG_COLOR_TYPE_RGB, true, 24},
      {"grey", PNG_COLOR_TYPE_GRAY, false, 24},
  };
  for (const Case& c : cases) {
    const TBitmap b = DecodePng(test::EncodePng(kSix, 3, 2, c.type, c.trns), "x.png");
    ASSERT_EQ(b.width, 3) << c.what;
    ASSERT_EQ(b.height, 2) << c.what;
    EXPECT_EQ(b.bits, c.bits) << c.what;
    // Grey types keep only one level, so the expected pixel repeats the source's red channel in
    // all three colours.
    const bool grey = c.type == PNG_COLOR_TYPE_GRAY || c.type == PNG_COLOR_TYPE_GRAY_ALPHA;
    for (size_t i = 0; i < kSix.size(); ++i) {
      const uint32_t src = kSix[i];
      const uint32_t rgb = grey ? PackRgba(Red(src), Red(src), Red(src), 0) : (src & 0xFFFFFF);
      // 24-bit results are fully opaque, even the RGB file with a transparent colour: it adds no
      // alpha.
      const uint32_t alpha = c.bits == 32 ? Alpha(src) : 0xFF;
      EXPECT_EQ(b.pixels[i], rgb | alpha << 24) << c.what << " pixel " << i;
    }
  }
}

TEST(JpegDecoder, ColoursWithinCompressionError) {
  const uint32_t colours[] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF808080};
  for (uint32_t colour : colours) {
    // A solid 16 x 8 image; each channel may drift by 3 through the lossy compression.
    const TBitmap b = DecodeJpeg(test::EncodeJpeg(Solid(16, 8, colour), 16, 8), "x.jpg");
    ASSERT_EQ(b.width, 16);
    ASSERT_EQ(b.height, 8);
    EXPECT_EQ(b.bits, 24);
    for (uint32_t p : b.pixels) {
      ASSERT_EQ(Alpha(p), 0xFF);
      ASSERT_NEAR(Red(p), Red(colour), 3);
      ASSERT_NEAR(Green(p), Green(colour), 3);
      ASSERT_NEAR(Blue(p), Blue(colour), 3);
    }
  }
}

TEST(BmpDecoder, KeepsTheFileDepth) {
  const TBitmap b24 = DecodeBmp(test::EncodeBmp(kSix, 3, 2, 24), "x.bmp");
  EXPECT_EQ(b24.bits, 24);
  // 24-bit pixels come back with alpha forced to 0xFF; 32-bit pixels keep the source alpha
  // unchanged.
  for (size_t i = 0; i < kSix.size(); ++i) EXPECT_EQ(b24.pixels[i], kSix[i] | 0xFF000000u) << i;

  const TBitmap b32 = DecodeBmp(test::EncodeBmp(kSix, 3, 2, 32), "x.bmp");
  EXPECT_EQ(b32.bits, 32);
  for (size_t i = 0; i < kSix.size(); ++i) EXPECT_EQ(b32.pixels[i], kSix[i]) << i;

  // A palette whose colours are not its indices: the indices stay as they are.
  std::vector<uint32_t> palette(256);
  // Entry i is (255-i, i/2, 7), never equal to i, so a pixel that took the raw index instead of
  // the palette colour would fail.
  for (uint32_t i = 0; i < 256; ++i) palette[i] = PackRgba(255 - i, i / 2, 7, 255);
  const std::vector<uint8_t> indices = {0, 1, 127, 128, 254, 255};
  const TBitmap b8 = DecodeBmp(test::EncodeBmp8(indices, 3, 2, palette), "x.bmp");
  ASSERT_EQ(b8.bits, 8);
  ASSERT_EQ(b8.indices, indices);
  for (size_t i = 0; i < indices.size(); ++i) {
    EXPECT_EQ(b8.pixels[i], palette[indices[i]]) << i;
    // For 8-bit images MaskValue gives the raw palette index.
    EXPECT_EQ(b8.MaskValue(i), indices[i]) << i;
  }
}

// A TGA file: header, identification field, pixel bytes as given.
std::string Tga(int type, int w, int h, int depth, int descriptor, const std::string& body,
                const std::string& id = "", int mapType = 0) {
  // The 18-byte TGA header: ID length, colour map type, image type, little-endian width and
  // height, depth and descriptor, followed by the ID and the pixel bytes.
  std::string s(18, '\0');
  s[0] = static_cast<char>(id.size());
  s[1] = static_cast<char>(mapType);
  s[2] = static_cast<char>(type);
  s[12] = static_cast<char>(w & 0xFF);
  s[13] = static_cast<char>(w >> 8);
  s[14] = static_cast<char>(h & 0xFF);
  s[15] = static_cast<char>(h >> 8);
  s[16] = static_cast<char>(depth);
  s[17] = static_cast<char>(descriptor);
  return s + id + body;
}

// TGA stores blue, green, red, then alpha only at 32 bits.
std::string Bgra(uint32_t c, int depth) {
  std::string s = {static_cast<char>(Blue(c)), static_cast<char>(Green(c)), static_cast<char>(Red(c))};
  if (depth == 32) s.push_back(static_cast<char>(Alpha(c)));
  return s;
}

TEST(TgaDecoder, LayoutsAndPackets) {
  // Each colour has its own alpha, so the 32-bit cases also check that alpha passes through.
  const uint32_t A = 0x11AABBCC, B = 0x22DDEEFF, C = 0x33010203, D = 0x44040506;
  // Stored order A B / C D (first stored row first).
  auto raw = [&](int depth) { return Bgra(A, depth) + Bgra(B, depth) + Bgra(C, depth) + Bgra(D, depth); };
  // Run of A, A then a raw packet C, D: stored rows A A / C D.
  auto rle = [&](int depth) {
    // Header 0x81 is a run (high bit) of 1+1 = 2 copies of A; 0x01 is a raw packet of 2 pixels, C
    // and D.
    return std::string(1, '\x81') + Bgra(A, depth) + std::string(1, '\x01') + Bgra(C, depth) + Bgra(D, depth);
  };
  struct Case {
    const char* what;
    std::string file;
    int bits;
    std::vector<uint32_t> expect;  // top row first
  };
  // Descriptor 0x20 means the first stored row is the top row, and without it the rows flip. 0x10
  // mirrors each row. Run 0x83 repeats B four times across both rows. Run 0xFF asks for 128 pixels
  // but fills only the 2 the image has.
  const Case cases[] = {
      {"raw 32 top-down", Tga(2, 2, 2, 32, 0x20, raw(32)), 32, {A, B, C, D}},
      {"raw 32 bottom-up", Tga(2, 2, 2, 32, 0x00, raw(32)), 32, {C, D, A, B}},
      {"raw 32 top-down mirrored", Tga(2, 2, 2, 32, 0x30, raw(32)), 32, {B, A, D, C}},
      {"raw 32 bottom-up mirrored", Tga(2, 2, 2, 32, 0x10, raw(32)), 32, {D, C, B, A}},
      {"raw 24 is opaque", Tga(2, 2, 2, 24, 0x20, raw(24)), 24,
       {A | 0xFF000000, B | 0xFF000000, C | 0xFF000000, D | 0xFF000000}},
      {"identification field skipped", Tga(2, 2, 2, 32, 0x20, raw(32), "hello"), 32, {A, B, C, D}},
      {"run-length 32", Tga(10, 2, 2, 32, 0x20, rle(32)), 32, {A, A, C, D}},
      {"run-length 24 bottom-up", Tga(10, 2, 2, 24, 0x00, rle(24)), 24,
       {C | 0xFF000000, D | 0xFF000000, A | 0xFF000000, A | 0xFF000000}},
      {"run crossing rows", Tga(10, 2, 2, 32, 0x20, std::string(1, '\x83') + Bgra(B, 32)), 32, {B, B, B, B}},
      {"run longer than the image", Tga(10, 2, 1, 32, 0x20, std::string(1, '\xFF') + Bgra(C, 32)), 32, {C, C}},
  };
  for (const Case& c : cases) {
    const TBitmap b = DecodeTga(c.file, "x.tga");
    ASSERT_FALSE(b.Empty()) << c.what;
    EXPECT_EQ(b.bits, c.bits) << c.what;
    EXPECT_EQ(b.pixels, c.expect) << c.what;
  }
}

TEST(TgaDecoder, RefusedFiles) {
  const std::string px = Bgra(0xFFFFFFFF, 32);
  struct Case { const char* what; std::string file; };
  // Refused: colour-mapped or grey types, a colour map, 16 bits, zero width, too few pixel bytes,
  // and a 65535 x 65535 image with no pixels.
  const Case cases[] = {
      {"short header", std::string(17, '\0')},
      {"colour-mapped", Tga(1, 1, 1, 32, 0x20, px)},
      {"colour map present", Tga(2, 1, 1, 32, 0x20, px, "", 1)},
      {"grey", Tga(3, 1, 1, 32, 0x20, px)},
      {"run-length colour-mapped", Tga(9, 1, 1, 32, 0x20, px)},
      {"16 bits", Tga(2, 1, 1, 16, 0x20, "\0\0")},
      {"no pixels", Tga(2, 0, 5, 32, 0x20, "")},
      {"raw cut short", Tga(2, 2, 2, 32, 0x20, px + px + px)},
      {"identification longer than the file", Tga(2, 1, 1, 32, 0x20, "") + "ab"},
      {"run-length cut short", Tga(10, 2, 2, 32, 0x20, std::string(1, '\x81') + px)},
      {"raw packet cut short", Tga(10, 2, 1, 32, 0x20, std::string(1, '\x01') + px)},
      {"run without its pixel", Tga(10, 2, 1, 32, 0x20, std::string(1, '\x81') + "ab")},
      {"huge and empty", Tga(10, 65535, 65535, 32, 0x20, "")},
  };
  for (const Case& c : cases) EXPECT_TRUE(DecodeTga(c.file, "x.tga").Empty()) << c.what;
}

TEST(Decoders, GarbageAndCutFilesGiveEmptyBitmaps) {
  const std::string png = test::EncodePng(kSix, 3, 2, PNG_COLOR_TYPE_RGB_ALPHA);
  const std::string jpeg = test::EncodeJpeg(Solid(16, 16, 0xFF00FF00), 16, 16);
  const std::string bmp = test::EncodeBmp(kSix, 3, 2, 24);
  struct Case { const char* name; std::string bytes; };
  const Case cases[] = {
      {"a.png", "not a png"},     {"a.png", png.substr(0, png.size() / 2)},
      {"a.jpg", "not a jpeg"},    {"a.jpeg", jpeg.substr(0, 20)},
      {"a.bmp", "BM nonsense"},   {"a.xyz", bmp.substr(0, 30)},
      {"a.png", ""},              {"a.jpg", ""}, {"a.bmp", ""}, {"a.tga", ""},
  };
  for (const Case& c : cases) EXPECT_TRUE(DecodeImage(c.bytes, c.name).Empty()) << c.name << " " << c.bytes.size();
  // A core header declaring 65407 x 65535 at one bit a pixel, with no
  // pixels behind it: refused before 4 GB are reserved for it.
  const std::string huge("BM(\0\0\0\xC0\0\0\0\x0C\0\0\0\x0C\0\0\0\x7F\xFF\xFF\xFF\x1A\0\x01\0\x01\0\0\0\0\x01", 32);
  // stderr is captured so the refusal message can be checked.
  testing::internal::CaptureStderr();
  EXPECT_TRUE(DecodeBmp(huge, "huge.bmp").Empty());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("BMP declares a size that is refused"), std::string::npos);
  // The extension chooses the decoder, in any case; unknown ones read BMP.
  EXPECT_FALSE(DecodeImage(png, "A.PnG").Empty());
  EXPECT_FALSE(DecodeImage(jpeg, "dir.x\\A.JPEG").Empty());
  EXPECT_FALSE(DecodeImage(bmp, "a.dat").Empty());
  // Bytes are not sniffed: BMP bytes named .png go to the PNG decoder and fail.
  EXPECT_TRUE(DecodeImage(bmp, "a.png").Empty());
}

}  // namespace
}  // namespace qs
