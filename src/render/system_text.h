// Texts drawn with a system face (texts marked Uni, and the focused text, in
// unicode mode): each owner's text rendered once into an image that is kept
// until its text changes. The face is looked up on first use.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "render/device.h"
#include "render/image_textures.h"
#include "render/system_font.h"

namespace qs {

class SystemText : public TGfxDeviceClient {
 public:
  static constexpr int kPixelSize = 30;

  SystemText() = default;
  ~SystemText();
  SystemText(const SystemText&) = delete;
  SystemText& operator=(const SystemText&) = delete;

  // The face name of the game; a font file of the game is tried before
  // the faces fontconfig knows.
  void SetFace(std::string name, std::optional<std::filesystem::path> gameFont);
  const std::string& Face() const { return face_; }

  // The owner's text (16-bit characters) as an image, white with the dark
  // ground faded out; rendered again only when the text changed. Null when
  // no face can be had or the text is empty.
  const TGfxImage* Image(uint32_t owner, const std::vector<uint16_t>& text, TGfxDevice& device);
  void Forget(uint32_t owner) { images_.erase(owner); }
  // Renders so far: a steady frame adds none.
  uint64_t Renders() const { return renders_; }

  void DeviceRelease() override { images_.clear(); }

 private:
  bool OpenFace();

  struct Entry {
    std::vector<uint16_t> text;
    std::unique_ptr<TGfxImage> image;
  };
  std::string face_;
  std::optional<std::filesystem::path> gameFont_;
  SystemFont font_;
  bool tried_ = false;
  TGfxDevice* device_ = nullptr;
  std::map<uint32_t, Entry> images_;
  uint64_t renders_ = 0;
};

// The greys of white-on-black text as colours with alpha: pixels within
// 0.025 of black (RGB distance on 0..1) fade out smoothly, the rest stay
// opaque.
std::vector<uint32_t> FadeDarkGround(const GreyImage& grey);

}  // namespace qs
