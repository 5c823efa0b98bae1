/*
 * Places, draws and hit-tests an element that shows one picture from the image cache. Writing
 * imImage triggers PropertyStored, which asks the cache for an entry, and Loaded turns that entry
 * into a picture once one is loaded. Size, edges and absolute position all come from the drawn
 * size (picture size times Scale and ScaleX or ScaleY) and the two anchors, so changing any of
 * these moves the element. Render draws through DrawSelf, then lays out children from the drawn
 * top-left corner. HitTest asks children first, then tests the rotated shape and pixel alpha in
 * ShapeHit.
 */
#include "elements/image.h"

#include "elements/element_support.h"
#include <algorithm>
#include <cmath>
#include <numbers>

#include "media/image_cache.h"
#include "model/element_tree.h"
#include "model/engine_state.h"
#include "render/canvas.h"
#include "render/draw_effect.h"
#include "render/image_textures.h"

namespace qs {

namespace {

// round(v × 1000) as a 32-bit signed number, read back ÷ 1000.
double Thousandths(double v) {
  // Example: 1.23456 becomes 1234.56, rounds to 1235 and reads back as 1.235. NaN becomes 0, and
  // the clamp keeps the value within the 32-bit range.
  double t = RoundHalfEven(v * 1000);
  if (!(t == t)) t = 0;  // NaN
  t = std::clamp(t, -2147483648.0, 2147483647.0);
  return t / 1000;
}

// Scale and angle comparisons use whole thousandths, so 1.0004 counts as exactly 1000.
int64_t Milli(double v) { return static_cast<int64_t>(Thousandths(v) * 1000); }

int RoundInt(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::clamp(RoundHalfEven(v), -2147483648.0, 2147483647.0));
}

// The offset from the anchor point to the left (top) edge: 0, half or all
// of the size, halving toward zero.
double AnchorShift(int anchor, double size) {
  return anchor == 1 ? size / 2 : anchor == 2 ? size : 0;
}

// Source pixels to cut off at one edge so the quad stays within the band the
// canvas can take; nothing when the scale gives no sensible count.
int Cut(double overshoot, double scale, int bias, int limit) {
  // overshoot is how far the quad's edge lies past the band, in screen pixels; dividing by scale
  // turns it into source pixels. A bias of -1 cuts one column fewer, +1 one more. Example:
  // overshoot 100 at scale 2 with bias -1 cuts 49. limit caps the cut at the pixels still left.
  if (overshoot <= 0 || !(scale > 0)) return 0;
  double c = RoundHalfEven(overshoot / scale) + bias;
  if (!std::isfinite(c)) return limit;
  return static_cast<int>(std::clamp(c, 0.0, static_cast<double>(limit)));
}

}  // namespace

TQSImage::TQSImage() : TQSElement(*FindClassSchema("TQSImage")) {}

// imImage reads back as the key of the held cache entry, or as the stored value when no entry is
// held.
Variant TQSImage::ReadProp(int index) const {
  switch (IdAt(index)) {
    case PropId::rX: return Variant::Float(PosX());
    case PropId::rY: return Variant::Float(PosY());
    case PropId::imImage:
      if (im_) return Variant::String(im_->key);
      return TQSElement::ReadProp(index);
    default: return TQSElement::ReadProp(index);
  }
}

// Scale and Angle are stored already rounded to thousandths, so the Milli tests in DrawSelf see
// exactly the value written; an Angle of 0.0004 is stored as 0 and draws unrotated.
void TQSImage::WriteProp(int index, const Variant& v) {
  switch (IdAt(index)) {
    case PropId::rX: SetPosX(v.raw_float()); break;
    case PropId::rY: SetPosY(v.raw_float()); break;
    case PropId::Scale:
    case PropId::Angle: Store(index, Variant::Float(Thousandths(v.raw_float()))); break;
    case PropId::hxColor: Store(index, Variant::Int64(v.raw_int() & 0xFFFFFF)); break;
    default: TQSElement::WriteProp(index, v);
  }
}

// Without an engine or image cache, the previous entry stays. An empty name clears it. An entry
// may come back not yet loaded; Render deals with that.
void TQSImage::PropertyStored(int index) {
  if (IdAt(index) != PropId::imImage) return;
  EngineState* st = EngineOf(*this);
  if (!st || !st->imageCache) return;
  const std::string& name = StoredText(index);
  im_ = name.empty() ? nullptr : st->imageCache->LoadImage(name, false);
}

// Null when there is no entry, no cache, or no loaded picture yet; sizes then read as 0 and hit
// tests miss.
TGfxImage* TQSImage::Loaded() const {
  if (!im_) return nullptr;
  EngineState* st = EngineOf(*this);
  if (!st || !st->imageCache) return nullptr;
  return st->imageCache->GetImage(im_);
}

double TQSImage::DrawnWidth(const TGfxImage& img) const {
  return Scale() * img.VisibleWidth() * ScaleX();
}
double TQSImage::DrawnHeight(const TGfxImage& img) const {
  return Scale() * img.VisibleHeight() * ScaleY();
}

// Example: a 101-pixel-wide picture at Scale 0.5 and ScaleX 1 is 50.5 wide, which rounds half-even
// to 50.
int TQSImage::GetSizeX() const {
  const TGfxImage* img = Loaded();
  return img ? RoundInt(DrawnWidth(*img)) : 0;
}

int TQSImage::GetSizeY() const {
  const TGfxImage* img = Loaded();
  return img ? RoundInt(DrawnHeight(*img)) : 0;
}

// A centred anchor with an odd size gives a fractional shift that is truncated: X 10 with width 51
// gives -15.5, returned as -15.
int TQSImage::LeftEdge() const { return X() - AnchorShift(PosHor(), GetSizeX()); }
int TQSImage::TopEdge() const { return Y() - AnchorShift(PosVert(), GetSizeY()); }

// Summed in 64 bits, then wrapped to 32 like Wrap, so deep nesting wraps instead of overflowing.
int TQSImage::AbsX() const {
  int64_t a = int64_t{LeftEdge()} + (Parent() ? Parent()->AbsX() : 0);
  return static_cast<int>(static_cast<uint32_t>(a));
}

int TQSImage::AbsY() const {
  int64_t a = int64_t{TopEdge()} + (Parent() ? Parent()->AbsY() : 0);
  return static_cast<int>(static_cast<uint32_t>(a));
}

void TQSImage::Render(int layer, uint32_t colour, double offsetX, double offsetY) {
  if (!ImagesLoaded()) LoadImages();
  double w = 0, h = 0;
  EngineState* st = EngineOf(*this);
  if (im_ && st && st->imageCache) {
    TQSImageCache& cache = *st->imageCache;
    TGfxImage* img = cache.GetImage(im_);
    // Entries the cache has marked failed are not retried; only deferred ones are.
    if (!img && !im_->failed) {
      // A deferred entry is loaded on first draw.
      const bool was = cache.ImmediateLoad();
      cache.SetImmediateLoad(true);
      int index = PropIndex(PropId::imImage);
      SetProperty(index, GetProperty(index));
      cache.SetImmediateLoad(was);
      // im_ is tested again because the rewrite may have replaced or cleared it.
      img = im_ ? cache.GetImage(im_) : nullptr;
    }
    if (img) {
      w = DrawnWidth(*img);
      h = DrawnHeight(*img);
      // An alpha of 5 or less draws nothing, but w and h are still set, so children keep their
      // layout.
      if ((Colour() >> 24) > 5 && layer == Order() && st->canvas)
        DrawSelf(*st->canvas, *img, offsetX, offsetY, w, h);
    }
  }
  // Children are laid out from the drawn image's top-left corner.
  TQSElement::Render(layer, colour, offsetX - AnchorShift(PosHor(), w),
                     offsetY - AnchorShift(PosVert(), h));
}

void TQSImage::DrawSelf(TGfxCanvas& canvas, const TGfxImage& img, double x, double y, double w,
                        double h) {
  const int fw = img.VisibleWidth(), fh = img.VisibleHeight();
  // px, py is the picture's centre on screen and mx, my half the drawn size, so the quad spans
  // px-mx to px+mx.
  const double cx = PosX() + w / 2 - AnchorShift(PosHor(), w);
  const double cy = PosY() + h / 2 - AnchorShift(PosVert(), h);
  float px = static_cast<float>(x + cx), py = static_cast<float>(y + cy);
  float sw = static_cast<float>(w), sh = static_cast<float>(h);
  const float mx = static_cast<float>(w / 2), my = static_cast<float>(h / 2);
  canvas.SetAntialias(true);

  // Huge images far off screen: only the source pixels inside the band
  // -1024..2048 are sent.
  const double sx = ScaleX() * Scale(), sy = ScaleY() * Scale();
  // Example: a 6000-wide picture at scale 1 centred at x -1000 has its left edge at -4000, 2976
  // past the band, so 2975 columns are cut. px then moves right by 2975 while mx stays, putting
  // the edge at -1025, and sw shrinks to match.
  const int cutLeft = Cut(-1024.0 - (px - mx), sx, -1, fw);
  const int cutRight = Cut(px + mx - 2048.0, sx, 1, fw - cutLeft);
  const int cutTop = Cut(-1024.0 - (py - my), sy, -1, fh);
  const int cutBottom = Cut(py + my - 2048.0, sy, 1, fh - cutTop);
  px += static_cast<float>(cutLeft * sx);
  sw -= static_cast<float>((cutLeft + cutRight) * sx);
  py += static_cast<float>(cutTop * sy);
  sh -= static_cast<float>((cutTop + cutBottom) * sy);
  const Rect src = Rect::FromEdges(cutLeft, cutTop, fw - cutRight, fh - cutBottom);

  const uint32_t c = Colour();
  const TColour4 colours{c, c, c, c};
  const int frame = Anim();
  auto rect = [](float l, float t, float rw, float rh) {
    return TQuad{PointF{l, t}, PointF{l + rw, t}, PointF{l + rw, t + rh}, PointF{l, t + rh}};
  };

  const bool unscaled = Milli(Scale()) == 1000 && Milli(ScaleX()) == 1000 &&
                        Milli(ScaleY()) == 1000;
  // Only for alpha drawing with no scale, no rotation and a single-pattern picture. The quad and
  // the source are narrowed to the entry's opaqueBox.
  if (DrawFx() == kDrawFxAlpha && unscaled && Milli(Angle()) == 0 && img.PatternCount() == 1) {
    // Only the part with alpha is sent: large transparent overlays cost
    // no fill rate.
    const TOpaqueBox& box = im_->opaqueBox;
    px += static_cast<float>(box.left);
    py += static_cast<float>(box.top);
    // The box's edges are inclusive, hence the +1; the source rect is then clamped to the picture.
    sw = static_cast<float>(box.right - box.left + 1);
    sh = static_cast<float>(box.bottom - box.top + 1);
    const int left = std::min(src.x + box.left, fw), top = std::min(src.y + box.top, fh);
    const Rect opaque = Rect::FromEdges(left, top, std::min(left + static_cast<int>(sw), fw),
                                        std::min(top + static_cast<int>(sh), fh));
    canvas.TexMap(&img, rect(px - mx, py - my, sw, sh), colours, frame, opaque, kDrawFxAlpha);
    return;
  }
  if (Milli(Angle()) == 0) {
    canvas.TexMap(&img, rect(px - mx, py - my, sw, sh), colours, frame, src, DrawFx());
    return;
  }
  // Each corner, taken relative to the centre, is turned by the angle in degrees (clockwise on a
  // y-down screen). Using sw - mx keeps a trimmed side aligned with its cut.
  const double a = Angle() * std::numbers::pi / 180;
  const float ca = static_cast<float>(std::cos(a)), sa = static_cast<float>(std::sin(a));
  const PointF rel[4] = {{-mx, -my}, {sw - mx, -my}, {sw - mx, sh - my}, {-mx, sh - my}};
  TQuad q;
  for (int i = 0; i < 4; ++i)
    q[i] = {px + rel[i].x * ca - rel[i].y * sa, py + rel[i].x * sa + rel[i].y * ca};
  canvas.TexMap(&img, q, colours, frame, src, DrawFx());
}

TQSElement* TQSImage::HitTest(int layer, int x, int y, int margin, uint8_t alphaThreshold) {
  const TGfxImage* img = Loaded();
  int cx = x, cy = y;
  if (img) {
    // Children test the point shifted by the anchor, matching Render's child offset. ShapeHit gets
    // the unshifted point because it applies the anchors itself.
    cx += AnchorShift(PosHor(), GetSizeX());
    cy += AnchorShift(PosVert(), GetSizeY());
  }
  if (TQSElement* hit = TQSElement::HitTest(layer, cx, cy, margin, alphaThreshold)) return hit;
  // A self hit needs the element's own layer, mouse input enabled and a loaded picture.
  if (layer != Order() || !TakesMouse() || !img) return nullptr;
  return ShapeHit(*img, x, y, margin, alphaThreshold) ? this : nullptr;
}

bool TQSImage::ShapeHit(const TGfxImage& img, int x, int y, int margin, uint8_t threshold) const {
  // Only Scale sizes the tested box, not ScaleX or ScaleY. A size or scale that rounds to 0 never
  // hits.
  const int64_t scale = Milli(Scale());
  int64_t sw = RoundInt(img.VisibleWidth() * static_cast<double>(scale) / 1000);
  int64_t sh = RoundInt(img.VisibleHeight() * static_cast<double>(scale) / 1000);
  if (sw == 0 || sh == 0 || scale == 0) return false;
  // The centre of the drawn image; the margin then widens the box evenly on
  // every side.
  auto centre = [](int anchor, int64_t pos, int64_t size) {
    // Anchor 0 puts the centre half a size right of pos, anchor 2 half a size left, anchor 1 at
    // pos itself.
    return anchor == 0 ? pos + size / 2 : anchor == 1 ? pos : pos - size / 2;
  };
  const int64_t cx = centre(PosHor(), X(), sw), cy = centre(PosVert(), Y(), sh);
  sw += 2 * int64_t{margin};
  sh += 2 * int64_t{margin};
  // A square of half the larger side around the centre rejects far points before any trigonometry.
  const int64_t r = std::max(sw, sh) / 2;
  const int64_t dx = x - cx, dy = y - cy;
  if (dx < -r || dx > r || dy < -r || dy > r) return false;
  // Undo the rotation about the centre (exact for an unrotated image, so
  // the edges are where they are drawn).
  const double a = Angle() * std::numbers::pi / 180;
  const double ca = std::cos(a), sa = std::sin(a);
  const double fx = static_cast<double>(dx), fy = static_cast<double>(dy);
  // Turning back by the angle and adding half the box gives coordinates measured from the enlarged
  // box's top-left corner.
  const double lx = fx * ca + fy * sa + static_cast<double>(sw / 2);
  const double ly = fy * ca - fx * sa + static_cast<double>(sh / 2);
  if (!(lx >= 0 && lx < static_cast<double>(sw) && ly >= 0 && ly < static_cast<double>(sh)))
    return false;
  // Transparent pixels let the mouse through; measured from the enlarged
  // box's corner, in frame 0 whatever frame is drawn.
  const double px = RoundHalfEven(lx * 1000 / static_cast<double>(scale));
  const double py = RoundHalfEven(ly * 1000 / static_cast<double>(scale));
  if (!(px >= 0 && px < img.VisibleWidth() && py >= 0 && py < img.VisibleHeight())) return false;
  uint32_t pixel = 0;
  // A pixel that cannot be read back counts as solid.
  if (!img.ReadPixel(0, static_cast<int>(px), static_cast<int>(py), pixel)) return true;
  // A hit needs alpha strictly above the threshold.
  return (pixel >> 24) > threshold;
}

}  // namespace qs
