/*
 * Builds a shape effect's image in stages. RenderTarget fills the shape's own target, either from
 * its children or from the picture source's texture at the PictX/PictY offset. When a mask shape
 * is valid, it then copies the pixels to the CPU, replaces their alpha with the mask's, and writes
 * the filtered pixels into a second render target, the result. Render draws the result, or the
 * plain target when there is no mask, as a quad scaled by Scale, rotated by Angle about its centre
 * and moved by the corner offsets. The pixel buffers live once per engine in ShapeEffWork, so each
 * filter run overwrites the data of the previous one.
 */
#include "elements/shape_eff.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <numbers>

#include "elements/colour.h"
#include "model/element_tree.h"
#include "model/engine_state.h"
#include "render/canvas.h"
#include "render/render_targets.h"
#include "script/random.h"

namespace qs {
namespace {

// Draw-effect codes passed to TexMap: kCopy writes the picture into the target, and kBlend draws
// the blur copy. kHalfWhite is white with alpha 0x80, which halves the copy's opacity.
constexpr uint32_t kCopy = 1;
constexpr uint32_t kBlend = 1284;
constexpr uint32_t kHalfWhite = 0x80FFFFFFu;

// The box scaled, rotated about its centre (cx, cy) and moved by the corner
// offsets; false when any corner is not a finite number.
bool BuildQuad(double cx, double cy, double w, double h, double degrees,
               const TQSShapeEff::CornerOffsets& offsets, TQuad& out) {
  // Corners go top-left, top-right, bottom-right, bottom-left, each rotated about the centre. For
  // example, at 90 degrees with w 4 and h 2, the top-left (-2, -1) becomes (1, -2) relative to the
  // centre.
  const double a = degrees * std::numbers::pi / 180.0, c = std::cos(a), s = std::sin(a);
  const double rel[4][2] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
  for (int i = 0; i < 4; ++i) {
    const double x = cx + rel[i][0] * c - rel[i][1] * s + offsets[2 * i];
    const double y = cy + rel[i][0] * s + rel[i][1] * c + offsets[2 * i + 1];
    const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
    // The check runs on the narrowed float values, and one bad corner rejects the whole quad, so
    // nothing is drawn.
    if (!std::isfinite(fx) || !std::isfinite(fy)) return false;
    out[i] = TPointF{fx, fy};
  }
  return true;
}

}  // namespace

TQSShapeEff::TQSShapeEff() : TQSShape(*FindClassSchema("TQSShapeEff")) {}

TQSShapeEff::~TQSShapeEff() {
  if (TGfxTextures* list = Textures()) {
    // Only the result is removed here; the shape's own target is dropped by the base destructor. A
    // serial of 0, or one the list no longer holds, gives -1, and nothing is removed.
    const int index = resultSerial_ ? list->IndexOfSerial(resultSerial_) : -1;
    if (index >= 0) list->Remove(index);
  }
}

// The shared buffers are made on first use by any effect and then reused. Null when the element
// has no tree or engine, and every filter path then returns early.
ShapeEffWork* TQSShapeEff::Work() {
  ElementTree* tree = Tree();
  EngineState* st = tree ? tree->engine : nullptr;
  if (!st) return nullptr;
  if (!st->shapeEffWork) st->shapeEffWork = std::make_shared<ShapeEffWork>();
  return st->shapeEffWork.get();
}

TRenderTarget* TQSShapeEff::Result() const {
  TGfxTextures* list = Textures();
  return list && resultSerial_ ? list->Texture(list->IndexOfSerial(resultSerial_)) : nullptr;
}

// Reuses the result while its serial is still found, otherwise adds a new target and remembers its
// serial. A size change resizes it in place. A failed add or resize gives null.
TRenderTarget* TQSShapeEff::PrepareResult() {
  TGfxTextures* list = Textures();
  if (!list) return nullptr;
  const int w = GetSizeX(), h = GetSizeY();
  TRenderTarget* result = Result();
  if (!result) {
    result = list->AddRenderTarget(w, h);
    if (!result) return nullptr;
    resultSerial_ = result->Serial();
  }
  if ((result->Width() != w || result->Height() != h) && !result->Resize(w, h)) return nullptr;
  return result;
}

// There are three paths. With a picture and no mask, the picture is drawn under the children and
// left unfiltered. With no picture, the children are drawn, then filtered if a mask exists. With
// both, the children are skipped and the picture's rectangle supplies the colours.
void TQSShapeEff::RenderTarget() {
  TRenderTarget* target = PrepareTarget();
  if (!target) return;
  TRenderTarget* picture = MaskedTargetOf(ObPicture());
  TRenderTarget* mask = MaskTarget();
  if (picture && !mask) {
    // The picture's part under the box, then the children over it.
    TGfxCanvas* canvas = Canvas();
    // The picture is mapped with its top-left at (-PictX, -PictY), so picture pixel (PictX, PictY)
    // lands on the target's corner. For example, PictX 10 with a 100-wide picture gives l -10 and
    // r 90.
    const float l = static_cast<float>(-PictX()), t = static_cast<float>(-PictY());
    const float r = l + static_cast<float>(picture->Width()), b = t + static_cast<float>(picture->Height());
    RenderChildrenOn(target, [&] {
      canvas->TexMap(picture, TQuad{TPointF{l, t}, TPointF{r, t}, TPointF{r, b}, TPointF{l, b}},
                     TColour4{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}, 0, kCopy);
    });
    return;
  }
  if (!picture) RenderChildrenOn(target);
  if (!mask) return;
  ShapeEffWork* work = Work();
  if (!work) return;
  const int w = GetSizeX(), h = GetSizeY();
  // Alpha from the mask, colours from the picture's rectangle or the own
  // target, as many pixels as the smaller of mask and box holds.
  const bool read = picture ? picture->ReadPixels(PictX(), PictY(), w, h, work->pixels)
                            : target->ReadPixels(work->pixels);
  if (!read || !mask->ReadPixels(work->alpha)) return;
  // With a mask smaller than the box, only the first count pixels get alpha, are filtered and are
  // written.
  const size_t count = std::min(work->alpha.size(), work->pixels.size());
  uint32_t* p = work->pixels.data();
  const uint32_t* a = work->alpha.data();
  // Keeps RGB from the colour source and the top byte from the mask. For example, 0xFF336699 under
  // a mask pixel with alpha 0x40 gives 0x40336699.
  for (size_t i = 0; i < count; ++i) p[i] = (p[i] & 0x00FFFFFFu) | (a[i] & 0xFF000000u);
  FilterIntoResult(Filter(), Par1(), Par2(), Par3(), count);
}

// Reads the result's current pixels, so repeated calls stack passes. The count is capped by the
// mask's pixel count.
void TQSShapeEff::ApplyFilter(int filter, double p1, double p2, double p3) {
  TRenderTarget* mask = MaskTarget();
  TRenderTarget* result = Result();
  ShapeEffWork* work = Work();
  if (!mask || !result || !work || !result->ReadPixels(work->pixels)) return;
  const size_t maskPixels = static_cast<size_t>(mask->Width()) * static_cast<size_t>(mask->Height());
  FilterIntoResult(filter, p1, p2, p3, std::min(maskPixels, work->pixels.size()));
}

void TQSShapeEff::FilterIntoResult(int filter, double p1, double p2, double p3, size_t count) {
  ShapeEffWork* work = Work();
  if (!work || count > work->pixels.size()) return;
  const std::span<uint32_t> pixels(work->pixels.data(), count);
  // Two draws from the script's random source are joined into one seed, so each run gets a fresh
  // one.
  const uint64_t seed = (static_cast<uint64_t>(Random(INT_MAX)) << 31) ^ static_cast<uint64_t>(Random(INT_MAX));
  RunFilter(filter, pixels, GetSizeX(), GetSizeY(), FilterParams{p1, p2, p3}, work->filter, seed);
  // The result is prepared only after filtering; when it cannot be made or resized, the filtered
  // pixels are dropped.
  if (TRenderTarget* result = PrepareResult()) result->WritePixels(pixels);
}

void TQSShapeEff::Render(int layer, uint32_t colour, double offsetX, double offsetY) {
  if (!Masked()) {
    TQSShape::Render(layer, colour, offsetX, offsetY);
    return;
  }
  if (!ImagesLoaded()) LoadImages();
  // Draws only on its own layer.
  if (!LayerInRange(layer) || layer != Order()) return;
  TGfxCanvas* canvas = Canvas();
  // The result is used only while a mask is valid, matching the paths of RenderTarget.
  TRenderTarget* result = MaskTarget() ? Result() : nullptr;
  TRenderTarget* texture = result ? result : Target();
  // A texture of another size is left from before a size no target can have.
  if (!canvas || !texture || texture->Width() != GetSizeX() || texture->Height() != GetSizeY()) return;
  const double s = Scale(), w = GetSizeX() * s, h = GetSizeY() * s;
  // (cx, cy) is the scaled box's centre and the pivot for Angle. For example, position 100, BoxX
  // 0, SizeX 40 and Scale 2 give w 80 and cx 140.
  const double cx = offsetX + PosX() + BoxX() + w / 2, cy = offsetY + PosY() + BoxY() + h / 2;
  TQuad quad;
  if (!BuildQuad(cx, cy, w, h, Angle(), corners_, quad)) return;
  // Texture colours pass through unchanged; only the element's transparency applies, and the shape
  // colour does not tint the texture.
  const uint32_t white = ColourWord(0xFFFFFF, IntOf(PropId::hxTrans));
  // Drawn with the shape's DrawFx. For a blur filter with a non-zero Par1, a copy shifted by
  // (Par1, Par1 - Par2) follows.
  canvas->TexMap(texture, quad, TColour4{white, white, white, white}, 0, DrawFx());
  // A second, half-transparent copy beside the first.
  if (Filter() == flElBlur && Par1() != 0 &&
      BuildQuad(cx + Par1(), cy + Par1() - Par2(), w, h, Angle(), corners_, quad))
    canvas->TexMap(texture, quad, TColour4{kHalfWhite, kHalfWhite, kHalfWhite, kHalfWhite}, 0, kBlend);
}

TQSElement* TQSShapeEff::HitTest(int layer, int x, int y, int margin, uint8_t alphaThreshold) {
  if (!TakesMouse() || !LayerInRange(layer)) return nullptr;
  const double w = GetSizeX() * Scale(), h = GetSizeY() * Scale();
  // The rectangle is scaled but unrotated and starts at X(), Y().
  const bool inside = X() <= x && x <= X() + w && Y() <= y && y <= Y() + h;
  // A child hit wins, but under Crop only when the point is also inside the box.
  if (TQSElement* hit = HitTestChildren(layer, x, y, margin, alphaThreshold); hit && (!Crop() || inside))
    return hit;
  return layer == Order() && inside ? this : nullptr;
}

}  // namespace qs
