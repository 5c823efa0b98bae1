// Shape effects: a masked shape whose target can take its colours from
// another masked shape (the picture source, at an offset) and its alpha
// from a mask shape, then runs a pixel filter on the CPU; the result is
// drawn scaled, rotated about its centre and with free corner offsets.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "elements/pixel_filters.h"
#include "elements/shape.h"

namespace qs {

// The buffers of one filter run, shared by every shape effect of an engine.
struct ShapeEffWork {
  FilterWork filter;
  std::vector<uint32_t> pixels;  // the pixel array being filtered
  std::vector<uint32_t> alpha;   // the mask's pixels
};

class TQSShapeEff : public TQSShape {
 public:
  TQSShapeEff();
  // Drops the result texture from the texture list.
  ~TQSShapeEff() override;

  int Filter() const { return static_cast<int>(IntOf(PropId::Filter)); }
  double Angle() const { return RealOf(PropId::Angle); }
  double Scale() const { return RealOf(PropId::Scale); }
  int32_t ObPicture() const { return static_cast<int32_t>(IntOf(PropId::obPicture)); }
  int PictX() const { return static_cast<int>(IntOf(PropId::PictX)); }
  int PictY() const { return static_cast<int>(IntOf(PropId::PictY)); }
  bool AutoRender() const { return IntOf(PropId::AutoRender) != 0; }
  // Without AutoRender the game composes the target itself, by script.
  void RenderBeforeFrame() override {
    if (AutoRender()) TQSShape::RenderBeforeFrame();
  }

  // x and y of the top-left, top-right, bottom-right and bottom-left
  // corner, added to the drawn quad's corners.
  using CornerOffsets = std::array<double, 8>;
  const CornerOffsets& Corners() const { return corners_; }
  void SetCorners(const CornerOffsets& c) { corners_ = c; }

  void Render(int layer, uint32_t colour, double offsetX, double offsetY) override;
  TQSElement* HitTest(int layer, int x, int y, int margin, uint8_t alphaThreshold) override;
  // Colours from the picture source or the children, alpha from the mask,
  // then the Filter; without a valid mask the target is drawn unfiltered.
  void RenderTarget() override;
  // One more filter pass over the current result, when a valid mask exists.
  void ApplyFilter(int filter, double p1, double p2, double p3);
  // The filtered result while it is in the texture list; null otherwise.
  TRenderTarget* Result() const;

 private:
  TRenderTarget* PrepareResult();
  // Filters the first pixels of the shared array and writes them into the
  // result; the result keeps its old contents when anything fails.
  void FilterIntoResult(int filter, double p1, double p2, double p3, size_t count);
  ShapeEffWork* Work();

  CornerOffsets corners_{};
  uint64_t resultSerial_ = 0;  // the result in the texture list; 0: none
};

}  // namespace qs
