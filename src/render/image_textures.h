// Multi-frame images: a decoded 32-bit bitmap cut into frames of equal
// size, numbered row by row, each frame one texture layer (see surface.h).
// Any caller may feed them (the image cache, fonts, tests).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "render/device.h"
#include "render/surface.h"

namespace qs {

class TGfxImage : public TGfxSurface {
 public:
  TGfxImage(TGfxDevice& device, std::string name) : device_(device), name_(std::move(name)) {}
  ~TGfxImage() override;
  TGfxImage(const TGfxImage&) = delete;
  TGfxImage& operator=(const TGfxImage&) = delete;

  const std::string& Name() const { return name_; }

  // Cuts pixels (width x height, rows top to bottom, colour layout) into
  // frames of the pattern size, row by row; patternCount limits the number
  // of frames (0 or too many: every whole frame that fits). Visible size
  // becomes the pattern size. Replaces earlier textures. False when there
  // is no whole frame or no texture can be made; the image then has none.
  bool LoadFromBitmap(const uint32_t* pixels, int width, int height, int patternWidth,
                      int patternHeight, int patternCount = 0);
  // LoadFromBitmap in steps, for decoders that hand over a band of rows at
  // a time: BeginLoad makes the textures for a bitmap of that size, then
  // LoadRows writes rows y to y + count - 1 (full width, top to bottom) into
  // the frames they cross. Rows outside that bitmap are refused; a failed
  // upload leaves the image without textures.
  bool BeginLoad(int width, int height, int patternWidth, int patternHeight, int patternCount = 0);
  bool LoadRows(int y, int count, const uint32_t* pixels);
  // The part of each frame that is drawn, from its top-left corner; kept
  // within the pattern size.
  void SetVisibleSize(int width, int height);
  void ReleaseTextures();
  bool HasTexture() const { return !textures_.empty(); }

  int PatternWidth() const { return patternWidth_; }
  int PatternHeight() const { return patternHeight_; }

  int PatternCount() const override { return textures_.empty() ? 0 : patternCount_; }
  int VisibleWidth() const override { return visibleWidth_; }
  int VisibleHeight() const override { return visibleHeight_; }
  bool FrameTexture(int frame, TFrameRef& out) const override;
  // Reads back one pixel (x, y from the frame's top-left corner) of a
  // frame in colour layout; false without texture or outside the pattern.
  bool ReadPixel(int frame, int x, int y, uint32_t& out) const;
  // Reads back the width x height pixels at (x, y) of a frame at once, rows
  // top to bottom; false without texture or when they leave the pattern.
  bool ReadPixels(int frame, int x, int y, int width, int height, std::vector<uint32_t>& out) const;

 private:
  TGfxDevice& device_;
  std::string name_;
  int patternWidth_ = 0;
  int patternHeight_ = 0;
  int visibleWidth_ = 0;
  int visibleHeight_ = 0;
  int patternCount_ = 0;
  int framesPerTexture_ = 1;
  int loadWidth_ = 0;  // of the bitmap BeginLoad was given
  int loadHeight_ = 0;
  std::vector<unsigned> textures_;

  bool ReadRect(int frame, int x, int y, int width, int height, uint32_t* out) const;
};

// The image list. Releasing the device releases every image's textures
// (their owners load them again).
class TGfxImages : public TGfxDeviceClient {
 public:
  explicit TGfxImages(TGfxDevice& device);
  ~TGfxImages();
  TGfxImages(const TGfxImages&) = delete;
  TGfxImages& operator=(const TGfxImages&) = delete;

  TGfxImage* Add(std::string name);
  // The first image of that name (exact match).
  TGfxImage* Find(std::string_view name) const;
  void Remove(const TGfxImage* image);
  void Clear();
  int Count() const { return static_cast<int>(items_.size()); }

  void DeviceRelease() override;

 private:
  TGfxDevice& device_;
  std::vector<std::unique_ptr<TGfxImage>> items_;
};

}  // namespace qs
