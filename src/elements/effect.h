// Particle effects: an emitter on a screen whose look comes from an effect
// file, drawn with the root's shared particle image.
#pragma once

#include <memory>

#include "elements/particles.h"
#include "model/element.h"

namespace qs {

struct TQSIm;

class TQSEffect : public TQSElement {
 public:
  // Particle time per process tick is DAnim divided by this.
  static constexpr double kTicksPerSecond = 30;

  TQSEffect();
  ~TQSEffect() override;

  // Moving the element moves the emitter; live particles stay where they are.
  void SetX(int x) override;
  void SetY(int y) override;
  // While active, emission restarts at the new place.
  void SetPos(int x, int y) override;
  void Render(int layer, uint32_t colour, double offsetX, double offsetY) override;
  // The particles move whether or not the effect is visible; an active
  // effect whose emitter is done and whose particles are gone ends itself.
  void Process() override;
  void LoadImages() override;
  void ReloadImages() override;

  // What the natives do: start (then exStart), stop keeping the live
  // particles, break removing them.
  void Start();
  void Stop();
  void Break();
  // Advances the particles by ticks process ticks at the effect's DAnim.
  void Step(double ticks);

  // Null until EffectFN names a file while the root's particle manager
  // exists.
  ParticleSystem* System() const { return system_.get(); }

  const std::string& EffectFN() const { return TextOf(PropId::EffectFN); }
  double DAnim() const { return RealOf(PropId::DAnim); }
  bool Active() const { return IntOf(PropId::Active) != 0; }
  // Each particle's colour is ANDed with this word.
  uint32_t ColourMask() const { return static_cast<uint32_t>(IntOf(PropId::hxColor)) | 0xFF000000u; }

 protected:
  void WriteProp(int index, const Variant& value) override;
  void PropertyStored(int index) override;

 private:
  // A new system from the file EffectFN names, at (X, Y), started when
  // active. False (nothing built) without a particle manager.
  bool BuildSystem();
  // The system waiting for a particle manager is built now if one exists.
  void BuildPending();
  void TakeParticleImage();

  std::unique_ptr<ParticleSystem> system_;
  TQSIm* image_ = nullptr;
  bool imageGiven_ = false;
  bool buildPending_ = false;
};

}  // namespace qs
