// A particle system: one emitter spawning particles at a fixed rate for a
// limited time, and the live particles moving under velocity, gravity,
// radial and tangential acceleration while their size, spin and colour pass
// from birth through middle to death values.
#pragma once

#include <cstdint>
#include <vector>

#include "elements/effect_file.h"

namespace qs {

class TGfxCanvas;
class TGfxImage;

struct Particle {
  float frame, frameSpeed;
  float x, y;
  float offsetX, offsetY;  // from the emitter at birth
  float vx, vy;
  float gravity, radial, tangential;
  float spin, spinSpeed;
  float size, sizeSpeed;
  float colour[4];  // the colour word's bytes from the lowest: red, green, blue, alpha
  float colourSpeed[4];
  float age, middle, life;  // seconds
};

class ParticleSystem {
 public:
  // The most particles a system holds: spawning stops there until some
  // die, so no effect file can claim more memory than this.
  static constexpr int kCapacity = 5000;

  explicit ParticleSystem(const EffectParams& params, int capacity = kCapacity);

  const EffectParams& Params() const { return params_; }
  int Capacity() const { return capacity_; }
  int Count() const { return static_cast<int>(live_.size()); }
  const std::vector<Particle>& Live() const { return live_; }
  bool Emitting() const { return age_ >= 0; }
  float EmitterX() const { return x_; }
  float EmitterY() const { return y_; }

  // Emission restarts (never with a duration of 0 or less).
  void EmitterStart();
  // Emission ends; with kill every live particle goes at once.
  void EmitterStop(bool kill);
  void MoveEmitterTo(float x, float y, bool moveParticles);
  // Without moving particles, an emitting system spreads the next update's
  // new particles along the move; an idle one spreads nothing.
  void MoveEmitterBy(float dx, float dy, bool moveParticles);
  void StepParticles(float dt);
  // Each live particle with the image's frames, colour ANDed with the mask,
  // at its position plus the offset; particles wholly off the device are
  // skipped. Nothing without an image.
  void DrawParticles(TGfxCanvas& canvas, const TGfxImage* image, float offsetX, float offsetY,
                     uint32_t mask) const;

 private:
  void Spawn();

  EffectParams params_;
  int capacity_;
  std::vector<Particle> live_;  // spawn order; reserved in full at the first spawn
  float x_ = 0, y_ = 0;
  float prevX_ = 0, prevY_ = 0;
  float age_ = -1;
  float remainder_ = 0;
};

}  // namespace qs
