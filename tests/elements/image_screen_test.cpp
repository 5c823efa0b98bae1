// Images and screens drawn and hit-tested through a real image cache on the
// offscreen GL driver; the pictures are PNG files written by the test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "elements/image.h"
#include "elements/screen.h"
#include "game/element_classes.h"
#include "game/qsdb.h"
#include "media/image_cache.h"
#include "media/resources.h"
#include "model/class_registry.h"
#include "model/engine_state.h"
#include "model/layers.h"
#include "render/png_writer.h"
#include "render/render_fixture.h"
#include "support/temp_dir.h"

namespace qs {
namespace {

// Colours are packed with alpha in the top byte and red in the low byte, so kRed is 0xFF0000FF and
// kBlue is 0xFFFF0000.
constexpr uint32_t kRed = 0xFF0000FF;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFFFF0000;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kClear = 0x00000000;

// Pixels are row-major: pixel (x, y) is at index y * w + x.
std::vector<uint32_t> Solid(int w, int h, uint32_t c) {
  return std::vector<uint32_t>(static_cast<size_t>(w) * h, c);
}

// Columns below split are the first colour, the rest the second.
std::vector<uint32_t> SplitH(int w, int h, int split, uint32_t a, uint32_t b) {
  std::vector<uint32_t> p(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p[static_cast<size_t>(y) * w + x] = x < split ? a : b;
  return p;
}

class ImageScreenTest : public test::RenderTest {
 protected:
  // The engine state is wired to the fixture's device, canvas and textures and to this test's
  // image cache before the screen is created. The resources have no store, so pictures come from
  // the temporary folder only.
  void SetUp() override {
    RenderTest::SetUp();
    if (IsSkipped()) return;
    resources_ = std::make_unique<TResources>(dir_.path(), nullptr);
    cache_ = std::make_unique<TQSImageCache>(*images_, *resources_);
    root_ = std::make_unique<TQSDB>(StandardClasses());
    EngineState& st = root_->Engine();
    st.device = device_.get();
    st.canvas = canvas_.get();
    st.textures = textures_.get();
    st.imageCache = cache_.get();
    screen_ = static_cast<TQSScreen*>(StandardClasses().CreateChild(*root_, "TQSScreen"));
  }

  // The root goes before the cache, because its images refer to cache entries (see ImEntry).
  void TearDown() override {
    root_.reset();
    cache_.reset();
    RenderTest::TearDown();
  }

  void WritePicture(const std::string& name, const std::vector<uint32_t>& pixels, int w, int h) {
    std::string error;
    ASSERT_TRUE(WritePng(dir_.path() / name, pixels.data(), w, h, &error)) << error;
  }

  // Positions are set through rX and rY, so fractional values and centre anchors stay exact.
  TQSImage* AddImage(TQSElement& parent, const std::string& name, double x, double y) {
    auto* im = static_cast<TQSImage*>(StandardClasses().CreateChild(parent, "TQSImage"));
    im->SetProperty("imImage", Variant::String(name));
    im->SetProperty("rX", Variant::Float(x));
    im->SetProperty("rY", Variant::Float(y));
    return im;
  }

  // Renders layer 0 of the screen with a white mask and returns the captured frame.
  std::vector<uint32_t> Draw() {
    return Frame([&] { screen_->Render(0, 0xFFFFFFFF, 0, 0); });
  }

  test::TempDir dir_;
  std::unique_ptr<TResources> resources_;
  std::unique_ptr<TQSImageCache> cache_;
  std::unique_ptr<TQSDB> root_;
  TQSScreen* screen_ = nullptr;
};

TEST_F(ImageScreenTest, CentredScaledImageAndItsChildFromTheTopLeftCorner) {
  WritePicture("red.png", Solid(40, 20, kRed), 40, 20);
  WritePicture("dot.png", Solid(4, 4, kGreen), 4, 4);
  // The 40 by 20 picture at scale 2 is 80 by 40. Centred on 100, 100, its corner is at 100 - 40 =
  // 60 and 100 - 20 = 80.
  TQSImage* im = AddImage(*screen_, "red.png", 100, 100);
  im->SetProperty("PosHor", Variant::Integer(1));
  im->SetProperty("PosVert", Variant::Integer(1));
  im->SetProperty("Scale", Variant::Float(2));
  AddImage(*im, "dot.png", 0, 0);
  EXPECT_EQ(im->GetSizeX(), 80);
  EXPECT_EQ(im->GetSizeY(), 40);
  EXPECT_EQ(im->AbsX(), 60);
  EXPECT_EQ(im->AbsY(), 80);
  Variant key;
  ASSERT_TRUE(im->GetProperty("imImage", key));
  // The image key reads back in upper case.
  EXPECT_EQ(key.ToString(), "RED.PNG");

  auto f = Draw();
  // The 4-pixel dot covers 60 to 63 and 80 to 83. The red image spans x 60 to 139 and y 80 to 119,
  // so 142, 100 and 100, 122 lie just outside.
  EXPECT_EQ(At(f, 62, 82), kGreen);  // the child at the drawn top-left corner
  EXPECT_EQ(At(f, 70, 82), kRed);
  EXPECT_EQ(At(f, 138, 118), kRed);
  EXPECT_EQ(At(f, 142, 100), kBlack);
  EXPECT_EQ(At(f, 100, 122), kBlack);
  EXPECT_EQ(At(f, 57, 100), kBlack);
}

TEST_F(ImageScreenTest, AlphaFiveHidesTheImageButNotItsChildren) {
  WritePicture("red.png", Solid(20, 20, kRed), 20, 20);
  WritePicture("dot.png", Solid(4, 4, kGreen), 4, 4);
  struct Case {
    int trans;
    bool drawn;
  } const cases[] = {{5, false}, {6, true}, {255, true}, {0, false}};
  for (const auto& c : cases) {
    TQSImage* im = AddImage(*screen_, "red.png", 100, 100);
    im->SetProperty("hxTrans", Variant::Integer(c.trans));
    AddImage(*im, "dot.png", 10, 10);
    auto f = Draw();
    EXPECT_EQ(At(f, 103, 103) != kBlack, c.drawn) << "alpha " << c.trans;
    EXPECT_EQ(At(f, 111, 111), kGreen) << "alpha " << c.trans;
    // Each case deletes its image before the next one adds another, so each draw sees one image.
    delete im;
  }
}

TEST_F(ImageScreenTest, DrawingPaths) {
  // Left half red, right half blue; a transparent border of 5 pixels around
  // the coloured part for the opaque box.
  std::vector<uint32_t> framed = Solid(30, 30, kClear);
  for (int y = 5; y < 25; ++y)
    for (int x = 5; x < 25; ++x) framed[static_cast<size_t>(y) * 30 + x] = x < 15 ? kRed : kBlue;
  WritePicture("framed.png", framed, 30, 30);
  WritePicture("bar.png", SplitH(40, 10, 20, kRed, kBlue), 40, 10);
  WritePicture("wide.png", SplitH(100, 10, 70, kRed, kBlue), 100, 10);

  struct Probe {
    int x, y;
    uint32_t colour;
  };
  struct Case {
    const char* name;
    const char* image;
    double x, y;
    int posHor;
    double angle, scaleX;
    uint32_t drawFx;
    std::vector<Probe> probes;
  } const cases[] = {
      {"opaque box at its place", "framed.png", 300, 300, 0, 0, 1, 1284,
       {{307, 307, kRed}, {322, 322, kBlue}, {303, 303, kBlack}, {327, 315, kBlack}}},
      {"opaque box with a right anchor", "framed.png", 330, 300, 2, 0, 1, 1284,
       {{307, 307, kRed}, {322, 322, kBlue}, {303, 303, kBlack}}},
      {"plain path blends the transparent border", "framed.png", 300, 300, 0, 0, 1, 1,
       {{307, 307, kRed}, {322, 322, kBlue}, {303, 303, kBlack}}},
      {"turned clockwise by 90 degrees", "bar.png", 200, 200, 1, 90, 1, 1284,
       {{200, 188, kRed}, {200, 212, kBlue}, {212, 200, kBlack}, {188, 200, kBlack}}},
      // 100 pixels stretched to 5000 from x = -3000: the guard cuts source
      // columns off the left; the colour change stays at column 70, x 500.
      {"huge image far off screen", "wide.png", -3000, 400, 0, 0, 50, 1284,
       {{100, 405, kRed}, {450, 405, kRed}, {560, 405, kBlue}, {1000, 405, kBlue}}},
  };
  for (const auto& c : cases) {
    TQSImage* im = AddImage(*screen_, c.image, c.x, c.y);
    im->SetProperty("PosHor", Variant::Integer(c.posHor));
    // Vertical centring is used only for the centre-anchored case; the other cases anchor at the
    // top.
    im->SetProperty("PosVert", Variant::Integer(c.posHor == 1 ? 1 : 0));
    im->SetProperty("Angle", Variant::Float(c.angle));
    im->SetProperty("ScaleX", Variant::Float(c.scaleX));
    im->SetProperty("hxDrawFx", Variant::Integer(static_cast<int32_t>(c.drawFx)));
    auto f = Draw();
    // A tolerance of 8 allows small colour differences in the drawn pixels.
    for (const auto& p : c.probes)
      EXPECT_TRUE(test::Near(At(f, p.x, p.y), p.colour, 8))
          << c.name << " at " << p.x << "," << p.y << ": " << std::hex << At(f, p.x, p.y);
    delete im;
  }
}

// Every image is placed at 50, 50, so the unturned red square covers x and y from 50 to 69.
TEST_F(ImageScreenTest, ImageHitTest) {
  WritePicture("red.png", Solid(20, 20, kRed), 20, 20);
  WritePicture("bar.png", SplitH(40, 10, 20, kRed, kBlue), 40, 10);
  // Left half fully transparent, right half half opaque.
  WritePicture("half.png", SplitH(20, 20, 10, 0x000000FF, 0x800000FF), 20, 20);
  struct Case {
    const char* name;
    const char* image;
    int posHor;
    double angle;
    int agro;
    uint8_t threshold;
    int x, y;
    bool hit;
  } const cases[] = {
      {"inside", "red.png", 0, 0, 0, 0, 55, 55, true},
      {"left edge", "red.png", 0, 0, 0, 0, 50, 50, true},
      {"past the right edge", "red.png", 0, 0, 0, 0, 70, 55, false},
      {"margin on the left", "red.png", 0, 0, 10, 0, 41, 55, true},
      {"beyond the margin", "red.png", 0, 0, 10, 0, 38, 55, false},
      // The pixel test measures from the enlarged box's corner: the right
      // margin lies past the picture.
      {"margin on the right", "red.png", 0, 0, 10, 0, 78, 55, false},
      {"centre anchored", "red.png", 1, 0, 0, 0, 42, 42, true},
      {"centre anchored, outside", "red.png", 1, 0, 0, 0, 62, 55, false},
      {"bar lying", "bar.png", 1, 0, 0, 0, 65, 50, true},
      {"bar turned, old end", "bar.png", 1, 90, 0, 0, 65, 50, false},
      {"bar turned, new end", "bar.png", 1, 90, 0, 0, 50, 65, true},
      {"transparent pixel", "half.png", 0, 0, 0, 0, 55, 55, false},
      {"half opaque, threshold 0", "half.png", 0, 0, 0, 0, 65, 55, true},
      {"alpha not above the threshold", "half.png", 0, 0, 0, 0x80, 65, 55, false},
      {"alpha above the threshold", "half.png", 0, 0, 0, 0x7F, 65, 55, true},
      {"with Agro the pixel read is shifted", "half.png", 0, 0, 10, 0, 55, 55, true},
  };
  for (const auto& c : cases) {
    // Agro belongs to the screen, so it is set before each case's hit test.
    screen_->SetProperty("Agro", Variant::Integer(c.agro));
    TQSImage* im = AddImage(*screen_, c.image, 50, 50);
    im->SetProperty("PosHor", Variant::Integer(c.posHor));
    im->SetProperty("PosVert", Variant::Integer(c.posHor));
    im->SetProperty("Angle", Variant::Float(c.angle));
    TQSElement* hit = screen_->HitTest(0, c.x, c.y, 0, c.threshold);
    EXPECT_EQ(hit == im, c.hit) << c.name;
    delete im;
  }
}

TEST_F(ImageScreenTest, MissingImageIsNeverDrawnNorHitAndLaysChildrenAtItsPoint) {
  WritePicture("dot.png", Solid(4, 4, kGreen), 4, 4);
  // The picture does not exist, so the image has width 0. With the right anchor its child is
  // placed at the point 100, 100 itself.
  TQSImage* im = AddImage(*screen_, "nothing.png", 100, 100);
  im->SetProperty("PosHor", Variant::Integer(2));
  AddImage(*im, "dot.png", 0, 0);
  EXPECT_EQ(im->GetSizeX(), 0);
  auto f = Draw();
  EXPECT_EQ(At(f, 101, 101), kGreen);
  ASSERT_NE(im->ImEntry(), nullptr);
  EXPECT_TRUE(im->ImEntry()->failed);
  EXPECT_EQ(screen_->HitTest(0, 101, 101, 0, 0), im->Child(0));
  // The missing image is never hit itself; only its child at 100 to 103 is hit.
  EXPECT_EQ(screen_->HitTest(0, 99, 99, 0, 0), nullptr);
}

TEST_F(ImageScreenTest, DeferredImageLoadsOnFirstDraw) {
  WritePicture("red.png", Solid(20, 20, kRed), 20, 20);
  // The image is created while immediate loading is off. Always-load is then turned off, so the
  // size checked below comes from the load done by the first draw.
  cache_->SetImmediateLoad(false);
  TQSImage* im = AddImage(*screen_, "red.png", 10, 10);
  cache_->SetImmediateLoad(true);
  cache_->SetAlwaysLoad(false);
  auto f = Draw();
  EXPECT_EQ(At(f, 15, 15), kRed);
  EXPECT_EQ(im->GetSizeX(), 20);
}

TEST_F(ImageScreenTest, ScreenBackgroundAndSize) {
  WritePicture("back.png", Solid(64, 32, kBlue), 64, 32);
  WritePicture("dot.png", Solid(4, 4, kGreen), 4, 4);
  screen_->SetProperty("SizeX", Variant::Integer(500));
  screen_->SetProperty("ImBack", Variant::String("back.png"));
  // Setting ImBack replaces the earlier SizeX of 500 with the picture's 64 by 32, but a later
  // SizeX of 800 wins.
  EXPECT_EQ(screen_->GetSizeX(), 64);
  EXPECT_EQ(screen_->GetSizeY(), 32);
  screen_->SetProperty("SizeX", Variant::Integer(800));
  EXPECT_EQ(screen_->GetSizeX(), 800);

  // The background stays at the offset; the children move with X, Y.
  screen_->SetProperty("X", Variant::Integer(100));
  screen_->SetProperty("Y", Variant::Integer(100));
  AddImage(*screen_, "dot.png", 0, 0);
  auto f = Draw();
  // The background stays at 0 to 63 across, while the dot moves with the screen to 100, 100.
  EXPECT_EQ(At(f, 2, 2), kBlue);
  EXPECT_EQ(At(f, 70, 2), kBlack);
  EXPECT_EQ(At(f, 101, 101), kGreen);
}

TEST_F(ImageScreenTest, ModalScreenTakesTheMouseInItsOwnLayer) {
  WritePicture("red.png", Solid(20, 20, kRed), 20, 20);
  TQSImage* im = AddImage(*screen_, "red.png", 0, 0);
  im->SetOrder(3);
  screen_->SetProperty("Modal", Variant::Boolean(true));
  struct Case {
    int layer, x, y;
    TQSElement* want;
  } const cases[] = {
      {0, 300, 300, screen_}, {0, 5, 5, screen_}, {3, 5, 5, im}, {3, 300, 300, nullptr}};
  for (const auto& c : cases)
    EXPECT_EQ(screen_->HitTest(c.layer, c.x, c.y, 0, 0), c.want) << c.layer << " " << c.x;

  // Visible but out of the mouse: the children are skipped, the modal
  // screen still answers. Invisible without MousedNotVis: nothing.
  screen_->SetMousedVis(false);
  EXPECT_EQ(screen_->HitTest(3, 5, 5, 0, 0), nullptr);
  EXPECT_EQ(screen_->HitTest(0, 5, 5, 0, 0), screen_);
  screen_->SetVis(false);
  screen_->SetMousedNotVis(false);
  EXPECT_EQ(screen_->HitTest(0, 5, 5, 0, 0), nullptr);
}

TEST_F(ImageScreenTest, ScreenReferenceShowsTheScreenAnchored) {
  // The reference centred at 400, 300 shows the 200 by 100 panel from 300, 250 to 499, 349.
  WritePicture("panel.png", Solid(200, 100, kBlue), 200, 100);
  auto* panel = static_cast<TQSScreen*>(StandardClasses().CreateChild(*root_, "TQSScreen"));
  panel->SetKey(77);
  panel->SetProperty("ImBack", Variant::String("panel.png"));
  TQSElement* inner = StandardClasses().CreateChild(*panel, "TQSImage");
  inner->SetOrder(5);
  TQSElement* ref = StandardClasses().CreateChild(*screen_, "TQSExScreen");
  ref->SetProperty("obScreen", Variant::Integer(77));
  ref->SetProperty("PosHor", Variant::Integer(1));
  ref->SetProperty("PosVert", Variant::Integer(1));
  ref->SetOrder(2);
  ref->SetX(400);
  ref->SetY(300);
  EXPECT_EQ(ref->GetSizeX(), 200);
  EXPECT_EQ(ref->AbsX(), 300);
  EXPECT_EQ(ref->AbsY(), 250);
  // Its own Order stays; its and its ancestors' ranges cover the panel's.
  EXPECT_EQ(ref->Order(), 2);
  EXPECT_EQ(ref->LayerLow(), 0);
  EXPECT_EQ(ref->LayerHigh(), 5);
  EXPECT_EQ(screen_->LayerHigh(), 5);
  // The walk visits the panel's layers through the reference.
  EXPECT_EQ(LayersOf(*screen_), (std::vector<int32_t>{0, 2, 5}));

  auto f = Draw();
  EXPECT_EQ(At(f, 301, 251), kBlue);
  EXPECT_EQ(At(f, 498, 348), kBlue);
  EXPECT_EQ(At(f, 298, 251), kBlack);
  EXPECT_EQ(At(f, 301, 352), kBlack);

  // The panel's own image is hit exactly where it is drawn.
  inner->SetProperty("imImage", Variant::String("panel.png"));
  EXPECT_EQ(screen_->HitTest(5, 301, 251, 0, 0), inner);
  EXPECT_EQ(screen_->HitTest(5, 299, 251, 0, 0), nullptr);
  // Layer 0 does not find the inner image, because it lives in layer 5.
  EXPECT_EQ(screen_->HitTest(0, 301, 251, 0, 0), nullptr);
  // A modal panel takes the mouse anywhere in its own layer.
  panel->SetProperty("Modal", Variant::Boolean(true));
  EXPECT_EQ(screen_->HitTest(0, 10, 10, 0, 0), panel);
}

TEST_F(ImageScreenTest, ScreenShowingItselfThroughAReferenceStops) {
  // The screen with key 5 holds a reference to key 5, that is, to itself. The test only requires
  // that drawing, hit testing, Process and Show each return.
  TQSElement* ref = StandardClasses().CreateChild(*screen_, "TQSExScreen");
  screen_->SetKey(5);
  ref->SetProperty("obScreen", Variant::Integer(5));
  screen_->SetProperty("Modal", Variant::Boolean(true));
  Draw();
  EXPECT_EQ(screen_->HitTest(0, 10, 10, 0, 0), screen_);
  screen_->Process();
  screen_->Show();
}

}  // namespace
}  // namespace qs
