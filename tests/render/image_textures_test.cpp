/*
 * Checks that a 7 x 5 bitmap cut into 2 x 2 frames gives the same frames whether it is loaded
 * whole by LoadFromBitmap or in row bands by BeginLoad and LoadRows, and that LoadRows refuses bad
 * calls.
 */
#include "render/image_textures.h"

#include <gtest/gtest.h>

#include "render/render_fixture.h"

namespace qs {
namespace {

class ImagesTest : public test::RenderTest {};

// Band by band gives the frames that a whole bitmap gives, whatever the
// band height and however bands and frame rows overlap.
TEST_F(ImagesTest, BandsLoadTheFramesOfTheWholeBitmap) {
  constexpr int kW = 7, kH = 5;  // a 3 x 2 grid of 2 x 2 frames and a spare column and row
  std::vector<uint32_t> px(kW * kH);
  // Every pixel gets a different opaque colour, so a row landing in the wrong place changes some
  // frame.
  for (size_t i = 0; i < px.size(); ++i) px[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x010305);
  TGfxImage* whole = images_->Add("whole");
  ASSERT_TRUE(whole->LoadFromBitmap(px.data(), kW, kH, 2, 2, 5));
  // With a band of 3, std::min cuts the second band to rows 3 and 4, and that band starts inside
  // the second frame row.
  for (int band : {1, 2, 3, kH}) {
    SCOPED_TRACE(band);
    TGfxImage* banded = images_->Add("banded");
    ASSERT_TRUE(banded->BeginLoad(kW, kH, 2, 2, 5));
    for (int y = 0; y < kH; y += band)
      ASSERT_TRUE(banded->LoadRows(y, std::min(band, kH - y), px.data() + y * kW));
    ASSERT_EQ(banded->PatternCount(), 5);
    for (int frame = 0; frame < 5; ++frame)
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
          uint32_t a = 0, b = 0;
          ASSERT_TRUE(whole->ReadPixel(frame, x, y, a));
          ASSERT_TRUE(banded->ReadPixel(frame, x, y, b));
          EXPECT_EQ(a, b) << "frame " << frame << " at " << x << ", " << y;
          // For frame 4, grid row 4 / 3 = 1 and column 4 % 3 = 1, so pixel (x, y) is bitmap pixel
          // (2 + x, 2 + y).
          EXPECT_EQ(a, px[(frame / 3 * 2 + y) * kW + frame % 3 * 2 + x]);
        }
    images_->Remove(banded);
  }
}

TEST_F(ImagesTest, RowsOutsideTheBitmapAreRefused) {
  const std::vector<uint32_t> px(4 * 4, 0xFFFFFFFF);
  TGfxImage* image = images_->Add("image");
  EXPECT_FALSE(image->LoadRows(0, 1, px.data())) << "before BeginLoad";
  ASSERT_TRUE(image->BeginLoad(4, 4, 2, 2));
  struct Case { int y, count; };
  // The four cases start above the top, run past row 4, load zero rows and start at row 4.
  for (const Case& c : {Case{-1, 1}, Case{3, 2}, Case{0, 0}, Case{4, 1}})
    EXPECT_FALSE(image->LoadRows(c.y, c.count, px.data())) << c.y << " + " << c.count;
  EXPECT_FALSE(image->LoadRows(0, 1, nullptr));
  EXPECT_TRUE(image->LoadRows(0, 4, px.data()));
  EXPECT_FALSE(image->BeginLoad(1, 1, 2, 2));
  EXPECT_FALSE(image->HasTexture());
}

}  // namespace
}  // namespace qs
