/*
 * Writes small bitmaps with WritePng into a temporary directory and reads one back through
 * libpng's simplified API to compare size and pixels. It also checks that a missing directory,
 * null pixels or a zero width make WritePng return false.
 */
#include "render/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <vector>

#include "support/temp_dir.h"

namespace qs {
namespace {

TEST(PngWriter, WritesRgbaThatReadsBackTheSame) {
  test::TempDir dir;
  // The alphas range over full, half, zero and near zero, and the test needs all of them back
  // unchanged.
  const std::vector<uint32_t> px = {0xFF0000FF, 0x8000FF00, 0x00FF0000, 0xFFFFFFFF, 0x01020304, 0};
  const auto path = dir.path() / "shot.png";
  std::string error;
  ASSERT_TRUE(WritePng(path, px.data(), 3, 2, &error)) << error;

  png_image image;
  // libpng's simplified API needs a zeroed png_image with only the version set before reading.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  EXPECT_EQ(image.width, 3u);
  EXPECT_EQ(image.height, 2u);
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint32_t> back(6);
  // A row stride of 0 lets libpng work it out from the width and the RGBA format.
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, back.data(), 0, nullptr));
  EXPECT_EQ(back, px);
}

TEST(PngWriter, ReportsFailures) {
  test::TempDir dir;
  const uint32_t px = 0;
  std::string error;
  // The parent folder does not exist, so the file cannot be opened and an error text must be set.
  EXPECT_FALSE(WritePng(dir.path() / "missing" / "shot.png", &px, 1, 1, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(WritePng(dir.path() / "x.png", nullptr, 1, 1, &error));
  EXPECT_FALSE(WritePng(dir.path() / "x.png", &px, 0, 1, &error));
}

}  // namespace
}  // namespace qs
