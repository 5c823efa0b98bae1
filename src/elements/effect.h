// Particle effects: an emitter described by an effect file.
#pragma once

#include "model/element.h"

namespace qs {

class TQSEffect : public TQSElement {
 public:
  TQSEffect();

  const std::string& EffectFN() const { return TextOf(PropId::EffectFN); }
  double DAnim() const { return RealOf(PropId::DAnim); }
  bool Active() const { return IntOf(PropId::Active) != 0; }
  // Each particle's colour is ANDed with this word.
  uint32_t ColourMask() const { return static_cast<uint32_t>(IntOf(PropId::hxColor)) | 0xFF000000u; }
};

}  // namespace qs
