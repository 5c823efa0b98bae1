/*
 * Runs one emitter's particles in a flat array. StepParticles ages the emitter and each particle,
 * moves the survivors, compacts out the dead, and then spawns that step's share of the emission
 * rate. New particles are spread along the emitter's path since the last step, which MoveEmitterBy
 * sets up through the previous position. Size, spin and colour head for their middle values until
 * a particle's middle time and for their end values after it.
 */
#include "elements/particles.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "render/canvas.h"
#include "render/device.h"
#include "render/image_textures.h"
#include "script/random.h"

namespace qs {

namespace {

// r uniform in [0, 1) from the engine's generator.
float Unit() { return static_cast<float>(Random(1 << 24)) / static_cast<float>(1 << 24); }

float Uniform(float a, float b) { return std::min(a, b) + Unit() * std::fabs(a - b); }

// A rate of change reaching target from value over time; still when there
// is no time to change in.
float Speed(float target, float value, float time) { return time > 0 ? (target - value) / time : 0.0f; }

void ClampColour(float (&c)[4]) {
  for (int i = 0; i < 3; ++i) c[i] = std::clamp(c[i], 0.0f, 255.0f);
  // An overshooting alpha is kept just below opaque.
  c[3] = c[3] > 255 ? 254.0f : std::max(c[3], 0.0f);
}

// The frame truncated toward zero, kept within what a frame number holds.
int FrameNumber(float f) {
  // This test fails both below the range and for NaN; f != f picks out the NaN, which becomes 0.
  if (!(f > -2147483648.0f)) return f != f ? 0 : INT32_MIN;
  if (f >= 2147483648.0f) return INT32_MAX;
  return static_cast<int>(f);
}

float Byte(uint32_t word, int i) { return static_cast<float>((word >> (8 * i)) & 0xFF); }

}  // namespace

// A capacity above kCapacity becomes kCapacity, and a negative one becomes 0, which spawns
// nothing.
ParticleSystem::ParticleSystem(const EffectParams& params, int capacity)
    : params_(params), capacity_(std::clamp(capacity, 0, kCapacity)) {}

// age_ counts seconds since the start, and -1 marks an idle emitter.
void ParticleSystem::EmitterStart() { age_ = params_.duration > 0 ? 0.0f : -1.0f; }

void ParticleSystem::EmitterStop(bool kill) {
  age_ = -1;
  if (kill) live_.clear();
}

void ParticleSystem::MoveEmitterTo(float x, float y, bool moveParticles) {
  MoveEmitterBy(x - x_, y - y_, moveParticles);
}

void ParticleSystem::MoveEmitterBy(float dx, float dy, bool moveParticles) {
  if (moveParticles) {
    for (Particle& p : live_) {
      p.x += dx;
      p.y += dy;
    }
    // The previous position moves too, so the path for the next spawns moves with the particles.
    prevX_ += dx;
    prevY_ += dy;
  } else if (Emitting()) {
    prevX_ = x_;
    prevY_ = y_;
  } else {
    prevX_ = x_ + dx;
    prevY_ = y_ + dy;
  }
  x_ += dx;
  y_ += dy;
}

void ParticleSystem::Spawn() {
  if (Count() >= capacity_) return;
  if (live_.capacity() < static_cast<size_t>(capacity_)) live_.reserve(static_cast<size_t>(capacity_));
  const EffectParams& e = params_;
  Particle p{};
  p.age = 0;
  p.life = Uniform(e.lifeA, e.lifeB);
  // Example: a life of 2 s with middleTime 0.5 gives a middle time of 1 s.
  p.middle = p.life * e.middleTime;

  const float r = Unit();
  // A random point on the segment from the previous emitter position to the current one; the
  // offset keeps the birth point relative to the emitter.
  p.x = prevX_ + r * (x_ - prevX_);
  p.y = prevY_ + r * (y_ - prevY_);
  p.offsetX = p.x - x_;
  p.offsetY = p.y - y_;

  // The angle lies within spread / 2 either side of direction, and angle 0 points along +y. With
  // relative set, the angle of the backward move is added; an emitter that has not moved adds
  // atan2(0, 0), which is 0.
  float a = Uniform(e.spread, 0) + e.direction - e.spread / 2;
  if (e.relative) a += std::atan2(prevX_ - x_, prevY_ - y_);
  const float speed = Uniform(e.speedMin, e.speedMax);
  p.vx = std::sin(a) * speed;
  p.vy = std::cos(a) * speed;

  p.gravity = Uniform(e.gravityMin, e.gravityMax);
  p.radial = Uniform(e.radialMin, e.radialMax);
  p.tangential = Uniform(e.tangentialMin, e.tangentialMax);

  p.size = Uniform(e.sizeStart, e.sizeStart + (e.sizeMiddle - e.sizeStart) * e.sizeVariation);
  p.sizeSpeed = Speed(e.sizeMiddle, p.size, p.middle);
  p.spin = Uniform(e.spinStart, e.spinStart + (e.spinMiddle - e.spinStart) * e.spinVariation);
  p.spinSpeed = Speed(e.spinMiddle, p.spin, p.middle);

  p.frame = static_cast<float>(e.firstFrame);
  // Without a last frame, or with one equal to the first, there is no animation; otherwise the
  // frame runs linearly to the last over the whole life.
  p.frameSpeed = e.lastFrame < 0 || e.lastFrame == e.firstFrame
                     ? 0.0f
                     : Speed(static_cast<float>(e.lastFrame), static_cast<float>(e.firstFrame), p.life);

  // u and v lie in [0, variation), so the colour and the alpha each start that share of the way
  // toward the middle colour.
  const float u = Uniform(e.colourVariation, 0), v = Uniform(e.alphaVariation, 0);
  for (int i = 0; i < 3; ++i) {
    const float s = Byte(e.colourStart, i);
    p.colour[i] = s + u * (Byte(e.colourMiddle, i) - s);
  }
  p.colour[3] = Byte(e.colourStart, 3) + v * (Byte(e.colourMiddle, 3) - Byte(e.colourStart, 3));
  ClampColour(p.colour);
  for (int i = 0; i < 4; ++i) p.colourSpeed[i] = Speed(Byte(e.colourMiddle, i), p.colour[i], p.middle);
  live_.push_back(p);
}

void ParticleSystem::StepParticles(float dt) {
  if (age_ >= 0) {
    age_ += dt;
    if (age_ >= params_.duration) age_ = -1;
  }
  const EffectParams& e = params_;
  // Dead particles are dropped as the walk goes; later ones move down,
  // keeping spawn order.
  const size_t n = live_.size();
  size_t kept = 0;
  for (size_t i = 0; i < n; ++i) {
    Particle& p = live_[i];
    p.age += dt;
    if (p.age >= p.life) continue;
    // True only in the step in which the age passes the middle time.
    const bool crossing = p.age - dt < p.middle && p.age >= p.middle;

    // Radial acceleration points away from where the particle was born,
    // carried along with the emitter; tangential at right angles to it.
    float nx = p.x - (x_ + p.offsetX), ny = p.y - (y_ + p.offsetY);
    const float len = std::sqrt(nx * nx + ny * ny);
    // A particle still at its birth point has no direction, so radial and tangential acceleration
    // push nothing.
    if (len > 0) {
      nx /= len;
      ny /= len;
    }
    const float ax = nx * p.radial - ny * p.tangential;
    const float ay = ny * p.radial + nx * p.tangential;
    p.vx += ax * 10 * dt;
    p.vy += ay * 10 * dt + p.gravity * 10 * dt;

    p.x += p.vx * dt;
    p.y += p.vy * dt;
    p.spin += p.spinSpeed * dt;
    p.size += p.sizeSpeed * dt;
    p.frame += p.frameSpeed * dt;

    // In this step spin and size have already moved at the old speeds, while the colour below
    // moves at the new ones.
    if (crossing) {
      const float rest = p.life - p.middle;
      p.spinSpeed = Speed(e.spinEnd, p.spin, rest);
      p.sizeSpeed = Speed(e.sizeEnd, p.size, rest);
      for (int c = 0; c < 4; ++c) p.colourSpeed[c] = Speed(Byte(e.colourEnd, c), p.colour[c], rest);
    }
    for (int c = 0; c < 4; ++c) p.colour[c] += p.colourSpeed[c] * dt;
    ClampColour(p.colour);
    if (kept != i) live_[kept] = p;
    ++kept;
  }
  live_.resize(kept);

  if (age_ >= 0) {
    // The unspawned fraction carries over and can be negative. Example: rate 30 and dt 0.05 give
    // 1.5, which rounds to the even 2 and leaves -0.5, so the next such step spawns 1. The count
    // is capped at the free slots, and a NaN count spawns none.
    const float k = static_cast<float>(e.rate) * dt + remainder_;
    const float n = std::nearbyint(k);
    remainder_ = k - n;
    const int free = capacity_ - Count();
    const int spawn = !(n > 0) ? 0 : n >= static_cast<float>(free) ? free : static_cast<int>(n);
    for (int i = 0; i < spawn; ++i) Spawn();
  }
  prevX_ = x_;
  prevY_ = y_;
}

void ParticleSystem::DrawParticles(TGfxCanvas& canvas, const TGfxImage* image, float offsetX, float offsetY,
                                   uint32_t mask) const {
  if (!image || live_.empty()) return;
  const auto vw = static_cast<float>(image->VisibleWidth()), vh = static_cast<float>(image->VisibleHeight());
  const auto dw = static_cast<float>(TGfxDevice::Width), dh = static_cast<float>(TGfxDevice::Height);
  auto draw = [&](const Particle& p) {
    const float X = offsetX + p.x, Y = offsetY + p.y;
    if (X + vw * p.size < 0 || Y + vh * p.size < 0 || X - vw * p.size > dw || Y - vh * p.size > dh) return;
    auto byte = [&](int c) { return static_cast<uint32_t>(std::nearbyint(p.colour[c])) & 0xFF; };
    // Each channel is rounded to a byte and packed with red lowest and alpha highest before the
    // mask applies.
    const uint32_t colour = mask & (byte(3) << 24 | byte(2) << 16 | byte(1) << 8 | byte(0));
    canvas.DrawRot(image, X, Y, p.spin, p.size, FrameNumber(p.frame), colour, params_.drawFx);
  };
  // Drawing newest first puts the oldest particles last, on top.
  if (params_.newestFirst) {
    for (size_t i = live_.size(); i-- > 0;) draw(live_[i]);
  } else {
    for (const Particle& p : live_) draw(p);
  }
}

}  // namespace qs
