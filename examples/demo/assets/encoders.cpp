/*
 * Writes Canvas pixels and interleaved float samples to files. PNG and JPEG go through libpng and
 * libjpeg into a FILE that closes itself, the grey mask BMP is built byte by byte in memory, and
 * WAV and Ogg go through libsndfile. After encoding, each Ogg file is read back, and every page
 * gets a fixed serial and a fresh checksum, so runs give identical bytes. Every failure prints a
 * make_assets message and returns false.
 */
#include "encoders.h"

#include <jpeglib.h>
#include <png.h>
#include <sndfile.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>

namespace demo {
namespace {

// The deleter closes the file on every return path, including after an encoder failure.
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

std::unique_ptr<FILE, FileCloser> Open(const std::filesystem::path& file) {
  std::unique_ptr<FILE, FileCloser> f(std::fopen(file.c_str(), "wb"));
  if (!f) std::cerr << "make_assets: cannot write " << file << "\n";
  return f;
}

// Little-endian: Put16 of 0x1234 appends 0x34, then 0x12. Put32 writes the low half first.
void Put16(std::string& s, uint32_t v) { s += static_cast<char>(v & 0xFF), s += static_cast<char>(v >> 8 & 0xFF); }
void Put32(std::string& s, uint32_t v) { Put16(s, v & 0xFFFF), Put16(s, v >> 16); }

// The Ogg page checksum: CRC-32 with polynomial 0x04C11DB7, not reflected,
// starting from 0.
uint32_t OggCrc(const unsigned char* p, size_t n) {
  uint32_t crc = 0;
  for (size_t i = 0; i < n; ++i) {
    crc ^= static_cast<uint32_t>(p[i]) << 24;
    // Each byte enters at the top and is shifted out most significant bit first. The polynomial is
    // XORed in whenever a set bit falls off.
    for (int b = 0; b < 8; ++b) crc = crc & 0x80000000u ? crc << 1 ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

// The encoder gives each stream a random serial number; a fixed one makes
// the file, and so the store, the same on every build.
bool FixOggSerial(const std::filesystem::path& file) {
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    // The inner scope closes the input stream before the same file is truncated below.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  auto* p = reinterpret_cast<unsigned char*>(bytes.data());
  for (size_t at = 0; at + 27 <= bytes.size();) {
    if (bytes.compare(at, 4, "OggS") != 0) {
      std::cerr << "make_assets: " << file << " is not a sequence of Ogg pages\n";
      return false;
    }
    // The segment count is at byte 26, and the lacing table follows it. Page size = 27 + segments
    // + the sum of the lacing values: lacing 255 and 10 gives 27 + 2 + 265 = 294.
    const size_t segments = p[at + 26];
    size_t size = 27 + segments;
    for (size_t i = 0; i < segments && at + 27 + i < bytes.size(); ++i) size += p[at + 27 + i];
    // If any page is malformed, the whole file is left unwritten.
    if (at + size > bytes.size()) {
      std::cerr << "make_assets: " << file << " ends inside a page\n";
      return false;
    }
    const uint32_t serial = 0x4B52414Cu;
    for (int i = 0; i < 4; ++i) p[at + 14 + i] = static_cast<unsigned char>(serial >> (8 * i));
    // The checksum is computed with its field zeroed, then stored little-endian at bytes 22..25.
    for (int i = 0; i < 4; ++i) p[at + 22 + i] = 0;
    const uint32_t crc = OggCrc(p + at, size);
    for (int i = 0; i < 4; ++i) p[at + 22 + i] = static_cast<unsigned char>(crc >> (8 * i));
    at += size;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::cerr << "make_assets: cannot write " << file << "\n";
  return static_cast<bool>(out);
}

// Quality is set before any samples are written. Zero leaves the encoder's default.
bool WriteSound(const std::filesystem::path& file, const std::vector<float>& samples, int channels, int rate,
                int format, double vorbisQuality) {
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = rate;
  info.format = format;
  SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
  if (!f) {
    std::cerr << "make_assets: cannot write " << file << ": " << sf_strerror(nullptr) << "\n";
    return false;
  }
  if (vorbisQuality > 0) sf_command(f, SFC_SET_VBR_ENCODING_QUALITY, &vorbisQuality, sizeof(vorbisQuality));
  // Samples are interleaved, so frames = size / channels. A remainder of fewer than channels
  // samples is dropped.
  const sf_count_t frames = static_cast<sf_count_t>(samples.size() / channels);
  const bool ok = sf_writef_float(f, samples.data(), frames) == frames;
  sf_close(f);
  if (!ok) std::cerr << "make_assets: short write to " << file << "\n";
  return ok;
}

}  // namespace

bool WritePng(const std::filesystem::path& file, const Canvas& c) {
  auto f = Open(file);
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here. The structs are freed here, and the unique_ptr
  // closes the file on return.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::cerr << "make_assets: PNG encoding of " << file << " failed\n";
    return false;
  }
  png_init_io(png, f.get());
  png_set_IHDR(png, info, c.width(), c.height(), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const std::vector<uint8_t> bytes = c.Bytes(true);
  for (int y = 0; y < c.height(); ++y)
    png_write_row(png, const_cast<png_bytep>(bytes.data() + static_cast<size_t>(y) * c.width() * 4));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool WriteJpeg(const std::filesystem::path& file, const Canvas& c, int quality) {
  auto f = Open(file);
  if (!f) return false;
  jpeg_compress_struct j{};
  jpeg_error_mgr err{};
  j.err = jpeg_std_error(&err);
  jpeg_create_compress(&j);
  jpeg_stdio_dest(&j, f.get());
  j.image_width = static_cast<JDIMENSION>(c.width());
  j.image_height = static_cast<JDIMENSION>(c.height());
  // Three RGB components match Bytes(false), so JPEG output drops alpha.
  j.input_components = 3;
  j.in_color_space = JCS_RGB;
  // Defaults read in_color_space, so they come after it. Quality then overrides their tables.
  jpeg_set_defaults(&j);
  jpeg_set_quality(&j, quality, TRUE);
  jpeg_start_compress(&j, TRUE);
  const std::vector<uint8_t> bytes = c.Bytes(false);
  while (j.next_scanline < j.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(bytes.data() + static_cast<size_t>(j.next_scanline) * c.width() * 3);
    jpeg_write_scanlines(&j, &row, 1);
  }
  jpeg_finish_compress(&j);
  jpeg_destroy_compress(&j);
  return true;
}

bool WriteMaskBmp(const std::filesystem::path& file, const Canvas& c) {
  const std::vector<uint8_t> alpha = c.AlphaBytes();
  const uint32_t stride = (static_cast<uint32_t>(c.width()) + 3) & ~3u;
  // File header 14, info header 40 and a 256-entry palette: pixels start at byte 1078.
  const uint32_t headers = 14 + 40 + 256 * 4;
  std::string s;
  s += "BM";
  Put32(s, headers + stride * c.height());
  Put32(s, 0);
  Put32(s, headers);
  Put32(s, 40);
  Put32(s, static_cast<uint32_t>(c.width()));
  Put32(s, static_cast<uint32_t>(c.height()));  // positive: rows bottom-up
  Put16(s, 1);
  Put16(s, 8);
  Put32(s, 0);  // no compression
  Put32(s, stride * c.height());
  Put32(s, 2835), Put32(s, 2835);
  Put32(s, 256), Put32(s, 256);
  // Entry i is grey level i, so each pixel byte shows its alpha directly.
  for (uint32_t i = 0; i < 256; ++i) Put32(s, i | i << 8 | i << 16);
  // Rows go out last to first because of the positive height, each zero-padded to the stride
  // (width 10 gives 12).
  for (int y = c.height() - 1; y >= 0; --y) {
    s.append(reinterpret_cast<const char*>(alpha.data()) + static_cast<size_t>(y) * c.width(), c.width());
    s.append(stride - c.width(), '\0');
  }
  std::ofstream out(file, std::ios::binary);
  out.write(s.data(), static_cast<std::streamsize>(s.size()));
  if (!out) std::cerr << "make_assets: cannot write " << file << "\n";
  return static_cast<bool>(out);
}

bool WriteWav(const std::filesystem::path& file, const std::vector<float>& samples, int channels, int rate) {
  return WriteSound(file, samples, channels, rate, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0);
}

bool WriteOgg(const std::filesystem::path& file, const std::vector<float>& samples, int channels, int rate) {
  // The serial fix runs only if encoding succeeded.
  return WriteSound(file, samples, channels, rate, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.4) && FixOggSerial(file);
}

}  // namespace demo
