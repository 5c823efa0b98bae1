// Text elements: a box of text from the Text property or the language table.
#pragma once

#include "elements/colour.h"
#include "model/element.h"

namespace qs {

class TQSText : public TQSElement {
 public:
  TQSText();
  void SetSizeX(int v) override { SetIntOf(PropId::SizeX, v); }
  void SetSizeY(int v) override { SetIntOf(PropId::SizeY, v); }
  int GetSizeX() const override { return static_cast<int>(IntOf(PropId::SizeX)); }
  int GetSizeY() const override { return static_cast<int>(IntOf(PropId::SizeY)); }

  const std::string& Text() const { return TextOf(PropId::Text); }
  const std::string& TextId() const { return TextOf(PropId::TextId); }
  const std::string& Font() const { return TextOf(PropId::Font); }
  // Top and bottom colours of the glyph gradient.
  uint32_t Colour1() const { return ColourWord(IntOf(PropId::hxColor1), IntOf(PropId::hxTrans1)); }
  uint32_t Colour2() const { return ColourWord(IntOf(PropId::hxColor2), IntOf(PropId::hxTrans2)); }
  uint32_t ShadowColour() const { return static_cast<uint32_t>(IntOf(PropId::hxShadColor)); }
  uint32_t DrawFx() const { return static_cast<uint32_t>(IntOf(PropId::hxDrawFx)); }
  double BoxX() const { return RealOf(PropId::rX); }
  double BoxY() const { return RealOf(PropId::rY); }
  int PosHor() const { return static_cast<int>(IntOf(PropId::PosHor)); }
  int PosVert() const { return static_cast<int>(IntOf(PropId::PosVert)); }
  bool EnEnter() const { return IntOf(PropId::EnEnter) != 0; }
  bool AutoEnter() const { return IntOf(PropId::AutoEnter) != 0; }
  double Interval() const { return RealOf(PropId::Interval); }
  double Scale() const { return RealOf(PropId::Scale); }
  int Tab() const { return static_cast<int>(IntOf(PropId::Tab)); }
  bool Shadow() const { return IntOf(PropId::Shadow) != 0; }
  bool Emboss() const { return IntOf(PropId::Emboss) != 0; }
  bool Uni() const { return IntOf(PropId::Uni) != 0; }

 protected:
  void WriteProp(int index, const Variant& value) override;
};

}  // namespace qs
