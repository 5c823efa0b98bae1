#include "game/sprite_pool.h"

#include "script/random.h"
#include "script/variant.h"

namespace qs {

bool SpritePool::Add(int32_t frame, std::string_view colorText, int32_t drawCode, int32_t layer,
                     const SpriteMotion& m) {
  for (Sprite& s : slots_) {
    if (s.active) continue;
    s.active = true;
    if (colorText.empty()) {
      s.color = Random(0xFFFFFF);
    } else if (int64_t v; ParseInteger(colorText, v)) {
      s.color = static_cast<int32_t>(v);
    }
    s.frame = frame;
    s.drawCode = drawCode;
    s.layer = layer;
    s.angle = m.angle;
    s.x = m.x;
    s.y = m.y;
    s.scale = m.scale;
    s.angleStep = m.angleStep;
    s.scaleStep = m.scaleStep;
    s.xStep = m.xStep;
    s.yStep = m.yStep;
    return true;
  }
  return false;
}

void SpritePool::Advance() {
  for (Sprite& s : slots_) {
    if (!s.active) continue;
    s.angle += s.angleStep;
    s.x += s.xStep;
    s.y += s.yStep;
    s.scale += s.scaleStep;
    if (s.scale <= 0) s.active = false;
  }
}

void SpritePool::Clear() {
  for (Sprite& s : slots_) s.active = false;
}

}  // namespace qs
