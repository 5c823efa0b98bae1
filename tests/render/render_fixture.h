// A hidden window on the offscreen driver with a device, canvas, image list
// and texture list: real GL on the software rasteriser, no display needed.
// Tests skip (not fail) where no such context can be had.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl_video.h"
#include "platform/window.h"
#include "render/canvas.h"
#include "render/device.h"
#include "render/image_textures.h"
#include "render/render_targets.h"

namespace qs::test {

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    if (!video_.Start(true, &error)) GTEST_SKIP() << "no offscreen video driver: " << error;
    window_ = platform::Window::Create({.title = "render", .fullscreen = false, .visible = false},
                                       &error);
    if (!window_) GTEST_SKIP() << "no offscreen window: " << error;
    device_ = std::make_unique<TGfxDevice>(*window_);
    canvas_ = std::make_unique<TGfxCanvas>(*device_);
    images_ = std::make_unique<TGfxImages>(*device_);
    textures_ = std::make_unique<TGfxTextures>(*device_);
    ConfigureCanvas(*canvas_);
    if (!device_->Initialize()) GTEST_SKIP() << "no GL 3.3 context on the offscreen driver";
  }

  void TearDown() override {
    textures_.reset();
    images_.reset();
    canvas_.reset();
    device_.reset();
  }

  // Settings that must be made before the device starts.
  virtual void ConfigureCanvas(TGfxCanvas&) {}

  // Renders one frame cleared to the colour and returns its pixels.
  std::vector<uint32_t> Frame(const std::function<void()>& draw, uint32_t clear = 0xFF000000) {
    device_->onRender = draw;
    EXPECT_TRUE(device_->Render(clear, true));
    device_->onRender = nullptr;
    std::vector<uint32_t> pixels;
    EXPECT_TRUE(device_->ReadFrame(pixels));
    return pixels;
  }

  static uint32_t At(const std::vector<uint32_t>& frame, int x, int y) {
    return frame[static_cast<size_t>(y) * TGfxDevice::Width + x];
  }

  TGfxImage* MakeImage(const std::vector<uint32_t>& pixels, int width, int height,
                       int patternWidth = 0, int patternHeight = 0) {
    TGfxImage* img = images_->Add("test");
    EXPECT_TRUE(img->LoadFromBitmap(pixels.data(), width, height,
                                    patternWidth ? patternWidth : width,
                                    patternHeight ? patternHeight : height));
    return img;
  }

  platform::VideoSystem video_;
  std::unique_ptr<platform::Window> window_;
  std::unique_ptr<TGfxDevice> device_;
  std::unique_ptr<TGfxCanvas> canvas_;
  std::unique_ptr<TGfxImages> images_;
  std::unique_ptr<TGfxTextures> textures_;
};

// Channel-wise comparison with a tolerance for the rounding of blending.
inline bool Near(uint32_t a, uint32_t b, int tolerance) {
  for (int i = 0; i < 4; ++i) {
    const int ca = (a >> (8 * i)) & 0xFF, cb = (b >> (8 * i)) & 0xFF;
    if (ca - cb > tolerance || cb - ca > tolerance) return false;
  }
  return true;
}

}  // namespace qs::test
