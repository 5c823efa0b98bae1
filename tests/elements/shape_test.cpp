/*
 * Checks shape elements in three ways: the pie rasteriser on its own, hit-testing through a
 * screen's element tree, and drawing on real GL through the render fixture. ShapeTree builds a
 * fresh database and screen, so each case owns its own elements. ShapeRender points the database's
 * engine state at the fixture's device, canvas and texture list before any shape is drawn. In the
 * mask test the mask's target is rendered before the picture's, because the picture's children
 * show through that mask's alpha.
 */
#include "elements/shape.h"

#include <gtest/gtest.h>

#include "elements/pie_raster.h"
#include "game/element_classes.h"
#include "game/qsdb.h"
#include "model/class_registry.h"
#include "model/engine_state.h"
#include "render/render_fixture.h"

namespace qs {
namespace {

// Each case gives a start and end angle in degrees. The probes sit at the centre of each quarter
// of a 100 x 100 box, so the flags show which quarters the wedge covers. Equal angles give the
// whole ellipse, and 450 -> 360 matches 90 -> 0, so angles wrap by whole turns.
TEST(PieRaster, WedgesRunCounterClockwiseFromTheFirstAngle) {
  struct Case {
    double from, to;
    // Inside? at the top-right, top-left, bottom-left, bottom-right quarter
    // and the very corner (outside every ellipse).
    bool tr, tl, bl, br;
  } const cases[] = {
      {90, 0, true, false, false, false},  // the top-right quarter
      {0, 90, false, true, true, true},    // the other three
      {0, 0, true, true, true, true},      // equal points: the whole ellipse
      {180, 0, true, false, false, true},  // the right half
      {0, 180, false, true, true, false},  // the left half
      {450, 360, true, false, false, false},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> m = RasterisePie(100, 100, c.from, c.to);
    // One byte per pixel, row by row: 100 x 100 = 10000.
    ASSERT_EQ(m.size(), 10000u);
    auto in = [&](int x, int y) { return m[static_cast<size_t>(y) * 100 + x] != 0; };
    EXPECT_EQ(in(75, 25), c.tr) << c.from << " -> " << c.to;
    EXPECT_EQ(in(25, 25), c.tl) << c.from << " -> " << c.to;
    EXPECT_EQ(in(25, 75), c.bl) << c.from << " -> " << c.to;
    EXPECT_EQ(in(75, 75), c.br) << c.from << " -> " << c.to;
    // (1, 1) lies in the box corner, outside the inscribed ellipse for any angles.
    EXPECT_FALSE(in(1, 1)) << c.from << " -> " << c.to;
  }
  // A zero or negative dimension yields an empty mask.
  EXPECT_TRUE(RasterisePie(0, 10, 0, 0).empty());
  EXPECT_TRUE(RasterisePie(10, -1, 0, 0).empty());
}

struct ShapeTree {
  std::unique_ptr<TQSDB> root = std::make_unique<TQSDB>(StandardClasses());
  TQSElement* screen = StandardClasses().CreateChild(*root, "TQSScreen");

  TQSShape* Add(TQSElement& parent, int key, int x, int y, int w, int h) {
    auto* s = static_cast<TQSShape*>(StandardClasses().CreateChild(parent, "TQSShape"));
    s->SetKey(key);
    s->SetX(x);
    s->SetY(y);
    s->SetSizeX(w);
    s->SetSizeY(h);
    return s;
  }
};

// The shape at (100, 100), 50 x 50, holds a child placed at (40, 40) relative to it, so the child
// covers (140, 140) to (170, 170) on screen. Its point (160, 160) therefore lies past the shape's
// edge at 150.
TEST(ShapeHitTest, ChildrenFirstCroppedToTheBox) {
  struct Case {
    const char* name;
    bool crop;
    bool visible;
    int x, y;
    int hitKey;  // 0: nothing
  } const cases[] = {
      {"child inside the box", true, true, 145, 145, 4},
      {"child outside the cropped box", true, true, 160, 160, 0},
      {"child outside an uncropped box", false, true, 160, 160, 4},
      {"the shape itself", true, true, 120, 120, 3},
      {"edges are inclusive", true, true, 100, 150, 3},
      {"beside the shape", true, true, 99, 120, 0},
      {"hidden and not moused", true, false, 120, 120, 0},
  };
  for (const auto& c : cases) {
    ShapeTree t;
    TQSShape* shape = t.Add(*t.screen, 3, 100, 100, 50, 50);
    t.Add(*shape, 4, 40, 40, 30, 30);
    shape->SetProperty("Crop", Variant::Integer(c.crop));
    shape->SetVis(c.visible);
    // A null result is counted as key 0.
    TQSElement* hit = t.screen->HitTest(0, c.x, c.y, 0, 0);
    EXPECT_EQ(hit ? hit->Key() : 0, c.hitKey) << c.name;
  }
}

class ShapeRender : public test::RenderTest {
 protected:
  void Attach(TQSDB& root) {
    EngineState& st = root.Engine();
    st.device = device_.get();
    st.canvas = canvas_.get();
    st.textures = textures_.get();
  }
};

TEST_F(ShapeRender, MaskedShapesShowTheirChildrenThroughTheMaskAlpha) {
  ShapeTree t;
  Attach(*t.root);
  // The mask: a white disc on transparent ground.
  TQSShape* mask = t.Add(*t.screen, 10, 0, 0, 64, 64);
  mask->SetProperty("Masked", Variant::Integer(1));
  TQSShape* disc = t.Add(*mask, 11, 0, 0, 64, 64);
  disc->SetProperty("ShapeType", Variant::Integer(1));
  disc->SetProperty("Par3", Variant::Float(1.0));
  // The masked picture: a red box filling it, drawn at (200, 100).
  TQSShape* picture = t.Add(*t.screen, 12, 200, 100, 64, 64);
  picture->SetProperty("Masked", Variant::Integer(1));
  picture->SetProperty("obMask", Variant::Integer(10));
  TQSShape* red = t.Add(*picture, 13, 0, 0, 64, 64);
  // The colour has red in its low byte: 0x0000FF draws red, which the frame reads back as
  // 0xFF0000FF.
  red->SetProperty("hxColor", Variant::Integer(0x0000FF));

  mask->RenderTarget();
  picture->RenderTarget();
  ASSERT_NE(picture->Target(), nullptr);
  auto frame = Frame([&] { picture->Render(0, 0xFFFFFFFF, 0, 0); });
  EXPECT_EQ(At(frame, 232, 132), 0xFF0000FFu);  // centre: red
  EXPECT_EQ(At(frame, 202, 102), 0xFF000000u);  // corner: outside the disc
  // (270, 132) lies past the picture's right edge at 264.
  EXPECT_EQ(At(frame, 270, 132), 0xFF000000u);  // beside the shape

  // Destroying the shape drops its target from the texture list.
  int before = textures_->Count();
  // The shape is deleted on its own while the root still exists; the root is reset afterwards.
  delete picture;
  EXPECT_EQ(textures_->Count(), before - 1);
  t.root.reset();
}

TEST_F(ShapeRender, CropCutsChildrenAtTheBox) {
  ShapeTree t;
  Attach(*t.root);
  TQSShape* box = t.Add(*t.screen, 3, 100, 100, 20, 20);
  box->SetProperty("Crop", Variant::Integer(1));
  box->SetProperty("hxTrans", Variant::Integer(5));  // hidden itself, children still drawn
  TQSShape* child = t.Add(*box, 4, 10, 10, 30, 30);
  child->SetProperty("hxColor", Variant::Integer(0x00FF00));
  // The box spans 100 to 120, so the child's square from 110 to 140 is cut at 120. (115, 115)
  // shows green, (125, 125) is cropped away, and (105, 105) lies outside the child.
  auto frame = Frame([&] { t.screen->Render(0, 0xFFFFFFFF, 0, 0); });
  EXPECT_EQ(At(frame, 115, 115), 0xFF00FF00u);
  EXPECT_EQ(At(frame, 125, 125), 0xFF000000u);
  EXPECT_EQ(At(frame, 105, 105), 0xFF000000u);
  t.root.reset();
}

}  // namespace
}  // namespace qs
