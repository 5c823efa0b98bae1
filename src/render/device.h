// The render device: a GL context on the main window and the 1024 x 768
// frame everything is drawn into. When the window's drawable is exactly the
// frame size (windowed, headless) the frame is the window's own back
// buffer; otherwise (full screen) it is an offscreen buffer that Flip
// scales into the window, letterboxed. The frame keeps no alpha of its own:
// destination alpha always reads as one, as on a display surface.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qs::platform {
class Window;
class GlContext;
}  // namespace qs::platform

namespace qs {

// Objects with GL resources or per-scene state (canvas, images, texture
// list) subscribe to the device.
class TGfxDeviceClient {
 public:
  // The context exists: create device resources.
  virtual void DeviceCreate() {}
  // The context is about to go: release every device resource.
  virtual void DeviceRelease() {}
  // Drawing is about to switch surfaces: submit what is pending.
  virtual void FlushPending() {}
  // A scene begins on a surface of this size whose rows are stored bottom
  // to top (the window) or top to bottom (textures); scenes nest (render
  // targets drawn in the middle of a frame).
  virtual void SceneBegin(int /*width*/, int /*height*/, bool /*bottomUp*/) {}
  virtual void SceneEnd() {}

 protected:
  ~TGfxDeviceClient() = default;
};

// The device outlives every object made on it (canvas, images, targets).
class TGfxDevice {
 public:
  static constexpr int Width = 1024;
  static constexpr int Height = 768;

  explicit TGfxDevice(platform::Window& window);
  ~TGfxDevice();
  TGfxDevice(const TGfxDevice&) = delete;
  TGfxDevice& operator=(const TGfxDevice&) = delete;

  // Called by Initialize after the subscribers created their resources; a
  // false result finalises the device again.
  std::function<bool()> onInitialize;
  // Draws one frame; an exception thrown inside is logged and swallowed.
  std::function<void()> onRender;
  std::function<void()> onFinalize;

  bool Initialize();
  void Finalize();
  bool Initialized() const { return initialized_; }

  // Clears the frame to the colour (when asked), begins the scene, calls
  // onRender, ends the scene.
  bool Render(uint32_t clearColour, bool clear);
  // Shows the frame in the window.
  bool Flip();
  // Waits until the driver has drawn everything asked of it. A run that
  // never shows its frames calls it after each one: a software driver
  // would otherwise queue frame after frame in memory.
  bool Finish();

  // Windowed or desktop full screen; the context and every texture survive.
  // False when full screen was asked for and did not take effect: the
  // device then stays windowed.
  bool SetWindowed(bool windowed);
  bool Windowed() const { return windowed_; }
  void SetVSync(bool on);
  bool VSync() const { return vsync_; }

  // Draws into another framebuffer of the given size: flushes what is
  // pending, switches, clears when asked, runs a nested scene around draw
  // and switches back. Used by the render targets.
  bool RenderOn(unsigned framebuffer, int width, int height, uint32_t clearColour, bool clear,
                const std::function<void()>& draw);

  // The frame drawn last, Width x Height pixels, rows top to bottom, in the
  // engine's colour layout (alpha always 255). Read it before Flip: once
  // presented, a window's back buffer has no defined contents.
  bool ReadFrame(std::vector<uint32_t>& pixels);

  // Submits what the subscribers hold back (before reading pixels).
  void FlushPending();
  // Makes the device's context current for GL calls of the subscribers.
  bool MakeCurrent();
  // Largest texture side the driver accepts, and layers of an array texture.
  int MaxTextureSize() const { return maxTextureSize_; }
  int MaxTextureLayers() const { return maxTextureLayers_; }

  void Subscribe(TGfxDeviceClient* client);
  void Unsubscribe(TGfxDeviceClient* client);

 private:
  struct Surface {
    unsigned framebuffer = 0;
    int width = 0;
    int height = 0;
    bool bottomUp = false;
    bool isFrame = false;  // alpha is not written
  };

  bool CreateFrameBuffer();
  Surface FrameSurface() const;
  void BindSurface(const Surface& surface);
  void ClearSurface(uint32_t colour);
  void RunScene(const std::function<void()>& draw);

  platform::Window& window_;
  std::unique_ptr<platform::GlContext> context_;
  std::vector<TGfxDeviceClient*> clients_;
  bool initialized_ = false;
  bool windowed_ = true;
  bool vsync_ = true;
  unsigned frameBuffer_ = 0;
  unsigned frameColour_ = 0;
  bool direct_ = true;  // the frame is the window's back buffer
  Surface bound_;
  int maxTextureSize_ = 0;
  int maxTextureLayers_ = 0;
};

// The colour layout (alpha, blue, green, red from the top byte down) as GL
// clear-colour components.
void ColourToFloats(uint32_t colour, float out[4]);

}  // namespace qs
