// Anything the canvas can draw as textured quads: multi-frame images and
// render targets. Each frame is one layer of an array texture whose layers
// are the frame size, so sampling past a frame's edge repeats its last
// column and row and never reads a neighbouring frame.
#pragma once

namespace qs {

struct TFrameRef {
  unsigned texture = 0;  // GL name of an array texture
  int layer = 0;
  float uMax = 1.0f;     // the visible size inside the layer
  float vMax = 1.0f;
};

class TGfxSurface {
 public:
  virtual ~TGfxSurface() = default;
  virtual int PatternCount() const = 0;
  virtual int VisibleWidth() const = 0;
  virtual int VisibleHeight() const = 0;
  // The texture of a frame within 0..PatternCount()-1; false when the
  // surface has no texture (not loaded, failed, device released).
  virtual bool FrameTexture(int frame, TFrameRef& out) const = 0;
};

}  // namespace qs
