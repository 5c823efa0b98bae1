/*
 * Plays and draws keyframe animations and references to them. A TQSAnim keeps a frame table, one
 * sprite list per frame, that Rebuild recompiles after updates, initialisation, image loads, Morph
 * writes and changes to a key's Count. Each process tick moves Pos on by one while the animation
 * is visible and active, running its scripts. Rendering goes through DrawFrame, which draws the
 * background and then each sprite through DrawSprite, cut to the canvas band and rotated about its
 * centre. A TQSExAnim finds its animation by key, caches it as a handle, keeps its own Pos and
 * draws that frame of the animation at its own anchored edges.
 */
#include "elements/anim.h"

#include "elements/element_support.h"
#include <charconv>
#include <cmath>
#include <numbers>

#include "media/image_cache.h"
#include "model/element_tree.h"
#include "model/engine_state.h"
#include "render/canvas.h"
#include "render/image_textures.h"
#include "script/variant.h"

namespace qs {

namespace {

// Source pixels to cut off at one edge so the quad stays within the band the
// canvas can take; nothing when the scale gives no sensible count.
int Cut(double overshoot, double scale, int bias, int limit) {
  // Zero or negative overshoot means the edge is inside the band; the negated test also turns away
  // a zero, negative or not-a-number scale.
  if (overshoot <= 0 || !(scale > 0)) return 0;
  double c = RoundHalfEven(overshoot / scale) + bias;
  // A tiny scale makes the quotient infinite, and then the whole edge is cut.
  if (!std::isfinite(c)) return limit;
  return static_cast<int>(std::clamp(c, 0.0, static_cast<double>(limit)));
}

void DrawSprite(TGfxCanvas& canvas, const TGfxImage& img, const AnimSprite& s, double x, double y) {
  const int fw = img.VisibleWidth(), fh = img.VisibleHeight();
  const double sx = s.scaleX * s.scale, sy = s.scaleY * s.scale;
  float px = static_cast<float>(x + s.x), py = static_cast<float>(y + s.y);
  float sw = static_cast<float>(fw * sx), sh = static_cast<float>(fh * sy);
  // (px, py) is the sprite's centre, so mx and my are the half sizes in screen units.
  const float mx = sw / 2, my = sh / 2;
  // Far off screen only the source pixels inside the band -1024..2048 are
  // sent, as for images.
  const int cutLeft = Cut(-1024.0 - (px - mx), sx, -1, fw);
  // Limited to what the left cut leaves, so the source rectangle never turns inside out.
  const int cutRight = Cut(px + mx - 2048.0, sx, 1, fw - cutLeft);
  const int cutTop = Cut(-1024.0 - (py - my), sy, -1, fh);
  const int cutBottom = Cut(py + my - 2048.0, sy, 1, fh - cutTop);
  // The quad edges, relative to the centre, move inwards by the cut pixels times the scale.
  const float left = static_cast<float>(cutLeft * sx) - mx, top = static_cast<float>(cutTop * sy) - my;
  const float right = sw - static_cast<float>(cutRight * sx) - mx;
  const float bottom = sh - static_cast<float>(cutBottom * sy) - my;
  const Rect src = Rect::FromEdges(cutLeft, cutTop, fw - cutRight, fh - cutBottom);
  const double a = s.angle * std::numbers::pi / 180;
  const float ca = static_cast<float>(std::cos(a)), sa = static_cast<float>(std::sin(a));
  const PointF rel[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  TQuad q;
  // Each corner is rotated about the centre and then moved to (px, py).
  for (int i = 0; i < 4; ++i) q[i] = {px + rel[i].x * ca - rel[i].y * sa, py + rel[i].x * sa + rel[i].y * ca};
  const TColour4 colours{s.colour, s.colour, s.colour, s.colour};
  canvas.SetAntialias(true);
  canvas.TexMap(&img, q, colours, s.frame, src, s.drawFx);
}

}  // namespace

TQSAnim::TQSAnim() : TQSElement(*FindClassSchema("TQSAnim")) { SetMousedNotVis(true); }

Variant TQSAnim::ReadProp(int index) const {
  // With a loaded background the image's key is returned in place of the stored text.
  if (IdAt(index) == PropId::ImBack && back_) return Variant::String(back_->key);
  return TQSElement::ReadProp(index);
}

void TQSAnim::WriteProp(int index, const Variant& v) {
  switch (IdAt(index)) {
    // A negative position is stored as 0.
    case PropId::Pos: Store(index, Variant::Int64(v.raw_int() < 0 ? 0 : v.raw_int())); break;
    case PropId::Angle: break;  // accepted and ignored
    // Morph changes how the frames are compiled, so the table is rebuilt after storing.
    case PropId::Morph:
      Store(index, v);
      Rebuild();
      break;
    default: TQSElement::WriteProp(index, v);
  }
}

void TQSAnim::PropertyStored(int index) {
  if (IdAt(index) != PropId::ImBack) return;
  LoadBackground(*this, StoredText(index), back_);
}

void TQSAnim::Update() {
  TQSElement::Update();
  Rebuild();
}

void TQSAnim::Init() {
  // Only the first Init compiles; later ones keep the table.
  if (!InitDone()) Rebuild();
  TQSElement::Init();
}

void TQSAnim::InitPr() {
  Rebuild();
  TQSElement::InitPr();
}

void TQSAnim::LoadImages() {
  if (ImagesLoaded()) return;
  TQSElement::LoadImages();
  Rebuild();
}

void TQSAnim::ReloadImages() {
  TQSElement::ReloadImages();
  Rebuild();
}

void TQSAnim::Process() {
  if (!Vis()) return;
  if (Active()) {
    const int32_t n = FrameCount();
    if (Pos() < n - 1 || Rep()) {
      // Example with 5 frames: Pos 3 becomes 4; Pos 4 becomes 0 with Rep, or else stops with
      // anStop. The 64-bit sum keeps the increment from overflowing.
      SetIntOf(PropId::Pos, Pos() == n - 1 ? 0 : int64_t{Pos()} + 1);
      RunScript(ScriptOf(PropId::exAnim), "anAnim", nullptr);
    } else {
      SetIntOf(PropId::Active, 0);
      RunScript(ScriptOf(PropId::exStop), "anStop", nullptr);
    }
  }
  TQSElement::Process();
}

void TQSAnim::Start() {
  // Unlike Play, Start always rewinds to the first frame and runs the exStart script.
  SetIntOf(PropId::Pos, 0);
  SetIntOf(PropId::Active, 1);
  SetVis(true);
  RunScript(ScriptOf(PropId::exStart), "", nullptr);
}

void TQSAnim::Play() {
  SetIntOf(PropId::Active, 1);
  // Play resumes where it stands and rewinds only at or past the last frame.
  if (Pos() >= FrameCount() - 1) SetIntOf(PropId::Pos, 0);
  SetVis(true);
}

void TQSAnim::DrawBackground(uint32_t colour, double x, double y) {
  EngineState* st = EngineOf(*this);
  // Without a background or any part of the engine, nothing is drawn.
  if (!back_ || !st || !st->imageCache || !st->canvas) return;
  if (TGfxImage* img = st->imageCache->GetImage(back_))
    st->canvas->Draw(img, static_cast<float>(x), static_cast<float>(y), 0, colour, DrawFx());
}

void TQSAnim::Render(int layer, uint32_t colour, double offsetX, double offsetY) {
  if (!ImagesLoaded()) LoadImages();
  // An empty table is recompiled on demand, so the first render can show a frame even before any
  // rebuild.
  if (frames_.empty()) Rebuild();
  if (!ShowAn()) {
    // The authoring view: every key at once, the last drawn first.
    if (layer == Order()) DrawBackground(colour, offsetX, offsetY);
    const auto& kids = Children();
    for (size_t i = kids.size(); i-- > 0;)
      if (kids[i]->Vis()) kids[i]->Render(layer, colour, offsetX + PosX(), offsetY + PosY());
    return;
  }
  if (layer == Order()) DrawFrame(Pos(), colour, offsetX + PosX(), offsetY + PosY());
}

void TQSAnim::DrawFrame(int32_t p, uint32_t colour, double x, double y) {
  // Also covers an empty table, where FrameCount is 0.
  if (p < 0 || p >= FrameCount()) return;
  DrawBackground(colour, x, y);
  EngineState* st = EngineOf(*this);
  if (!st || !st->imageCache || !st->canvas) return;
  for (const AnimSprite& s : frames_[static_cast<size_t>(p)]) {
    // Sprites without an image are skipped; list order is drawing order.
    if (!s.image) continue;
    if (const TGfxImage* img = st->imageCache->GetImage(s.image)) DrawSprite(*st->canvas, *img, s, x, y);
  }
}

const AnimSprite* TQSAnim::CurrentSprite(size_t n) const {
  const int32_t p = Pos();
  if (p < 0 || p >= FrameCount()) return nullptr;
  const AnimFrame& f = frames_[static_cast<size_t>(p)];
  return n < f.size() ? &f[n] : nullptr;
}

bool TQSAnim::GetAttr(std::string_view name, Variant& out) {
  // Base attributes win over these names.
  if (TQSElement::GetAttr(name, out)) return true;
  auto real = [&](const AnimSprite* s, auto value) {
    // With no sprite the answer is the integer 0, not a float.
    out = s ? Variant::Float(value(*s)) : Variant::Integer(0);
  };
  if (name == "KEYX") {
    real(CurrentSprite(0), [&](const AnimSprite& s) { return AbsX() + s.x; });
  } else if (name == "KEYY") {
    real(CurrentSprite(0), [&](const AnimSprite& s) { return AbsY() + s.y; });
  } else if (name == "KEYANG") {
    real(CurrentSprite(0), [](const AnimSprite& s) { return s.angle; });
  } else if (name == "KEYSCALE") {
    real(CurrentSprite(0), [](const AnimSprite& s) { return s.scale; });
  } else if (name == "KEYAN") {
    const AnimSprite* s = CurrentSprite(0);
    out = Variant::Integer(s ? s->frame : 0);
  } else if ((name.starts_with("KEYX[") || name.starts_with("KEYY[")) && name.size() >= 6) {
    // The number between the prefix and the last character; anything else
    // there is a conversion error for the script.
    const std::string digits(name.substr(5, name.size() - 6));
    const int64_t n = Variant::String(digits).ToInt64();
    const AnimSprite* s = n >= 1 ? CurrentSprite(static_cast<size_t>(n - 1)) : nullptr;
    if (name[3] == 'X')
      real(s, [&](const AnimSprite& sp) { return AbsX() + sp.x; });
    else
      real(s, [&](const AnimSprite& sp) { return AbsY() + sp.y; });
  } else if (name == "COUNT") {
    out = Variant::Integer(FrameCount());
  } else {
    return false;
  }
  return true;
}

TQSAnKey::TQSAnKey() : TQSElement(*FindClassSchema("TQSAnKey")) {}

void TQSAnKey::RebuildAnimation() {
  // Keys outside a TQSAnim recompile nothing.
  if (auto* anim = dynamic_cast<TQSAnim*>(Parent())) anim->Rebuild();
}

void TQSAnKey::PropertyStored(int index) {
  // Count sets the key's length, so the frames must be recompiled.
  if (IdAt(index) == PropId::Count) RebuildAnimation();
}

void TQSAnKey::ReadElement(ByteReader& in, bool fromDescription, size_t size) {
  TQSElement::ReadElement(in, fromDescription, size);
  RebuildAnimation();
}

TQSExAnim::TQSExAnim() : TQSElement(*FindClassSchema("TQSExAnim")) {}

TQSAnim* TQSExAnim::Referenced() const {
  if (referenced_ != 0) {
    // A handle that no longer resolves to an animation is dropped, and the search runs again.
    if (auto* a = dynamic_cast<TQSAnim*>(Resolve(referenced_))) return a;
    referenced_ = 0;
  }
  TQSElement* root = Root();
  if (!root) return nullptr;
  for (TQSElement* c : root->Children()) {
    // Only the root's direct children with exactly that class count, so a subclass of TQSAnim
    // never matches.
    if (c->Key() != ObAnim() || c->Class().name != "TQSAnim") continue;
    referenced_ = c->Handle();
    return static_cast<TQSAnim*>(c);
  }
  return nullptr;
}

void TQSExAnim::WriteProp(int index, const Variant& v) {
  switch (IdAt(index)) {
    case PropId::obAnim:
      Store(index, v);
      // A new key invalidates the cached animation.
      referenced_ = 0;
      break;
    case PropId::Pos: {
      Store(index, v);
      // Example with 10 frames: Pos 12 becomes 0 with Rep, else 9; with an empty table and no Rep
      // it becomes -1, which Process does not advance.
      if (TQSAnim* a = Referenced(); a && Pos() >= a->FrameCount())
        Store(index, Variant::Int64(Rep() ? 0 : int64_t{a->FrameCount()} - 1));
      break;
    }
    default: TQSElement::WriteProp(index, v);
  }
}

int TQSExAnim::GetSizeX() const {
  TQSAnim* a = Referenced();
  return a ? a->GetSizeX() : 0;
}

int TQSExAnim::GetSizeY() const {
  TQSAnim* a = Referenced();
  return a ? a->GetSizeY() : 0;
}

int TQSExAnim::LeftEdge(const TQSAnim& a) const { return AnchoredEdge(X(), PosHor(), a.GetSizeX()); }
int TQSExAnim::TopEdge(const TQSAnim& a) const { return AnchoredEdge(Y(), PosVert(), a.GetSizeY()); }

int TQSExAnim::AbsX() const {
  TQSAnim* a = Referenced();
  return AbsoluteX(*this, a ? LeftEdge(*a) : X());
}

int TQSExAnim::AbsY() const {
  TQSAnim* a = Referenced();
  return AbsoluteY(*this, a ? TopEdge(*a) : Y());
}

void TQSExAnim::Process() {
  // The call refreshes the cached handle, and advancing through SetProperty lets WriteProp wrap or
  // clamp the new position.
  Referenced();
  if (Active() && Pos() >= 0) SetProperty(PropIndex(PropId::Pos), Variant::Int64(int64_t{Pos()} + 1));
  TQSElement::Process();
}

void TQSExAnim::Render(int layer, uint32_t colour, double offsetX, double offsetY) {
  if (!ImagesLoaded()) LoadImages();
  TQSAnim* a = Referenced();
  if (!a || layer != Order()) return;
  // The frame shown is this element's Pos, so several references can show different frames of one
  // animation.
  a->DrawFrame(Pos(), colour, offsetX + LeftEdge(*a), offsetY + TopEdge(*a));
}

}  // namespace qs
