// The particle effect file: a fixed 136-byte little-endian parameter block
// (angles in radians, times in seconds).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qs {

struct EffectParams {
  int32_t firstFrame = 0;
  int32_t lastFrame = 0;  // negative or equal to firstFrame: no frame animation
  uint32_t drawFx = 0;
  int32_t rate = 0;         // particles per second
  float duration = 0;       // seconds of emission; 0 or less: never emits
  float lifeA = 0, lifeB = 0;
  float direction = 0;      // 0 points down the screen
  float spread = 0;         // full width of the emission cone
  bool relative = false;    // add the emitter's direction of motion
  float speedMin = 0, speedMax = 0;
  float gravityMin = 0, gravityMax = 0;
  float radialMin = 0, radialMax = 0;
  float tangentialMin = 0, tangentialMax = 0;
  float sizeStart = 0, sizeMiddle = 0, sizeEnd = 0, sizeVariation = 0;
  float spinStart = 0, spinMiddle = 0, spinEnd = 0, spinVariation = 0;
  uint32_t colourStart = 0, colourMiddle = 0, colourEnd = 0;  // 0xAABBGGRR
  float colourVariation = 0, alphaVariation = 0;
  float middleTime = 0;     // fraction of a particle's life
  bool newestFirst = false;
};

inline constexpr size_t kEffectFileSize = 136;

// Reads the block. A block of another size, with numbers that are not
// finite, or with rates or lives beyond any sensible effect gives false,
// the reason in error, and an all-zero block (an effect that never emits).
// A longer file is read from its first 136 bytes.
bool ReadEffectParams(std::string_view bytes, EffectParams& out, std::string* error = nullptr);

}  // namespace qs
