/*
 * Measures and draws text with a bitmap font, and keeps the list of fonts loaded from an archive.
 * A TGfxFont holds a parsed font record; its glyph image is uploaded to a device on first draw and
 * dropped when the owning TGfxFonts hears that the device released its textures. Measure and
 * TextOut walk the text byte by byte with the same rules: inline colour codes are skipped, bytes
 * map to glyphs counted from firstChar, and bytes without a glyph advance by a share of the
 * image's visible width. TGfxFonts names new fonts from a counter and raises a generation number
 * on every change.
 */
#include "render/gfx_font.h"

#include <algorithm>
#include <cmath>

#include "platform/cp1251.h"
#include "platform/text.h"
#include "platform/log.h"
#include "render/canvas.h"
#include "render/image_textures.h"

namespace qs {
namespace {

// A two-character tag followed by eight hexadecimal digits.
constexpr size_t kCodeLength = 10;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A colour code at i: "#$", "&$" or "0x" and eight hexadecimal digits,
// only where more than ten characters remain. Reports which colours it
// sets and the value (when the digits parse).
enum CodeTarget { kNone = 0, kTop = 1, kBottom = 2 };

int CodeAt(std::string_view text, size_t i, bool& parsed, uint32_t& value) {
  // A code needs more than ten bytes from i, so one forming the text's last ten bytes is taken as
  // ordinary glyphs; callers keep i below the size, so the subtraction does not wrap.
  if (text.size() - i <= kCodeLength) return kNone;
  int target = kNone;
  if (text[i] == '#' && text[i + 1] == '$') target = kTop;
  else if (text[i] == '&' && text[i + 1] == '$') target = kBottom;
  else if (text[i] == '0' && text[i + 1] == 'x') target = kTop | kBottom;
  if (target == kNone) return kNone;
  parsed = true;
  value = 0;
  // The digits occupy i + 2 through i + 9, as in "0x00FF00FF", which sets both colours. A bad
  // digit still returns the target with parsed false, so callers skip the ten bytes without
  // changing any colour.
  for (size_t k = i + 2; k < i + kCodeLength; ++k) {
    int d = HexDigit(text[k]);
    if (d < 0) {
      parsed = false;
      break;
    }
    value = value << 4 | static_cast<uint32_t>(d);
  }
  return target;
}

uint32_t WithAlpha(uint32_t colour, double opacity) {
  // An opacity of 0.5 gives nearbyint(127.5) = 128 under the default rounding; values above 1
  // clamp to 255.
  const auto a = static_cast<uint32_t>(std::nearbyint(255.0 * opacity));
  return (colour & 0x00FFFFFFu) | (std::min<uint32_t>(a, 255) << 24);
}

TQuad Moved(const TQuad& q, float dx, float dy) {
  TQuad m = q;
  for (TPointF& p : m) {
    p.x += dx;
    p.y += dy;
  }
  return m;
}

}  // namespace

TGfxFont::~TGfxFont() = default;

void TGfxFont::Load(FontRecord record) {
  record_ = std::move(record);
  // The old image no longer matches the new record, so it is dropped and rebuilt on the next Image
  // call.
  image_.reset();
}

void TGfxFont::ReleaseImage() { image_.reset(); }

const TGfxImage* TGfxFont::Image(TGfxDevice& device) {
  // The cached image is reused only for the same device and while its texture still exists;
  // otherwise it is made again.
  if (image_ && imageDevice_ == &device && image_->HasTexture()) return image_.get();
  const FontGlyphImage& g = record_.image;
  if (g.pixels.empty()) return nullptr;
  image_ = std::make_unique<TGfxImage>(device, "font " + name_);
  imageDevice_ = &device;
  // The whole column of frames is uploaded as one bitmap, cut into frames of the pattern size.
  if (!image_->LoadFromBitmap(g.pixels.data(), g.patternWidth, g.patternHeight * g.frames, g.patternWidth,
                              g.patternHeight, g.frames)) {
    // On failure no image is kept, so the next call tries again.
    image_.reset();
    return nullptr;
  }
  image_->SetVisibleSize(g.visibleWidth, g.visibleHeight);
  return image_.get();
}

void TGfxFont::Measure(std::string_view text, double& width, double& height) const {
  width = 0;
  height = 0;
  const int count = static_cast<int>(record_.glyphs.size());
  // With a visible width of 20 and the default factor of 0.3, a byte without a glyph advances 6
  // before extraAdvance and scale.
  const double missing = record_.image.visibleWidth * outOfRangeFactor;
  for (size_t i = 0; i < text.size(); ++i) {
    if (colourCodes) {
      bool parsed;
      uint32_t value;
      if (CodeAt(text, i, parsed, value) != kNone) {
        // Skips nine bytes here; the loop's ++i skips the tenth.
        i += kCodeLength - 1;
        continue;
      }
    }
    // With firstChar 32, 'A' (65) maps to glyph 33; bytes below firstChar give a negative index.
    const int k = static_cast<uint8_t>(text[i]) - record_.firstChar;
    double advance = missing;
    if (k >= 0 && k < count) {
      const FontGlyph& g = record_.glyphs[static_cast<size_t>(k)];
      // Width 10, spacing 1, no extra advance and scale 2 advance the pen by 22.
      advance = static_cast<double>(g.width) + record_.spacing;
      height = std::max(height, g.height * scale);
    }
    width += (advance + extraAdvance) * scale;
  }
}

double TGfxFont::TextWidth(std::string_view text) const {
  double w, h;
  Measure(text, w, h);
  return w;
}

double TGfxFont::TextHeight(std::string_view text) const {
  double w, h;
  Measure(text, w, h);
  return h;
}

void TGfxFont::TextOut(TGfxDevice& device, TGfxCanvas& canvas, std::string_view text, float x, float y,
                       uint32_t top, uint32_t bottom, uint32_t drawFx) {
  const TGfxImage* image = Image(device);
  if (!image) return;
  const int count = static_cast<int>(record_.glyphs.size());
  // Glyphs past the image's frame count keep their advance but draw nothing.
  const int frames = image->PatternCount();
  const float vw = static_cast<float>(image->VisibleWidth()), vh = static_cast<float>(image->VisibleHeight());
  const float s = static_cast<float>(scale);
  const bool bold = effects & Bold;
  const uint32_t shadow = WithAlpha(shadowColour, shadowOpacity);
  // Bold draws more overlapping copies, so the emboss opacity drops: the default 0.8 becomes 0.52.
  const uint32_t emboss = WithAlpha(embossColour, bold ? embossOpacity * 0.65 : embossOpacity);
  double pen = x;
  for (size_t i = 0; i < text.size(); ++i) {
    if (colourCodes) {
      bool parsed = false;
      uint32_t value = 0;
      if (int target = CodeAt(text, i, parsed, value); target != kNone) {
        // A code with bad digits changes neither colour but is still skipped.
        if (parsed && (target & kTop)) top = value;
        if (parsed && (target & kBottom)) bottom = value;
        i += kCodeLength - 1;
        continue;
      }
    }
    const int k = static_cast<uint8_t>(text[i]) - record_.firstChar;
    if (k < 0 || k >= count) {
      pen += (vw * outOfRangeFactor + extraAdvance) * scale;
      continue;
    }
    // The quad spans the scaled visible size with its top at y; the corner order top-left,
    // top-right, bottom-right, bottom-left matches the top, top, bottom, bottom gradient below.
    const float l = static_cast<float>(pen), r = l + vw * s, b = y + vh * s;
    TQuad q{TPointF{l, y}, TPointF{r, y}, TPointF{r, b}, TPointF{l, b}};
    if (effects & Slant) {
      // The top edge moves right and the bottom edge left by an eighth of the unscaled visible
      // width.
      const float d = vw / 8;
      q[0].x += d, q[1].x += d, q[2].x -= d, q[3].x -= d;
    }
    if (k < frames) {
      if (effects & Shadow) {
        const float d = s * static_cast<float>(shadowDistance);
        // The shadow is drawn first so the later passes cover it; it sits 2d to the right and 2d
        // down (3d when bold).
        canvas.TexMap(image, Moved(q, 2 * d, (bold ? 3 : 2) * d), TColour4{shadow, shadow, shadow, shadow}, k,
                      drawFx);
      }
      // The glyph moves one pixel up and left, so the emboss pass at (1, 1) from there lands at
      // the pen position.
      if (effects & Emboss) q = Moved(q, -1, -1);
      const TColour4 gradient{top, top, bottom, bottom};
      canvas.TexMap(image, q, gradient, k, drawFx);
      if (bold) {
        // Bold adds copies one pixel above and one below.
        canvas.TexMap(image, Moved(q, 0, -1), gradient, k, drawFx);
        canvas.TexMap(image, Moved(q, 0, 1), gradient, k, drawFx);
      }
      if (effects & Emboss) {
        const TColour4 e{emboss, emboss, emboss, emboss};
        canvas.TexMap(image, Moved(q, 1, 1), e, k, drawFx);
        if (bold) {
          canvas.TexMap(image, Moved(q, 1, 0), e, k, drawFx);
          canvas.TexMap(image, Moved(q, 1, 2), e, k, drawFx);
        }
      }
    }
    const FontGlyph& g = record_.glyphs[static_cast<size_t>(k)];
    // The same advance as in Measure, so measured and drawn widths agree for known glyphs.
    pen += (static_cast<double>(g.width) + record_.spacing + extraAdvance) * scale;
  }
}

TGfxFonts::~TGfxFonts() {
  // Unsubscribing keeps the device from calling into a destroyed list.
  if (device_) device_->Unsubscribe(this);
}

TGfxFont* TGfxFonts::Add() {
  ++counter_;
  std::string number = std::to_string(counter_);
  // Pads to two digits: counter 7 gives "Font07" and 123 gives "Font123"; Clear does not reset the
  // counter, so default names do not repeat.
  if (number.size() < 2) number.insert(0, 2 - number.size(), '0');
  fonts_.push_back(std::make_unique<TGfxFont>("Font" + number));
  // Holders compare this number to know their font pointers may be stale.
  ++generation_;
  return fonts_.back().get();
}

void TGfxFonts::Clear() {
  fonts_.clear();
  ++generation_;
}

bool TGfxFonts::LoadFonts(const TFontArchive& archive) {
  const auto& records = archive.Records();
  for (int i = 0; i < static_cast<int>(records.size()); ++i) {
    uint16_t type = 0;
    // A record whose header lies outside the file stops the load, including records of other
    // types.
    if (!archive.RecordType(i, type)) {
      log::Warn("font archive: record \"", Cp1251ToUtf8(records[static_cast<size_t>(i)].key),
                "\" lies outside the file; the fonts after it are not loaded");
      return false;
    }
    if (type != TFontArchive::kFontRecord) continue;
    TGfxFont* font = Add();
    std::string data, error;
    FontRecord record;
    if (!archive.ReadRecord(i, data, error) || !ParseFontRecord(data, record, error)) {
      // Keys are CP1251 text and are converted for the log.
      log::Warn("font archive: font \"", Cp1251ToUtf8(records[static_cast<size_t>(i)].key), "\" cannot be read (",
                error, "); the fonts after it are not loaded");
      return false;
    }
    font->Load(std::move(record));
    // The record key replaces the counter name only after a successful read.
    font->SetName(records[static_cast<size_t>(i)].key);
  }
  return true;
}

TGfxFont* TGfxFonts::FindFont(std::string_view name) const {
  // A linear search that returns the earliest match, so a duplicate name later in the list is
  // never found.
  for (const auto& f : fonts_)
    if (Cp1251EqualNoCase(f->Name(), name)) return f.get();
  return nullptr;
}

void TGfxFonts::Follow(TGfxDevice& device) {
  // Following the same device again changes nothing; a new device replaces the old one's
  // subscription, so only one device notifies the list.
  if (device_ == &device) return;
  if (device_) device_->Unsubscribe(this);
  device_ = &device;
  device_->Subscribe(this);
}

void TGfxFonts::DeviceRelease() {
  // Only the images are dropped and the records are kept, so Image rebuilds each font on its next
  // draw.
  for (auto& f : fonts_) f->ReleaseImage();
}

}  // namespace qs
