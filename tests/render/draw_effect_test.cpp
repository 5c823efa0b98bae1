// Every blend factor and operation of the draw-effect code, checked on a
// render target (which keeps destination alpha) against the textbook
// formula, plus the named codes on the frame.
#include "render/draw_effect.h"

#include <algorithm>
#include <cmath>

#include "render_fixture.h"

namespace qs {
namespace {

TEST(DrawEffectCode, DecodesBytesAndFallsBackForUnknownOnes) {
  struct Case { uint32_t code; uint32_t normal; DrawEffect effect; };
  const Case cases[] = {
      {1, 1, {false, BlendFactor::One, BlendFactor::Zero, BlendOp::Add}},
      {1284, 1284, {true, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, BlendOp::Add}},
      {260, 260, {true, BlendFactor::SrcAlpha, BlendFactor::One, BlendOp::Add}},
      {0x010101, 0x010101, {true, BlendFactor::One, BlendFactor::One, BlendOp::RevSubtract}},
      {0x040A0A, 0x040A0A, {true, BlendFactor::SrcAlphaSaturate, BlendFactor::SrcAlphaSaturate, BlendOp::Max}},
      {0x7F000001, 1, {false, BlendFactor::One, BlendFactor::Zero, BlendOp::Add}},  // high bits ignored
      {0x00000B, 1284, {true, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, BlendOp::Add}},
      {0x000C01, 1284, {true, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, BlendOp::Add}},
      {0x050101, 1284, {true, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, BlendOp::Add}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NormaliseDrawEffect(c.code), c.normal) << c.code;
    EXPECT_EQ(DecodeDrawEffect(c.code), c.effect) << c.code;
  }
}

// Reference blending on 0..1 channels; channel 3 is alpha.
double Factor(int f, const double s[4], const double d[4], int ch) {
  switch (f) {
    case 0: return 0;
    case 1: return 1;
    case 2: return s[ch];
    case 3: return 1 - s[ch];
    case 4: return s[3];
    case 5: return 1 - s[3];
    case 6: return d[3];
    case 7: return 1 - d[3];
    case 8: return d[ch];
    case 9: return 1 - d[ch];
    default: return ch == 3 ? 1 : std::min(s[3], 1 - d[3]);  // saturate
  }
}

uint32_t Blend(uint32_t code, uint32_t src, uint32_t dst) {
  double s[4], d[4], out[4];
  for (int i = 0; i < 4; ++i) {
    s[i] = ((src >> (8 * i)) & 0xFF) / 255.0;
    d[i] = ((dst >> (8 * i)) & 0xFF) / 255.0;
  }
  const int sf = code & 0xFF, df = (code >> 8) & 0xFF, op = (code >> 16) & 0xFF;
  for (int ch = 0; ch < 4; ++ch) {
    const double a = s[ch] * Factor(sf, s, d, ch), b = d[ch] * Factor(df, s, d, ch);
    switch (op) {
      case 0: out[ch] = a + b; break;
      case 1: out[ch] = b - a; break;
      case 2: out[ch] = a - b; break;
      case 3: out[ch] = std::min(s[ch], d[ch]); break;
      default: out[ch] = std::max(s[ch], d[ch]); break;
    }
  }
  uint32_t r = 0;
  for (int ch = 0; ch < 4; ++ch)
    r |= static_cast<uint32_t>(std::lround(std::clamp(out[ch], 0.0, 1.0) * 255)) << (8 * ch);
  return r;
}

using DrawEffectTest = test::RenderTest;

TEST_F(DrawEffectTest, EveryFactorAndOperationOnATarget) {
  TRenderTarget* target = textures_->AddRenderTarget(4, 4);
  ASSERT_TRUE(target);
  // Colours with every channel different, and destination alpha neither 0
  // nor 1 so that the alpha factors show.
  const uint32_t src = 0xA0C06020, dst = 0x6030A0E0;
  std::vector<uint32_t> codes;
  for (uint32_t f = 0; f < kBlendFactorCount; ++f) {
    codes.push_back(f | (1u << 8));   // each source factor with destination one
    codes.push_back(1u | (f << 8));   // each destination factor with source one
  }
  for (uint32_t op = 0; op < kBlendOpCount; ++op) codes.push_back(0x0504 | (op << 16));
  std::vector<uint32_t> pixels;
  for (uint32_t code : codes) {
    ASSERT_TRUE(textures_->RenderOn(0, dst, true, [&] { canvas_->FillRect(0, 0, 4, 4, src, code); }));
    ASSERT_TRUE(target->ReadPixels(pixels));
    const uint32_t expected = code == 1 ? src : Blend(code, src, dst);
    EXPECT_TRUE(test::Near(pixels[5], expected, 1))
        << std::hex << "code " << code << ": got " << pixels[5] << ", expected " << expected;
  }
}

TEST_F(DrawEffectTest, NamedCodesOnTheFrame) {
  struct Case { uint32_t code; uint32_t src; uint32_t dst; uint32_t expected; };
  const Case cases[] = {
      {1, 0x40112233, 0xFF0000FF, 0xFF112233},          // copy; the frame keeps no alpha
      {1284, 0x80FF0000, 0xFF0000FF, 0xFF80007F},       // half blue over red
      {260, 0xFF404040, 0xFF303030, 0xFF707070},        // additive
      {260, 0xFFF0F0F0, 0xFF303030, 0xFFFFFFFF},        // additive saturates
      {0x010101, 0xFF102030, 0xFF808080, 0xFF706050},   // destination minus source
      {0x020101, 0xFF908070, 0xFF102030, 0xFF806040},   // source minus destination
      {0x000106, 0xFF102030, 0xFF808080, 0xFF90A0B0},   // destination alpha reads as one
  };
  for (const Case& c : cases) {
    const auto frame = Frame([&] { canvas_->FillRect(10, 10, 5, 5, c.src, c.code); }, c.dst);
    EXPECT_TRUE(test::Near(At(frame, 12, 12), c.expected, 1))
        << std::hex << "code " << c.code << ": got " << At(frame, 12, 12);
    EXPECT_EQ(At(frame, 9, 9), c.dst | 0xFF000000) << "outside the rectangle";
  }
}

TEST_F(DrawEffectTest, UnknownCodeDrawsAsAlphaBlending) {
  const auto a = Frame([&] { canvas_->FillRect(0, 0, 4, 4, 0x80FF0000, 1284); }, 0xFF0000FF);
  const auto b = Frame([&] { canvas_->FillRect(0, 0, 4, 4, 0x80FF0000, 0x0D0504); }, 0xFF0000FF);
  EXPECT_EQ(At(a, 1, 1), At(b, 1, 1));
}

}  // namespace
}  // namespace qs
