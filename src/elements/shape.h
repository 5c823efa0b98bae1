// Shapes: filled boxes and pie segments, optionally composed off-screen
// (masked); shape effects add image filters to the masked form.
#pragma once

#include <memory>

#include "elements/colour.h"
#include "model/element.h"

namespace qs {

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
  void RenderTarget();
  // A masked shape composes its target before the frame.
  void RenderBeforeFrame() override {
    if (Masked()) RenderTarget();
  }
  // The target while it is still in the texture list; null otherwise.
  TRenderTarget* Target() const;

 protected:
  explicit TQSShape(const ClassDef& cls);
  void WriteProp(int index, const Variant& value) override;

 private:
  void RenderPlain(int layer, double x0, double y0);
  void RenderPie(double boxX, double boxY);
  TGfxTextures* Textures() const;

  uint64_t targetSerial_ = 0;  // the target in the texture list; 0: none
  std::unique_ptr<TGfxImage> pie_;       // redrawn on every draw
};

class TQSShapeEff : public TQSShape {
 public:
  TQSShapeEff();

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
};

}  // namespace qs
