// The particle system and its effect file, without drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "elements/effect_file.h"
#include "elements/particles.h"
#include "script/random.h"

namespace qs {
namespace {

// Effect file bytes with fields set at their offsets.
class Block {
 public:
  // Starts as kEffectFileSize zero bytes, so every field not written reads as zero.
  Block() : b_(kEffectFileSize, '\0') {}
  Block& I32(size_t at, int32_t v) { return U32(at, static_cast<uint32_t>(v)); }
  Block& U32(size_t at, uint32_t v) {
    // Little-endian: the low byte goes first.
    for (int i = 0; i < 4; ++i) b_[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return *this;
  }
  Block& F32(size_t at, float f) {
    uint32_t u;
    // memcpy copies the float's bit pattern, which the reader has to get back exactly.
    std::memcpy(&u, &f, 4);
    return U32(at, u);
  }
  Block& Byte(size_t at, uint8_t v) {
    b_[at] = static_cast<char>(v);
    return *this;
  }
  const std::string& bytes() const { return b_; }
  std::string& bytes() { return b_; }

 private:
  std::string b_;
};

// Equal life limits and a constant size of 1 leave only rate and duration to shape the emission.
EffectParams Steady(int rate, float duration, float life) {
  EffectParams p;
  p.rate = rate;
  p.duration = duration;
  p.lifeA = p.lifeB = life;
  p.sizeStart = p.sizeMiddle = p.sizeEnd = 1;
  p.middleTime = 0.5f;
  return p;
}

TEST(EffectFile, ReadsEveryFieldAtItsOffset) {
  Block b;
  // Each field gets a distinct value, so a field read from the wrong offset would show.
  b.I32(0, 2).I32(4, 7).U32(12, 260).I32(16, 100).F32(20, 1.5f).F32(24, 0.5f).F32(28, 2).F32(32, 3.14f);
  b.F32(36, 0.5f).Byte(40, 1).F32(44, 10).F32(48, 20).F32(52, -1).F32(56, 1).F32(60, 2).F32(64, 3);
  b.F32(68, 4).F32(72, 5).F32(76, 0.1f).F32(80, 0.2f).F32(84, 0.3f).F32(88, 0.4f).F32(92, 1).F32(96, 2);
  b.F32(100, 3).F32(104, 0.6f).U32(108, 0xFF0000FF).U32(112, 0x8000FF00).U32(116, 0x00FF0000);
  b.F32(120, 0.7f).F32(124, 0.8f).F32(128, 0.25f).Byte(132, 1);
  EffectParams p;
  ASSERT_TRUE(ReadEffectParams(b.bytes(), p));
  EXPECT_EQ(p.firstFrame, 2);
  EXPECT_EQ(p.lastFrame, 7);
  EXPECT_EQ(p.drawFx, 260u);
  EXPECT_EQ(p.rate, 100);
  EXPECT_FLOAT_EQ(p.duration, 1.5f);
  EXPECT_FLOAT_EQ(p.lifeA, 0.5f);
  EXPECT_FLOAT_EQ(p.lifeB, 2);
  EXPECT_FLOAT_EQ(p.direction, 3.14f);
  EXPECT_FLOAT_EQ(p.spread, 0.5f);
  EXPECT_TRUE(p.relative);
  EXPECT_FLOAT_EQ(p.speedMax, 20);
  EXPECT_FLOAT_EQ(p.gravityMin, -1);
  EXPECT_FLOAT_EQ(p.tangentialMax, 5);
  EXPECT_FLOAT_EQ(p.sizeVariation, 0.4f);
  EXPECT_FLOAT_EQ(p.spinVariation, 0.6f);
  EXPECT_EQ(p.colourStart, 0xFF0000FFu);
  EXPECT_EQ(p.colourMiddle, 0x8000FF00u);
  EXPECT_EQ(p.colourEnd, 0x00FF0000u);
  EXPECT_FLOAT_EQ(p.alphaVariation, 0.8f);
  EXPECT_FLOAT_EQ(p.middleTime, 0.25f);
  EXPECT_TRUE(p.newestFirst);

  // Bytes after the block are not read.
  b.bytes() += "trailing";
  EXPECT_TRUE(ReadEffectParams(b.bytes(), p));
  EXPECT_EQ(p.rate, 100);
}

TEST(EffectFile, DamagedBlocksGiveAnEffectThatNeverEmits) {
  // A block that reads well: rate 100, duration 1 and both lives 1. Each case damages one field or
  // the length.
  auto good = [] { return Block().I32(16, 100).F32(20, 1).F32(24, 1).F32(28, 1); };
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"short", good().bytes().substr(0, 135)},
      {"nan", good().F32(44, std::nanf("")).bytes()},
      {"infinite", good().F32(128, INFINITY).bytes()},
      {"negative rate", good().I32(16, -5).bytes()},
      {"absurd rate", good().I32(16, 2000000000).bytes()},
      {"negative life", good().F32(24, -1).bytes()},
      {"absurd life", good().F32(28, 1e9f).bytes()},
  };
  for (const auto& c : cases) {
    EffectParams p;
    // Preset to 42 so the expectation shows that a failed read resets the parameters rather than
    // leaving them.
    p.rate = 42;
    std::string why;
    // Each rejection also writes a reason.
    EXPECT_FALSE(ReadEffectParams(c.bytes, p, &why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
    EXPECT_EQ(p.rate, 0) << c.what;
    EXPECT_EQ(p.duration, 0) << c.what;
  }
}

TEST(ParticleSystem, RateCarriesItsRemainderFromTickToTick) {
  ParticleSystem s(Steady(100, 10, 100));
  s.EmitterStart();
  std::vector<int> spawned;
  for (int tick = 0; tick < 6; ++tick) {
    const int before = s.Count();
    // 100 a second over steps of 1/30 s is 3.33 a tick. Spawns are rounded and the signed
    // remainder carried: 3.33 gives 3 (0.33 left), 3.67 gives 4 (-0.33 left), 3.00 gives 3, and
    // the cycle repeats.
    s.StepParticles(1.0f / 30);
    spawned.push_back(s.Count() - before);
  }
  EXPECT_EQ(spawned, (std::vector<int>{3, 4, 3, 3, 4, 3}));
}

TEST(ParticleSystem, TimeScaleShortensTheEmission) {
  auto ticksEmitting = [](float timeScale) {
    ParticleSystem s(Steady(10, 1, 100));
    s.EmitterStart();
    int ticks = 0;
    // The tick cap stops the loop should emission never end.
    while (s.Emitting() && ticks < 1000) {
      s.StepParticles(timeScale / 30);
      ++ticks;
    }
    return ticks;
  };
  const int normal = ticksEmitting(1);
  EXPECT_NEAR(normal, 30, 1);
  // Steps twice as long end the one-second emission in about half the ticks.
  EXPECT_NEAR(ticksEmitting(2), normal / 2, 1);
  // No duration: never emits.
  ParticleSystem none(Steady(100, 0, 1));
  none.EmitterStart();
  none.StepParticles(0.1f);
  EXPECT_FALSE(none.Emitting());
  EXPECT_EQ(none.Count(), 0);
}

// One particle born at the first step (rate 8 over steps of 1/8 s).
ParticleSystem OneParticle(EffectParams p) {
  p.rate = 8;
  p.duration = 0.2f;
  ParticleSystem s(p);
  s.EmitterStart();
  // 8 a second times 0.125 s is exactly one spawn, and the 0.2 s duration ends emission before a
  // second is due at 0.25 s.
  s.StepParticles(0.125f);
  EXPECT_EQ(s.Count(), 1);
  return s;
}

TEST(ParticleSystem, SizeRisesToTheMiddleThenFallsToDeath) {
  EffectParams p;
  p.lifeA = p.lifeB = 1;
  p.middleTime = 0.25f;
  p.sizeStart = 1;
  p.sizeMiddle = 3;
  p.sizeEnd = 0;
  ParticleSystem s = OneParticle(p);
  std::vector<float> sizes;
  // Sizes are read before each step, so the first is the birth size at age 0.
  for (int i = 0; i < 8; ++i) {
    sizes.push_back(s.Count() ? s.Live()[0].size : -1);
    s.StepParticles(0.125f);
  }
  // Over the first 0.25 s the size climbs from 1 to 3 in two steps of 1. Over the remaining 0.75 s
  // it falls from 3 to 0 in six steps of 0.5.
  const std::vector<float> expect{1, 2, 3, 2.5f, 2, 1.5f, 1, 0.5f};
  for (size_t i = 0; i < expect.size(); ++i) EXPECT_NEAR(sizes[i], expect[i], 1e-5) << i;
  // The eighth step brings the age to 1 s, the whole life.
  EXPECT_EQ(s.Count(), 0);  // dead at the end of its life
}

TEST(ParticleSystem, AlphaOvershootingOpaqueIsKeptAt254) {
  EffectParams p;
  p.lifeA = p.lifeB = 1;
  p.middleTime = 0.25f;
  p.colourStart = p.colourMiddle = 0x00FFFFFF;
  p.colourEnd = 0xFFFFFFFF;
  ParticleSystem s = OneParticle(p);
  // After the middle, alpha climbs 340 a second: 102, 204, then past 255.
  for (int i = 0; i < 3; ++i) s.StepParticles(0.3f);
  ASSERT_EQ(s.Count(), 1);
  // Index 3 is alpha, held at 254 though the ramp passes 255. Red, 255 at every stage, is not
  // lowered.
  EXPECT_FLOAT_EQ(s.Live()[0].colour[3], 254);
  EXPECT_FLOAT_EQ(s.Live()[0].colour[0], 255);
}

TEST(ParticleSystem, GravityAndSpeedMoveParticles) {
  EffectParams p;
  p.lifeA = p.lifeB = 10;
  p.speedMin = p.speedMax = 2;  // direction 0 points down the screen
  p.gravityMin = p.gravityMax = 1;
  ParticleSystem s = OneParticle(p);
  s.StepParticles(0.5f);
  const Particle& q = s.Live()[0];
  EXPECT_NEAR(q.vx, 0, 1e-6);
  // Gravity 1 adds 10 a second, so after 0.5 s vy is 2 + 5 = 7. y is that new velocity times the
  // step, 3.5, so the particle did not move in the step that made it.
  EXPECT_NEAR(q.vy, 2 + 1 * 10 * 0.5f, 1e-5);
  EXPECT_NEAR(q.y, 7 * 0.5f, 1e-5);
}

TEST(ParticleSystem, MovingTheEmitterSpreadsOnlyWhileEmitting) {
  ParticleSystem s(Steady(3000, 10, 100));
  s.EmitterStart();
  // 3000 a second over 0.01 s is 30 spawns.
  s.StepParticles(0.01f);  // 30 particles at the origin
  ASSERT_EQ(s.Count(), 30);
  // Moving while emitting spreads the next step's spawns along the path from the old place to the
  // new one, starting at 0 and short of 100.
  s.MoveEmitterTo(100, 0, false);
  s.StepParticles(0.01f);
  ASSERT_EQ(s.Count(), 60);
  float lo = 1e9f, hi = -1e9f;
  for (int i = 30; i < 60; ++i) {
    lo = std::min(lo, s.Live()[i].x);
    hi = std::max(hi, s.Live()[i].x);
  }
  EXPECT_GE(lo, 0);
  EXPECT_LT(hi, 100);
  EXPECT_GT(hi - lo, 30);  // along the line, not in one place
  for (int i = 0; i < 30; ++i) EXPECT_EQ(s.Live()[i].x, 0);  // live ones stay

  // Idle: nothing is spread; the next emission starts at the new place.
  s.EmitterStop(true);
  // EmitterStop(true) also removed all 60 live particles, as the count of 30 below shows. With no
  // emission running, the move only sets where the next one starts.
  s.MoveEmitterTo(200, 0, false);
  s.EmitterStart();
  s.StepParticles(0.01f);
  ASSERT_EQ(s.Count(), 30);
  for (const Particle& q : s.Live()) EXPECT_EQ(q.x, 200);
  // Moving particles along carries the live ones.
  s.MoveEmitterBy(0, 50, true);
  // The final argument of true moves the live particles with the emitter.
  for (const Particle& q : s.Live()) EXPECT_EQ(q.y, 50);
}

TEST(ParticleSystem, LiveParticlesAreCappedAtCapacity) {
  // A million a second with an hour's life would far exceed the capacity within one 1 s step.
  EffectParams p = Steady(1000000, 100, 3600);
  ParticleSystem s(p);
  s.EmitterStart();
  for (int i = 0; i < 5; ++i) s.StepParticles(1);
  EXPECT_EQ(s.Count(), ParticleSystem::kCapacity);
  // Even a step of absurd length spawns nothing beyond it.
  s.StepParticles(1e30f);
  EXPECT_LE(s.Count(), ParticleSystem::kCapacity);
  s.EmitterStop(true);
  // Stopping with true empties the system as well as ending emission.
  EXPECT_EQ(s.Count(), 0);
  EXPECT_FALSE(s.Emitting());
}

TEST(ParticleSystem, FramesAdvanceOverLifeUnlessTheLastIsNegative) {
  EffectParams p;
  p.lifeA = p.lifeB = 1;
  p.firstFrame = 2;
  p.lastFrame = 6;
  ParticleSystem s = OneParticle(p);
  s.StepParticles(0.5f);
  // The frame runs linearly over the life: halfway between 2 and 6 at age 0.5 is 4.
  EXPECT_FLOAT_EQ(s.Live()[0].frame, 4);
  p.lastFrame = -1;
  ParticleSystem still = OneParticle(p);
  still.StepParticles(0.5f);
  // A negative last frame holds the particle at its first frame.
  EXPECT_FLOAT_EQ(still.Live()[0].frame, 2);
}

}  // namespace
}  // namespace qs
