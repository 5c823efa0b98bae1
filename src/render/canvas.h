// The 2D canvas every element draws with: textured quads, filled and
// outlined rectangles and triangles, each with per-corner colours and a
// draw-effect code. Primitives are collected and drawn in batches; a batch
// ends when the texture, the draw effect, filtering or the clip rectangle
// changes, when the vertex or index cache is full, and at the end of a
// scene.
//
// Coordinates are canvas pixels with (0, 0) the top-left corner of the
// top-left pixel, so an unscaled image drawn at a whole-pixel position
// copies texel (i, j) to pixel (x + i, y + j) exactly.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "platform/geometry.h"
#include "render/device.h"
#include "render/surface.h"

namespace qs {

// Corners in the order top-left, top-right, bottom-right, bottom-left.
using TQuad = std::array<PointF, 4>;
using TColour4 = std::array<uint32_t, 4>;

struct TCanvasStats {
  uint64_t drawCalls = 0;   // batches submitted since the canvas was made
  uint64_t primitives = 0;  // triangles submitted
};

class TGfxCanvas : public TGfxDeviceClient {
 public:
  static constexpr int kDefaultVertexCache = 4096;

  explicit TGfxCanvas(TGfxDevice& device);
  ~TGfxCanvas();
  TGfxCanvas(const TGfxCanvas&) = delete;
  TGfxCanvas& operator=(const TGfxCanvas&) = delete;

  // Entries of the vertex cache (the index cache has as many), rounded up
  // to a multiple of 4 and kept within 512..65536. Like AlphaTesting it
  // can only change while the device is not initialised (false otherwise).
  bool SetVertexCache(int entries);
  int VertexCache() const { return cacheSize_; }
  // Discard pixels whose alpha is 0 while blending.
  bool SetAlphaTesting(bool on);
  bool AlphaTesting() const { return alphaTesting_; }
  // Bilinear texture filtering when on, point sampling when off.
  void SetAntialias(bool on);
  bool Antialias() const { return antialias_; }

  // Pixels outside the rectangle are left alone; kept inside the surface.
  // It holds until the scene ends (a new frame starts unclipped).
  void SetClipRect(const Rect& rect);
  Rect GetClipRect() const;

  // Drawing. A surface without texture, or with no frames, draws nothing;
  // the frame index is clamped to the frames there are.
  void TexMap(const TGfxSurface* image, const TQuad& corners, const TColour4& colours, int frame,
              uint32_t drawFx);
  // The same with only the source rectangle of the frame (pixels of the
  // visible size, right and bottom exclusive) mapped onto the quad.
  void TexMap(const TGfxSurface* image, const TQuad& corners, const TColour4& colours, int frame,
              const Rect& source, uint32_t drawFx);
  // The visible size at (x, y).
  void Draw(const TGfxSurface* image, float x, float y, int frame, uint32_t colour,
            uint32_t drawFx);
  void DrawScaled(const TGfxSurface* image, float x, float y, float scale, int frame,
                  uint32_t colour, uint32_t drawFx);
  void StretchDraw(const TGfxSurface* image, const Rect& rect, int frame, uint32_t colour,
                   uint32_t drawFx);
  // Rotated (radians) and scaled about the centre of the visible size,
  // which lands at (x, y).
  void DrawRot(const TGfxSurface* image, float x, float y, float angle, float scale, int frame,
               uint32_t colour, uint32_t drawFx);
  void FillRect(float x, float y, float width, float height, uint32_t colour, uint32_t drawFx);
  // The outline lies inside the rectangle: edges at the first and last
  // column and row.
  void FrameRect(float x, float y, float width, float height, uint32_t colour, uint32_t drawFx);
  void Rectangle(float x, float y, float width, float height, uint32_t fill, uint32_t frame,
                 uint32_t drawFx);
  void FillTri(PointF a, PointF b, PointF c, uint32_t colour, uint32_t drawFx);

  // Submits the pending batch.
  void Flush();
  const TCanvasStats& Stats() const { return stats_; }

  // TGfxDeviceClient
  void DeviceCreate() override;
  void DeviceRelease() override;
  void FlushPending() override { Flush(); }
  void SceneBegin(int width, int height, bool bottomUp) override;
  void SceneEnd() override;

 private:
  struct Vertex {
    float x, y, u, v;
    uint32_t colour;
    uint16_t layer, mode;
  };
  struct BatchKey {
    unsigned texture = 0;
    uint32_t drawFx = 0;
    bool linear = false;
    bool operator==(const BatchKey&) const = default;
  };
  struct Scene {
    int width, height;
    bool bottomUp;
    Rect clip;
  };

  // Room for the primitive in the current batch, flushing first when the
  // key differs or the caches would overflow. False outside a scene.
  bool Reserve(const BatchKey& key, int vertices, int indices);
  // u0..u1 and v0..v1: the part of the visible size mapped, as fractions.
  void AddTexturedQuad(const TGfxSurface* image, const TQuad& corners, const TColour4& colours,
                       int frame, uint32_t drawFx, float u0 = 0, float v0 = 0, float u1 = 1,
                       float v1 = 1);
  void AddColourQuad(const TQuad& corners, const TColour4& colours, uint32_t drawFx);
  uint32_t CheckedEffect(uint32_t drawFx);
  // Sets the blend state; returns which program to draw with.
  int ApplyBlend(uint32_t drawFx);

  TGfxDevice& device_;
  int cacheSize_ = kDefaultVertexCache;
  bool alphaTesting_ = true;
  bool antialias_ = false;
  bool created_ = false;
  std::vector<Scene> scenes_;
  std::vector<Vertex> vertices_;
  std::vector<uint16_t> indices_;
  int vertexCount_ = 0;
  int indexCount_ = 0;
  BatchKey key_;
  TCanvasStats stats_;
  std::unordered_set<uint32_t> warnedEffects_;
  bool warnedOutsideScene_ = false;

  unsigned programs_[2] = {0, 0};  // without and with the alpha test
  unsigned vao_ = 0;
  unsigned vbo_ = 0;
  unsigned ibo_ = 0;
  unsigned samplers_[2] = {0, 0};
  int uScale_[2] = {-1, -1};
  int uOffset_[2] = {-1, -1};
};

}  // namespace qs
