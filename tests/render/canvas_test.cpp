// Pixel-exact checks of the canvas primitives on the software rasteriser.
#include "render/canvas.h"

#include <cmath>
#include <numbers>

#include "render/draw_effect.h"
#include "render_fixture.h"

namespace qs {
namespace {

// Colours are packed alpha, blue, green, red from the top byte down, so red sits in the lowest
// byte.
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFF0000FF;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFFFF0000;

// An image whose every texel differs.
std::vector<uint32_t> Distinct(int w, int h) {
  std::vector<uint32_t> p(static_cast<size_t>(w) * h);
  // For the sizes used here, at most 5 wide and 4 high, x * 40 + 7 and y * 50 + 9 stay below 256.
  // They never spill into the next byte, so each texel has its own red and green; blue is fixed at
  // 0x30 and alpha is opaque.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p[y * w + x] = 0xFF000000 | (x * 40 + 7) | ((y * 50 + 9) << 8) | 0x300000;
  return p;
}

using CanvasTest = test::RenderTest;

TEST_F(CanvasTest, TexelsLandOnPixelsExactly) {
  const int w = 5, h = 3;
  const auto texels = Distinct(w, h);
  TGfxImage* img = MakeImage(texels, w, h);
  struct Case { bool bilinear; uint32_t fx; int x, y; };
  // Each case draws the 5 x 3 image unscaled, with point or bilinear filtering, either copying (1)
  // or alpha blending (1284). The last case puts it flush with the bottom-right corner: 1019 + 5 =
  // 1024 and 765 + 3 = 768.
  const Case cases[] = {
      {false, 1, 10, 20}, {true, 1, 10, 20}, {false, 1284, 0, 0}, {true, 1284, 1019, 765},
  };
  for (const Case& c : cases) {
    const auto frame = Frame([&] {
      canvas_->SetAntialias(c.bilinear);
      canvas_->Draw(img, c.x, c.y, 0, kWhite, c.fx);
    });
    for (int j = 0; j < h; ++j) {
      for (int i = 0; i < w; ++i) {
        ASSERT_EQ(At(frame, c.x + i, c.y + j), texels[j * w + i])
            << "texel " << i << "," << j << " bilinear " << c.bilinear << " fx " << c.fx;
      }
    }
    // The neighbour checks are guarded so they never read outside the frame; the corner cases skip
    // two of them each.
    if (c.x > 0) {
      EXPECT_EQ(At(frame, c.x - 1, c.y), kBlack);
    }
    if (c.y > 0) {
      EXPECT_EQ(At(frame, c.x, c.y - 1), kBlack);
    }
    if (c.x + w < 1024) {
      EXPECT_EQ(At(frame, c.x + w, c.y), kBlack);
    }
    if (c.y + h < 768) {
      EXPECT_EQ(At(frame, c.x, c.y + h), kBlack);
    }
  }
}

TEST_F(CanvasTest, OpaqueCodeIgnoresAlphaAndBlendingUsesIt) {
  // Half-transparent white on black.
  TGfxImage* img = MakeImage({0x80FFFFFF}, 1, 1);
  const auto opaque = Frame([&] { canvas_->Draw(img, 3, 3, 0, kWhite, 1); });
  const auto blended = Frame([&] { canvas_->Draw(img, 3, 3, 0, kWhite, 1284); });
  EXPECT_EQ(At(opaque, 3, 3), kWhite);
  // 1284 mixes half white with black, giving about 0x80 per channel; the tolerance of 1 absorbs
  // rounding.
  EXPECT_TRUE(test::Near(At(blended, 3, 3), 0xFF808080, 1)) << std::hex << At(blended, 3, 3);
}

TEST_F(CanvasTest, AlphaTestDiscardsOnlyWhileBlending) {
  // Red texels with alpha 0 and 1; drawn with "one, one, add" they would
  // add red to the background unless the alpha test throws them away.
  TGfxImage* img = MakeImage({0x000000FF, 0x010000FF}, 2, 1);
  // In 0x0101 both factors are one and the operation is add, so a passing red texel adds full red
  // to the green background.
  const auto added = Frame([&] { canvas_->Draw(img, 0, 0, 0, kWhite, 0x0101); }, 0xFF00FF00);
  EXPECT_EQ(At(added, 0, 0), 0xFF00FF00) << "alpha 0 is discarded";
  EXPECT_EQ(At(added, 1, 0), 0xFF00FFFF) << "alpha 1 passes";
  const auto copied = Frame([&] { canvas_->Draw(img, 0, 0, 0, kWhite, 1); }, 0xFF00FF00);
  EXPECT_EQ(At(copied, 0, 0), kRed) << "no alpha test without blending";
  // Every blending code leaves the background under a fully transparent
  // texel, whichever way the factors fall.
  for (uint32_t code : {0x0101u, 1284u, 260u, 0x020101u, 0x010101u, 0x040101u, 0x000102u, 0x0A0Au}) {
    // The max case, 0x040101, ignores the factors and would raise the red channel, so only the
    // discard leaves the background unchanged there.
    const auto frame = Frame([&] { canvas_->Draw(img, 0, 0, 0, kWhite, code); }, 0xFF00FF00);
    EXPECT_EQ(At(frame, 0, 0), 0xFF00FF00) << "code " << code;
  }
}

class NoAlphaTestCanvas : public test::RenderTest {
  // Alpha testing can only be switched before the device runs, so it is set in the fixture's
  // configuration hook.
  void ConfigureCanvas(TGfxCanvas& canvas) override { ASSERT_TRUE(canvas.SetAlphaTesting(false)); }
};

TEST_F(NoAlphaTestCanvas, TransparentTexelsBlendWhenTestingIsOff) {
  EXPECT_FALSE(canvas_->SetAlphaTesting(true)) << "fixed once the device runs";
  EXPECT_FALSE(canvas_->SetVertexCache(1024));
  TGfxImage* img = MakeImage({0x000000FF}, 1, 1);
  // With no discard, the alpha-0 red texel goes through one/one/add and the green background gains
  // full red.
  const auto frame = Frame([&] { canvas_->Draw(img, 0, 0, 0, kWhite, 0x0101); }, 0xFF00FF00);
  EXPECT_EQ(At(frame, 0, 0), 0xFF00FFFF);
}

TEST_F(CanvasTest, VertexColourModulatesOnlyWhenNotAllWhite) {
  // A render target keeps destination alpha, unlike the frame, so the alpha of the modulated
  // colour can be read back.
  TRenderTarget* target = textures_->AddRenderTarget(2, 2);
  ASSERT_TRUE(target);
  TGfxImage* img = MakeImage({0xFF8040C0}, 1, 1);
  struct Case { TColour4 colours; uint32_t expected; };
  // The second case differs from white only in alpha and still modulates, giving alpha 0xFE. The
  // last zeroes the blue byte, turning 0xFF8040C0 into 0xFF0040C0.
  const Case cases[] = {
      {{kWhite, kWhite, kWhite, kWhite}, 0xFF8040C0},
      {{0xFEFFFFFF, 0xFEFFFFFF, 0xFEFFFFFF, 0xFEFFFFFF}, 0xFE8040C0},
      {{0x80FFFFFF, 0x80FFFFFF, 0x80FFFFFF, 0x80FFFFFF}, 0x808040C0},
      {{0xFF00FFFF, 0xFF00FFFF, 0xFF00FFFF, 0xFF00FFFF}, 0xFF0040C0},  // blue removed
  };
  std::vector<uint32_t> pixels;
  for (const Case& c : cases) {
    // Code 1 writes the modulated colour straight to the target, so its alpha is exactly what is
    // read back.
    ASSERT_TRUE(textures_->RenderOn(0, 0, true, [&] {
      canvas_->TexMap(img, {PointF{0, 0}, {2, 0}, {2, 2}, {0, 2}}, c.colours, 0, 1);
    }));
    ASSERT_TRUE(target->ReadPixels(pixels));
    EXPECT_TRUE(test::Near(pixels[0], c.expected, 1)) << std::hex << pixels[0] << " vs " << c.expected;
  }
}

TEST_F(CanvasTest, FiltersPointOrBilinear) {
  TGfxImage* img = MakeImage({kBlack, kWhite}, 2, 1);
  const auto point = Frame([&] {
    canvas_->SetAntialias(false);
    // Scale 8 makes the 2 x 1 image 16 x 8 pixels, each texel eight pixels wide.
    canvas_->DrawScaled(img, 0, 0, 8, 0, kWhite, 1);
  });
  const auto smooth = Frame([&] {
    canvas_->SetAntialias(true);
    canvas_->DrawScaled(img, 0, 0, 8, 0, kWhite, 1);
  });
  for (int x = 0; x < 16; ++x) EXPECT_EQ(At(point, x, 3), x < 8 ? kBlack : kWhite) << x;
  // Bilinear: flat beyond the texel centres (edges repeat), a ramp between.
  EXPECT_EQ(At(smooth, 0, 3), kBlack);
  EXPECT_EQ(At(smooth, 15, 3), kWhite);
  // Texel centres fall at x 4 and 12. Pixel 4's centre, 4.5, is already one sixteenth of the way
  // to white, and pixel 11's, 11.5, is still short of it. So pixels 4 to 11 must rise strictly.
  int previous = -1;
  for (int x = 4; x < 12; ++x) {
    const int g = At(smooth, x, 3) & 0xFF;
    EXPECT_GT(g, previous) << x;
    previous = g;
  }
  EXPECT_GT(previous, 0);
  EXPECT_LT(At(smooth, 7, 3) & 0xFF, 0xFF);
}

TEST_F(CanvasTest, FramesAreCutRowByRowAndNeverBleed) {
  // A 2 x 2 grid of 3 x 3 frames: red, green / blue, white.
  const int w = 6, h = 6;
  std::vector<uint32_t> px(w * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px[y * w + x] = (y < 3) ? (x < 3 ? kRed : kGreen) : (x < 3 ? kBlue : kWhite);
  TGfxImage* img = MakeImage(px, w, h, 3, 3);
  ASSERT_EQ(img->PatternCount(), 4);
  struct Case { int frame; uint32_t colour; };
  // Out-of-range frames are clamped, not wrapped: 9 draws the last frame, white, and -2 the first,
  // red. Wrapping 9 over four frames would give green.
  const Case cases[] = {{0, kRed}, {1, kGreen}, {2, kBlue}, {3, kWhite}, {9, kWhite}, {-2, kRed}};
  for (const Case& c : cases) {
    // Scaled and rotated with bilinear filtering: every pixel the frame
    // covers must be its own colour, the neighbours never mix in.
    const auto frame = Frame([&] {
      canvas_->SetAntialias(true);
      // Scale 7.5 turns the 3 x 3 frame into a 22.5-pixel square of about 506 pixels. That fits
      // well within the 60 x 60 area checked below and is above the 400 required.
      canvas_->DrawRot(img, 100, 100, 0.3f, 7.5f, c.frame, kWhite, 1);
    });
    int covered = 0;
    for (int y = 70; y < 130; ++y)
      for (int x = 70; x < 130; ++x) {
        const uint32_t p = At(frame, x, y);
        if (p == kBlack) continue;
        ++covered;
        ASSERT_EQ(p, c.colour) << "frame " << c.frame << " at " << x << "," << y;
      }
    EXPECT_GT(covered, 400) << "frame " << c.frame;
  }
}

TEST_F(CanvasTest, VisibleSizeLimitsWhatIsDrawn) {
  TGfxImage* img = MakeImage(Distinct(4, 4), 4, 4);
  // Only the top-left 2 x 3 texels are shown, so column 2 and row 3 stay black.
  img->SetVisibleSize(2, 3);
  const auto frame = Frame([&] { canvas_->Draw(img, 0, 0, 0, kWhite, 1); });
  const auto texels = Distinct(4, 4);
  EXPECT_EQ(At(frame, 1, 2), texels[2 * 4 + 1]);
  EXPECT_EQ(At(frame, 2, 0), kBlack);
  EXPECT_EQ(At(frame, 0, 3), kBlack);
}

TEST_F(CanvasTest, QuadPlacement) {
  TGfxImage* img = MakeImage(std::vector<uint32_t>(8, kWhite), 4, 2);
  struct Case { const char* name; std::function<void()> draw; Rect lit; };
  // DrawRot centres the image on its point: the 4 x 2 image at 20,20 starts at 18,19. Doubled, it
  // becomes 8 x 4 from 16,18, and a quarter turn makes it 2 x 4 from 19,18. FillRect lights pixels
  // whose centres fall inside. So x 2.6 to 5.6 covers three pixels from 3, and y 4.4 to 6.4 covers
  // two pixels from 4.
  const Case cases[] = {
      {"Draw", [&] { canvas_->Draw(img, 10, 20, 0, kWhite, 1); }, {10, 20, 4, 2}},
      {"DrawScaled", [&] { canvas_->DrawScaled(img, 10, 20, 2.5f, 0, kWhite, 1); }, {10, 20, 10, 5}},
      {"StretchDraw", [&] { canvas_->StretchDraw(img, {5, 6, 40, 10}, 0, kWhite, 1); }, {5, 6, 40, 10}},
      {"DrawRot 0", [&] { canvas_->DrawRot(img, 20, 20, 0, 1, 0, kWhite, 1); }, {18, 19, 4, 2}},
      {"DrawRot scaled", [&] { canvas_->DrawRot(img, 20, 20, 0, 2, 0, kWhite, 1); }, {16, 18, 8, 4}},
      {"DrawRot quarter", [&] { canvas_->DrawRot(img, 20, 20, std::numbers::pi_v<float> / 2, 1, 0, kWhite, 1); },
       {19, 18, 2, 4}},
      {"FillRect", [&] { canvas_->FillRect(3, 4, 5, 6, kWhite, 1); }, {3, 4, 5, 6}},
      {"FillRect fraction", [&] { canvas_->FillRect(2.6f, 4.4f, 3, 2, kWhite, 1); }, {3, 4, 3, 2}},
  };
  for (const Case& c : cases) {
    const auto frame = Frame(c.draw);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x) {
        const bool inside = x >= c.lit.x && x < c.lit.Right() && y >= c.lit.y && y < c.lit.Bottom();
        ASSERT_EQ(At(frame, x, y), inside ? kWhite : kBlack) << c.name << " at " << x << "," << y;
      }
  }
}

TEST_F(CanvasTest, RotationMapsTexelsAboutTheCentre) {
  const auto texels = Distinct(4, 2);
  TGfxImage* img = MakeImage(texels, 4, 2);
  const auto frame = Frame([&] { canvas_->DrawRot(img, 20, 20, std::numbers::pi_v<float> / 2, 1, 0, kWhite, 1); });
  // A quarter turn clockwise on screen: the top-left texel ends top right.
  EXPECT_EQ(At(frame, 20, 18), texels[0]);
  // Texel (3,1), bottom right, lands at 19,21, bottom left; texel (0,1), bottom left, lands at
  // 19,18, top left.
  EXPECT_EQ(At(frame, 19, 21), texels[1 * 4 + 3]);
  EXPECT_EQ(At(frame, 19, 18), texels[1 * 4 + 0]);
}

TEST_F(CanvasTest, FrameRectLiesInsideTheRectangle) {
  const auto frame = Frame([&] { canvas_->FrameRect(0, 0, 10, 10, kWhite, 1); });
  for (int y = 0; y <= 10; ++y)
    for (int x = 0; x <= 10; ++x) {
      // A 10 x 10 frame is one pixel wide on rows and columns 0 and 9; row and column 10 stay
      // black.
      const bool edge = (x == 0 || x == 9 || y == 0 || y == 9) && x < 10 && y < 10;
      ASSERT_EQ(At(frame, x, y), edge ? kWhite : kBlack) << x << "," << y;
    }
  // Rectangle fills with the first colour and frames with the second. On this 4 x 4 box the border
  // covers columns 20 and 23, and red covers only 21..22.
  const auto box = Frame([&] { canvas_->Rectangle(20, 20, 4, 4, kRed, kGreen, 1); });
  EXPECT_EQ(At(box, 20, 20), kGreen);
  EXPECT_EQ(At(box, 23, 21), kGreen);
  EXPECT_EQ(At(box, 21, 21), kRed);
  EXPECT_EQ(At(box, 24, 21), kBlack);
}

TEST_F(CanvasTest, FillTriCoversItsHalf) {
  // The hypotenuse runs along x + y = 10. Pixel 8,0 has its centre at 8.5 + 0.5 = 9, which is
  // inside; 8,8 is well outside.
  const auto frame = Frame([&] { canvas_->FillTri({0, 0}, {10, 0}, {0, 10}, kBlue, 1); });
  EXPECT_EQ(At(frame, 1, 1), kBlue);
  EXPECT_EQ(At(frame, 8, 0), kBlue);
  EXPECT_EQ(At(frame, 8, 8), kBlack);
}

TEST_F(CanvasTest, ClipRectangleLimitsDrawing) {
  const auto frame = Frame([&] {
    // This rectangle covers x 10..19 and y 10..14, which the checks at 19,14, 20,14 and 19,15
    // bound.
    canvas_->SetClipRect({10, 10, 10, 5});
    EXPECT_EQ(canvas_->GetClipRect(), (Rect{10, 10, 10, 5}));
    canvas_->FillRect(0, 0, 100, 100, kRed, 1);
    // Drawing queued before a change keeps the old rectangle.
    canvas_->SetClipRect({50, 50, 2, 2});
    canvas_->FillRect(0, 0, 100, 100, kGreen, 1);
    // The left edge is raised from -5 to 0, which leaves width 30. The bottom is cut from 900 to
    // the frame's 768, which leaves height 68.
    canvas_->SetClipRect({-5, 700, 35, 200});  // kept inside the frame
    EXPECT_EQ(canvas_->GetClipRect(), (Rect{0, 700, 30, 68}));
    canvas_->SetClipRect({60, 60, -20, 10});   // empty: nothing gets through
    canvas_->FillRect(0, 0, 100, 100, kBlue, 1);
  });
  EXPECT_EQ(At(frame, 10, 10), kRed);
  EXPECT_EQ(At(frame, 19, 14), kRed);
  EXPECT_EQ(At(frame, 20, 14), kBlack);
  EXPECT_EQ(At(frame, 19, 15), kBlack);
  EXPECT_EQ(At(frame, 9, 12), kBlack);
  EXPECT_EQ(At(frame, 51, 51), kGreen);
  EXPECT_EQ(At(frame, 52, 51), kBlack);
  // 60,65 lies inside the blue fill but outside every non-empty clip, so it stays black.
  EXPECT_EQ(At(frame, 60, 65), kBlack);
  // A new frame starts without clipping.
  const auto next = Frame([&] { canvas_->FillRect(0, 0, 2, 2, kWhite, 1); });
  EXPECT_EQ(At(next, 0, 0), kWhite);
}

TEST_F(CanvasTest, NothingIsDrawnWithoutATexture) {
  TGfxImage* empty = images_->Add("empty");
  const std::vector<uint32_t> px(4, kWhite);
  struct Case { int w, h, pw, ph; const char* why; };
  const Case cases[] = {
      {1, 1, 2, 2, "no whole frame fits"},
      {2, 2, 0, 2, "no pattern width"},
      {0, 2, 1, 1, "no bitmap"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(empty->LoadFromBitmap(px.data(), c.w, c.h, c.pw, c.ph)) << c.why;
    EXPECT_EQ(empty->PatternCount(), 0) << c.why;
  }
  // A 2 x 2 bitmap of 1 x 1 patterns could hold four frames, but the explicit count of 3 is kept.
  ASSERT_TRUE(empty->LoadFromBitmap(px.data(), 2, 2, 1, 1, 3));
  EXPECT_EQ(empty->PatternCount(), 3) << "the count asked for";
  ASSERT_FALSE(empty->LoadFromBitmap(px.data(), 1, 1, 2, 2));
  EXPECT_FALSE(empty->LoadFromBitmap(nullptr, 2, 2, 1, 1));
  // The earlier successful load left a texture, so this checks that the two failures after it
  // removed it.
  EXPECT_FALSE(empty->HasTexture()) << "a failed load leaves no old texture behind";
  const auto frame = Frame([&] {
    canvas_->Draw(empty, 0, 0, 0, kWhite, 1);
    canvas_->Draw(nullptr, 0, 0, 0, kWhite, 1);
    canvas_->DrawRot(empty, 5, 5, 0, 1, 0, kWhite, 1);
  });
  EXPECT_EQ(At(frame, 0, 0), kBlack);
}

TEST_F(CanvasTest, RenderHandlerExceptionsEndTheFrameCleanly) {
  const auto frame = Frame([&] {
    canvas_->FillRect(0, 0, 4, 4, kRed, 1);
    canvas_->SetClipRect({0, 0, 1, 1});
    // A fill and a clip are set before the throw, so the test can see what survives into this
    // frame and the next.
    throw std::runtime_error("script failed");
  });
  EXPECT_EQ(At(frame, 3, 3), kRed) << "what was drawn before the error stays";
  const auto next = Frame([&] { canvas_->FillRect(0, 0, 4, 4, kGreen, 1); });
  EXPECT_EQ(At(next, 3, 3), kGreen) << "the next frame is not clipped";
}

}  // namespace
}  // namespace qs
