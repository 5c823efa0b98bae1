/*
 * Implements two element kinds: a screen that draws an optional cached background and an event on
 * its own layer, and a screen reference that relays drawing, hit tests, processing, initialisation
 * and image loading to another screen found by key. The reference keeps the found screen as a
 * handle and looks it up again after a failed resolve, a Show, or a new obScreen value. Each
 * relayed call goes through Forward, which blocks re-entry, so a screen shown through itself stops
 * after one level.
 */
#include "elements/screen.h"

#include "elements/element_support.h"
#include "media/image_cache.h"
#include "model/element_tree.h"
#include "model/engine_state.h"
#include "render/canvas.h"
#include "render/image_textures.h"

namespace qs {

TQSScreen::TQSScreen() : TQSElement(*FindClassSchema("TQSScreen")) {
  // Screens process and take the mouse even while invisible; the shell's
  // choice of the current screen decides what is shown.
  SetMousedNotVis(true);
}

Variant TQSScreen::ReadProp(int index) const {
  // With no background entry, the stored text is returned as usual.
  if (IdAt(index) == PropId::ImBack && back_) return Variant::String(back_->key);
  return TQSElement::ReadProp(index);
}

void TQSScreen::PropertyStored(int index) {
  if (IdAt(index) != PropId::ImBack) return;
  // Each new ImBack value loads its background into back_, where Render and ReadProp find it.
  LoadBackground(*this, StoredText(index), back_);
}

void TQSScreen::Render(int layer, uint32_t colour, double offsetX, double offsetY) {
  if (!ImagesLoaded()) LoadImages();
  if (layer == Order()) {
    EngineState* st = EngineOf(*this);
    // Any missing piece (entry, engine, cache or canvas) skips only the background; the Render
    // event still runs.
    if (back_ && st && st->imageCache && st->canvas) {
      if (TGfxImage* img = st->imageCache->GetImage(back_))
        st->canvas->Draw(img, static_cast<float>(offsetX), static_cast<float>(offsetY), 0, colour,
                         DrawFx());
    }
    RunEvent(EventSlot::Render, "Render", nullptr);
  }
  TQSElement::Render(layer, colour, offsetX, offsetY);
}

TQSElement* TQSScreen::HitTest(int layer, int x, int y, int /*margin*/, uint8_t alphaThreshold) {
  // Children win over the modal fallback, so a modal screen takes only the points nothing inside
  // it claims.
  if (TQSElement* hit = TQSElement::HitTest(layer, x, y, Agro(), alphaThreshold)) return hit;
  if ((Vis() || MousedNotVis()) && layer == Order() && Modal()) return this;
  return nullptr;
}

void TQSScreen::Init() {
  if (!AutoInit()) {
    // The base Init is not called, so nothing below this screen is initialised, yet the screen
    // reports itself done.
    SetInitDone(true);
    return;
  }
  TQSElement::Init();
}

TQSExScreen::TQSExScreen() : TQSElement(*FindClassSchema("TQSExScreen")) {}

void TQSExScreen::PropertyStored(int index) {
  // Clears the cached handle so the next Referenced call searches again under the new key.
  if (IdAt(index) == PropId::obScreen) referenced_ = 0;
}

TQSElement* TQSExScreen::Referenced() const {
  if (referenced_ != 0) {
    if (TQSElement* s = Resolve(referenced_)) return s;
    // A stale handle is dropped and the search below runs again.
    referenced_ = 0;
  }
  TQSElement* root = Root();
  if (!root) return nullptr;
  for (TQSElement* c : root->Children()) {
    if (c->Key() != ObScreen() || c->Class().name != "TQSScreen") continue;
    referenced_ = c->Handle();
    // Widen only the layer ranges (ours and our ancestors') so that the
    // referenced screen draws all its layers; our Order stays.
    auto* self = const_cast<TQSExScreen*>(this);
    // Setting LayerLow and then LayerHigh extends the range to both ends; restoring the saved
    // order leaves the element's own layer unchanged.
    const int32_t order = Order();
    self->SetOrder(c->LayerLow());
    self->SetOrder(c->LayerHigh());
    self->SetOrder(order);
    return c;
  }
  return nullptr;
}

template <typename F>
void TQSExScreen::Forward(F&& f) {
  // A call made from inside f on this same element returns here without doing anything.
  if (forwarding_) return;
  TQSElement* s = Referenced();
  if (!s) return;
  forwarding_ = true;
  f(*s);
  forwarding_ = false;
}

int TQSExScreen::GetSizeX() const {
  TQSElement* s = Referenced();
  return s ? s->GetSizeX() : 0;
}

int TQSExScreen::GetSizeY() const {
  TQSElement* s = Referenced();
  return s ? s->GetSizeY() : 0;
}

int TQSExScreen::LeftEdge(const TQSElement& s) const {
  return AnchoredEdge(X(), PosHor(), s.GetSizeX());
}

int TQSExScreen::TopEdge(const TQSElement& s) const {
  return AnchoredEdge(Y(), PosVert(), s.GetSizeY());
}

int TQSExScreen::AbsX() const {
  TQSElement* s = Referenced();
  // Without a referenced screen the position falls back to the element's own X.
  return AbsoluteX(*this, s ? LeftEdge(*s) : X());
}

int TQSExScreen::AbsY() const {
  TQSElement* s = Referenced();
  return AbsoluteY(*this, s ? TopEdge(*s) : Y());
}

void TQSExScreen::SetVis(bool v) {
  if (v == Vis()) return;
  TQSElement::SetVis(v);
  // Showing again clears the cached handle and shows the referenced screen as well.
  if (Referenced() && Vis()) Show();
}

void TQSExScreen::Render(int layer, uint32_t colour, double offsetX, double offsetY) {
  if (!ImagesLoaded()) LoadImages();
  Forward([&](TQSElement& s) {
    // The referenced screen is drawn before this element's own children, shifted by its anchored
    // edges.
    s.Render(layer, colour, offsetX + LeftEdge(s), offsetY + TopEdge(s));
  });
  TQSElement::Render(layer, colour, offsetX, offsetY);
}

void TQSExScreen::AddLayers(std::vector<int32_t>& layers) {
  Forward([&](TQSElement& s) { s.AddLayers(layers); });
  TQSElement::AddLayers(layers);
}

TQSElement* TQSExScreen::HitTest(int layer, int x, int y, int margin, uint8_t alphaThreshold) {
  if (!Vis() && !MousedNotVis()) return nullptr;
  TQSElement* hit = nullptr;
  Forward([&](TQSElement& s) {
    // The point is moved into the referenced screen's coordinates by subtracting its anchored
    // edges.
    hit = s.HitTest(layer, Wrap(int64_t{x} - LeftEdge(s)), Wrap(int64_t{y} - TopEdge(s)), margin,
                    alphaThreshold);
  });
  if (!hit && layer == Order() && Modal()) return this;
  return hit;
}

void TQSExScreen::Process() {
  if (!Vis() && !MousedNotVis()) return;
  // The referenced screen is processed only while Processing is set; this element's own processing
  // runs either way.
  if (Processing()) Forward([](TQSElement& s) { s.Process(); });
  TQSElement::Process();
}

void TQSExScreen::Show() {
  // Clearing the handle forces a fresh search, which widens the layer range again.
  referenced_ = 0;
  Forward([](TQSElement& s) { s.Show(); });
  TQSElement::Show();
}

void TQSExScreen::Update() {
  Forward([](TQSElement& s) { s.Update(); });
  TQSElement::Update();
}

void TQSExScreen::Init() {
  // The InitDone check stops a second pass from initialising the referenced screen twice.
  if (InitDone()) return;
  Forward([](TQSElement& s) { s.Init(); });
  TQSElement::Init();
}

void TQSExScreen::InitPr() {
  Forward([](TQSElement& s) { s.InitPr(); });
  TQSElement::InitPr();
}

void TQSExScreen::LoadImages() {
  if (ImagesLoaded()) return;
  TQSElement::LoadImages();
  Forward([](TQSElement& s) { s.LoadImages(); });
}

void TQSExScreen::ReloadImages() {
  TQSElement::ReloadImages();
  Forward([](TQSElement& s) { s.ReloadImages(); });
}

}  // namespace qs
