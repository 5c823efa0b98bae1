// Short-lived sprites (sparks, dust) that scripts spawn by the hundred: a
// fixed pool of slots, advanced once per process tick and drawn by layer.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace qs {

struct Sprite {
  int32_t frame = 0;
  int32_t layer = 0;
  int32_t drawCode = 0;
  bool active = false;
  int32_t color = 0;  // RGB, 0..FFFFFF
  double angle = 0;   // degrees
  double x = 0, y = 0, scale = 0;
  double angleStep = 0, scaleStep = 0, xStep = 0, yStep = 0;
};

// The motion of a new sprite, in slot order after the colour.
struct SpriteMotion {
  double angle = 0, x = 0, y = 0, scale = 0;
  double angleStep = 0, scaleStep = 0, xStep = 0, yStep = 0;
};

class SpritePool {
 public:
  static constexpr int kSlots = 5001;
  // Layer drawn after every screen layer.
  static constexpr int kTopLayer = 1000;

  // Takes the lowest inactive slot; false when every slot is busy. An empty
  // colour text picks a random colour; text that is not a number keeps the
  // colour the slot had before.
  bool Add(int32_t frame, std::string_view colorText, int32_t drawCode, int32_t layer,
           const SpriteMotion& motion);
  // One process tick: every active sprite moves; one that shrinks to
  // nothing is retired.
  void Advance();
  // A screen switch empties the pool.
  void Clear();

  using Slots = std::array<Sprite, kSlots>;
  const Slots& slots() const { return slots_ ? *slots_ : kUnused; }

  // Appends the layer of every active sprite (unsorted, repeated).
  void AddLayers(std::vector<int32_t>& layers) const {
    for (const Sprite& s : Used())
      if (s.active) layers.push_back(s.layer);
  }

  template <typename Fn>
  void ForLayer(int32_t layer, Fn&& draw) const {
    for (const Sprite& s : Used())
      if (s.active && s.layer == layer) draw(s);
  }

 private:
  // The slots up to the highest ever taken: passes over the pool, several
  // a frame, look at no more than a game has used.
  std::span<Sprite> Used() const { return slots_ ? std::span<Sprite>(slots_->data(), used_) : std::span<Sprite>(); }

  // Most games never spawn a sprite: the slots (half a megabyte) come with
  // the first one.
  static const Slots kUnused;
  std::unique_ptr<Slots> slots_;
  size_t used_ = 0;
};

}  // namespace qs
