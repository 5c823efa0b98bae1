/*
 * Writes packed 32-bit pixels as a PNG through libpng's simplified API, putting libpng's message
 * into error when writing fails.
 */
#include "render/png_writer.h"

#include <png.h>

#include <bit>
#include <cstring>

namespace qs {

bool WritePng(const std::filesystem::path& path, const uint32_t* pixels, int width, int height,
              std::string* error) {
  if (!pixels || width <= 0 || height <= 0) {
    if (error) *error = "no pixels";
    return false;
  }
  // The colour word's bytes in memory are red, green, blue, alpha.
  static_assert(std::endian::native == std::endian::little);
  png_image image;
  // The simplified API expects a zeroed png_image apart from the fields set below.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  // A stride of width * 4 bytes means unpadded rows, top row first.
  const int ok = png_image_write_to_file(&image, path.c_str(), 0, pixels, width * 4, nullptr);
  if (!ok && error) *error = image.message;
  // Freed on both outcomes, after the message has been copied.
  png_image_free(&image);
  return ok != 0;
}

}  // namespace qs
