// Image elements: a picture from the image cache, anchored, scaled, rotated
// and tinted.
#pragma once

#include "elements/colour.h"
#include "model/element.h"

namespace qs {

struct TQSIm;
class TGfxImage;
class TGfxCanvas;

class TQSImage : public TQSElement {
 public:
  TQSImage();

  const std::string& ImImage() const { return TextOf(PropId::imImage); }
  int32_t Anim() const { return static_cast<int32_t>(IntOf(PropId::Anim)); }
  int PosHor() const { return static_cast<int>(IntOf(PropId::PosHor)); }
  int PosVert() const { return static_cast<int>(IntOf(PropId::PosVert)); }
  // Scale and Angle are kept in thousandths.
  double Scale() const { return RealOf(PropId::Scale); }
  double Angle() const { return RealOf(PropId::Angle); }
  double ScaleX() const { return RealOf(PropId::ScaleX); }
  double ScaleY() const { return RealOf(PropId::ScaleY); }
  uint32_t Colour() const { return ColourWord(IntOf(PropId::hxColor), IntOf(PropId::hxTrans)); }
  uint32_t DrawFx() const { return static_cast<uint32_t>(IntOf(PropId::hxDrawFx)); }
  bool Interpol() const { return IntOf(PropId::Interpol) != 0; }
  bool InterpolSc() const { return IntOf(PropId::InterpolSc) != 0; }
  const std::string& TextId() const { return TextOf(PropId::TextId); }

  // Drawn size: Scale x ScaleX x frame width rounded; 0 without a loaded
  // image.
  int GetSizeX() const override;
  int GetSizeY() const override;
  // The screen-space edges of the drawn image.
  int AbsX() const override;
  int AbsY() const override;
  TQSElement* HitTest(int layer, int x, int y, int margin, uint8_t alphaThreshold) override;
  void Render(int layer, uint32_t colour, double offsetX, double offsetY) override;

  // The image-cache entry held; null when none.
  TQSIm* ImEntry() const { return im_; }
  // The texture of the held entry, or null (stamps the entry).
  TGfxImage* Loaded() const;

 protected:
  Variant ReadProp(int index) const override;
  void WriteProp(int index, const Variant& value) override;
  void PropertyStored(int index) override;

 private:
  double DrawnWidth(const TGfxImage& img) const;
  double DrawnHeight(const TGfxImage& img) const;
  int LeftEdge() const;
  int TopEdge() const;
  void DrawSelf(TGfxCanvas& canvas, const TGfxImage& img, double x, double y, double w, double h);
  bool ShapeHit(const TGfxImage& img, int x, int y, int margin, uint8_t threshold) const;

  TQSIm* im_ = nullptr;
};

}  // namespace qs
