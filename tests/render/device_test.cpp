// The device's life cycle, its frame and its subscribers.
#include "render/device.h"

#include <epoxy/gl.h>

#include "render_fixture.h"

namespace qs {
namespace {

// Records each client callback as text, with the scene size, so a test can compare the whole
// sequence in order.
struct Recorder : TGfxDeviceClient {
  std::vector<std::string> calls;
  void DeviceCreate() override { calls.push_back("create"); }
  void DeviceRelease() override { calls.push_back("release"); }
  void SceneBegin(int w, int h, bool) override { calls.push_back("begin " + std::to_string(w) + "x" + std::to_string(h)); }
  void SceneEnd() override { calls.push_back("end"); }
};

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    if (!video_.Start(true, &error)) GTEST_SKIP() << "no offscreen video driver: " << error;
    window_ = platform::Window::Create({.title = "device", .fullscreen = false, .visible = false}, &error);
    if (!window_) GTEST_SKIP() << "no offscreen window: " << error;
  }
  platform::VideoSystem video_;
  std::unique_ptr<platform::Window> window_;
};

TEST_F(DeviceTest, GivesACoreContextOfAtLeast33) {
  TGfxDevice device(*window_);
  if (!device.Initialize()) GTEST_SKIP() << "no GL 3.3 context on the offscreen driver";
  // epoxy_gl_version gives the version as major times ten plus minor, so 33 is 3.3.
  EXPECT_GE(epoxy_gl_version(), 33);
  GLint profile = 0;
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
  EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
}

TEST_F(DeviceTest, SubscribersFollowTheLifeCycle) {
  Recorder r;
  TGfxDevice device(*window_);
  device.Subscribe(&r);
  bool initialised = false, finalised = false;
  device.onInitialize = [&] { initialised = true; return true; };
  device.onFinalize = [&] { finalised = true; };
  if (!device.Initialize()) GTEST_SKIP() << "no GL 3.3 context on the offscreen driver";
  EXPECT_TRUE(initialised);
  ASSERT_TRUE(device.Render(0, true));
  device.Finalize();
  EXPECT_TRUE(finalised);
  // Once finalised the device refuses to render, and no further begin or end is recorded.
  EXPECT_FALSE(device.Render(0, true));
  // The single successful Render gives one begin and end pair between create and release, at the
  // 1024 x 768 canvas size.
  EXPECT_EQ(r.calls, (std::vector<std::string>{"create", "begin 1024x768", "end", "release"}));
  device.Unsubscribe(&r);
}

TEST_F(DeviceTest, RefusedInitialisationFinalisesAgain) {
  TGfxDevice device(*window_);
  bool finalised = false;
  // A refusal from onInitialize makes Initialize fail and leaves the device uninitialised, but
  // onFinalize still runs.
  device.onInitialize = [] { return false; };
  device.onFinalize = [&] { finalised = true; };
  EXPECT_FALSE(device.Initialize());
  EXPECT_FALSE(device.Initialized());
  EXPECT_TRUE(finalised);
}

using FrameTest = test::RenderTest;

TEST_F(FrameTest, ClearColourFlipAndWindowMode) {
  auto frame = Frame([] {}, 0x00336699);
  EXPECT_EQ(frame.size(), 1024u * 768u);
  EXPECT_EQ(At(frame, 0, 0), 0xFF336699u) << "the frame has no alpha of its own";
  EXPECT_EQ(At(frame, 1023, 767), 0xFF336699u);
  // Without clearing, the frame keeps its contents.
  device_->onRender = nullptr;
  ASSERT_TRUE(device_->Render(0xFF000000, false));
  ASSERT_TRUE(device_->ReadFrame(frame));
  EXPECT_EQ(At(frame, 512, 384), 0xFF336699u);
  ASSERT_TRUE(device_->Flip());

  // SetWindowed(false) puts the window itself in full screen. The image is made in that mode and
  // must still draw after switching back.
  device_->SetWindowed(false);
  EXPECT_FALSE(device_->Windowed());
  EXPECT_TRUE(window_->Fullscreen());
  TGfxImage* img = MakeImage({0xFF00FF00}, 1, 1);
  device_->SetWindowed(true);
  EXPECT_FALSE(window_->Fullscreen());
  EXPECT_TRUE(img->HasTexture()) << "textures survive a mode switch";
  frame = Frame([&] { canvas_->Draw(img, 7, 7, 0, 0xFFFFFFFF, 1); });
  EXPECT_EQ(At(frame, 7, 7), 0xFF00FF00u);
  EXPECT_TRUE(device_->Flip());
}

}  // namespace
}  // namespace qs

namespace qs {
namespace {

// The frame is the window's back buffer when the window is the frame size,
// an offscreen buffer otherwise (full screen on a larger desktop). Both
// must give the same pixels.
class FrameSurfaceTest : public test::RenderTest,
                         public ::testing::WithParamInterface<platform::Size> {};

TEST_P(FrameSurfaceTest, SamePixelsInWindowAndOffscreenFrames) {
  // The second size differs from the canvas, so that run takes the offscreen frame path.
  window_->SetClientSize(GetParam().width, GetParam().height);
  const std::vector<uint32_t> texels = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0};
  TGfxImage* img = MakeImage(texels, 2, 2);
  const auto frame = Frame([&] {
    canvas_->Draw(img, 0, 0, 0, 0xFFFFFFFF, 1);
    // A 2 x 2 image at 1022,766 ends exactly on the last pixel, 1023,767.
    canvas_->Draw(img, 1022, 766, 0, 0xFFFFFFFF, 1);
    // This clip reaches the bottom row, since 700 + 68 = 768, so both frame paths must agree on
    // where the bottom lies.
    canvas_->SetClipRect({100, 700, 10, 68});
    canvas_->FillRect(0, 0, 1024, 768, 0xFF00FF00, 1);
    canvas_->SetClipRect({0, 0, 1024, 768});
    canvas_->FillRect(300, 300, 4, 4, 0x40FFFFFF, 0x000106);  // times destination alpha
  }, 0xFF0000FF);
  EXPECT_EQ(At(frame, 0, 0), texels[0]);
  EXPECT_EQ(At(frame, 1, 1), texels[3]);
  EXPECT_EQ(At(frame, 1023, 767), texels[3]);
  EXPECT_EQ(At(frame, 1022, 766), texels[0]);
  // The clip bounds are probed just inside and just outside: 109 and 110 across, 700 and 699 down.
  EXPECT_EQ(At(frame, 100, 700), 0xFF00FF00u);
  EXPECT_EQ(At(frame, 109, 767), 0xFF00FF00u);
  EXPECT_EQ(At(frame, 110, 767), 0xFF0000FFu);
  EXPECT_EQ(At(frame, 100, 699), 0xFF0000FFu);
  EXPECT_EQ(At(frame, 301, 301), 0xFFFFFFFFu) << "destination alpha reads as one";
  EXPECT_TRUE(device_->Flip());
}

INSTANTIATE_TEST_SUITE_P(Sizes, FrameSurfaceTest,
                         ::testing::Values(platform::Size{1024, 768}, platform::Size{800, 700}));

}  // namespace
}  // namespace qs
