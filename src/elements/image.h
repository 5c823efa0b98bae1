// Image elements: a picture from the image cache, anchored, scaled, rotated
// and tinted.
#pragma once

#include "elements/colour.h"
#include "model/element.h"

namespace qs {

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

 protected:
  Variant ReadProp(int index) const override;
  void WriteProp(int index, const Variant& value) override;
};

}  // namespace qs
