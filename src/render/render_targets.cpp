/*
 * Manages offscreen targets. Each TRenderTarget is a one-layer array texture attached to its own
 * framebuffer, usable both as a drawing destination through the device and as a one-frame surface.
 * TGfxTextures owns the targets, stamps each with an increasing serial, and forwards RenderOn to
 * the device with the target's framebuffer and size. As a device client it deletes every target's
 * GL objects on release and re-creates them empty on create. Reads and writes call the device's
 * FlushPending before touching pixels.
 */
#include "render/render_targets.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "platform/log.h"
#include "render/gl_texture.h"

namespace qs {

TRenderTarget::~TRenderTarget() {
  // GL objects are deleted only when the context can be made current.
  if (device_.MakeCurrent()) Release();
}

void TRenderTarget::Release() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  framebuffer_ = 0;
  // Both names end up 0, so Release may run again, as Resize and DeviceRelease can do.
  DeleteTexture(texture_);
}

bool TRenderTarget::Create() {
  // The size must be positive and within the device's texture limit. width_ and height_ are kept
  // on failure, so DeviceCreate retries with the same size.
  if (width_ <= 0 || height_ <= 0 || width_ > device_.MaxTextureSize() ||
      height_ > device_.MaxTextureSize()) {
    log::Warn("No render target of ", width_, " x ", height_);
    return false;
  }
  texture_ = CreateArrayTexture(width_, height_, 1);
  if (!texture_) return false;
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, texture_, 0, 0);
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // A new target starts transparent black; the scissor test is switched off first so the clear
  // covers the whole texture.
  if (ok) {
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    log::Warn("Render target of ", width_, " x ", height_, " is not usable");
    // An incomplete framebuffer is discarded together with its texture, leaving the target with no
    // frames.
    Release();
  }
  return ok;
}

bool TRenderTarget::Resize(int width, int height) {
  // Without a current context nothing changes and the old size stays.
  if (!device_.Initialized() || !device_.MakeCurrent()) return false;
  Release();
  width_ = width;
  height_ = height;
  return Create();
}

bool TRenderTarget::FrameTexture(int frame, TFrameRef& out) const {
  // A target has exactly one frame, drawn whole.
  if (!texture_ || frame != 0) return false;
  out = {texture_, 0, 1.0f, 1.0f};
  return true;
}

bool TRenderTarget::ReadPixels(std::vector<uint32_t>& out) const {
  if (!framebuffer_ || !device_.MakeCurrent()) return false;
  device_.FlushPending();
  // The product is taken in size_t.
  out.resize(static_cast<size_t>(width_) * height_);
  GLint previous = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_REV, out.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, previous);
  return glGetError() == GL_NO_ERROR;
}

bool TRenderTarget::ReadPixels(int x, int y, int width, int height, std::vector<uint32_t>& out) const {
  if (!framebuffer_ || width <= 0 || height <= 0 || !device_.MakeCurrent()) return false;
  out.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
  // Clipped in 64 bits so x + width cannot overflow; e.g. x = -2 and width 5 on a 10-pixel target
  // read columns 0..2 into out[2..4].
  const int64_t l = std::max<int64_t>(x, 0), t = std::max<int64_t>(y, 0);
  const int64_t r = std::min<int64_t>(int64_t{x} + width, width_), b = std::min<int64_t>(int64_t{y} + height, height_);
  // No overlap: the zero-filled rectangle is the whole answer and counts as success.
  if (l >= r || t >= b) return true;
  device_.FlushPending();
  GLint previous = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  // A pack row length of width places each clipped row at its own offset in the full-width output.
  glPixelStorei(GL_PACK_ROW_LENGTH, width);
  uint32_t* first = out.data() + static_cast<size_t>(t - y) * width + static_cast<size_t>(l - x);
  glReadPixels(static_cast<GLint>(l), static_cast<GLint>(t), static_cast<GLsizei>(r - l),
               static_cast<GLsizei>(b - t), GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_REV, first);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, previous);
  return glGetError() == GL_NO_ERROR;
}

bool TRenderTarget::WritePixels(std::span<const uint32_t> pixels) {
  if (!texture_ || !device_.MakeCurrent()) return false;
  const size_t capacity = static_cast<size_t>(width_) * height_;
  if (pixels.size() > capacity) {
    log::Warn("Render target of ", width_, " x ", height_, ": ", pixels.size(),
              " pixels do not fit");
    return false;
  }
  device_.FlushPending();
  // A partial count is written as whole rows plus the start of the next row; e.g. 25 pixels on a
  // 10-wide target give rows 0 and 1, then 5 pixels of row 2.
  const int rows = static_cast<int>(pixels.size() / width_);
  const int rest = static_cast<int>(pixels.size() % width_);
  bool ok = true;
  if (rows > 0) ok = WriteLayer(texture_, 0, 0, 0, width_, rows, pixels.data(), width_);
  if (ok && rest > 0)
    ok = WriteLayer(texture_, 0, 0, rows, rest, 1, pixels.data() + static_cast<size_t>(rows) * width_,
                    width_);
  return ok;
}

TGfxTextures::TGfxTextures(TGfxDevice& device) : device_(device) { device_.Subscribe(this); }

TGfxTextures::~TGfxTextures() {
  items_.clear();
  device_.Unsubscribe(this);
}

TRenderTarget* TGfxTextures::AddRenderTarget(int width, int height) {
  if (!device_.Initialized() || !device_.MakeCurrent()) return nullptr;
  auto t = std::make_unique<TRenderTarget>(device_, width, height);
  if (!t->Create()) return nullptr;
  // A serial is assigned only on success, from a counter that only grows, so IndexOfSerial never
  // matches a replacement that reuses a freed target's address.
  t->serial_ = ++lastSerial_;
  items_.push_back(std::move(t));
  return items_.back().get();
}

int TGfxTextures::IndexOf(const TRenderTarget* target) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == target) return static_cast<int>(i);
  return -1;
}

int TGfxTextures::IndexOfSerial(uint64_t serial) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->serial_ == serial) return static_cast<int>(i);
  return -1;
}

TRenderTarget* TGfxTextures::Texture(int index) const {
  return index >= 0 && index < Count() ? items_[index].get() : nullptr;
}

void TGfxTextures::Remove(int index) {
  // Erasing destroys the target and its GL objects; later indices shift down by one, and serials
  // stay the same.
  if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
}

bool TGfxTextures::RenderOn(int index, uint32_t clearColour, bool clear,
                            const std::function<void()>& draw) {
  TRenderTarget* t = Texture(index);
  // A target whose objects are released has no framebuffer and is refused.
  if (!t || !t->framebuffer_) return false;
  return device_.RenderOn(t->framebuffer_, t->width_, t->height_, clearColour, clear, draw);
}

void TGfxTextures::DeviceCreate() {
  // Results are ignored; a target that cannot be made stays without texture and reports no frames.
  for (auto& t : items_) t->Create();
}

void TGfxTextures::DeviceRelease() {
  for (auto& t : items_) t->Release();
}

}  // namespace qs
