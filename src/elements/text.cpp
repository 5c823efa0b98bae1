#include "elements/text.h"

#include "elements/element_support.h"
#include <cmath>

#include "elements/text_layout.h"
#include "model/element_tree.h"
#include "model/engine_state.h"
#include "render/canvas.h"
#include "platform/cp1251.h"
#include "render/gfx_font.h"
#include "render/system_text.h"

namespace qs {
namespace {

constexpr int kPhCenter = 1, kPhRight = 2;
constexpr int kPvCenter = 1, kPvBottom = 2;
constexpr int kMinOpacity = 6;

bool Whole(double v) { return v == std::floor(v); }

// Encoded text as 16-bit characters: an escape (the byte 1 and two more)
// gives its code, every other byte its code page character.
std::vector<uint16_t> WideCharacters(std::string_view text) {
  std::vector<uint16_t> out;
  for (size_t i = 0; i < text.size(); i += CharLength(text, i, true)) {
    if (CharLength(text, i, true) == 3)
      out.push_back(static_cast<uint16_t>(static_cast<uint8_t>(text[i + 1]) | static_cast<uint8_t>(text[i + 2]) << 8));
    else
      out.push_back(static_cast<uint16_t>(Cp1251CodePoint(static_cast<uint8_t>(text[i]))));
  }
  return out;
}

}  // namespace

TQSText::TQSText() : TQSElement(*FindClassSchema("TQSText")) {}

TQSText::~TQSText() {
  if (ElementTree* t = Tree(); t && t->systemText) t->systemText->Forget(Handle());
}

void TQSText::SetSizeX(int v) {
  SetIntOf(PropId::SizeX, v);
  Layout();
}

void TQSText::WriteProp(int index, const Variant& v) {
  switch (IdAt(index)) {
    case PropId::hxColor1:
    case PropId::hxColor2: Store(index, Variant::Int64(v.raw_int() & 0xFFFFFF)); break;
    default: TQSElement::WriteProp(index, v);
  }
}

void TQSText::PropertyStored(int index) {
  switch (IdAt(index)) {
    case PropId::Text:
    case PropId::TextId:
    case PropId::Font:
    case PropId::Scale:
    case PropId::AutoEnter:
    case PropId::AutoScale:
    case PropId::EnEnter:
      Layout();
      break;
    default: break;
  }
}

bool TQSText::UnicodeMode() const {
  const EngineState* st = EngineOf(*this);
  return st && st->script.unicodeMode;
}

bool TQSText::Focused() const {
  const EngineState* st = EngineOf(*this);
  return st && Handle() != 0 && st->textFocus == Handle();
}

TGfxFont* TQSText::ResolveFont() {
  ElementTree* t = Tree();
  TGfxFonts* fonts = t ? t->fonts : nullptr;
  if (!fonts) {
    font_ = nullptr;
    return nullptr;
  }
  if (fontGeneration_ != fonts->Generation()) {
    fontGeneration_ = fonts->Generation();
    font_ = fonts->FindFont(Font());
  }
  return font_;
}

double TQSText::MeasureText(std::string_view text) {
  TGfxFont* font = ResolveFont();
  if (!font) return 0;
  font->scale = Scale();
  return font->TextWidth(text);
}

void TQSText::ApplyLanguage() {
  if (!TextId().empty()) Layout();
}

void TQSText::Layout() {
  // Storing the looked-up text comes back here through the Text setter.
  if (inLayout_) return;
  inLayout_ = true;
  ++layoutRuns_;
  ElementTree* tree = Tree();
  if (!TextId().empty() && tree && tree->translate) {
    int index = PropIndex(PropId::Text);
    SetProperty(index, Variant::String(tree->translate(TextId())));
  }
  fontGeneration_ = ~0ull;
  TGfxFont* font = ResolveFont();
  const std::string& text = Text();
  if (!EnEnter() || !font) {
    display_ = text;
    lines_ = 1;
    inLayout_ = false;
    return;
  }
  font->scale = Scale();
  TextMeasure m;
  m.width = [font](std::string_view s) { return font->TextWidth(s); };
  TextLayout l = LayOutText(text, {AutoEnter(), GetSizeX(), Tab(), UnicodeMode()}, m);
  display_ = std::move(l.display);
  lines_ = l.lines;
  inLayout_ = false;
}

void TQSText::Refresh() {
  ElementTree* t = Tree();
  if (t && t->fonts && fontGeneration_ != t->fonts->Generation()) Layout();
}

void TQSText::Render(int layer, uint32_t /*colour*/, double offsetX, double offsetY) {
  if (!ImagesLoaded()) LoadImages();
  if (layer != Order()) return;
  EngineState* st = EngineOf(*this);
  if (!st || !st->canvas || !st->device) return;
  Refresh();
  TGfxFont* font = font_;
  if (!font || display_.empty()) return;
  // Both colours nearly transparent: nothing to see.
  if (IntOf(PropId::hxTrans1) < kMinOpacity && IntOf(PropId::hxTrans2) < kMinOpacity) return;
  Tree()->fonts->Follow(*st->device);
  const double boxX = offsetX + PosX() + BoxX(), boxY = offsetY + PosY() + BoxY();
  if (st->script.unicodeMode && (Uni() || Focused()))
    DrawSystemText(*font, boxX, boxY);
  else
    DrawLines(*font, boxX, boxY);
}

void TQSText::DrawSystemText(TGfxFont& font, double boxX, double boxY) {
  EngineState* st = EngineOf(*this);
  SystemText* system = Tree()->systemText;
  if (!system) return;
  const TGfxImage* image = system->Image(Handle(), WideCharacters(Text()), *st->device);
  if (!image || image->VisibleHeight() <= 0) return;
  font.scale = Scale();
  const double scale = 1.5 * font.TextHeight("W") / image->VisibleHeight();
  double x = boxX, y = boxY;
  if (PosHor() == kPhCenter) x += GetSizeX() / 2.0;
  else if (PosHor() == kPhRight) x += GetSizeX();
  if (PosVert() == kPvCenter) y += GetSizeY() / 2.0;
  else if (PosVert() == kPvBottom) y += GetSizeY();
  TGfxCanvas& canvas = *st->canvas;
  const bool wasAntialias = canvas.Antialias();
  canvas.SetAntialias(true);
  canvas.DrawRot(image, static_cast<float>(x), static_cast<float>(y), 0, static_cast<float>(scale), 0, Colour1(),
                 1284);
  canvas.SetAntialias(wasAntialias);
}

void TQSText::DrawLines(TGfxFont& font, double boxX, double boxY) {
  EngineState* st = EngineOf(*this);
  TGfxCanvas& canvas = *st->canvas;
  const double scale = Scale();
  font.scale = scale;
  font.shadowColour = ShadowColour();
  font.effects = (Shadow() ? TGfxFont::Shadow : 0u) | (Emboss() ? TGfxFont::Emboss : 0u);
  std::string_view s = display_;
  std::string withEnd;
  if (s.back() != kLineEnd) {
    withEnd = display_ + kLineEnd;
    s = withEnd;
  }
  const double h = font.TextHeight(s);
  int n = 0;
  for (char c : s) n += c == kLineEnd;
  const double interval = Interval();
  const double block = n * h + (n - 1) * interval;
  double dy = 0;
  if (PosVert() == kPvCenter) dy = (GetSizeY() - block) / 2;
  else if (PosVert() == kPvBottom) dy = GetSizeY() - block;
  const double lineStep = font.TextHeight(" ") + interval;
  const bool wasAntialias = canvas.Antialias();
  const uint32_t top = Colour1(), bottom = Colour2(), fx = DrawFx();
  const int tab = Tab();
  double lineY = 0;
  int indent = 0;
  size_t pos = 0;
  while (pos < s.size()) {
    // A segment runs to the next line end, or to a tab marker after its start.
    size_t end = pos + 1;
    while (end < s.size() && s[end] != kLineEnd && s[end] != kTabMarker) ++end;
    if (s[pos] == kLineEnd) end = pos;
    std::string_view seg = s.substr(pos, end - pos);
    const bool endsLine = end >= s.size() || s[end] == kLineEnd;
    pos = end < s.size() && s[end] == kLineEnd ? end + 1 : end;
    if (!seg.empty() && seg[0] == kTabMarker) {
      indent = tab;
      seg.remove_prefix(1);
    } else if (!seg.empty() && seg[0] == kKeepIndent) {
      seg.remove_prefix(1);
    } else {
      indent = 0;
    }
    const double w = font.TextWidth(seg);
    double dx = indent;
    if (PosHor() == kPhCenter) dx = (GetSizeX() - w) / 2;
    else if (PosHor() == kPhRight) dx = GetSizeX() - w;
    const double x = boxX + dx, y = boxY + lineY + dy;
    canvas.SetAntialias(scale != 1 || !Whole(x) || !Whole(y));
    if (!seg.empty())
      font.TextOut(*st->device, canvas, seg, static_cast<float>(x), static_cast<float>(y), top, bottom, fx);
    if (endsLine) lineY += lineStep;
  }
  canvas.SetAntialias(wasAntialias);
}

TQSElement* TQSText::HitTest(int layer, int x, int y, int, uint8_t) {
  if (!TakesMouse() || layer != Order()) return nullptr;
  return X() <= x && x <= X() + GetSizeX() && Y() <= y && y <= Y() + GetSizeY() ? this : nullptr;
}

bool TQSText::GetAttr(std::string_view name, Variant& out) {
  if (TQSElement::GetAttr(name, out)) return true;
  if (name == "TEXTSZ") {
    Refresh();
    out = Variant::Float(MeasureText(Text()));
    return true;
  }
  if (name == "LINECOUNT") {
    Refresh();
    out = Variant::Integer(lines_);
    return true;
  }
  return false;
}

}  // namespace qs
