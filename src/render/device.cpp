/*
 * Owns the GL context and the Width x Height frame, and drives every subscribed client through its
 * resource life and its scenes. Initialize creates the context, checks for GL 3.3, builds the
 * offscreen frame, fixes the scene state, clears the frame and then lets clients create resources.
 * Render, RenderOn, Flip, Finish and ReadFrame each do nothing and return false until
 * initialisation has succeeded, and each first makes the context current and flushes what clients
 * hold back. Render and RenderOn bind a surface, clear it if asked and wrap the draw callback in
 * SceneBegin/SceneEnd. Flip either swaps the window's buffers or copies the offscreen frame into
 * the window, upside down and letterboxed.
 */
#include "render/device.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <exception>

#include "platform/gl_context.h"
#include "platform/log.h"
#include "platform/window.h"

namespace qs {

// Byte i, counted from the lowest, goes to out[i]: 0xFF000000 gives (0, 0, 0, 1), and 0x000000FF
// gives pure red with alpha 0.
void ColourToFloats(uint32_t colour, float out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<float>((colour >> (8 * i)) & 0xFF) / 255.0f;
}

TGfxDevice::TGfxDevice(platform::Window& window) : window_(window) {}

TGfxDevice::~TGfxDevice() { Finalize(); }

void TGfxDevice::Subscribe(TGfxDeviceClient* client) {
  clients_.push_back(client);
  // A client that joins after initialisation gets its resources at once; earlier subscribers get
  // them from Initialize.
  if (initialized_ && MakeCurrent()) client->DeviceCreate();
}

void TGfxDevice::Unsubscribe(TGfxDeviceClient* client) {
  // Leaving does not call DeviceRelease, so the client must release its own resources first.
  std::erase(clients_, client);
}

void TGfxDevice::FlushPending() {
  for (TGfxDeviceClient* c : clients_) c->FlushPending();
}

bool TGfxDevice::Finish() {
  if (!initialized_ || !MakeCurrent()) return false;
  FlushPending();
  glFinish();
  return true;
}

bool TGfxDevice::MakeCurrent() { return context_ && context_->MakeCurrent(); }

// The offscreen frame is made even when drawing goes directly to the window, so a later switch to
// full screen can use it at once.
bool TGfxDevice::CreateFrameBuffer() {
  glGenRenderbuffers(1, &frameColour_);
  glBindRenderbuffer(GL_RENDERBUFFER, frameColour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, Width, Height);
  glGenFramebuffers(1, &frameBuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, frameColour_);
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (!ok) log::Error("The frame buffer cannot be created");
  return ok;
}

bool TGfxDevice::Initialize() {
  if (initialized_) return true;
  std::string error;
  context_ = platform::GlContext::Create(window_, &error);
  if (!context_ || !context_->MakeCurrent()) {
    context_.reset();
    return false;
  }
  // libepoxy reports major * 10 + minor, so 3.3 is 33 and 3.0 is logged as "3.0".
  if (epoxy_gl_version() < 33) {
    log::Error("OpenGL 3.3 is needed; the driver offers ", epoxy_gl_version() / 10, ".",
               epoxy_gl_version() % 10);
    context_.reset();
    return false;
  }
  if (!CreateFrameBuffer()) {
    Finalize();
    context_.reset();
    return false;
  }
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
  glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &maxTextureLayers_);
  // Fixed scene state: no depth, culling or dithering; drawing order alone
  // decides what is seen.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DITHER);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  context_->SetVSync(vsync_);
  initialized_ = true;
  const platform::Size drawable = window_.DrawableSize();
  direct_ = drawable.width == Width && drawable.height == Height;
  // The clear writes alpha one into the frame, and the colour mask set while binding keeps it
  // there from then on.
  BindSurface(FrameSurface());
  ClearSurface(0xFF000000);
  for (TGfxDeviceClient* c : clients_) c->DeviceCreate();
  // initialized_ is already true here, so this Finalize runs onFinalize and DeviceRelease on every
  // client.
  if (onInitialize && !onInitialize()) {
    Finalize();
    return false;
  }
  return true;
}

void TGfxDevice::Finalize() {
  if (!context_) return;
  context_->MakeCurrent();
  if (initialized_) {
    if (onFinalize) onFinalize();
    for (TGfxDeviceClient* c : clients_) c->DeviceRelease();
  }
  if (frameBuffer_) glDeleteFramebuffers(1, &frameBuffer_);
  if (frameColour_) glDeleteRenderbuffers(1, &frameColour_);
  frameBuffer_ = frameColour_ = 0;
  initialized_ = false;
  context_.reset();
}

TGfxDevice::Surface TGfxDevice::FrameSurface() const {
  // The window's back buffer is framebuffer 0 and stores its rows bottom up; the offscreen frame
  // is stored top down and is flipped by Flip.
  if (direct_) return {0, Width, Height, true, true};
  return {frameBuffer_, Width, Height, false, true};
}

void TGfxDevice::BindSurface(const Surface& surface) {
  glBindFramebuffer(GL_FRAMEBUFFER, surface.framebuffer);
  glViewport(0, 0, surface.width, surface.height);
  // The frame's alpha stays at one (set by clearing), so destination alpha
  // reads as one whatever the window's pixel format.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, surface.isFrame ? GL_FALSE : GL_TRUE);
  bound_ = surface;
}

void TGfxDevice::ClearSurface(uint32_t colour) {
  float rgba[4];
  ColourToFloats(colour, rgba);
  if (bound_.isFrame) rgba[3] = 1.0f;
  // The canvas leaves the scissor test on with its clip rectangle; a clear must reach the whole
  // surface.
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
  glClear(GL_COLOR_BUFFER_BIT);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, bound_.isFrame ? GL_FALSE : GL_TRUE);
}

void TGfxDevice::RunScene(const std::function<void()>& draw) {
  for (TGfxDeviceClient* c : clients_) c->SceneBegin(bound_.width, bound_.height, bound_.bottomUp);
  // Exceptions are caught so that SceneEnd still reaches every client and the nested scene stacks
  // stay balanced.
  try {
    if (draw) draw();
  } catch (const std::exception& e) {
    log::Error("Drawing failed: ", e.what());
  } catch (...) {
    log::Error("Drawing failed");
  }
  for (TGfxDeviceClient* c : clients_) c->SceneEnd();
}

bool TGfxDevice::Render(uint32_t clearColour, bool clear) {
  if (!initialized_ || !MakeCurrent()) return false;
  FlushPending();
  const platform::Size drawable = window_.DrawableSize();
  // Checked each frame because switching between windowed and full screen changes the drawable
  // size.
  const bool direct = drawable.width == Width && drawable.height == Height;
  if (direct != direct_) {
    log::Debug(direct ? "Frames are drawn into the window"
                      : "Frames are drawn offscreen and scaled into the window");
    direct_ = direct;
  }
  BindSurface(FrameSurface());
  if (clear) ClearSurface(clearColour);
  RunScene(onRender);
  return true;
}

bool TGfxDevice::RenderOn(unsigned framebuffer, int width, int height, uint32_t clearColour,
                          bool clear, const std::function<void()>& draw) {
  if (!initialized_ || !MakeCurrent()) return false;
  FlushPending();
  // Restoring the previous surface lets a render target be drawn in the middle of a frame or of
  // another target's scene.
  const Surface previous = bound_;
  BindSurface({framebuffer, width, height, false, false});
  if (clear) ClearSurface(clearColour);
  RunScene(draw);
  BindSurface(previous);
  return true;
}

bool TGfxDevice::Flip() {
  if (!initialized_ || !MakeCurrent()) return false;
  FlushPending();
  if (direct_) {
    context_->SwapBuffers();
    return true;
  }
  const platform::Size drawable = window_.DrawableSize();
  const Rect box = window_.CanvasRect();
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, drawable.width, drawable.height);
  glDisable(GL_SCISSOR_TEST);
  // Only a box that does not fill the drawable leaves bars to clear.
  if (box.width != drawable.width || box.height != drawable.height) {
    glClearColor(0, 0, 0, 1);  // the bars
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frameBuffer_);
  // Frame rows run top to bottom, the window's bottom to top: flip while
  // copying. Unscaled copies stay exact.
  const bool unscaled = box.width == Width && box.height == Height;
  // GL window y grows upwards. With a drawable 1080 high and box.y = 0, top is 1080, so frame row
  // 0 (its top) lands at the window's top.
  const int top = drawable.height - box.y;
  glBlitFramebuffer(0, 0, Width, Height, box.x, top, box.x + box.width, top - box.height,
                    GL_COLOR_BUFFER_BIT, unscaled ? GL_NEAREST : GL_LINEAR);
  context_->SwapBuffers();
  // The blit changed the framebuffer bindings and the viewport; drawing resumes on the frame.
  BindSurface(bound_);
  return true;
}

bool TGfxDevice::SetWindowed(bool windowed) {
  if (windowed == windowed_) return true;
  windowed_ = windowed;
  // Only a failed switch to full screen reports false, and then the device falls back to windowed.
  if (window_.SetFullscreen(!windowed) || windowed) return true;
  windowed_ = true;
  return false;
}

void TGfxDevice::SetVSync(bool on) {
  vsync_ = on;
  // Before initialisation the setting is only stored; Initialize applies it.
  if (initialized_) context_->SetVSync(on);
}

bool TGfxDevice::ReadFrame(std::vector<uint32_t>& pixels) {
  if (!initialized_ || !MakeCurrent()) return false;
  FlushPending();
  pixels.resize(static_cast<size_t>(Width) * Height);
  const Surface frame = FrameSurface();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frame.framebuffer);
  // With UNSIGNED_INT_8_8_8_8_REV red comes from the low byte of each word, which matches the
  // engine's colour layout.
  glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
  glBindFramebuffer(GL_FRAMEBUFFER, bound_.framebuffer);
  if (glGetError() != GL_NO_ERROR) return false;
  // Swapping rows from both ends until they meet turns the 768 bottom-up rows top-down in 384
  // swaps.
  if (frame.bottomUp) {
    for (int top = 0, bottom = Height - 1; top < bottom; ++top, --bottom)
      std::swap_ranges(pixels.begin() + static_cast<ptrdiff_t>(top) * Width,
                       pixels.begin() + static_cast<ptrdiff_t>(top + 1) * Width,
                       pixels.begin() + static_cast<ptrdiff_t>(bottom) * Width);
  }
  return true;
}

}  // namespace qs
