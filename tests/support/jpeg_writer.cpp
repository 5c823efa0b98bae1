/*
 * Encodes a block of 32-bit pixels into JPEG bytes in memory through libjpeg, at quality 100, with
 * chroma subsampling optional.
 */
#include "support/jpeg_writer.h"

#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>

namespace qs::test {

std::string EncodeJpeg(const std::vector<uint32_t>& pixels, int w, int h, bool fullChroma) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = 4;
  // JCS_EXT_RGBA reads each pixel's four bytes in memory order as red, green, blue, then alpha,
  // which is not encoded.
  c.in_color_space = JCS_EXT_RGBA;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 100, TRUE);
  // Giving component 0 a 1 × 1 sampling, like the chroma components, turns off chroma subsampling.
  if (fullChroma) c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = 1;
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(
        reinterpret_cast<const unsigned char*>(pixels.data() + static_cast<size_t>(c.next_scanline) * w));
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  // The buffer comes from jpeg_mem_dest's malloc, so it is copied into the string and then freed.
  std::string out(reinterpret_cast<char*>(buffer), size);
  std::free(buffer);
  return out;
}

}  // namespace qs::test
