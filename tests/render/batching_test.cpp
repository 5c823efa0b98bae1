// How primitives are grouped into draw calls.
#include "render_fixture.h"

namespace qs {
namespace {

using BatchingTest = test::RenderTest;

TEST_F(BatchingTest, BatchesBreakOnlyWhereStateChanges) {
  std::vector<uint32_t> px(16, 0xFFFFFFFF);
  // Several cases switch between a's frames; since they share one texture, that must not break a
  // batch.
  TGfxImage* a = MakeImage(px, 4, 4, 2, 2);  // four frames, one texture
  TGfxImage* b = MakeImage(px, 4, 4);
  struct Case { const char* name; std::function<void()> draw; uint64_t calls; };
  // Expected counts follow from state changes. 300 quads of one image and code make one call.
  // Alternating images or codes breaks at every draw, giving 10 calls. The same clip set twice
  // breaks only once, giving 2 calls. 1000 quads overflow the 682-quad cache once, as 682 + 318,
  // giving 2 calls.
  const Case cases[] = {
      {"one image, one code", [&] { for (int i = 0; i < 300; ++i) canvas_->Draw(a, i, 0, 0, 0xFFFFFFFF, 1284); }, 1},
      {"frames of one image", [&] { for (int i = 0; i < 300; ++i) canvas_->Draw(a, i, 0, i % 4, 0xFF00FF00 + i, 1284); }, 1},
      {"two images alternating", [&] { for (int i = 0; i < 10; ++i) canvas_->Draw(i % 2 ? a : b, i, 0, 0, 0xFFFFFFFF, 1284); }, 10},
      {"two codes alternating", [&] { for (int i = 0; i < 10; ++i) canvas_->Draw(a, i, 0, 0, 0xFFFFFFFF, i % 2 ? 260 : 1284); }, 10},
      {"high bits are not a change", [&] { for (int i = 0; i < 10; ++i) canvas_->Draw(a, i, 0, 0, 0xFFFFFFFF, 1284 | (i << 24)); }, 1},
      {"filtering toggled", [&] { for (int i = 0; i < 10; ++i) { canvas_->SetAntialias(i % 2); canvas_->Draw(a, i, 0, 0, 0xFFFFFFFF, 1284); } }, 10},
      {"untextured between textured", [&] { canvas_->Draw(a, 0, 0, 0, 0xFFFFFFFF, 1284); canvas_->FillRect(0, 0, 5, 5, 0xFF0000FF, 1284); canvas_->Draw(a, 0, 0, 0, 0xFFFFFFFF, 1284); }, 3},
      {"rectangles and triangles", [&] { canvas_->FillRect(0, 0, 5, 5, 0xFF0000FF, 1284); canvas_->FillTri({0, 0}, {1, 0}, {0, 1}, 0xFF0000FF, 1284); canvas_->FrameRect(0, 0, 5, 5, 0xFF0000FF, 1284); }, 1},
      {"clip changes", [&] { canvas_->Draw(a, 0, 0, 0, 0xFFFFFFFF, 1284); canvas_->SetClipRect({0, 0, 5, 5}); canvas_->Draw(a, 0, 0, 0, 0xFFFFFFFF, 1284); canvas_->SetClipRect({0, 0, 5, 5}); canvas_->Draw(a, 0, 0, 0, 0xFFFFFFFF, 1284); }, 2},
      // 4096 indices hold 682 quads.
      {"cache overflow", [&] { for (int i = 0; i < 1000; ++i) canvas_->Draw(a, 0, 0, 0, 0xFFFFFFFF, 1284); }, 2},
      {"nothing drawn", [] {}, 0},
  };
  for (const Case& c : cases) {
    // drawCalls accumulates over frames, so each case is measured as the difference across its own
    // frame.
    const uint64_t before = canvas_->Stats().drawCalls;
    Frame([&] {
      // The filtering case ends with antialiasing on, so it is reset here to give every case the
      // same starting state.
      canvas_->SetAntialias(false);
      c.draw();
    });
    EXPECT_EQ(canvas_->Stats().drawCalls - before, c.calls) << c.name;
  }
}

class SmallCacheCanvas : public test::RenderTest {
  // The cache can only be sized before the device starts, hence this hook; 10 is below the minimum
  // and becomes 512.
  void ConfigureCanvas(TGfxCanvas& canvas) override { ASSERT_TRUE(canvas.SetVertexCache(10)); }
};

TEST_F(SmallCacheCanvas, CacheSizeIsRoundedAndBounded) {
  EXPECT_EQ(canvas_->VertexCache(), 512);
  std::vector<uint32_t> px(4, 0xFFFFFFFF);
  TGfxImage* a = MakeImage(px, 2, 2);
  const uint64_t before = canvas_->Stats().drawCalls;
  // 512 indices hold 85 quads.
  const auto frame = Frame([&] {
    for (int i = 0; i < 200; ++i) canvas_->Draw(a, i * 2, 0, 0, 0xFFFFFFFF, 1);
  });
  // 200 quads at 85 per batch give 85 + 85 + 30, so three calls.
  EXPECT_EQ(canvas_->Stats().drawCalls - before, 3u);
  // Quad 199 is drawn at x 398 and is two pixels wide, so x 399 is its last column.
  EXPECT_EQ(At(frame, 399, 1), 0xFFFFFFFF) << "the last quad is drawn";
}

TEST(VertexCacheSetting, RoundsUpToFourAndClamps) {
  // Checked without a device: the setting is free until it starts.
  platform::VideoSystem video;
  std::string error;
  if (!video.Start(true, &error)) GTEST_SKIP() << error;
  auto window = platform::Window::Create({.title = "", .fullscreen = false, .visible = false}, &error);
  if (!window) GTEST_SKIP() << error;
  TGfxDevice device(*window);
  TGfxCanvas canvas(device);
  // Pairs of requested and resulting size. 4097 rounds up to the next multiple of four, 4100. 1
  // and -7 rise to 512. 70000 is capped at 65536.
  const int cases[][2] = {{4096, 4096}, {4097, 4100}, {1, 512}, {-7, 512}, {70000, 65536}, {1000, 1000}};
  for (const auto& c : cases) {
    // This succeeds because the device here is never initialised; once a device runs, the same
    // call is refused.
    EXPECT_TRUE(canvas.SetVertexCache(c[0]));
    EXPECT_EQ(canvas.VertexCache(), c[1]) << c[0];
  }
}

}  // namespace
}  // namespace qs
