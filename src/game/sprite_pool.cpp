/*
 * Holds the short-lived sprites in a pool of slots that is allocated on the first Add and never
 * freed. Add fills the lowest inactive slot and raises used_, the high-water mark; Advance, Clear
 * and the header's layer helpers walk only the slots below that mark through Used(). Before any
 * sprite exists, slots() returns the static all-inactive kUnused array.
 */
#include "game/sprite_pool.h"

#include <algorithm>

#include "script/random.h"
#include "script/variant.h"

namespace qs {
namespace {

// Decimal, or hexadecimal after a "$".
bool ColourNumber(std::string_view text, int64_t& out) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // Text without a leading "$" is read by ParseInteger as a decimal number.
  if (!text.starts_with('$')) return ParseInteger(text, out);
  text.remove_prefix(1);
  // At most 8 hex digits, so the value fits in 32 bits; "$FFFFFFFF" ends up as -1 after the cast
  // below.
  if (text.empty() || text.size() > 8) return false;
  uint32_t v = 0;
  for (char c : text) {
    // Hex digits in either case; anything else, including a space inside, rejects the whole text.
    const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return false;
    v = v << 4 | static_cast<uint32_t>(d);
  }
  out = static_cast<int32_t>(v);
  return true;
}

}  // namespace

// Every Sprite in it keeps its defaults, so none is active.
const SpritePool::Slots SpritePool::kUnused{};

bool SpritePool::Add(int32_t frame, std::string_view colorText, int32_t drawCode, int32_t layer,
                     const SpriteMotion& m) {
  // First use allocates all kSlots slots at once.
  if (!slots_) slots_ = std::make_unique<Slots>();
  for (size_t i = 0; i < slots_->size(); ++i) {
    Sprite& s = (*slots_)[i];
    if (s.active) continue;
    // used_ only ever grows, and Clear does not lower it, so Used() covers every slot that has
    // ever been taken.
    used_ = std::max(used_, i + 1);
    s.active = true;
    if (colorText.empty()) {
      s.color = Random(0xFFFFFF);
    } else if (int64_t v; ColourNumber(colorText, v)) {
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
  // Every one of the kSlots slots is active.
  return false;
}

void SpritePool::Advance() {
  for (Sprite& s : Used()) {
    if (!s.active) continue;
    s.angle += s.angleStep;
    s.x += s.xStep;
    s.y += s.yStep;
    s.scale += s.scaleStep;
    // A sprite with scale 0 and scaleStep 0 stays active until the next Advance, which retires it.
    if (s.scale <= 0) s.active = false;
  }
}

void SpritePool::Clear() {
  // Only the active flags change, and the pool stays allocated.
  for (Sprite& s : Used()) s.active = false;
}

}  // namespace qs
