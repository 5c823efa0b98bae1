// A shape effect played by `qsplay --headless`: its picture and disc mask
// are rendered by the frame loop, its filter runs on every frame, and a
// script moves its corners with "SetDXY".
#include <gtest/gtest.h>

#include <string>

#include "media/bitmap.h"
#include "shell/headless_fixture.h"

namespace qs::shell {
namespace {

// PIC: 64 x 64, red on the left half, blue on the right. DISC: a white disc
// of 64 x 64. Both are masked shapes drawn fully transparent. FX shows PIC
// through DISC at (400, 300), twice the size, turned a quarter clockwise,
// its green channel inverted, and every corner moved 100 to the right.
const char* kGame = R"(class: TQSDB
properties:
  Key: 1
  Id: T
  InitScreen: 2
  CurKey: 20
children:
  - class: TQSScreen
    properties:
      Key: 2
      Id: MAIN
    children:
      - class: TQSShape
        properties: {Key: 10, Id: PIC, SizeX: 64, SizeY: 64, Masked: true, hxTrans: 0}
        children:
          - class: TQSShape
            properties: {Key: 11, SizeX: 32, SizeY: 64, hxColor: 0x0000FF}
          - class: TQSShape
            properties: {Key: 12, X: 32, SizeX: 32, SizeY: 64, hxColor: 0xFF0000}
      - class: TQSShape
        properties: {Key: 13, Id: DISC, SizeX: 64, SizeY: 64, Masked: true, hxTrans: 0}
        children:
          - class: TQSShape
            properties: {Key: 14, SizeX: 64, SizeY: 64, ShapeType: stCircle, Par3: 1}
      - class: TQSShapeEff
        properties:
          Key: 15
          Id: FX
          X: 400
          Y: 300
          SizeX: 64
          SizeY: 64
          Masked: true
          obPicture: 10
          obMask: 13
          Angle: 90
          Scale: 2
          Filter: flContrast
          Par2: -255
          exProcess: |
            SetDXY(SELF, 100, 0, 100, 0, 100, 0, 100, 0);
)";

uint32_t At(const TBitmap& shot, int x, int y) { return shot.pixels[static_cast<size_t>(y) * shot.width + x]; }

class ShapeEffHeadless : public HeadlessRun {};

TEST_F(ShapeEffHeadless, MaskedFilteredEffectIsDrawnTurnedAndMoved) {
  ASSERT_EQ(Play(kGame, "", "--skip-intro --ticks 3 --screenshot 3:fx.png"), 0);
  const TBitmap shot = Screenshot("fx.png");
  ASSERT_EQ(shot.width, 1024);
  // The quad's centre lands at (464 + 100, 364). The picture's left (red,
  // now yellow) half turns to the top, its right (blue, now cyan) half to
  // the bottom; the disc's corners and the unmoved place stay black.
  EXPECT_EQ(At(shot, 564, 330), 0xFF00FFFFu);
  EXPECT_EQ(At(shot, 564, 400), 0xFFFFFF00u);
  EXPECT_EQ(At(shot, 506, 306), 0xFF000000u);
  EXPECT_EQ(At(shot, 440, 340), 0xFF000000u);
  // The picture and the mask themselves are drawn transparent.
  EXPECT_EQ(At(shot, 10, 10), 0xFF000000u);
}

}  // namespace
}  // namespace qs::shell
