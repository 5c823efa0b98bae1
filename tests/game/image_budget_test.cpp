// The root's image memory budget and AlwaysLoadIm reach the image cache,
// whether they come from the description or from a script, and the cache
// then keeps its textures within the budget.
#include <gtest/gtest.h>

#include "media/image_cache.h"
#include "media/resources.h"
#include "media/store.h"
#include "render/render_fixture.h"
#include "support/script_game.h"
#include "support/temp_dir.h"

namespace qs {
namespace {

using test::Game;
using test::Rec;

// An uncompressed 32-bit TGA of one colour, rows from the top.
std::string SolidTga(int w, int h) {
  std::string t(18, '\0');
  t[2] = 2;
  t[12] = static_cast<char>(w & 0xFF);
  t[13] = static_cast<char>(w >> 8);
  t[14] = static_cast<char>(h & 0xFF);
  t[15] = static_cast<char>(h >> 8);
  t[16] = 32;
  t[17] = 0x28;
  t.append(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, '\x7F');
  return t;
}

class ImageBudget : public test::RenderTest {
 protected:
  test::TempDir dir_;
  TQSStore store_;
  TResources res_{dir_.path(), &store_};
};

TEST_F(ImageBudget, TheRootsSettingsReachTheCacheAndBoundItsTextures) {
  TQSImageCache cache(*images_, res_);
  Game g(Rec("TQSDB").Set("MaxMem", 30000000).Set("AlwaysLoadIm", 1), dir_.path());
  g.state.imageCache = &cache;
  // The player hands them over once its cache exists ...
  g.root->ApplyImageSettings();
  EXPECT_EQ(cache.MaxMem(), 30000000);
  EXPECT_TRUE(cache.AlwaysLoad());
  // ... and a script's change follows at once.
  g.root->SetAttr("MAXMEM", Variant::Integer(26000000));
  g.root->SetAttr("ALWAYSLOADIM", Variant::Integer(0));
  EXPECT_EQ(cache.MaxMem(), 26000000);
  EXPECT_FALSE(cache.AlwaysLoad());

  // Six images of 8 MB each, used one after the other: the total stays
  // within the budget, the oldest going first.
  for (int i = 0; i < 6; ++i) {
    dir_.Write("big" + std::to_string(i) + ".tga", SolidTga(1448, 1448));
    cache.AdvanceUseClock();
    ASSERT_NE(cache.GetImage(cache.LoadImage("big" + std::to_string(i) + ".tga", false)), nullptr);
  }
  uint64_t held = 0;
  for (const auto& e : cache.Entries())
    if (e->texture) held += e->byteSize;
  EXPECT_LE(held, 26000000u * 11 / 10);
  EXPECT_EQ(cache.Find("BIG0.TGA")->texture, nullptr);
  EXPECT_NE(cache.Find("BIG5.TGA")->texture, nullptr);
}

}  // namespace
}  // namespace qs
