/*
 * Draws shape elements, either directly as a filled box or a circle wedge in the shape's colour,
 * or, when masked, through an offscreen render target. The target is found again each time by its
 * serial in the engine's texture list. RenderTarget sizes that target, draws the children into it
 * and can replace its alpha with that of another masked shape. Render then maps the target as a
 * quad onto the shape's own layer. Cropping clips children to the shape's box on the plain path.
 */
#include "elements/shape.h"

#include "elements/element_support.h"
#include <algorithm>
#include <cmath>

#include "elements/pie_raster.h"
#include "model/element_tree.h"
#include "model/engine_state.h"
#include "model/layers.h"
#include "render/canvas.h"
#include "render/draw_effect.h"
#include "render/image_textures.h"
#include "render/render_targets.h"

namespace qs {
namespace {

constexpr int kStBox = 0;
constexpr int kStCircle = 1;

// std::lround rounds halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
int RoundPx(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

TQSShape::TQSShape() : TQSShape(*FindClassSchema("TQSShape")) {}
TQSShape::TQSShape(const ClassDef& cls) : TQSElement(cls) {}

TQSShape::~TQSShape() {
  if (TGfxTextures* list = Textures()) {
    // A serial of 0 means no target was ever made, and nothing is removed.
    int index = targetSerial_ ? list->IndexOfSerial(targetSerial_) : -1;
    if (index >= 0) list->Remove(index);
  }
}

void TQSShape::WriteProp(int index, const Variant& v) {
  // Only the low 24 bits are stored, so 0x80FF0000 becomes 0xFF0000; no alpha byte is kept in
  // hxColor.
  if (IdAt(index) == PropId::hxColor)
    Store(index, Variant::Int64(v.raw_int() & 0xFFFFFF));
  else
    TQSElement::WriteProp(index, v);
}

TGfxTextures* TQSShape::Textures() const {
  EngineState* st = EngineOf(*this);
  return st ? st->textures : nullptr;
}

TRenderTarget* TQSShape::Target() const {
  TGfxTextures* list = Textures();
  // The target is looked up by serial on each call rather than kept as a pointer.
  return list && targetSerial_ ? list->Texture(list->IndexOfSerial(targetSerial_)) : nullptr;
}

void TQSShape::Render(int layer, uint32_t colour, double offsetX, double offsetY) {
  if (!ImagesLoaded()) LoadImages();
  if (!LayerInRange(layer)) return;
  EngineState* st = EngineOf(*this);
  TGfxCanvas* canvas = st ? st->canvas : nullptr;
  const double x0 = offsetX + PosX(), y0 = offsetY + PosY();
  if (!Masked()) {
    if (!canvas) {
      RenderChildren(layer, colour, offsetX, offsetY);
      return;
    }
    const Rect saved = canvas->GetClipRect();
    if (Crop()) {
      int l = RoundPx(x0 + BoxX()), t = RoundPx(y0 + BoxY());
      int r = l + GetSizeX(), b = t + GetSizeY();
      // The min and max calls keep the edges ordered for negative sizes: l = 10 with a width of -4
      // gives 6..10.
      const Rect box = Rect::FromEdges(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b));
      // Intersecting with the saved clip means cropping can only narrow the existing clip, never
      // widen it.
      canvas->SetClipRect(saved.Intersect(box));
    }
    RenderPlain(layer, x0, y0);
    RenderChildren(layer, colour, offsetX, offsetY);
    if (Crop()) canvas->SetClipRect(saved);
    return;
  }
  // Masked: the composed target is the shape; its children were drawn into it.
  if (layer != Order() || !canvas) return;
  TRenderTarget* target = Target();
  if (!target) return;
  float l = static_cast<float>(x0 + BoxX()), t = static_cast<float>(y0 + BoxY());
  float r = l + static_cast<float>(GetSizeX()), b = t + static_cast<float>(GetSizeY());
  // Opaque white tinted only by hxTrans, so the target's own colours reach the screen unchanged.
  uint32_t white = ColourWord(0xFFFFFF, IntOf(PropId::hxTrans));
  canvas->TexMap(target, TQuad{PointF{l, t}, PointF{r, t}, PointF{r, b}, PointF{l, b}},
                 TColour4{white, white, white, white}, 0, DrawFx());
}

void TQSShape::RenderPlain(int layer, double x0, double y0) {
  // Opacity below 6 hides the shape itself, never its children.
  if (layer != Order() || IntOf(PropId::hxTrans) < 6) return;
  EngineState* st = EngineOf(*this);
  double bx = x0 + BoxX(), by = y0 + BoxY();
  // Box edges are rounded to whole pixels; any other shape type draws nothing.
  if (ShapeType() == kStBox)
    st->canvas->FillRect(static_cast<float>(RoundPx(bx)), static_cast<float>(RoundPx(by)),
                         static_cast<float>(GetSizeX()), static_cast<float>(GetSizeY()), Colour(), DrawFx());
  else if (ShapeType() == kStCircle)
    RenderPie(bx, by);
}

void TQSShape::RenderPie(double boxX, double boxY) {
  EngineState* st = EngineOf(*this);
  if (!st->device) return;
  const int w = GetSizeX(), h = GetSizeY();
  std::vector<uint8_t> mask = RasterisePie(w, h, Par1(), Par2());
  if (mask.empty()) return;
  // White wedge on a transparent ground; the draw colour tints it.
  std::vector<uint32_t> pixels(mask.size());
  // Any non-zero mask byte becomes opaque white, and every other byte becomes fully transparent.
  for (size_t i = 0; i < mask.size(); ++i) pixels[i] = mask[i] ? 0xFFFFFFFFu : 0u;
  // The image is created once and reloaded from the new bitmap on every frame.
  if (!pie_) pie_ = std::make_unique<TGfxImage>(*st->device, "shape pie");
  if (!pie_->LoadFromBitmap(pixels.data(), w, h, w, h, 1)) return;
  st->canvas->DrawScaled(pie_.get(), static_cast<float>(RoundPx(boxX)), static_cast<float>(RoundPx(boxY)),
                         static_cast<float>(Par3()), 0, Colour(), kDrawFxAlpha);
}

TQSElement* TQSShape::HitTest(int layer, int x, int y, int margin, uint8_t alphaThreshold) {
  if (!TakesMouse() || !LayerInRange(layer)) return nullptr;
  // The far edges are inclusive, so a shape at X = 0 with width 10 accepts x from 0 to 10.
  const bool inside = X() <= x && x <= X() + GetSizeX() && Y() <= y && y <= Y() + GetSizeY();
  // With Crop set, a child's hit counts only inside the shape's own box.
  if (TQSElement* hit = HitTestChildren(layer, x, y, margin, alphaThreshold); hit && (!Crop() || inside))
    return hit;
  return layer == Order() && inside ? this : nullptr;
}

TGfxCanvas* TQSShape::Canvas() const {
  EngineState* st = EngineOf(*this);
  return st ? st->canvas : nullptr;
}

TGfxDevice* TQSShape::Device() const {
  EngineState* st = EngineOf(*this);
  return st ? st->device : nullptr;
}

TRenderTarget* TQSShape::PrepareTarget() {
  TGfxTextures* list = Textures();
  TGfxDevice* device = Device();
  if (!list || !device) return nullptr;
  const int w = GetSizeX(), h = GetSizeY();
  // A size no target can have leaves the shape invisible, without a word.
  if (w <= 0 || h <= 0 || w > device->MaxTextureSize() || h > device->MaxTextureSize()) return nullptr;
  TRenderTarget* target = Target();
  if (!target) {
    target = list->AddRenderTarget(w, h);
    if (!target) return nullptr;
    targetSerial_ = target->Serial();
  }
  // If the resize fails the shape is not drawn, while the target of the old size stays in the
  // list.
  if ((target->Width() != w || target->Height() != h) && !target->Resize(w, h)) return nullptr;
  return target;
}

void TQSShape::RenderChildrenOn(TRenderTarget* target, const std::function<void()>& first) {
  TGfxTextures* list = Textures();
  struct Pass {
    TQSShape* shape;
    const std::function<void()>* first;
    double ox, oy;
  } pass{this, &first, -BoxX() - PosX(), -BoxY() - PosY()};
  // One pointer fits the function's own storage: no allocation per frame.
  list->RenderOn(list->IndexOf(target), Colour() & 0x00FFFFFFu, true, [p = &pass] {
    if (*p->first) (*p->first)();
    // Every layer of the shape's children is drawn into the one target with a white draw colour.
    for (int32_t layer : LayersOf(*p->shape))
      p->shape->RenderChildren(layer, 0xFFFFFFFFu, p->ox, p->oy);
  });
}

TRenderTarget* TQSShape::MaskedTargetOf(int32_t key) const {
  auto* shape = dynamic_cast<TQSShape*>(key ? FindByKey(key) : nullptr);
  // Key 0, an element that is not a shape, or an unmasked shape all give no mask.
  return shape && shape->Masked() ? shape->Target() : nullptr;
}

TRenderTarget* TQSShape::MaskTarget() const { return MaskedTargetOf(ObMask()); }

void TQSShape::RenderTarget() {
  TRenderTarget* target = PrepareTarget();
  if (!target) return;
  // Only the children; the ground is the shape's colour, transparent.
  RenderChildrenOn(target);
  TRenderTarget* maskTarget = MaskTarget();
  if (!maskTarget) return;
  std::vector<uint32_t> alpha, own;
  // If either read fails, the target keeps its children's own alpha.
  if (!maskTarget->ReadPixels(alpha) || !target->ReadPixels(own)) return;
  const size_t n = std::min(alpha.size(), own.size());
  // Colour comes from this target and alpha from the mask: own 0x80112233 with mask 0xFF000000
  // gives 0xFF112233; when the sizes differ, only the first n pixels are combined and written.
  for (size_t i = 0; i < n; ++i) own[i] = (own[i] & 0x00FFFFFFu) | (alpha[i] & 0xFF000000u);
  target->WritePixels(std::span<const uint32_t>(own.data(), n));
}

}  // namespace qs
