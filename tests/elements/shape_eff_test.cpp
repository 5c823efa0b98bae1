// Shape effects on real GL: picture sources, masks, the filtered result and
// the free quad it is drawn as.
#include "elements/shape_eff.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/element_classes.h"
#include "game/qsdb.h"
#include "model/class_registry.h"
#include "model/engine_state.h"
#include "render/render_fixture.h"

namespace qs {
namespace {

constexpr uint32_t kRed = 0xFF0000FFu, kBlue = 0xFFFF0000u, kBlack = 0xFF000000u, kGrey = 0xFF555555u;

class ShapeEffRender : public test::RenderTest {
 protected:
  void SetUp() override {
    test::RenderTest::SetUp();
    if (IsSkipped()) return;
    EngineState& st = root_->Engine();
    st.device = device_.get();
    st.canvas = canvas_.get();
    st.textures = textures_.get();
  }
  void TearDown() override {
    root_.reset();
    test::RenderTest::TearDown();
  }

  template <class T = TQSShape>
  T* Add(TQSElement& parent, const char* cls, int key, int x, int y, int w, int h) {
    auto* s = static_cast<T*>(StandardClasses().CreateChild(parent, cls));
    s->SetKey(key);
    s->SetX(x);
    s->SetY(y);
    s->SetSizeX(w);
    s->SetSizeY(h);
    return s;
  }
  TQSShape* Box(TQSElement& parent, int x, int y, int w, int h, int colour) {
    TQSShape* b = Add(parent, "TQSShape", 0, x, y, w, h);
    b->SetProperty("hxColor", Variant::Integer(colour));
    return b;
  }
  static void Set(TQSElement* e, const char* name, Variant v) { ASSERT_TRUE(e->SetProperty(name, v)); }

  // The picture (key 10): 64 x 64, red on the left half, blue on the right.
  // The mask (key 11): 32 x 32, opaque in the top half only. The effect
  // (key 12) at (300, 200), 32 x 32, shows the picture from column 16 on:
  // 16 columns of red, 16 of blue, its bottom half transparent.
  void BuildScene() {
    picture_ = Add(*screen_, "TQSShape", 10, 0, 0, 64, 64);
    Set(picture_, "Masked", Variant::Integer(1));
    Box(*picture_, 0, 0, 32, 64, 0x0000FF);
    Box(*picture_, 32, 0, 32, 64, 0xFF0000);
    mask_ = Add(*screen_, "TQSShape", 11, 0, 0, 32, 32);
    Set(mask_, "Masked", Variant::Integer(1));
    Box(*mask_, 0, 0, 32, 16, 0xFFFFFF);
    eff_ = Add<TQSShapeEff>(*screen_, "TQSShapeEff", 12, 300, 200, 32, 32);
    Set(eff_, "Masked", Variant::Integer(1));
    Set(eff_, "obPicture", Variant::Integer(10));
    Set(eff_, "PictX", Variant::Integer(16));
    Set(eff_, "obMask", Variant::Integer(11));
  }
  void RenderTargets() {
    picture_->RenderTarget();
    mask_->RenderTarget();
    eff_->RenderTarget();
  }
  std::vector<uint32_t> Draw() {
    return Frame([&] { eff_->Render(eff_->Order(), 0xFFFFFFFFu, 0, 0); });
  }

  std::unique_ptr<TQSDB> root_ = std::make_unique<TQSDB>(StandardClasses());
  TQSElement* screen_ = StandardClasses().CreateChild(*root_, "TQSScreen");
  TQSShape* picture_ = nullptr;
  TQSShape* mask_ = nullptr;
  TQSShapeEff* eff_ = nullptr;
};

TEST_F(ShapeEffRender, ResultIsDrawnScaledRotatedAndMovedByItsCorners) {
  struct Probe {
    int x, y;
    uint32_t colour;
  };
  struct Case {
    const char* name;
    double angle, scale;
    TQSShapeEff::CornerOffsets corners;
    std::vector<Probe> probes;
  } const cases[] = {
      {"as it is", 0, 1, {}, {{305, 205, kRed}, {325, 205, kBlue}, {305, 225, kBlack}, {335, 205, kBlack}}},
      // Twice the size about the centre (332, 232), turned a quarter
      // clockwise: the texture's top edge becomes the right edge, its left
      // (red) half the top.
      {"scaled and turned", 90, 2, {}, {{355, 210, kRed}, {355, 255, kBlue}, {310, 232, kBlack}}},
      {"every corner moved alike", 0, 1, {100, 50, 100, 50, 100, 50, 100, 50},
       {{405, 255, kRed}, {425, 255, kBlue}, {305, 205, kBlack}}},
      // Only the top-right corner pulled 64 to the right: the top edge now
      // reaches x = 396, stretching the blue half over (360, 204).
      {"one corner moved", 0, 1, {0, 0, 64, 0, 0, 0, 0, 0}, {{360, 204, kBlue}, {304, 204, kRed}}},
  };
  BuildScene();
  RenderTargets();
  for (const auto& c : cases) {
    Set(eff_, "Angle", Variant::Float(c.angle));
    Set(eff_, "Scale", Variant::Float(c.scale));
    eff_->SetCorners(c.corners);
    auto frame = Draw();
    for (const Probe& p : c.probes)
      EXPECT_PRED3(test::Near, At(frame, p.x, p.y), p.colour, 2) << c.name << " at " << p.x << ", " << p.y;
  }
}

TEST_F(ShapeEffRender, FiltersRunOnlyWithAValidMask) {
  BuildScene();
  Set(eff_, "Filter", Variant::Integer(flGrayscale));
  RenderTargets();
  auto frame = Draw();
  EXPECT_EQ(At(frame, 305, 205), kGrey);  // red: 85 + 0 + 0
  EXPECT_EQ(At(frame, 305, 225), kBlack);

  // Without a mask the picture is copied into the target unfiltered, its
  // own alpha kept, children drawn over it.
  Set(eff_, "obMask", Variant::Integer(0));
  Box(*eff_, 0, 24, 8, 8, 0x00FF00);
  eff_->RenderTarget();
  frame = Draw();
  EXPECT_EQ(At(frame, 305, 205), kRed);
  EXPECT_EQ(At(frame, 305, 220), kRed);
  EXPECT_EQ(At(frame, 302, 228), 0xFF00FF00u);
  // A mask key naming nothing, or a shape that is not masked, is no mask.
  Add(*screen_, "TQSShape", 20, 0, 0, 32, 32);
  for (int key : {999, 20}) {
    Set(eff_, "obMask", Variant::Integer(key));
    eff_->RenderTarget();
    EXPECT_EQ(At(Draw(), 305, 205), kRed) << key;
  }
}

TEST_F(ShapeEffRender, ApplyFilterRunsOncePassOnTheCurrentResult) {
  BuildScene();
  Set(eff_, "AutoRender", Variant::Integer(0));
  RenderTargets();
  EXPECT_EQ(At(Draw(), 305, 205), kRed);
  // Shift left by 16 columns: the halves swap.
  eff_->ApplyFilter(flShift, 16, 0, 0);
  auto frame = Draw();
  EXPECT_EQ(At(frame, 305, 205), kBlue);
  EXPECT_EQ(At(frame, 325, 205), kRed);
  EXPECT_EQ(At(frame, 305, 225), kBlack);
  // Unknown filters change nothing; without a mask nothing runs.
  eff_->ApplyFilter(99, 1, 1, 1);
  Set(eff_, "obMask", Variant::Integer(0));
  eff_->ApplyFilter(flShift, 16, 0, 0);
  Set(eff_, "obMask", Variant::Integer(11));
  EXPECT_EQ(At(Draw(), 305, 205), kBlue);
  eff_->ApplyFilter(flGrayscale, 0, 0, 0);
  EXPECT_EQ(At(Draw(), 325, 205), kGrey);
}

TEST_F(ShapeEffRender, ElBlurDrawsAHalfTransparentSecondCopy) {
  BuildScene();
  Set(eff_, "Filter", Variant::Integer(flElBlur));
  RenderTargets();
  // No second copy with Par1 0.
  EXPECT_EQ(At(Draw(), 336, 212), kBlack);
  // Moved by (Par1, Par1 - Par2) = (10, 10): its blue half covers (336, 212).
  Set(eff_, "Par1", Variant::Float(10));
  auto frame = Draw();
  EXPECT_PRED3(test::Near, At(frame, 336, 212), 0xFF800000u, 2);
  EXPECT_EQ(At(frame, 305, 205), kRed);
}

TEST_F(ShapeEffRender, OddSizesAndSmallMasksAreHandled) {
  BuildScene();
  // A mask of 16 x 16 pixels gives alpha to the first 256 pixels: eight
  // rows of the 32-wide box.
  mask_->SetSizeX(16);
  mask_->SetSizeY(16);
  RenderTargets();
  auto frame = Draw();
  EXPECT_EQ(At(frame, 325, 207), kBlue);
  EXPECT_EQ(At(frame, 325, 209), kBlack);
  // Sizes no target can have leave the effect invisible.
  for (int size : {0, -5, 1 << 20}) {
    eff_->SetSizeX(size);
    eff_->RenderTarget();
    frame = Draw();
    EXPECT_EQ(At(frame, 305, 205), kBlack) << size;
  }
  // Not-a-number geometry draws nothing.
  eff_->SetSizeX(32);
  eff_->RenderTarget();
  Set(eff_, "Angle", Variant::Float(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_EQ(At(Draw(), 305, 205), kBlack);
}

TEST_F(ShapeEffRender, UnmaskedEffectsDrawAsPlainShapes) {
  TQSShapeEff* eff = Add<TQSShapeEff>(*screen_, "TQSShapeEff", 5, 100, 100, 10, 10);
  Set(eff, "hxColor", Variant::Integer(0x0000FF));
  Set(eff, "Angle", Variant::Float(45));
  auto frame = Frame([&] { eff->Render(0, 0xFFFFFFFFu, 0, 0); });
  EXPECT_EQ(At(frame, 100, 100), kRed);
  EXPECT_EQ(At(frame, 109, 109), kRed);
}

TEST(ShapeEffHitTest, TheBoxIsScaled) {
  auto root = std::make_unique<TQSDB>(StandardClasses());
  TQSElement* screen = StandardClasses().CreateChild(*root, "TQSScreen");
  auto* eff = static_cast<TQSShapeEff*>(StandardClasses().CreateChild(*screen, "TQSShapeEff"));
  eff->SetX(100);
  eff->SetY(100);
  eff->SetSizeX(20);
  eff->SetSizeY(10);
  EXPECT_EQ(screen->HitTest(0, 130, 105, 0, 0), nullptr);
  eff->SetProperty("Scale", Variant::Float(2));
  EXPECT_EQ(screen->HitTest(0, 140, 120, 0, 0), eff);
  EXPECT_EQ(screen->HitTest(0, 141, 105, 0, 0), nullptr);
}

}  // namespace
}  // namespace qs
