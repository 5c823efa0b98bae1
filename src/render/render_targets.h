// The texture list with its render targets: surfaces the canvas can draw
// into (RenderOn) and then draw as a one-frame image. Targets are
// re-created empty when the device comes back after a release; their
// owners redraw them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "render/device.h"
#include "render/surface.h"

namespace qs {

class TRenderTarget : public TGfxSurface {
 public:
  TRenderTarget(TGfxDevice& device, int width, int height)
      : device_(device), width_(width), height_(height) {}
  ~TRenderTarget() override;
  TRenderTarget(const TRenderTarget&) = delete;
  TRenderTarget& operator=(const TRenderTarget&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Never reused within its list, unlike the target's address: an owner
  // whose target was freed cannot mistake a newer one for its own.
  uint64_t Serial() const { return serial_; }
  // New size, contents cleared to transparent black. False when the
  // texture cannot be made (the target then has none).
  bool Resize(int width, int height);

  // Width x Height pixels, rows top to bottom, colour layout.
  bool ReadPixels(std::vector<uint32_t>& out) const;
  // The rectangle of width x height pixels at (x, y), rows from the top;
  // what lies outside the target reads as transparent black.
  bool ReadPixels(int x, int y, int width, int height, std::vector<uint32_t>& out) const;
  // Writes the first pixels.size() pixels (row-major from the top-left);
  // more than the target holds is refused.
  bool WritePixels(std::span<const uint32_t> pixels);

  int PatternCount() const override { return texture_ ? 1 : 0; }
  int VisibleWidth() const override { return width_; }
  int VisibleHeight() const override { return height_; }
  bool FrameTexture(int frame, TFrameRef& out) const override;

 private:
  friend class TGfxTextures;
  bool Create();
  void Release();

  TGfxDevice& device_;
  int width_;
  int height_;
  unsigned texture_ = 0;
  unsigned framebuffer_ = 0;
  uint64_t serial_ = 0;
};

class TGfxTextures : public TGfxDeviceClient {
 public:
  explicit TGfxTextures(TGfxDevice& device);
  ~TGfxTextures();
  TGfxTextures(const TGfxTextures&) = delete;
  TGfxTextures& operator=(const TGfxTextures&) = delete;

  // A new target at the end of the list; nothing for a size that is not
  // positive or that the device cannot make.
  TRenderTarget* AddRenderTarget(int width, int height);
  int IndexOf(const TRenderTarget* target) const;  // -1 when not listed
  int IndexOfSerial(uint64_t serial) const;        // -1 when not listed
  TRenderTarget* Texture(int index) const;         // nothing when out of range
  int Count() const { return static_cast<int>(items_.size()); }
  void Remove(int index);

  // Draws into the target: clears it to the colour when asked, runs draw
  // as a scene of the target's size, then returns to the previous surface.
  bool RenderOn(int index, uint32_t clearColour, bool clear, const std::function<void()>& draw);

  void DeviceCreate() override;
  void DeviceRelease() override;

 private:
  TGfxDevice& device_;
  std::vector<std::unique_ptr<TRenderTarget>> items_;
  uint64_t lastSerial_ = 0;
};

}  // namespace qs
