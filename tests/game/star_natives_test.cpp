// Sprites placed on an image's pixels, read back from its texture: only
// opaque places get one, at the right spot of the image.
#include <gtest/gtest.h>

#include <vector>

#include "elements/motion_fixture.h"
#include "game/game_natives.h"

namespace qs {
namespace {

class StarNatives : public test::MotionTest {
 protected:
  void SetUp() override {
    MotionTest::SetUp();
    if (IsSkipped()) return;
    for (int i = 0; i < InterpreterPool::kSize; ++i) RegisterGameNatives(pool_.At(i));
    // 40 x 30, opaque only in its top-left 20 x 10 corner: a mix-up of rows
    // and columns puts sprites elsewhere.
    std::vector<uint32_t> pixels(40 * 30, 0x00FFFFFF);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 20; ++x) pixels[y * 40 + x] = 0xFF2040C0;
    std::string error;
    ASSERT_TRUE(WritePng(dir_.path() / "corner.png", pixels.data(), 40, 30, &error)) << error;
    TQSElement* screen = Add(*root_, "TQSScreen");
    image_ = AddImage(*screen, "corner.png", "IM", 100, 50);
    image_->LoadImages();
    ASSERT_TRUE(image_->Loaded());
  }

  std::vector<Sprite> Active() const {
    std::vector<Sprite> out;
    for (const Sprite& s : root_->Sprites().slots())
      if (s.active) out.push_back(s);
    return out;
  }

  TQSImage* image_ = nullptr;
};

TEST_F(StarNatives, ImStarsRPlacesSpritesOnOpaquePixelsOnly) {
  Run(*image_, "ImStarsR(SELF, 400, 128, 1, 0, 0, 0, 0, 0, 0)");
  const std::vector<Sprite> sprites = Active();
  // A sixth of the image is opaque: about 67 of 400 tries land there.
  EXPECT_GT(sprites.size(), 20u);
  EXPECT_LT(sprites.size(), 150u);
  for (const Sprite& s : sprites) {
    EXPECT_GE(s.x, image_->AbsX());
    EXPECT_LT(s.x, image_->AbsX() + 20);
    EXPECT_GE(s.y, image_->AbsY());
    EXPECT_LT(s.y, image_->AbsY() + 10);
  }
}

TEST_F(StarNatives, StarsAllSparksEveryTenthOpaquePixelInItsColour) {
  Run(*image_, "StarsAll(SELF)");
  const std::vector<Sprite> sprites = Active();
  ASSERT_EQ(sprites.size(), 2u);
  for (size_t i = 0; i < sprites.size(); ++i) {
    EXPECT_EQ(sprites[i].x, image_->AbsX() + 10.0 * static_cast<double>(i));
    EXPECT_EQ(sprites[i].y, image_->AbsY());
    EXPECT_EQ(sprites[i].color, 0x2040C0);
  }
}

TEST_F(StarNatives, StarsTopToUpRisesFromTheTopOfAnOpaqueColumn) {
  for (int i = 0; i < 20; ++i) Run(*image_, "StarsTopToUp(SELF)");
  const std::vector<Sprite> sprites = Active();
  EXPECT_FALSE(sprites.empty());
  for (const Sprite& s : sprites) {
    EXPECT_LT(s.x, image_->X() + 20);
    EXPECT_EQ(s.y, image_->Y() - 1);
  }
}

}  // namespace
}  // namespace qs
