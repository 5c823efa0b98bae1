/*
 * Turns a 32-bit bitmap into per-frame texture layers and reads them back. BeginLoad checks the
 * sizes, counts the whole frames and creates as many array textures as the device's layer limit
 * needs; LoadRows then uploads bands of rows into them, and LoadFromBitmap does both in one call.
 * Frame f lives in texture f / framesPerTexture_, layer f % framesPerTexture_, the mapping that
 * FrameTexture and ReadRect also use. TGfxImages owns the images and drops their textures when the
 * device is released.
 */
#include "render/image_textures.h"

#include <algorithm>

#include <epoxy/gl.h>

#include "platform/log.h"
#include "render/gl_texture.h"

namespace qs {

TGfxImage::~TGfxImage() { ReleaseTextures(); }

void TGfxImage::ReleaseTextures() {
  // Names are deleted only when the context can be made current; the list is cleared either way,
  // so HasTexture turns false.
  if (!textures_.empty() && device_.MakeCurrent())
    for (unsigned& t : textures_) DeleteTexture(t);
  textures_.clear();
}

bool TGfxImage::LoadFromBitmap(const uint32_t* pixels, int width, int height, int patternWidth,
                               int patternHeight, int patternCount) {
  if (!pixels) width = 0;  // refused below like any bitmap without a whole frame
  return BeginLoad(width, height, patternWidth, patternHeight, patternCount) &&
         LoadRows(0, height, pixels);
}

bool TGfxImage::BeginLoad(int width, int height, int patternWidth, int patternHeight,
                          int patternCount) {
  // Earlier textures go first and patternCount_ is zeroed, so any refusal below leaves the image
  // with no frames.
  ReleaseTextures();
  patternWidth_ = std::max(patternWidth, 0);
  patternHeight_ = std::max(patternHeight, 0);
  visibleWidth_ = patternWidth_;
  visibleHeight_ = patternHeight_;
  patternCount_ = 0;
  if (width <= 0 || height <= 0 || patternWidth <= 0 || patternHeight <= 0 ||
      patternWidth > width || patternHeight > height) {
    log::Warn("Image \"", name_, "\": no frame of ", patternWidth, " x ", patternHeight,
              " fits in ", width, " x ", height);
    return false;
  }
  if (!device_.Initialized() || !device_.MakeCurrent()) {
    log::Warn("Image \"", name_, "\": no graphics device to load it on");
    return false;
  }
  if (patternWidth > device_.MaxTextureSize() || patternHeight > device_.MaxTextureSize()) {
    log::Warn("Image \"", name_, "\": frames of ", patternWidth, " x ", patternHeight,
              " exceed the largest texture");
    return false;
  }
  // Only whole frames count: a 100 x 70 bitmap with 32 x 32 frames holds 3 x 2 = 6. A patternCount
  // of 0 or above 6 takes all 6, and 4 takes the first 4.
  const int available = (width / patternWidth) * (height / patternHeight);
  const int count = (patternCount <= 0 || patternCount > available) ? available : patternCount;
  // Each array texture holds at most the device's layer limit; e.g. 10 frames with a limit of 4
  // make textures of 4, 4 and 2 layers.
  framesPerTexture_ = std::max(1, device_.MaxTextureLayers());
  for (int first = 0; first < count; first += framesPerTexture_) {
    const unsigned t =
        CreateArrayTexture(patternWidth, patternHeight, std::min(framesPerTexture_, count - first));
    // A partial set is released so the image never keeps only some of its frames.
    if (!t) {
      ReleaseTextures();
      return false;
    }
    textures_.push_back(t);
  }
  // Stored only on success; LoadRows bounds its bands by them.
  loadWidth_ = width;
  loadHeight_ = height;
  patternCount_ = count;
  return true;
}

bool TGfxImage::LoadRows(int y, int count, const uint32_t* pixels) {
  // The band must lie inside the bitmap given to BeginLoad, compared by subtraction rather than by
  // forming y + count.
  if (textures_.empty() || !pixels || y < 0 || count <= 0 || count > loadHeight_ - y) return false;
  // Pixels right of the last whole frame are never uploaded; e.g. 100 / 32 gives 3 columns, and
  // the last 4 pixels of each row are skipped.
  const int columns = loadWidth_ / patternWidth_;
  // Only the frame rows that the band crosses.
  const int firstRow = y / patternHeight_;
  // Rows 20..49 with 32-pixel frames cross frame rows 0 and 1.
  const int lastRow = (y + count - 1) / patternHeight_;
  for (int frameRow = firstRow; frameRow <= lastRow; ++frameRow) {
    const int fy = frameRow * patternHeight_;
    const int top = std::max(y, fy);
    // Clips the band to this frame row: for rows 20..49, frame row 0 (rows 0..31) gets 20..32 and
    // frame row 1 gets 32..50.
    const int bottom = std::min(y + count, fy + patternHeight_);
    for (int column = 0; column < columns; ++column) {
      const int frame = frameRow * columns + column;
      // Frames are numbered row by row, so once the count is reached the rest of this row has no
      // layers.
      if (frame >= patternCount_) break;
      const int fx = column * patternWidth_;
      // The source starts at the band's row top and the bitmap's column fx; loadWidth_ as the row
      // length steps past the other frames in each row.
      if (!WriteLayer(textures_[frame / framesPerTexture_], frame % framesPerTexture_, 0, top - fy,
                      patternWidth_, bottom - top,
                      pixels + static_cast<size_t>(top - y) * loadWidth_ + fx, loadWidth_)) {
        log::Warn("Image \"", name_, "\": frame ", frame, " cannot be uploaded");
        ReleaseTextures();
        return false;
      }
    }
  }
  return true;
}

// Clamped so FrameTexture's uMax and vMax stay within 0..1.
void TGfxImage::SetVisibleSize(int width, int height) {
  visibleWidth_ = std::clamp(width, 0, patternWidth_);
  visibleHeight_ = std::clamp(height, 0, patternHeight_);
}

bool TGfxImage::FrameTexture(int frame, TFrameRef& out) const {
  if (textures_.empty() || frame < 0 || frame >= patternCount_) return false;
  out.texture = textures_[frame / framesPerTexture_];
  out.layer = frame % framesPerTexture_;
  // The visible part as a fraction of the layer, e.g. 24 of 32 pixels gives 0.75.
  out.uMax = static_cast<float>(visibleWidth_) / patternWidth_;
  out.vMax = static_cast<float>(visibleHeight_) / patternHeight_;
  return true;
}

bool TGfxImage::ReadPixel(int frame, int x, int y, uint32_t& out) const {
  return ReadRect(frame, x, y, 1, 1, &out);
}

bool TGfxImage::ReadPixels(int frame, int x, int y, int width, int height, std::vector<uint32_t>& out) const {
  if (width <= 0 || height <= 0) return false;
  out.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  return ReadRect(frame, x, y, width, height, out.data());
}

bool TGfxImage::ReadRect(int frame, int x, int y, int width, int height, uint32_t* out) const {
  TFrameRef ref;
  // The rectangle must fit inside the pattern; the bounds are compared by subtraction, so x +
  // width is never formed.
  if (x < 0 || y < 0 || width > patternWidth_ - x || height > patternHeight_ - y || !FrameTexture(frame, ref) ||
      !device_.MakeCurrent())
    return false;
  // The frame's layer as the colour buffer of a throwaway framebuffer.
  GLint previous = 0;
  // The caller's read framebuffer binding is saved and restored around the temporary one.
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
  GLuint fb = 0;
  glGenFramebuffers(1, &fb);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fb);
  // Attaching just this layer makes glReadPixels see this frame alone.
  glFramebufferTextureLayer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, ref.texture, 0, ref.layer);
  const bool complete = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete) glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_REV, out);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
  glDeleteFramebuffers(1, &fb);
  return glGetError() == GL_NO_ERROR && complete;
}

TGfxImages::TGfxImages(TGfxDevice& device) : device_(device) { device_.Subscribe(this); }

TGfxImages::~TGfxImages() {
  // Images free their textures in their destructors while the list is still subscribed to the
  // device.
  items_.clear();
  device_.Unsubscribe(this);
}

TGfxImage* TGfxImages::Add(std::string name) {
  items_.push_back(std::make_unique<TGfxImage>(device_, std::move(name)));
  return items_.back().get();
}

TGfxImage* TGfxImages::Find(std::string_view name) const {
  for (const auto& i : items_)
    if (i->Name() == name) return i.get();
  return nullptr;
}

void TGfxImages::Remove(const TGfxImage* image) {
  // Destroys the image and its textures; pointers to it held elsewhere no longer point to a live
  // image.
  std::erase_if(items_, [image](const auto& i) { return i.get() == image; });
}

void TGfxImages::Clear() { items_.clear(); }

void TGfxImages::DeviceRelease() {
  // Only textures go; the images and their names stay listed so their owners can load them again.
  for (auto& i : items_) i->ReleaseTextures();
}

}  // namespace qs
