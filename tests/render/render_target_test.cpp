// Render targets: drawing into them, drawing them back, reading and
// writing their pixels, and their life across device restarts.
#include "render_fixture.h"

namespace qs {
namespace {

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kRed = 0xFF0000FF;
constexpr uint32_t kGreen = 0xFF00FF00;

using RenderTargetTest = test::RenderTest;

TEST_F(RenderTargetTest, DrawnIntoAndBack) {
  // A fresh list holds no targets, so the first one added is at index 0.
  TRenderTarget* t = textures_->AddRenderTarget(8, 6);
  ASSERT_TRUE(t);
  EXPECT_EQ(textures_->IndexOf(t), 0);
  // Cleared to transparent green, a red square inside, then drawn onto the
  // frame with alpha blending: only the square shows.
  ASSERT_TRUE(textures_->RenderOn(0, 0x0000FF00, true, [&] { canvas_->FillRect(2, 1, 3, 3, kRed, 1); }));
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(t->ReadPixels(pixels));
  ASSERT_EQ(pixels.size(), 48u);
  // The clear colour keeps its zero alpha in the target and is read back as written.
  EXPECT_EQ(pixels[0], 0x0000FF00u);
  EXPECT_EQ(pixels[1 * 8 + 2], kRed) << "rows run top to bottom";
  // FillRect(2, 1, 3, 3) covers x 2 to 4 and y 1 to 3, so (4, 3) is inside and (4, 4) lies just
  // below it.
  EXPECT_EQ(pixels[3 * 8 + 4], kRed);
  EXPECT_EQ(pixels[4 * 8 + 4], 0x0000FF00u);
  const auto frame = Frame([&] { canvas_->Draw(t, 100, 50, 0, 0xFFFFFFFF, 1284); });
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(At(frame, 100 + x, 50 + y), pixels[y * 8 + x] == kRed ? kRed : kBlack) << x << "," << y;
}

TEST_F(RenderTargetTest, RenderOnInsideAFrameReturnsToTheFrame) {
  TRenderTarget* t = textures_->AddRenderTarget(4, 4);
  ASSERT_TRUE(t);
  const auto frame = Frame([&] {
    canvas_->SetClipRect({0, 0, 50, 50});
    canvas_->FillRect(0, 0, 10, 10, kRed, 1);  // pending when the target starts
    // While the target is drawn, the clip becomes the target's 4 x 4 area, and afterwards the
    // frame's clip comes back.
    textures_->RenderOn(0, 0xFFFFFFFF, true, [&] {
      EXPECT_EQ(canvas_->GetClipRect(), (Rect{0, 0, 4, 4}));
      canvas_->FillRect(0, 0, 2, 2, kGreen, 1);
    });
    EXPECT_EQ(canvas_->GetClipRect(), (Rect{0, 0, 50, 50}));
    canvas_->Draw(t, 20, 20, 0, 0xFFFFFFFF, 1);
    canvas_->FillRect(40, 40, 20, 20, kGreen, 1);  // clipped at 50
  });
  // The red square queued before the target's pass still reaches the frame.
  EXPECT_EQ(At(frame, 5, 5), kRed);
  EXPECT_EQ(At(frame, 20, 20), kGreen);
  // The target was cleared to white, so outside its 2 x 2 green corner, drawn at (20, 20), it
  // shows white.
  EXPECT_EQ(At(frame, 23, 23), 0xFFFFFFFF);
  EXPECT_EQ(At(frame, 49, 49), kGreen);
  // The green fill would reach x = 59, but the 50-wide clip stops it at x = 49.
  EXPECT_EQ(At(frame, 50, 49), kBlack);
}

TEST_F(RenderTargetTest, PixelsWrittenAreReadBack) {
  TRenderTarget* t = textures_->AddRenderTarget(3, 2);
  ASSERT_TRUE(t);
  struct Case { std::vector<uint32_t> write; std::vector<uint32_t> expected; };
  const std::vector<uint32_t> full = {1, 0x80FFFFFF, 3, 0xFF000000, 5, 0x12345678};
  // A write starts at the first pixel. Four values fill row 0 and the first pixel of row 1, and an
  // empty write changes nothing.
  const Case cases[] = {
      {full, full},
      {{7, 8, 9, 10}, {7, 8, 9, 10, 5, 0x12345678}},  // a row and a bit
      {{}, {7, 8, 9, 10, 5, 0x12345678}},
  };
  std::vector<uint32_t> back;
  for (const Case& c : cases) {
    ASSERT_TRUE(t->WritePixels(c.write));
    ASSERT_TRUE(t->ReadPixels(back));
    EXPECT_EQ(back, c.expected);
  }
  // The target holds 3 x 2 = 6 pixels, so 7 are refused.
  EXPECT_FALSE(t->WritePixels(std::vector<uint32_t>(7, 0))) << "more than it holds";
}

TEST_F(RenderTargetTest, ListOperationsAndBadSizes) {
  EXPECT_EQ(textures_->AddRenderTarget(0, 10), nullptr);
  EXPECT_EQ(textures_->AddRenderTarget(10, -1), nullptr);
  // Zero, negative and over-large sizes all give no target.
  EXPECT_EQ(textures_->AddRenderTarget(1 << 20, 4), nullptr);
  TRenderTarget* a = textures_->AddRenderTarget(2, 2);
  TRenderTarget* b = textures_->AddRenderTarget(3, 3);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(textures_->Count(), 2);
  EXPECT_EQ(textures_->Texture(1), b);
  EXPECT_EQ(textures_->Texture(2), nullptr);
  EXPECT_EQ(textures_->Texture(-1), nullptr);
  const uint64_t serialA = a->Serial();
  // Removing index 0 shifts b down to index 0.
  textures_->Remove(0);
  EXPECT_EQ(textures_->IndexOf(b), 0);
  EXPECT_EQ(textures_->IndexOfSerial(serialA), -1);
  // A new target may take the freed one's address but never its serial.
  TRenderTarget* c = textures_->AddRenderTarget(2, 2);
  ASSERT_TRUE(c);
  EXPECT_NE(c->Serial(), serialA);
  // c is appended after b, so it lands at index 1.
  EXPECT_EQ(textures_->IndexOfSerial(c->Serial()), 1);
  textures_->Remove(1);
  // After the removal only b is left, so index 5 is out of range.
  EXPECT_FALSE(textures_->RenderOn(5, 0, true, [] {}));
  ASSERT_TRUE(b->Resize(5, 4));
  std::vector<uint32_t> px;
  ASSERT_TRUE(b->ReadPixels(px));
  // The new size gives 5 x 4 = 20 pixels, all zero.
  EXPECT_EQ(px, std::vector<uint32_t>(20, 0)) << "a resized target starts empty";
}

TEST_F(RenderTargetTest, EmptyAfterTheDeviceComesBack) {
  TRenderTarget* t = textures_->AddRenderTarget(2, 2);
  ASSERT_TRUE(t);
  ASSERT_TRUE(textures_->RenderOn(0, kRed, true, [] {}));
  TGfxImage* img = MakeImage({kGreen}, 1, 1);
  // Shutting the device down drops GL contents. The target stays listed, and the image loses its
  // texture.
  device_->Finalize();
  EXPECT_EQ(t->PatternCount(), 0) << "nothing to draw while the device is down";
  EXPECT_FALSE(img->HasTexture());
  ASSERT_TRUE(device_->Initialize());
  EXPECT_EQ(textures_->IndexOf(t), 0) << "still listed";
  std::vector<uint32_t> px;
  ASSERT_TRUE(t->ReadPixels(px));
  // The target comes back empty, not holding the red it was cleared to before the restart.
  EXPECT_EQ(px, std::vector<uint32_t>(4, 0));
  const auto frame = Frame([&] { canvas_->FillRect(0, 0, 2, 2, kGreen, 1); });
  EXPECT_EQ(At(frame, 1, 1), kGreen) << "the canvas works again";
}

}  // namespace
}  // namespace qs
