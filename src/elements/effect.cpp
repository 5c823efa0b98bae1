/*
 * Ties an effect element to a particle system built from the file EffectFN names, once the tree's
 * engine has a particle manager; until then buildPending_ records that a build is owed. Process,
 * LoadImages, ReloadImages and Render each call BuildPending first, so whichever of them runs
 * after the manager appears does the build. Writes to Active start or stop the emitter, and the
 * position setters move it. Process steps the particles one tick and clears Active once emission
 * has ended and no particles remain. Render draws the particles with the manager's shared image,
 * which is taken on first load or first render.
 */
#include "elements/effect.h"

#include "elements/element_support.h"
#include <cmath>

#include "elements/effect_file.h"
#include "media/image_cache.h"
#include "media/resources.h"
#include "model/element_tree.h"
#include "model/engine_state.h"
#include "platform/log.h"
#include "render/canvas.h"
#include "script/variant.h"

namespace qs {

namespace {

// Null when the element is outside a tree, the tree has no engine, or the engine holds no particle
// manager.
EngineState::ParticleManager* ManagerOf(const TQSElement& e) {
  EngineState* st = EngineOf(e);
  return st && st->particles ? &*st->particles : nullptr;
}

// Every failure returns default EffectParams, whose zero duration gives an emitter that never
// emits. An empty name fails without a warning; a missing resource or a rejected block fails with
// one. A longer file still loads, with a warning.
EffectParams ReadEffectFile(const std::string& name, const TResources* resources) {
  EffectParams p;
  std::string bytes;
  if (name.empty()) return p;
  if (!resources || !resources->Read(name, bytes)) {
    log::Warn("effect file ", name, " not found: the effect shows nothing");
    return p;
  }
  std::string why;
  if (!ReadEffectParams(bytes, p, &why)) log::Warn("effect file ", name, ": ", why, "; the effect shows nothing");
  else if (bytes.size() != kEffectFileSize)
    log::Warn("effect file ", name, " has ", bytes.size(), " bytes; the first 136 are used");
  return p;
}

}  // namespace

TQSEffect::TQSEffect() : TQSElement(*FindClassSchema("TQSEffect")) {}

TQSEffect::~TQSEffect() = default;

bool TQSEffect::BuildSystem() {
  // Cleared first, so a build that succeeds, or one with no file to wait for, leaves nothing
  // pending.
  buildPending_ = false;
  EngineState::ParticleManager* manager = ManagerOf(*this);
  if (!manager) {
    // Loading may come before the canvas: built when first readied for
    // display.
    buildPending_ = !EffectFN().empty();
    return false;
  }
  system_ = std::make_unique<ParticleSystem>(ReadEffectFile(EffectFN(), manager->resources));
  image_ = manager->image;
  system_->MoveEmitterTo(static_cast<float>(X()), static_cast<float>(Y()), false);
  if (Active()) system_->EmitterStart();
  return true;
}

void TQSEffect::BuildPending() {
  if (buildPending_ && !system_) BuildSystem();
}

void TQSEffect::TakeParticleImage() {
  if (EngineState::ParticleManager* manager = ManagerOf(*this)) image_ = manager->image;
}

void TQSEffect::WriteProp(int index, const Variant& v) {
  TQSElement::WriteProp(index, v);
  // Only Active reaches the emitter, and only once a system exists; a system built later takes its
  // start from Active inside BuildSystem.
  if (IdAt(index) != PropId::Active || !system_) return;
  if (v.raw_int() != 0)
    system_->EmitterStart();
  else
    system_->EmitterStop(false);
}

void TQSEffect::PropertyStored(int index) {
  if (IdAt(index) == PropId::EffectFN) {
    // With a manager, the current system is dropped before the rebuild. Without one, it stays, and
    // BuildSystem only records whether a build is owed.
    if (ManagerOf(*this)) system_.reset();
    BuildSystem();
  }
}

void TQSEffect::SetX(int x) {
  TQSElement::SetX(x);
  if (system_) system_->MoveEmitterTo(static_cast<float>(X()), static_cast<float>(Y()), false);
}

void TQSEffect::SetY(int y) {
  TQSElement::SetY(y);
  if (system_) system_->MoveEmitterTo(static_cast<float>(X()), static_cast<float>(Y()), false);
}

void TQSEffect::SetPos(int x, int y) {
  TQSElement::SetPos(x, y);
  if (!system_) return;
  const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
  // Stopping before the move and starting again after it makes emission begin afresh at the new
  // place, while live particles stay where they are.
  if (Active()) {
    system_->EmitterStop(false);
    system_->MoveEmitterTo(fx, fy, false);
    system_->EmitterStart();
  } else {
    system_->MoveEmitterTo(fx, fy, false);
  }
}

void TQSEffect::Start() {
  SetProperty(PropIndex(PropId::Active), Variant::Int64(1));
  RunScript(ScriptOf(PropId::exStart), "", nullptr);
}

void TQSEffect::Stop() { SetProperty(PropIndex(PropId::Active), Variant::Int64(0)); }

void TQSEffect::Break() {
  if (system_) system_->EmitterStop(true);
  Stop();
}

void TQSEffect::Step(double ticks) {
  // Example: one tick at DAnim 1 advances the particles 1/30 of a second; DAnim 2 doubles that.
  if (system_) system_->StepParticles(static_cast<float>(ticks / kTicksPerSecond * DAnim()));
}

void TQSEffect::Process() {
  BuildPending();
  if (system_) {
    Step(1);
    // Checked after the step, so particles that died during this tick already count as gone.
    if (Active() && !system_->Emitting() && system_->Count() == 0) SetIntOf(PropId::Active, 0);
  }
  TQSElement::Process();
}

void TQSEffect::LoadImages() {
  BuildPending();
  // Once images are loaded this does nothing. Without a system the base loading applies; with one,
  // the only image is the manager's particle image.
  if (ImagesLoaded()) return;
  if (!system_) {
    TQSElement::LoadImages();
    return;
  }
  TakeParticleImage();
  imageGiven_ = true;
  SetImagesLoaded(true);
}

void TQSEffect::ReloadImages() {
  BuildPending();
  if (system_) TakeParticleImage();
  TQSElement::ReloadImages();
}

void TQSEffect::Render(int layer, uint32_t /*colour*/, double offsetX, double offsetY) {
  BuildPending();
  // imageGiven_ lets a system built after LoadImages, for example by the BuildPending just above,
  // still receive the particle image once.
  if (system_ && !imageGiven_) {
    TakeParticleImage();
    imageGiven_ = true;
    SetImagesLoaded(true);
  }
  // The pending build and the image hand-over run on every layer; drawing happens only on the
  // element's own Order layer.
  if (layer != Order() || !system_) return;
  EngineState* st = EngineOf(*this);
  if (!st || !st->canvas || !st->imageCache || !image_) return;
  st->canvas->SetAntialias(true);
  // The offsets are rounded half-even to whole pixels. ColourMask keeps every alpha bit, so the
  // mask only tints the particles.
  system_->DrawParticles(*st->canvas, st->imageCache->GetImage(image_),
                         static_cast<float>(RoundHalfEven(offsetX)), static_cast<float>(RoundHalfEven(offsetY)),
                         ColourMask());
}

}  // namespace qs
