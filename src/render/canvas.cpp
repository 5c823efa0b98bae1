// Canvas primitives: corner geometry, frame selection, batching decisions.
// The GL side (program, buffers, blend state) is canvas_gl.cpp.
#include "render/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "render/draw_effect.h"

namespace qs {

namespace {

// An all-white vertex colour leaves the texture unchanged, so such quads use kModeTexture instead
// of modulating.
constexpr uint32_t kWhite = 0xFFFFFFFF;

// Vertex modes: how the fragment colour is made.
constexpr uint16_t kModeColour = 0;    // vertex colour alone
constexpr uint16_t kModeTexture = 1;   // texture as it is
constexpr uint16_t kModeModulate = 2;  // texture times vertex colour

// Corners run top-left, top-right, bottom-right, bottom-left (y down); AddTexturedQuad assigns u
// and v in this order.
TQuad RectQuad(float x, float y, float w, float h) {
  return {PointF{x, y}, PointF{x + w, y}, PointF{x + w, y + h}, PointF{x, y + h}};
}

TColour4 Same(uint32_t c) { return {c, c, c, c}; }

}  // namespace

TGfxCanvas::TGfxCanvas(TGfxDevice& device) : device_(device) {
  // The canvas holds device_ by reference and unregisters in its destructor, so the device must
  // outlive it.
  device_.Subscribe(this);
}

TGfxCanvas::~TGfxCanvas() {
  // Resources are released only when they were created and the device's context can be made
  // current.
  if (created_ && device_.MakeCurrent()) DeviceRelease();
  device_.Unsubscribe(this);
}

bool TGfxCanvas::SetVertexCache(int entries) {
  // The cache size is fixed once the device is initialised; false tells the caller the setting
  // came too late.
  if (device_.Initialized()) return false;
  // Rounded up to a multiple of 4 and clamped: 1001 becomes 1004, and 0 or less becomes 512. The
  // ceiling of 65536 keeps every vertex index within 16 bits.
  entries = (std::max(entries, 0) + 3) / 4 * 4;
  cacheSize_ = std::clamp(entries, 512, 65536);
  return true;
}

bool TGfxCanvas::SetAlphaTesting(bool on) {
  if (device_.Initialized()) return false;
  alphaTesting_ = on;
  return true;
}

void TGfxCanvas::SetAntialias(bool on) {
  antialias_ = on;  // takes effect through the batch key
}

void TGfxCanvas::SetClipRect(const Rect& rect) {
  // Without an open scene there is no surface to clip against, so the call is ignored.
  if (scenes_.empty()) return;
  Scene& s = scenes_.back();
  // Kept inside the surface; an empty rectangle lets nothing through.
  const Rect r = Rect::FromEdges(std::clamp(rect.x, 0, s.width), std::clamp(rect.y, 0, s.height),
                                 std::clamp(rect.Right(), 0, s.width),
                                 std::clamp(rect.Bottom(), 0, s.height));
  // An unchanged clip keeps the batch; a change flushes first, so vertices already queued are
  // drawn with the old clip.
  if (r == s.clip) return;
  Flush();
  s.clip = r;
}

Rect TGfxCanvas::GetClipRect() const {
  if (scenes_.empty()) return {0, 0, TGfxDevice::Width, TGfxDevice::Height};
  return scenes_.back().clip;
}

void TGfxCanvas::SceneBegin(int width, int height, bool bottomUp) {
  // Scenes nest: each starts with a clip covering its whole surface, and popping it in SceneEnd
  // brings back the enclosing scene's clip.
  scenes_.push_back({width, height, bottomUp, {0, 0, width, height}});
}

void TGfxCanvas::SceneEnd() {
  // Flushes before popping, so queued vertices are drawn with this scene's clip and size.
  Flush();
  if (!scenes_.empty()) scenes_.pop_back();
}

uint32_t TGfxCanvas::CheckedEffect(uint32_t drawFx) {
  // Only the low 24 bits are checked and used. An invalid effect is warned about once per value
  // and then drawn as NormaliseDrawEffect makes it.
  const uint32_t low = drawFx & 0xFFFFFF;
  if (!IsValidDrawEffect(low) && warnedEffects_.insert(low).second)
    log::Warn("Draw effect ", low, " names no blend factor or operation; drawn with alpha blending");
  return NormaliseDrawEffect(low);
}

bool TGfxCanvas::Reserve(const BatchKey& key, int vertices, int indices) {
  // Drawing needs an open scene and created device resources; a single warning covers both cases
  // for the canvas's lifetime.
  if (scenes_.empty() || !created_) {
    if (!warnedOutsideScene_) {
      log::Warn(created_ ? "Drawing outside a scene is ignored"
                         : "The canvas has no device resources; nothing is drawn");
      warnedOutsideScene_ = true;
    }
    return false;
  }
  // A new texture, effect or antialias setting flushes the queue first, as does a batch that would
  // overflow either cache. For example, with a cache of 512 and 510 vertices queued, a 4-vertex
  // quad flushes.
  if (!(key == key_) || vertexCount_ + vertices > cacheSize_ || indexCount_ + indices > cacheSize_)
    Flush();
  key_ = key;
  return true;
}

void TGfxCanvas::AddTexturedQuad(const TGfxSurface* image, const TQuad& corners,
                                 const TColour4& colours, int frame, uint32_t drawFx, float u0,
                                 float v0, float u1, float v1) {
  if (!image) return;
  const int count = image->PatternCount();
  if (count <= 0) return;
  TFrameRef ref;
  // Out-of-range frames are clamped to the first or last pattern; a frame without a texture draws
  // nothing.
  if (!image->FrameTexture(std::clamp(frame, 0, count - 1), ref) || ref.texture == 0) return;
  if (!Reserve({ref.texture, CheckedEffect(drawFx), antialias_}, 4, 6)) return;
  const bool plain = std::all_of(colours.begin(), colours.end(), [](uint32_t c) { return c == kWhite; });
  const uint16_t mode = plain ? kModeTexture : kModeModulate;
  // u and v are fractions of the visible image, scaled by the frame's uMax and vMax.
  const float ul = u0 * ref.uMax, ur = u1 * ref.uMax, vt = v0 * ref.vMax, vb = v1 * ref.vMax;
  const float u[4] = {ul, ur, ur, ul};
  const float v[4] = {vt, vt, vb, vb};
  const auto base = static_cast<uint16_t>(vertexCount_);
  for (int i = 0; i < 4; ++i)
    vertices_[vertexCount_++] = {corners[i].x, corners[i].y, u[i], v[i], colours[i],
                                 static_cast<uint16_t>(ref.layer), mode};
  // Two triangles, 0-1-2 and 2-3-0, share the diagonal from corner 0 to corner 2.
  for (int i : {0, 1, 2, 2, 3, 0}) indices_[indexCount_++] = static_cast<uint16_t>(base + i);
}

void TGfxCanvas::AddColourQuad(const TQuad& corners, const TColour4& colours, uint32_t drawFx) {
  // Texture 0 in the key marks untextured batches, so colour quads batch together whatever image
  // was drawn last.
  if (!Reserve({0, CheckedEffect(drawFx), antialias_}, 4, 6)) return;
  const auto base = static_cast<uint16_t>(vertexCount_);
  for (int i = 0; i < 4; ++i)
    vertices_[vertexCount_++] = {corners[i].x, corners[i].y, 0, 0, colours[i], 0, kModeColour};
  for (int i : {0, 1, 2, 2, 3, 0}) indices_[indexCount_++] = static_cast<uint16_t>(base + i);
}

void TGfxCanvas::TexMap(const TGfxSurface* image, const TQuad& corners, const TColour4& colours,
                        int frame, uint32_t drawFx) {
  AddTexturedQuad(image, corners, colours, frame, drawFx);
}

void TGfxCanvas::TexMap(const TGfxSurface* image, const TQuad& corners, const TColour4& colours,
                        int frame, const Rect& source, uint32_t drawFx) {
  if (!image) return;
  const float w = static_cast<float>(image->VisibleWidth());
  const float h = static_cast<float>(image->VisibleHeight());
  if (w <= 0 || h <= 0 || source.Empty()) return;
  // The source rectangle in image pixels becomes fractions: source (16, 0, 16, 16) of a 64 x 16
  // image gives u 0.25..0.5 and v 0..1.
  AddTexturedQuad(image, corners, colours, frame, drawFx, source.x / w, source.y / h,
                  source.Right() / w, source.Bottom() / h);
}

void TGfxCanvas::Draw(const TGfxSurface* image, float x, float y, int frame, uint32_t colour,
                      uint32_t drawFx) {
  if (!image) return;
  AddTexturedQuad(image, RectQuad(x, y, image->VisibleWidth(), image->VisibleHeight()),
                  Same(colour), frame, drawFx);
}

void TGfxCanvas::DrawScaled(const TGfxSurface* image, float x, float y, float scale, int frame,
                            uint32_t colour, uint32_t drawFx) {
  if (!image) return;
  AddTexturedQuad(image,
                  RectQuad(x, y, image->VisibleWidth() * scale, image->VisibleHeight() * scale),
                  Same(colour), frame, drawFx);
}

void TGfxCanvas::StretchDraw(const TGfxSurface* image, const Rect& rect, int frame,
                             uint32_t colour, uint32_t drawFx) {
  AddTexturedQuad(image, RectQuad(rect.x, rect.y, rect.width, rect.height), Same(colour), frame,
                  drawFx);
}

void TGfxCanvas::DrawRot(const TGfxSurface* image, float x, float y, float angle, float scale,
                         int frame, uint32_t colour, uint32_t drawFx) {
  if (!image) return;
  const float hw = image->VisibleWidth() * 0.5f;
  const float hh = image->VisibleHeight() * 0.5f;
  // Corners are rotated about the centre (x, y) by angle in radians, the unit std::cos and
  // std::sin take.
  const float c = std::cos(angle), s = std::sin(angle);
  const PointF rel[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
  TQuad q;
  for (int i = 0; i < 4; ++i) {
    const float px = rel[i].x * scale, py = rel[i].y * scale;
    q[i] = {x + px * c - py * s, y + px * s + py * c};
  }
  AddTexturedQuad(image, q, Same(colour), frame, drawFx);
}

void TGfxCanvas::FillRect(float x, float y, float width, float height, uint32_t colour,
                          uint32_t drawFx) {
  AddColourQuad(RectQuad(x, y, width, height), Same(colour), drawFx);
}

void TGfxCanvas::FrameRect(float x, float y, float width, float height, uint32_t colour,
                           uint32_t drawFx) {
  // One-pixel bands where lines through the edge pixels would fall: top and
  // bottom rows, left and right columns; corners are covered twice, as
  // lines meeting there would cover them.
  const TColour4 c = Same(colour);
  // For a 10 x 5 rectangle at (0, 0), the bands are rows y 0 and 4 and columns x 0 and 9.
  AddColourQuad(RectQuad(x, y, width, 1), c, drawFx);
  AddColourQuad(RectQuad(x, y + height - 1, width, 1), c, drawFx);
  AddColourQuad(RectQuad(x, y, 1, height), c, drawFx);
  AddColourQuad(RectQuad(x + width - 1, y, 1, height), c, drawFx);
}

void TGfxCanvas::Rectangle(float x, float y, float width, float height, uint32_t fill,
                           uint32_t frame, uint32_t drawFx) {
  // The fill is queued before the frame, so the frame is drawn on top of it.
  FillRect(x, y, width, height, fill, drawFx);
  FrameRect(x, y, width, height, frame, drawFx);
}

void TGfxCanvas::FillTri(PointF a, PointF b, PointF c, uint32_t colour, uint32_t drawFx) {
  if (!Reserve({0, CheckedEffect(drawFx), antialias_}, 3, 3)) return;
  const auto base = static_cast<uint16_t>(vertexCount_);
  for (const PointF& p : {a, b, c})
    vertices_[vertexCount_++] = {p.x, p.y, 0, 0, colour, 0, kModeColour};
  for (int i = 0; i < 3; ++i) indices_[indexCount_++] = static_cast<uint16_t>(base + i);
}

}  // namespace qs
