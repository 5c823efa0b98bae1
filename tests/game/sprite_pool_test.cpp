/*
 * Tests the fixed-size sprite pool. Add fills the lowest inactive slot and refuses once every slot
 * is taken. Advance applies each sprite's steps and retires a sprite whose scale reaches zero.
 * ForLayer visits the active sprites of one layer. The colour text is read as decimal, or as
 * hexadecimal after "$", and text that does not parse leaves the slot's old colour.
 */
#include "game/sprite_pool.h"

#include <gtest/gtest.h>

namespace qs {
namespace {

TEST(SpritePool, AddTakesTheLowestFreeSlotAndStopsWhenFull) {
  SpritePool pool;
  SpriteMotion m{.scale = 1};
  // Slot i gets frame i, so a slot's frame shows which Add filled it.
  for (int i = 0; i < SpritePool::kSlots; ++i) ASSERT_TRUE(pool.Add(i, "1", 0, 0, m));
  EXPECT_FALSE(pool.Add(0, "1", 0, 0, m));
  EXPECT_EQ(pool.slots()[5000].frame, 5000);

  // Retire slot 7 only; the next sprite lands there.
  SpritePool other;
  // Only sprite 7 shrinks: 0.5 plus a step of -0.5 is 0 after one Advance.
  for (int i = 0; i < 10; ++i) other.Add(i, "1", 0, 0, SpriteMotion{.scale = i == 7 ? 0.5 : 1.0, .scaleStep = i == 7 ? -0.5 : 0.0});
  other.Advance();
  EXPECT_FALSE(other.slots()[7].active);
  ASSERT_TRUE(other.Add(42, "1", 0, 0, m));
  EXPECT_EQ(other.slots()[7].frame, 42);
}

TEST(SpritePool, ColourText) {
  SpritePool pool;
  SpriteMotion gone{.scale = 1, .scaleStep = -1};
  // Scale 1 with step -1 empties slot 0 on each Advance, so every following Add reuses slot 0 and
  // one slot checks each colour text.
  pool.Add(0, "255", 0, 0, gone);
  EXPECT_EQ(pool.slots()[0].color, 255);
  pool.Advance();
  // Text that is not a number keeps the colour the slot had.
  pool.Add(0, "red", 0, 0, gone);
  EXPECT_EQ(pool.slots()[0].color, 255);
  pool.Advance();
  pool.Add(0, "", 0, 0, gone);
  // Empty text gives some colour in 0 to 0xFFFFFE; only the range is checked.
  EXPECT_GE(pool.slots()[0].color, 0);
  EXPECT_LE(pool.slots()[0].color, 0xFFFFFE);
  pool.Advance();
  // Hexadecimal after "$".
  pool.Add(0, "$00FF80", 0, 0, gone);
  EXPECT_EQ(pool.slots()[0].color, 0xFF80);
  pool.Advance();
  pool.Add(0, "$", 0, 0, gone);
  EXPECT_EQ(pool.slots()[0].color, 0xFF80);
}

TEST(SpritePool, AdvanceMovesAndRetires) {
  SpritePool pool;
  // The fourth argument is the layer: ForLayer(9) sees the sprite and ForLayer(8) does not. One
  // step gives angle 10+5=15, x 1+3=4, y 2-1=1 and scale 1-0.25=0.75.
  pool.Add(3, "0", 2, 9,
           SpriteMotion{.angle = 10, .x = 1, .y = 2, .scale = 1, .angleStep = 5,
                        .scaleStep = -0.25, .xStep = 3, .yStep = -1});
  pool.Advance();
  const Sprite& s = pool.slots()[0];
  EXPECT_DOUBLE_EQ(s.angle, 15);
  EXPECT_DOUBLE_EQ(s.x, 4);
  EXPECT_DOUBLE_EQ(s.y, 1);
  EXPECT_DOUBLE_EQ(s.scale, 0.75);
  int drawn = 0;
  pool.ForLayer(9, [&](const Sprite&) { ++drawn; });
  pool.ForLayer(8, [&](const Sprite&) { ++drawn; });
  EXPECT_EQ(drawn, 1);
  // s refers into the slot, so it reads live values: the scale goes 0.5, 0.25, 0 and the sprite
  // retires.
  for (int i = 0; i < 3; ++i) pool.Advance();
  EXPECT_FALSE(s.active);  // scale reached exactly 0
  pool.Add(0, "0", 0, 0, SpriteMotion{.scale = 1});
  pool.Clear();
  EXPECT_FALSE(pool.slots()[0].active);
}

}  // namespace
}  // namespace qs
