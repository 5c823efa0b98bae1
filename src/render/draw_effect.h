// The draw-effect code (hxDrawFx): byte 0 selects the source factor, byte 1
// the destination factor, byte 2 the blend operation; higher bits belong to
// the image element and are not read here.
#pragma once

#include <cstdint>

namespace qs {

enum class BlendFactor : uint8_t {
  Zero, One, SrcColour, InvSrcColour, SrcAlpha, InvSrcAlpha, DestAlpha, InvDestAlpha,
  DestColour, InvDestColour, SrcAlphaSaturate,
};
inline constexpr int kBlendFactorCount = 11;

enum class BlendOp : uint8_t { Add, RevSubtract, Subtract, Min, Max };
inline constexpr int kBlendOpCount = 5;

inline constexpr uint32_t kDrawFxOpaque = 1;      // one, zero, add: blending off
inline constexpr uint32_t kDrawFxAlpha = 0x0504;  // 1284: source alpha blending
inline constexpr uint32_t kDrawFxAdd = 0x0104;    // 260: additive

struct DrawEffect {
  bool blending = false;  // off only for the plain copy (code 1)
  BlendFactor src = BlendFactor::One;
  BlendFactor dest = BlendFactor::Zero;
  BlendOp op = BlendOp::Add;
  bool operator==(const DrawEffect&) const = default;
};

// The canvas's form of a code: the three low bytes, or ordinary alpha
// blending when a byte names no factor or operation (such a code comes
// only from damaged data and has no meaning of its own).
uint32_t NormaliseDrawEffect(uint32_t code);
bool IsValidDrawEffect(uint32_t code);
DrawEffect DecodeDrawEffect(uint32_t code);

}  // namespace qs
