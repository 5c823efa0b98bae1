/*
 * Builds the files for the game's moving things. Critter and ParticleSheet draw on Canvas with
 * discs, rounded boxes and polygons. Bmp24 packs the particle image as a 24-bit bitmap, and
 * SparkEffect fills a fixed block with little-endian fields. WriteMotionAssets writes the three
 * files in order and stops at the first failure.
 */
#include "motion_art.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>

#include "encoders.h"

namespace demo {

namespace {

void Put(std::string& s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Overwrites four bytes in place with the float's bits, least significant first. s must already
// reach at + 4.
void PutFloat(std::string& s, size_t at, float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  for (int i = 0; i < 4; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

void PutWord(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

bool WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::cerr << "make_assets: cannot write " << file << "\n";
  return static_cast<bool>(out);
}

// A 24-bit bitmap, rows bottom-up, the form the particle image takes.
std::string Bmp24(const Canvas& c) {
  const std::vector<uint8_t> rgb = c.Bytes(false);
  // Each row is 3 bytes per pixel, rounded up to a multiple of 4: width 5 gives 15, stored as 16.
  const uint32_t stride = (static_cast<uint32_t>(c.width()) * 3 + 3) & ~3u;
  const uint32_t size = stride * static_cast<uint32_t>(c.height());
  std::string s = "BM";
  // There is no palette, so the pixels start right after the 54-byte header.
  Put(s, 54 + size, 4);
  Put(s, 0, 4);
  Put(s, 54, 4);
  Put(s, 40, 4);
  Put(s, static_cast<uint32_t>(c.width()), 4);
  Put(s, static_cast<uint32_t>(c.height()), 4);
  Put(s, 1, 2);
  Put(s, 24, 2);
  Put(s, 0, 4);
  Put(s, size, 4);
  Put(s, 2835, 4), Put(s, 2835, 4), Put(s, 0, 4), Put(s, 0, 4);
  for (int y = c.height() - 1; y >= 0; --y) {
    for (int x = 0; x < c.width(); ++x) {
      const size_t p = (static_cast<size_t>(y) * c.width() + x) * 3;
      // BMP stores pixels as blue, green, red.
      s += static_cast<char>(rgb[p + 2]), s += static_cast<char>(rgb[p + 1]), s += static_cast<char>(rgb[p]);
    }
    s.append(stride - static_cast<uint32_t>(c.width()) * 3, '\0');
  }
  return s;
}

}  // namespace

Canvas Critter() {
  // The fill is transparent, so only the drawn shapes show in the PNG.
  Canvas c(96, 80);
  // Legs under the shell, then the shell with its sheen, then the face.
  for (float x : {28.0f, 44.0f, 52.0f, 68.0f}) c.RoundBox(x - 3, 56, x + 3, 78, 3, [](float, float) { return Hex(0x3A2410); });
  // A darker disc 3 pixels larger, drawn behind the main one, leaves a rim.
  c.Disc(48, 44, 32, Hex(0x2E7D32), 1.5f);
  c.Disc(48, 44, 29, Hex(0x43A047), 1.5f);
  c.Disc(38, 32, 10, Hex(0xA5D6A7, 0.55f), 6);
  c.Polygon({{47, 13}, {49, 13}, {49, 75}, {47, 75}}, Hex(0x1B5E20));
  for (float x : {36.0f, 60.0f}) {
    c.Disc(x, 40, 9, Hex(0xFFFFFF), 1.2f);
    c.Disc(x + 2, 42, 4.5f, Hex(0x101010), 1.2f);
  }
  // x < 48 picks the side of the centre line, so each antenna leans outward.
  for (float x : {30.0f, 66.0f}) c.Polygon({{x, 16}, {x + 2, 16}, {x + (x < 48 ? -8.0f : 10.0f), 2}, {x + (x < 48 ? -10.0f : 8.0f), 2}}, Hex(0x3A2410));
  return c;
}

Canvas ParticleSheet() {
  Canvas c(32, 32, Hex(0x000000));
  c.Disc(16, 16, 12, Hex(0xFFFFFF, 0.35f), 8);
  c.Polygon({{16, 1}, {18, 14}, {31, 16}, {18, 18}, {16, 31}, {14, 18}, {1, 16}, {14, 14}}, Hex(0xFFFFFF));
  c.Disc(16, 16, 3, Hex(0xFFFFFF), 1.5f);
  return c;
}

std::string SparkEffect() {
  // Fields that are never written stay zero.
  std::string b(136, '\0');
  PutWord(b, 12, 260);                // additive: the black around each star adds nothing
  PutWord(b, 16, 400);                // particles per second
  PutFloat(b, 20, 0.15f);             // a short burst
  PutFloat(b, 24, 0.5f);              // life between half a second
  PutFloat(b, 28, 0.9f);              // and almost a second
  PutFloat(b, 32, 3.14159265f);       // upward
  PutFloat(b, 36, 2 * 3.14159265f);   // in every direction
  PutFloat(b, 44, 80);
  PutFloat(b, 48, 260);
  PutFloat(b, 52, 12);                // then falling
  PutFloat(b, 56, 30);
  PutFloat(b, 64, 10);                // pushed outward a little
  PutFloat(b, 76, 0.6f);
  PutFloat(b, 80, 0.9f);
  PutFloat(b, 84, 0.1f);
  PutFloat(b, 88, 0.5f);
  PutFloat(b, 96, 3);                 // spinning
  PutFloat(b, 100, 6);
  PutFloat(b, 104, 1);
  PutWord(b, 108, 0xFF80F8FF);        // pale yellow, through gold, to a fading orange
  PutWord(b, 112, 0xFF30C0FF);
  PutWord(b, 116, 0x002060FF);
  PutFloat(b, 120, 0.3f);
  PutFloat(b, 128, 0.4f);
  return b;
}

bool WriteMotionAssets(const std::filesystem::path& folder) {
  // && stops at the first failed file.
  return WritePng(folder / "critter.png", Critter()) && WriteBytes(folder / "particles.bmp", Bmp24(ParticleSheet())) &&
         WriteBytes(folder / "spark.eff", SparkEffect());
}

}  // namespace demo
