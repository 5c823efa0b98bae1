/*
 * Keeps a text element's display string in step with its properties and draws it. Layout runs when
 * a layout property is stored, on SizeX, on a language change, or, through Refresh, when the font
 * list or the measuring basis changes. It fetches the translated text, resolves the font and hands
 * wrapping to LayOutText. Render only reads display_ and lines_. DrawLines walks the display
 * string segment by segment with the bitmap font or the glyph page, while DrawSystemText draws the
 * raw text as a single image.
 */
#include "elements/text.h"

#include <cmath>

#include "elements/element_support.h"
#include "elements/text_layout.h"
#include "media/image_cache.h"
#include "model/element_tree.h"
#include "model/engine_state.h"
#include "render/canvas.h"
#include "render/gfx_font.h"
#include "render/glyph_page.h"
#include "render/system_text.h"

namespace qs {
namespace {

// Anchor values read from PosHor and PosVert; any other value anchors left or top.
constexpr int kPhCenter = 1, kPhRight = 2;
constexpr int kPvCenter = 1, kPvBottom = 2;
constexpr int kMinOpacity = 6;

// DrawLines uses this to keep antialiasing off only for unscaled text at whole-pixel positions.
bool Whole(double v) { return v == std::floor(v); }

}  // namespace

TQSText::TQSText() : TQSElement(*FindClassSchema("TQSText")) {}

TQSText::~TQSText() {
  // Releases the system-text image kept under this element's handle.
  if (ElementTree* t = Tree(); t && t->systemText) t->systemText->Forget(Handle());
}

// A width change rewraps the text; SetSizeY does not affect wrapping, so it does not call Layout.
void TQSText::SetSizeX(int v) {
  SetIntOf(PropId::SizeX, v);
  Layout();
}

void TQSText::WriteProp(int index, const Variant& v) {
  switch (IdAt(index)) {
    case PropId::hxColor1:
    // Colours keep only their low 24 bits, and ColourWord joins them with the separate
    // transparency. For example, 0xAA112233 is stored as 0x112233.
    case PropId::hxColor2: Store(index, Variant::Int64(v.raw_int() & 0xFFFFFF)); break;
    default: TQSElement::WriteProp(index, v);
  }
}

void TQSText::PropertyStored(int index) {
  // Only properties that change the text or its wrapping trigger a relayout; colours, anchors and
  // Interval are read at draw time.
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
  // Handle 0 never counts as focused.
  return st && Handle() != 0 && st->textFocus == Handle();
}

TGfxFont* TQSText::ResolveFont() {
  ElementTree* t = Tree();
  TGfxFonts* fonts = t ? t->fonts : nullptr;
  if (!fonts) {
    font_ = nullptr;
    return nullptr;
  }
  // Keyed by the font list's generation, so a reloaded list makes FindFont run again.
  if (fontGeneration_ != fonts->Generation()) {
    fontGeneration_ = fonts->Generation();
    font_ = fonts->FindFont(Font());
  }
  return font_;
}

const TGfxImage* TQSText::GlyphImage() const {
  EngineState* st = EngineOf(*this);
  return st && st->glyphImage && st->imageCache ? st->imageCache->GetImage(st->glyphImage) : nullptr;
}

// Sets font.scale as a side effect. For example, a "W" 24 high over page frames 48 high gives k
// 0.5.
double TQSText::PageScale(TGfxFont& font) const {
  const TGfxImage* page = GlyphImage();
  if (!page || page->VisibleHeight() <= 0) return 0;
  font.scale = Scale();
  return font.TextHeight("W") / page->VisibleHeight();
}

double TQSText::MeasureWith(TGfxFont& font, std::string_view text, double k) const {
  if (!UnicodeMode()) {
    font.scale = Scale();
    return font.TextWidth(text);
  }
  const TGlyphPage* page = Tree() ? Tree()->glyphPage : nullptr;
  return page ? page->Width(WideCharacters(text), k) : 0;
}

double TQSText::MeasureText(std::string_view text) {
  TGfxFont* font = ResolveFont();
  if (!font) return 0;
  return MeasureWith(*font, text, UnicodeMode() ? PageScale(*font) : 0);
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
  // Forces ResolveFont to search again even when the generation is unchanged, so a new Font value
  // is picked up.
  fontGeneration_ = ~0ull;
  TGfxFont* font = ResolveFont();
  // Recorded before laying out, so Refresh lays out again only when the basis changes later.
  measuredWith_ = MeasureBasis();
  const std::string& text = Text();
  // Without EnEnter or a font, the text is shown as stored and counted as one line.
  if (!EnEnter() || !font) {
    display_ = text;
    lines_ = 1;
    inLayout_ = false;
    return;
  }
  const bool unicode = UnicodeMode();
  const double k = unicode ? PageScale(*font) : 0;
  const TGlyphPage* page = Tree() ? Tree()->glyphPage : nullptr;
  TextMeasure m;
  m.width = [this, font, k](std::string_view s) { return MeasureWith(*font, s, k); };
  m.glyphWidth = [page, k](uint16_t c) { return page ? page->Advance(c, k) : 0; };
  // LayOutText turns escapes into markers and, under AutoEnter, wraps at SizeX using these width
  // callbacks.
  TextLayout l = LayOutText(text, {AutoEnter(), GetSizeX(), Tab(), unicode}, m);
  display_ = std::move(l.display);
  lines_ = l.lines;
  inLayout_ = false;
}

double TQSText::MeasureBasis() const {
  if (!UnicodeMode()) return 0;
  const TGfxImage* page = GlyphImage();
  return page ? page->VisibleHeight() : -1;
}

void TQSText::Refresh() {
  ElementTree* t = Tree();
  // Unicode mode and its glyph page arrive after the description is read.
  if ((t && t->fonts && fontGeneration_ != t->fonts->Generation()) || measuredWith_ != MeasureBasis()) Layout();
}

void TQSText::Render(int layer, uint32_t /*colour*/, double offsetX, double offsetY) {
  if (!ImagesLoaded()) LoadImages();
  if (layer != Order()) return;
  EngineState* st = EngineOf(*this);
  if (!st || !st->canvas || !st->device) return;
  // Runs before drawing, so a font change between frames is laid out first; the colour argument is
  // ignored.
  Refresh();
  TGfxFont* font = font_;
  if (!font || display_.empty()) return;
  // Both colours nearly transparent: nothing to see.
  if (IntOf(PropId::hxTrans1) < kMinOpacity && IntOf(PropId::hxTrans2) < kMinOpacity) return;
  Tree()->fonts->Follow(*st->device);
  const double boxX = offsetX + PosX() + BoxX(), boxY = offsetY + PosY() + BoxY();
  // In unicode mode, texts marked Uni and the focused text skip the display string and draw
  // through the system face.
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
  // Frames are drawn 1.5 times the font's "W" height. For example, a "W" of 20 over an image 60
  // high gives scale 0.5.
  const double scale = 1.5 * font.TextHeight("W") / image->VisibleHeight();
  double x = boxX, y = boxY;
  if (PosHor() == kPhCenter) x += GetSizeX() / 2.0;
  else if (PosHor() == kPhRight) x += GetSizeX();
  if (PosVert() == kPvCenter) y += GetSizeY() / 2.0;
  else if (PosVert() == kPvBottom) y += GetSizeY();
  TGfxCanvas& canvas = *st->canvas;
  // Antialiasing is forced on for the scaled image and restored afterwards for later draws.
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
  // Appends a line end when missing, so the count below includes the last line. display_ is
  // non-empty here because Render returns first.
  if (s.back() != kLineEnd) {
    withEnd = display_ + kLineEnd;
    s = withEnd;
  }
  const double h = font.TextHeight(s);
  int n = 0;
  for (char c : s) n += c == kLineEnd;
  const double interval = Interval();
  // For example, h 20, three line ends and Interval 4 give block 68; a centred anchor in a
  // 100-high box then gives dy 16.
  const double block = n * h + (n - 1) * interval;
  double dy = 0;
  if (PosVert() == kPvCenter) dy = (GetSizeY() - block) / 2;
  else if (PosVert() == kPvBottom) dy = GetSizeY() - block;
  // Lines advance by a space's height plus Interval.
  const double lineStep = font.TextHeight(" ") + interval;
  // Unicode mode draws through the glyph page, with the colour of the top.
  const TGlyphPage* page = UnicodeMode() && Tree() ? Tree()->glyphPage : nullptr;
  const TGfxImage* pageImage = page ? GlyphImage() : nullptr;
  const double k = page ? PageScale(font) : 0;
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
    // A line end at pos gives an empty segment, which draws nothing but still advances a line.
    if (s[pos] == kLineEnd) end = pos;
    std::string_view seg = s.substr(pos, end - pos);
    const bool endsLine = end >= s.size() || s[end] == kLineEnd;
    // Skips a line end; a tab marker stays, so the next segment starts with it.
    pos = end < s.size() && s[end] == kLineEnd ? end + 1 : end;
    // A tab marker sets the indent to Tab, which lasts over wrapped lines; a kKeepIndent marker
    // keeps the current indent; anything else resets it to 0.
    if (!seg.empty() && seg[0] == kTabMarker) {
      indent = tab;
      seg.remove_prefix(1);
    } else if (!seg.empty() && seg[0] == kKeepIndent) {
      seg.remove_prefix(1);
    } else {
      indent = 0;
    }
    const double w = MeasureWith(font, seg, k);
    double dx = indent;
    // Centre and right anchoring replace the indent. For example, SizeX 200 and w 120 give dx 40
    // when centred and 80 at the right.
    if (PosHor() == kPhCenter) dx = (GetSizeX() - w) / 2;
    else if (PosHor() == kPhRight) dx = GetSizeX() - w;
    const double x = boxX + dx, y = boxY + lineY + dy;
    if (page) {
      canvas.SetAntialias(true);
      if (pageImage && !seg.empty()) page->Draw(canvas, *pageImage, WideCharacters(seg), x, y, k, top, fx);
    } else {
      // Bitmap text is antialiased only when it is scaled or placed at a fractional position.
      canvas.SetAntialias(scale != 1 || !Whole(x) || !Whole(y));
      if (!seg.empty())
        font.TextOut(*st->device, canvas, seg, static_cast<float>(x), static_cast<float>(y), top, bottom, fx);
    }
    // Segments split by a tab marker share a line; only one that ends at a line end or at the
    // string's end moves down.
    if (endsLine) lineY += lineStep;
  }
  canvas.SetAntialias(wasAntialias);
}

TQSElement* TQSText::HitTest(int layer, int x, int y, int, uint8_t) {
  // Uses the unscaled box; margin and alpha threshold are ignored.
  if (!TakesMouse() || layer != Order()) return nullptr;
  return X() <= x && x <= X() + GetSizeX() && Y() <= y && y <= Y() + GetSizeY() ? this : nullptr;
}

bool TQSText::GetAttr(std::string_view name, Variant& out) {
  if (TQSElement::GetAttr(name, out)) return true;
  // Both calls to Refresh make the answer match the current fonts; TEXTSZ measures the raw Text,
  // not the wrapped display.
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
