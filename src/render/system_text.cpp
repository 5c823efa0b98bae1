/*
 * Keeps one uploaded image per owner id in a map and renders again only when the owner's text
 * differs or its texture is gone. Image binds the cache to a single device and subscribes to it,
 * so DeviceRelease can drop every image with the device. The face opens lazily, once per SetFace,
 * and each rendered line passes through FadeDarkGround before it is uploaded.
 */
#include "render/system_text.h"

#include <strings.h>

#include <cmath>
#include <numbers>

#include "platform/log.h"

namespace qs {

// The images go first, while the device is still subscribed.
SystemText::~SystemText() {
  images_.clear();
  if (device_) device_->Unsubscribe(this);
}

void SystemText::SetFace(std::string name, std::optional<std::filesystem::path> gameFont) {
  face_ = std::move(name);
  gameFont_ = std::move(gameFont);
  // Clearing tried_ lets the next OpenFace try the new face once.
  tried_ = false;
  images_.clear();
}

bool SystemText::OpenFace() {
  // Only the first call after SetFace tries to open a face; later calls report that outcome, so a
  // missing face is looked up and logged once.
  if (tried_) return font_.IsOpen();
  tried_ = true;
  // The game's own font file when it holds the face, else fontconfig's
  // best match for the name.
  if (gameFont_ && font_.Open(*gameFont_, kPixelSize) &&
      (face_.empty() || strcasecmp(font_.FamilyName().c_str(), face_.c_str()) == 0))
    return true;
  auto file = FindFontFace(face_.empty() ? "sans-serif" : face_);
  if (!file || !font_.Open(*file, kPixelSize)) {
    log::Warn("no system font for \"", face_, "\": unicode texts draw nothing");
    return false;
  }
  return true;
}

const TGfxImage* SystemText::Image(uint32_t owner, const std::vector<uint16_t>& text, TGfxDevice& device) {
  if (device_ != &device) {
    if (device_) device_->Unsubscribe(this);
    images_.clear();
    device_ = &device;
    device_->Subscribe(this);
  }
  Entry& e = images_[owner];
  // An image whose texture was lost is rendered again even when the text is unchanged.
  if (e.image && e.image->HasTexture() && e.text == text) return e.image.get();
  e.text = text;
  e.image.reset();
  // The entry keeps the new text with no image, so an empty text or a missing face returns null
  // again on each call without counting a render.
  if (text.empty() || !OpenFace()) return nullptr;
  ++renders_;
  const GreyImage grey = font_.RenderLine(text);
  const std::vector<uint32_t> pixels = FadeDarkGround(grey);
  auto image = std::make_unique<TGfxImage>(device, "system text");
  // After a failed upload the entry has no image, so the next call renders again.
  if (!image->LoadFromBitmap(pixels.data(), grey.width, grey.height, grey.width, grey.height, 1)) return nullptr;
  e.image = std::move(image);
  return e.image.get();
}

std::vector<uint32_t> FadeDarkGround(const GreyImage& grey) {
  constexpr double kNearBlack = 0.025;
  std::vector<uint32_t> out(grey.coverage.size());
  for (size_t i = 0; i < out.size(); ++i) {
    const uint32_t c = grey.coverage[i];
    // d is the RGB distance of (c,c,c) from black, sqrt(3)*c/255. Only greys 0 to 3 fade: 0 gets
    // alpha 0, 2 gives d of about 0.0136 and alpha of about 145, and 4 (d of about 0.027) is
    // opaque.
    const double d = std::sqrt(3.0) * c / 255.0;
    uint32_t a = 255;
    if (d < kNearBlack) a = static_cast<uint32_t>(std::lround(255 * (1 - std::cos(std::numbers::pi * d / kNearBlack)) / 2));
    // The grey fills the three low bytes and alpha the top byte.
    out[i] = c | c << 8 | c << 16 | a << 24;
  }
  return out;
}

}  // namespace qs
