// Any bytes as an effect file, then its particle system run for a while:
// whatever the numbers, the live particles stay within capacity and the
// simulation never crashes. (effect_file_fuzz covers the reading alone.)
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "elements/effect_file.h"
#include "elements/particles.h"
#include "platform/log.h"
#include "script/random.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qs::log::SetLevel(qs::log::Level::Error);
  qs::SeedRandom(size);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  qs::EffectParams p;
  if (!qs::ReadEffectParams(bytes, p)) {
    if (p.rate != 0 || p.duration != 0) std::abort();
    return 0;
  }
  // The bytes after the block steer the run: a step length and a move.
  float dt = 1.0f / 30;
  float move = 0;
  if (size >= qs::kEffectFileSize + 8) {
    std::memcpy(&dt, data + qs::kEffectFileSize, 4);
    std::memcpy(&move, data + qs::kEffectFileSize + 4, 4);
  }
  qs::ParticleSystem s(p);
  s.EmitterStart();
  for (int tick = 0; tick < 40; ++tick) {
    s.StepParticles(dt);
    if (s.Count() > s.Capacity()) std::abort();
    if (tick == 20) s.MoveEmitterBy(move, -move, tick % 2 == 0);
  }
  s.EmitterStop(true);
  if (s.Count() != 0) std::abort();
  return 0;
}
