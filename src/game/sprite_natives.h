// Natives that fill the root's sprite pool: one sprite ("AddStar"), or
// sprites on random opaque pixels of an image ("ImStarsR").
#pragma once

#include "game/sprite_pool.h"
#include "script/natives_support.h"

namespace qs {

// The defaults of a sprite's optional arguments.
struct SpriteLook {
  int32_t frame = 0;
  std::string colour;  // empty: a random colour
  int32_t layer = SpritePool::kTopLayer;
  int32_t drawCode = 260;  // additive
};

// Reads frame, colour, layer and draw code from args[first...] as far as
// they are given; conversions that fail throw ConversionError.
SpriteLook SpriteLookArgs(const TVarList& args, int first);

}  // namespace qs

namespace qs::natives {

QS_NATIVE(AddStar); QS_NATIVE(ImStarsR);

}  // namespace qs::natives
