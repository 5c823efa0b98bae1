// Shapes: filled boxes and pie segments, optionally composed off-screen
// (masked).
#pragma once

#include <functional>
#include <memory>

#include "elements/colour.h"
#include "model/element.h"

namespace qs {

class TGfxCanvas;
class TGfxDevice;
class TGfxImage;
class TGfxTextures;
class TRenderTarget;

class TQSShape : public TQSElement {
 public:
  TQSShape();
  // Drops the render target from the texture list.
  ~TQSShape() override;
  void SetSizeX(int v) override { SetIntOf(PropId::SizeX, v); }
  void SetSizeY(int v) override { SetIntOf(PropId::SizeY, v); }
  int GetSizeX() const override { return static_cast<int>(IntOf(PropId::SizeX)); }
  int GetSizeY() const override { return static_cast<int>(IntOf(PropId::SizeY)); }

  uint32_t Colour() const { return ColourWord(IntOf(PropId::hxColor), IntOf(PropId::hxTrans)); }
  uint32_t DrawFx() const { return static_cast<uint32_t>(IntOf(PropId::hxDrawFx)); }
  // Drawing offset of the box from the element's position.
  double BoxX() const { return RealOf(PropId::rX); }
  double BoxY() const { return RealOf(PropId::rY); }
  int ShapeType() const { return static_cast<int>(IntOf(PropId::ShapeType)); }
  double Par1() const { return RealOf(PropId::Par1); }
  double Par2() const { return RealOf(PropId::Par2); }
  double Par3() const { return RealOf(PropId::Par3); }
  bool Crop() const { return IntOf(PropId::Crop) != 0; }
  bool Masked() const { return IntOf(PropId::Masked) != 0; }
  int32_t ObMask() const { return static_cast<int32_t>(IntOf(PropId::obMask)); }

  void Render(int layer, uint32_t colour, double offsetX, double offsetY) override;
  TQSElement* HitTest(int layer, int x, int y, int margin, uint8_t alphaThreshold) override;
  // Masked form: draws the children into the shape's own target (made on
  // first use), then takes the alpha of the obMask shape's target.
  virtual void RenderTarget();
  // A masked shape composes its target before the frame.
  void RenderBeforeFrame() override {
    if (Masked()) RenderTarget();
  }
  // The target while it is still in the texture list; null otherwise.
  TRenderTarget* Target() const;

 protected:
  explicit TQSShape(const ClassDef& cls);
  void WriteProp(int index, const Variant& value) override;

  // The target, made or resized to SizeX x SizeY; null (silently) when it
  // cannot be.
  TRenderTarget* PrepareTarget();
  // Clears the target to the shape's colour with alpha 0, runs `first`,
  // then draws the children, each at its offset from the box's corner.
  void RenderChildrenOn(TRenderTarget* target, const std::function<void()>& first = {});
  // obMask's shape when it is a masked shape with a target.
  TRenderTarget* MaskTarget() const;
  // Another masked shape's target by key; null for 0, a key naming
  // nothing, an element that is no masked shape, or one without target.
  TRenderTarget* MaskedTargetOf(int32_t key) const;
  TGfxTextures* Textures() const;
  TGfxCanvas* Canvas() const;
  TGfxDevice* Device() const;

 private:
  void RenderPlain(int layer, double x0, double y0);
  void RenderPie(double boxX, double boxY);

  uint64_t targetSerial_ = 0;  // the target in the texture list; 0: none
  std::unique_ptr<TGfxImage> pie_;       // redrawn on every draw
};

}  // namespace qs
