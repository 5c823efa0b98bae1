#include "platform/window_geometry.h"

#include <gtest/gtest.h>

namespace qs::platform {
namespace {

TEST(LetterboxRect, FitsTheCanvasAndCentresIt) {
  struct Case { int dw, dh; Rect expected; };
  const Case cases[] = {
      {1024, 768, {0, 0, 1024, 768}},      // same size: unscaled
      {2048, 1536, {0, 0, 2048, 1536}},    // exact double
      {1920, 1080, {240, 0, 1440, 1080}},  // wide desktop: bars left and right
      {1280, 1024, {0, 32, 1280, 960}},    // tall desktop: bars above and below
      {1366, 768, {171, 0, 1024, 768}},    // odd remainder goes right
      {0, 768, {0, 0, 0, 0}},              // nothing to draw into
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LetterboxRect(1024, 768, c.dw, c.dh), c.expected) << c.dw << "x" << c.dh;
  }
}

TEST(WindowToCanvas, MapsBackThroughScaleAndBars) {
  struct Case { int x, y, ww, wh, dw, dh; Point expected; };
  const Case cases[] = {
      {0, 0, 1024, 768, 1024, 768, {0, 0}},
      {1023, 767, 1024, 768, 1024, 768, {1023, 767}},
      {500, 300, 1024, 768, 1024, 768, {500, 300}},
      // 1920x1080: box at x 240, scale 1.40625
      {240, 0, 1920, 1080, 1920, 1080, {0, 0}},
      {960, 540, 1920, 1080, 1920, 1080, {512, 384}},
      {1679, 1079, 1920, 1080, 1920, 1080, {1023, 767}},
      // on the bars: clamped to the nearest canvas pixel
      {10, 500, 1920, 1080, 1920, 1080, {0, 355}},
      {1900, 500, 1920, 1080, 1920, 1080, {1023, 355}},
      // high-density display: window units are half the drawable pixels
      {512, 384, 1024, 768, 2048, 1536, {512, 384}},
      {1, 1, 1024, 768, 2048, 1536, {1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowToCanvas(c.x, c.y, 1024, 768, c.ww, c.wh, c.dw, c.dh), c.expected)
        << c.x << "," << c.y << " in " << c.ww << "x" << c.wh;
  }
}

TEST(WindowToCanvas, CanvasToWindowRoundTrips) {
  const int sizes[][2] = {{1024, 768}, {1920, 1080}, {1280, 1024}, {3840, 2160}};
  for (const auto& s : sizes) {
    for (int x : {0, 1, 511, 1023}) {
      for (int y : {0, 383, 767}) {
        const Point w = CanvasToWindow(x, y, 1024, 768, s[0], s[1], s[0], s[1]);
        EXPECT_EQ(WindowToCanvas(w.x, w.y, 1024, 768, s[0], s[1], s[0], s[1]), (Point{x, y}))
            << s[0] << "x" << s[1] << " at " << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace qs::platform
