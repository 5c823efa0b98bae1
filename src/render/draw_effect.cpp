/*
 * Turns a draw-effect code into blend state. Each of the three low bytes is checked against its
 * enumeration's count, and the decoder first masks the code to 24 bits and falls back to alpha
 * blending for any invalid code, so the casts below always land on a named enumerator.
 */
#include "render/draw_effect.h"

namespace qs {

bool IsValidDrawEffect(uint32_t code) {
  return (code & 0xFF) < kBlendFactorCount && ((code >> 8) & 0xFF) < kBlendFactorCount &&
         ((code >> 16) & 0xFF) < kBlendOpCount;
}

uint32_t NormaliseDrawEffect(uint32_t code) {
  code &= 0xFFFFFF;
  return IsValidDrawEffect(code) ? code : kDrawFxAlpha;
}

DrawEffect DecodeDrawEffect(uint32_t code) {
  code = NormaliseDrawEffect(code);
  DrawEffect e;
  e.blending = code != kDrawFxOpaque;
  e.src = static_cast<BlendFactor>(code & 0xFF);
  e.dest = static_cast<BlendFactor>((code >> 8) & 0xFF);
  e.op = static_cast<BlendOp>((code >> 16) & 0xFF);
  return e;
}

}  // namespace qs
