// Text elements: a box of text from the Text property or the language table,
// laid out once per change into a display string and drawn each frame with a
// bitmap font of the font archive, or in unicode mode with the glyph page or
// the system face.
#pragma once

#include <cstdint>
#include <string>

#include "elements/colour.h"
#include "model/element.h"

namespace qs {

class TGfxFont;
class TGfxImage;

class TQSText : public TQSElement {
 public:
  TQSText();
  ~TQSText() override;
  void SetSizeX(int v) override;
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

  // The laid-out text with its line-end and tab markers, and its lines.
  const std::string& Display() const { return display_; }
  int LineCount() const { return lines_; }
  // Layouts run so far: only a change of a layout property (or of the
  // fonts) makes one.
  uint64_t LayoutRuns() const { return layoutRuns_; }
  // Width of a string without markers at the element's scale; 0 without a
  // font.
  double MeasureText(std::string_view text);
  // Looks the TextId up again (the language changed).
  void ApplyLanguage();
  // Whether this element has the keyboard focus.
  bool Focused() const;

  void Render(int layer, uint32_t colour, double offsetX, double offsetY) override;
  TQSElement* HitTest(int layer, int x, int y, int margin, uint8_t alphaThreshold) override;
  // TEXTSZ and LINECOUNT after the names every element has.
  bool GetAttr(std::string_view name, Variant& out) override;

 protected:
  void WriteProp(int index, const Variant& value) override;
  void PropertyStored(int index) override;

 private:
  void Layout();
  // Lays out again when the font list changed since the last layout.
  void Refresh();
  // The font named by Font, found again whenever the font list changed.
  TGfxFont* ResolveFont();
  bool UnicodeMode() const;
  // Unicode mode: the glyph page image, and the scale that gives its frames
  // the height of the font's "W" (0 without a page).
  const TGfxImage* GlyphImage() const;
  double PageScale(TGfxFont& font) const;
  // Width of a marker-free string: the font's, or in unicode mode the glyph
  // page's at scale k.
  double MeasureWith(TGfxFont& font, std::string_view text, double k) const;
  // What widths were measured with: 0 for the bitmap font, else the page's
  // frame height (-1 without a page). A change lays the text out again.
  double MeasureBasis() const;
  void DrawLines(TGfxFont& font, double boxX, double boxY);
  // Unicode mode, for texts marked Uni and the focused text: the raw text
  // through the system face, centred on the box point the anchors choose.
  void DrawSystemText(TGfxFont& font, double boxX, double boxY);

  std::string display_;
  int lines_ = 1;
  uint64_t layoutRuns_ = 0;
  TGfxFont* font_ = nullptr;
  uint64_t fontGeneration_ = ~0ull;  // of the font list font_ was found in
  bool inLayout_ = false;
  double measuredWith_ = 0;
};

}  // namespace qs
