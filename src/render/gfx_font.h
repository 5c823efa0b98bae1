// Bitmap fonts: a glyph image with per-glyph advance and height, measured
// and drawn with inline colour codes, a top-to-bottom colour gradient,
// shadow and emboss; and the ordered font list loaded from a font archive.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "render/device.h"
#include "render/font_archive.h"
#include "render/image_textures.h"

namespace qs {

class TGfxCanvas;

class TGfxFont {
 public:
  enum Effect : uint32_t { Bold = 1, Slant = 2, Shadow = 4, Emboss = 8 };

  explicit TGfxFont(std::string name) : name_(std::move(name)) {}
  ~TGfxFont();
  TGfxFont(const TGfxFont&) = delete;
  TGfxFont& operator=(const TGfxFont&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // Takes the glyphs and image of a font record.
  void Load(FontRecord record);
  bool Loaded() const { return !record_.image.pixels.empty(); }
  const FontRecord& Record() const { return record_; }

  // Drawing parameters; the record carries none of them.
  double scale = 1.0;
  double outOfRangeFactor = 0.3;  // share of the image width a missing glyph advances
  double extraAdvance = 0;
  bool colourCodes = true;
  uint32_t effects = 0;  // Effect flags
  double shadowOpacity = 0.5;
  double shadowDistance = 1.0;
  uint32_t shadowColour = 0;
  double embossOpacity = 0.8;
  uint32_t embossColour = 0;

  // One measuring pass: the pen advance of the text and its tallest glyph,
  // both at the current scale (height 0 when no glyph is known).
  void Measure(std::string_view text, double& width, double& height) const;
  double TextWidth(std::string_view text) const;
  double TextHeight(std::string_view text) const;
  // Draws with the pen at (x, y): the top corners of each glyph get top,
  // the bottom ones bottom, until a colour code changes them.
  void TextOut(TGfxDevice& device, TGfxCanvas& canvas, std::string_view text, float x, float y, uint32_t top,
               uint32_t bottom, uint32_t drawFx);

  // The glyph image on the device, made on first use and again after the
  // device dropped its textures; null when it cannot be made.
  const TGfxImage* Image(TGfxDevice& device);
  void ReleaseImage();

 private:
  std::string name_;
  FontRecord record_;
  std::unique_ptr<TGfxImage> image_;
  TGfxDevice* imageDevice_ = nullptr;
};

class TGfxFonts : public TGfxDeviceClient {
 public:
  TGfxFonts() = default;
  ~TGfxFonts();
  TGfxFonts(const TGfxFonts&) = delete;
  TGfxFonts& operator=(const TGfxFonts&) = delete;

  // Every font record of the archive in table order becomes a font named
  // after its key. A record that cannot be read stops the loading: its font
  // stays under its default name without image, the earlier ones are kept.
  bool LoadFonts(const TFontArchive& archive);
  // The first font whose name matches, ignoring letter case.
  TGfxFont* FindFont(std::string_view name) const;
  // A new font at the end of the list, named "Font" and the counter.
  TGfxFont* Add();
  void Clear();
  int Count() const { return static_cast<int>(fonts_.size()); }
  TGfxFont* At(int i) const { return fonts_[static_cast<size_t>(i)].get(); }
  // Changes whenever fonts come or go, so holders of a font know to find
  // it again.
  uint64_t Generation() const { return generation_; }

  // Fonts upload their images on the device they are drawn on; the list
  // then follows that device and lets go of the images when it goes.
  void Follow(TGfxDevice& device);
  void DeviceRelease() override;

 private:
  std::vector<std::unique_ptr<TGfxFont>> fonts_;
  int counter_ = 0;
  uint64_t generation_ = 0;
  TGfxDevice* device_ = nullptr;
};

}  // namespace qs
