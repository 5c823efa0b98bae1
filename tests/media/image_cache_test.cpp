/*
 * Tests TQSImageCache, which maps image names to TQSIm entries holding a texture on the shared
 * image list. Names are keyed upper-case with their "*" and "#" markers, and loose files in the
 * game folder win over the store. Side .an files split a texture into a frame grid. Loads can be
 * deferred until immediate loading is switched on. Counters, use stamps, kept flags and a memory
 * budget decide which textures are released or evicted. Each test runs on the RenderTest device
 * and is skipped with it.
 */
#include "media/image_cache.h"

#include <gtest/gtest.h>
#include <png.h>

#include "image_fixtures.h"
#include "media/store_writer.h"
#include "render/render_fixture.h"
#include "support/temp_dir.h"

namespace qs {
namespace {

// A cache on a real image list over a game folder and its store.
class ImageCacheTest : public test::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (IsSkipped()) return;
    // images_ exists only after the base SetUp, and not at all when the device is skipped.
    cache_ = std::make_unique<TQSImageCache>(*images_, res_);
  }
  void TearDown() override {
    // The cache refers to images_, so it goes before the base fixture tears them down.
    cache_.reset();
    RenderTest::TearDown();
  }
  void Loose(const std::string& name, const std::string& bytes) { dir_.Write(name, bytes); }
  void Pack(const std::vector<TStoreItem>& items) {
    // The store file is built from the items in the game folder and opened from there.
    ASSERT_TRUE(store_.OpenStore(dir_.Write("game.qst", BuildStore(items))));
  }
  static std::string Tga(int w, int h, uint32_t colour = 0xFF00FF00) {
    return test::EncodeSolidTga(w, h, colour);
  }

  test::TempDir dir_;
  TQSStore store_;
  TResources res_{dir_.path(), &store_};
  std::unique_ptr<TQSImageCache> cache_;
};

TEST_F(ImageCacheTest, LooseFilesWinOverTheStore) {
  Loose("pics/both.tga", Tga(4, 4));
  Pack({{"PICS\\BOTH.TGA", Tga(2, 2)}, {"PICS\\PACKED.TGA", Tga(3, 1)}, {"lower.tga", Tga(1, 1)}});
  struct Case { const char* name; bool loads; int width, height; };
  const Case cases[] = {
      {"Pics\\Both.tga", true, 4, 4},
      {"pics\\packed.TGA", true, 3, 1},
      {"lower.tga", false, 0, 0},  // lower case in the directory: never found
      {"absent.tga", false, 0, 0},
  };
  for (const Case& c : cases) {
    TQSIm* e = cache_->LoadImage(c.name, false);
    ASSERT_EQ(e->texture != nullptr, c.loads) << c.name;
    EXPECT_EQ(e->failed, !c.loads) << c.name;
    if (c.loads) {
      EXPECT_EQ(e->texture->VisibleWidth(), c.width) << c.name;
      EXPECT_EQ(e->texture->VisibleHeight(), c.height) << c.name;
      // Four bytes a pixel: 4 x 4 gives 64, and 3 x 1 gives 12.
      EXPECT_EQ(e->byteSize, static_cast<uint64_t>(c.width * c.height * 4)) << c.name;
    }
  }
  // 64 + 12 = 76; lookups that failed add no bytes.
  EXPECT_EQ(cache_->RunningTotal(), 4u * 4 * 4 + 3 * 1 * 4);
  // Loaded counts every load attempt, failed ones included: two found plus two not found.
  EXPECT_EQ(cache_->Loaded(), 4);
}

TEST_F(ImageCacheTest, EntriesByKeyWithMarkers) {
  // A 2 x 2 8-bit image with indices 0, 255, 128 and 7 on a grey palette.
  Loose("mask.bmp", test::EncodeBmp8({0, 255, 128, 7}, 2, 2, test::GreyPalette()));
  TQSIm* plain = cache_->LoadImage("Mask.bmp", false);
  TQSIm* same = cache_->LoadImage("MASK.BMP", false);
  TQSIm* white = cache_->LoadImage("*mask.bmp", false);
  TQSIm* both = cache_->LoadImage("*#mask.bmp", false);
  // Names differing only in case share one entry, which now has a useCount of 2; each marker
  // prefix makes an entry of its own.
  EXPECT_EQ(plain, same);
  EXPECT_EQ(plain->key, "MASK.BMP");
  EXPECT_EQ(plain->useCount, 2);
  EXPECT_NE(white, plain);
  EXPECT_EQ(white->key, "*MASK.BMP");
  EXPECT_EQ(both->key, "*#MASK.BMP");
  EXPECT_EQ(cache_->Entries().size(), 3u);
  for (TQSIm* e : {plain, white, both}) ASSERT_NE(e->texture, nullptr) << e->key;
  // The 8-bit source is opaque; the silhouette has alpha where the mask is set.
  EXPECT_EQ(plain->opaqueBox, (TOpaqueBox{0, 0, 1, 1}));
  EXPECT_EQ(white->opaqueBox, (TOpaqueBox{0, 0, 1, 1}));
  // The first pixel is transparent in the silhouette, black in the plain image.
  const auto frame = Frame([&] {
    canvas_->Draw(plain->texture, 0, 0, 0, 0xFFFFFFFF, 1284);
    canvas_->Draw(white->texture, 10, 0, 0, 0xFFFFFFFF, 1284);
  }, 0xFF0000FF);
  // Index 0 is opaque black in the plain image. In the silhouette it is transparent and shows the
  // blue background, and index 255 is white in both.
  EXPECT_EQ(At(frame, 0, 0), 0xFF000000u);
  EXPECT_EQ(At(frame, 1, 0), 0xFFFFFFFFu);
  EXPECT_EQ(At(frame, 10, 0), 0xFF0000FFu);
  EXPECT_EQ(At(frame, 11, 0), 0xFFFFFFFFu);
}

TEST_F(ImageCacheTest, DeferredLoadingAndCounters) {
  Loose("a.tga", Tga(2, 2));
  Loose("b.tga", Tga(2, 2));
  Loose("kept.tga", Tga(1, 1));
  // With immediate loading off, only entries asked for as kept load at once.
  cache_->SetImmediateLoad(false);
  TQSIm* a = cache_->LoadImage("a.tga", false);
  cache_->LoadImage("a.tga", false);
  TQSIm* b = cache_->LoadImage("b.tga", false);
  TQSIm* kept = cache_->LoadImage("kept.tga", true);
  TQSIm* missing = cache_->LoadImage("missing.tga", false);
  EXPECT_EQ(cache_->Requested(), 3) << "a, b and missing, each counted once";
  EXPECT_EQ(cache_->Loaded(), 1) << "only the kept entry loads at once";
  EXPECT_EQ(a->texture, nullptr);
  EXPECT_FALSE(a->failed);
  EXPECT_NE(kept->texture, nullptr);
  EXPECT_FALSE(missing->failed) << "not looked for yet";

  int progress = 0;
  cache_->onLoadProgress = [&] { ++progress; };
  cache_->SetLoadingScreen(true);
  cache_->SetImmediateLoad(true);
  for (const char* name : {"a.tga", "b.tga", "missing.tga"}) cache_->LoadImage(name, false);
  EXPECT_NE(a->texture, nullptr);
  EXPECT_NE(b->texture, nullptr);
  EXPECT_TRUE(missing->failed);
  EXPECT_EQ(cache_->Loaded(), 4);
  // a and b report progress; missing.tga reports none.
  EXPECT_EQ(progress, 2) << "a missing source adds nothing and reports no progress";
  // Three requests for a.tga: two deferred and one immediate.
  EXPECT_EQ(a->useCount, 3);

  // A failed entry is never retried, even once its file appears.
  Loose("missing.tga", Tga(1, 1));
  cache_->LoadImage("missing.tga", false);
  EXPECT_TRUE(missing->failed);
  // Loaded stays at 4: the failed entry made no new attempt.
  EXPECT_EQ(cache_->Loaded(), 4);
}

TEST_F(ImageCacheTest, GetImageLoadsDeferredEntriesOnlyWithAlwaysLoad) {
  Loose("a.tga", Tga(2, 2));
  cache_->SetImmediateLoad(false);
  TQSIm* a = cache_->LoadImage("a.tga", false);
  cache_->AdvanceUseClock();
  // Without always-load GetImage does not load the deferred entry, yet it still stamps it with the
  // clock, now 1.
  EXPECT_EQ(cache_->GetImage(a), nullptr);
  EXPECT_EQ(a->stamp, 1u);
  cache_->SetImmediateLoad(true);
  cache_->SetAlwaysLoad(true);
  cache_->AdvanceUseClock();
  EXPECT_NE(cache_->GetImage(a), nullptr);
  EXPECT_EQ(a->stamp, 2u);
  EXPECT_EQ(cache_->GetImage(nullptr), nullptr);
}

TEST_F(ImageCacheTest, FrameGridsFromSideFiles) {
  Loose("anim.tga", Tga(12, 6));
  // Three columns and two rows on 12 x 6 give 6 frames of 4 x 3, and the side file is found
  // despite its different case. odd.an gives only columns: 7 / 2 rounds down to 3, so 2 frames of
  // 3 x 5. P.AN cuts 8 x 8 into 16 frames of 2 x 2.
  Loose("ANIM.an", "3\n2\n");
  Loose("odd.tga", Tga(7, 5));
  Loose("odd.an", "2");
  Pack({{"P.TGA", Tga(8, 8)}, {"P.AN", "4\n4"}, {"Q.TGA", Tga(8, 8)}});
  Loose("q.an", "2\n2");  // the source is packed: a loose grid does not count
  struct Case { const char* name; int frames, width, height; };
  const Case cases[] = {{"anim.tga", 6, 4, 3}, {"odd.tga", 2, 3, 5}, {"p.tga", 16, 2, 2}, {"q.tga", 1, 8, 8}};
  for (const Case& c : cases) {
    TQSIm* e = cache_->LoadImage(c.name, false);
    ASSERT_NE(e->texture, nullptr) << c.name;
    EXPECT_EQ(e->texture->PatternCount(), c.frames) << c.name;
    EXPECT_EQ(e->texture->VisibleWidth(), c.width) << c.name;
    EXPECT_EQ(e->texture->VisibleHeight(), c.height) << c.name;
  }
  // More columns than pixels leaves no whole frame: the upload fails, the size still counts.
  Loose("thin.tga", Tga(2, 2));
  // 2 / 5 is 0 pixels wide, so no frame exists; byteSize is still 2 x 2 x 4 = 16.
  Loose("thin.an", "5\n1");
  TQSIm* thin = cache_->LoadImage("thin.tga", false);
  EXPECT_TRUE(thin->failed);
  EXPECT_EQ(thin->byteSize, 16u);
}

TEST_F(ImageCacheTest, OpaqueBox) {
  std::vector<uint32_t> partial(5 * 4, 0);
  // Alpha 0x01 counts as opaque, so the box spans (1,1) to (3,2).
  partial[1 * 5 + 1] = 0x01000000;
  partial[2 * 5 + 3] = 0xFF00FF00;
  Loose("partial.tga", test::EncodeTga(partial, 5, 4));
  Loose("clear.tga", test::EncodeTga(std::vector<uint32_t>(6, 0), 3, 2));
  Loose("opaque.png", test::EncodePng(std::vector<uint32_t>(6, 0), 3, 2, PNG_COLOR_TYPE_RGB));
  EXPECT_EQ(cache_->LoadImage("partial.tga", false)->opaqueBox, (TOpaqueBox{1, 1, 3, 2}));
  // With no opaque pixel, or with no alpha channel, the box covers the whole image.
  EXPECT_EQ(cache_->LoadImage("clear.tga", false)->opaqueBox, (TOpaqueBox{0, 0, 2, 1}));
  EXPECT_EQ(cache_->LoadImage("opaque.png", false)->opaqueBox, (TOpaqueBox{0, 0, 2, 1}));
}

// Plain JPEGs go to the textures band by band, the others through a whole
// bitmap; both give the same entries.
TEST_F(ImageCacheTest, JpegsWithAndWithoutMasks) {
  constexpr uint32_t kColour = 0xFF2060C0;
  const std::string jpeg = test::EncodeJpeg(test::Solid(6, 4, kColour), 6, 4);
  std::vector<uint8_t> mask(6 * 4, 0);
  mask[1 * 6 + 2] = 200;
  Loose("plain.jpg", jpeg);
  Loose("other.JPEG", jpeg);
  // The mask is looked up by the name before "_", so grid_1.jpg has no mask but masked_x.jpg uses
  // masked.bmp.
  Loose("grid_1.jpg", jpeg);  // "_" but no mask "grid.bmp"
  Loose("grid_1.an", "3\n2");
  Loose("cut.jpg", jpeg.substr(0, 40));
  Loose("thin.jpg", jpeg);
  Loose("thin.an", "7\n1");
  Loose("masked_x.jpg", jpeg);
  Loose("masked.bmp", test::EncodeBmp8(mask, 6, 4, test::GreyPalette()));
  struct Case { const char* name; bool loads; int frames; uint64_t size; TOpaqueBox box; };
  // 6 x 4 x 4 = 96 bytes. grid_1.an cuts the image into 6 frames of 2 x 2. The only nonzero mask
  // pixel is (2,1), which makes the box {2, 1, 2, 1}. A cut file counts no bytes and has the empty
  // box {0, 0, -1, -1}.
  const Case cases[] = {
      {"plain.jpg", true, 1, 96, {0, 0, 5, 3}},
      {"other.jpeg", true, 1, 96, {0, 0, 5, 3}},
      {"grid_1.jpg", true, 6, 96, {0, 0, 5, 3}},
      {"cut.jpg", false, 0, 0, {0, 0, -1, -1}},
      {"thin.jpg", false, 0, 96, {0, 0, 5, 3}},  // no whole frame: the size still counts
      {"masked_x.jpg", true, 1, 96, {2, 1, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TQSIm* e = cache_->LoadImage(c.name, false);
    EXPECT_EQ(e->failed, !c.loads);
    EXPECT_EQ(e->byteSize, c.size);
    EXPECT_EQ(e->opaqueBox, c.box);
    if (!c.loads) continue;
    ASSERT_NE(e->texture, nullptr);
    ASSERT_EQ(e->texture->PatternCount(), c.frames);
    uint32_t last = 0;
    const int w = e->texture->PatternWidth(), h = e->texture->PatternHeight();
    ASSERT_TRUE(e->texture->ReadPixel(c.frames - 1, w - 1, h - 1, last));
    EXPECT_NEAR(Red(last), Red(kColour), 3);
    EXPECT_NEAR(Blue(last), Blue(kColour), 3);
  }
  // Four textures: plain, other, grid_1 and masked_x; entries that failed add none.
  EXPECT_EQ(images_->Count(), 4);
}

TEST_F(ImageCacheTest, ReleaseUnusedKeepsKeptAndUsedEntries) {
  for (const char* n : {"used.tga", "unused.tga", "kept.tga"}) Loose(n, Tga(2, 2));
  TQSIm* used = cache_->LoadImage("used.tga", false);
  TQSIm* unused = cache_->LoadImage("unused.tga", false);
  TQSIm* kept = cache_->LoadImage("kept.tga", true);
  const int before = images_->Count();
  // After the reset, only used.tga is asked for again; release keeps it and the kept entry.
  cache_->ResetImageUse();
  cache_->LoadImage("used.tga", false);
  cache_->ReleaseUnusedImages();
  EXPECT_NE(used->texture, nullptr);
  EXPECT_EQ(unused->texture, nullptr);
  EXPECT_NE(kept->texture, nullptr);
  EXPECT_EQ(images_->Count(), before - 1);
  // Three 2 x 2 textures of 16 bytes each; released bytes stay in the total.
  EXPECT_EQ(cache_->RunningTotal(), 3u * 16) << "releasing does not reduce the total";
  // Asked for again, a released entry loads again.
  cache_->LoadImage("unused.tga", false);
  EXPECT_NE(unused->texture, nullptr);
}

TEST_F(ImageCacheTest, EvictionFreesOldestGenerationsUntilTheBudgetHolds) {
  // Stamps: a and b 0 (64 bytes each), c 1 (16 bytes), kept 0, deferred d.
  struct Case { int64_t maxMem; const char* freed; uint64_t total; };
  const Case cases[] = {
      {100, "a", 80},   // stops inside the oldest generation
      {80, "ab", 16},   // 80 is not below the budget of 80
      {16, "abc", 0},
      {200, "a", 80},   // the first freed entry already brings it under
  };
  for (const Case& c : cases) {
    TQSImageCache cache(*images_, res_);
    Loose("a.tga", Tga(4, 4));
    Loose("b.tga", Tga(4, 4));
    Loose("c.tga", Tga(2, 2));
    Loose("k.tga", Tga(8, 8));
    Loose("d.tga", Tga(8, 8));
    TQSIm* e[3] = {cache.LoadImage("a.tga", false), cache.LoadImage("b.tga", false), nullptr};
    TQSIm* kept = cache.LoadImage("k.tga", true);
    // The clock moves between the loads, so c is one generation newer than a and b.
    cache.AdvanceUseClock();
    e[2] = cache.LoadImage("c.tga", false);
    cache.SetImmediateLoad(false);
    cache.LoadImage("d.tga", false);
    cache.SetMaxMem(c.maxMem);
    cache.EvictImages();
    const std::string freed = c.freed;
    for (int i = 0; i < 3; ++i) {
      const bool expectFreed = freed.find(static_cast<char>('a' + i)) != std::string::npos;
      EXPECT_EQ(e[i]->texture == nullptr, expectFreed) << "budget " << c.maxMem << " entry " << i;
    }
    EXPECT_NE(kept->texture, nullptr);
    EXPECT_EQ(cache.RunningTotal(), c.total) << "budget " << c.maxMem;
  }
}

TEST_F(ImageCacheTest, LoadingEvictsOnlyAboveBudgetsOfMoreThan25MB) {
  // 1024 x 1024 x 4 = 4,194,304 bytes.
  constexpr int kSide = 1024;  // 4 MiB a texture
  for (int i = 0; i < 7; ++i) Loose("big" + std::to_string(i) + ".tga", Tga(kSide, kSide));
  for (int64_t budget : {int64_t{25000000}, int64_t{25000001}}) {
    TQSImageCache cache(*images_, res_);
    cache.SetMaxMem(budget);
    std::vector<TQSIm*> e;
    for (int i = 0; i < 7; ++i) {
      e.push_back(cache.LoadImage("big" + std::to_string(i) + ".tga", false));
      cache.AdvanceUseClock();
    }
    // 7 x 4 MiB exceeds 1.1 x 25 MB: the two oldest stamps go.
    const bool evicts = budget > TQSImageCache::kMinEvictionBudget;
    EXPECT_EQ(e[0]->texture == nullptr, evicts) << budget;
    EXPECT_EQ(e[1]->texture == nullptr, evicts) << budget;
    EXPECT_NE(e[2]->texture, nullptr) << budget;
    EXPECT_EQ(cache.RunningTotal(), (evicts ? 5u : 7u) * kSide * kSide * 4) << budget;
  }
}

TEST_F(ImageCacheTest, ReloadAfterDeviceResetKeepsStamps) {
  Loose("a.tga", Tga(2, 2));
  Loose("b.tga", Tga(4, 4));
  TQSIm* a = cache_->LoadImage("a.tga", false);
  cache_->AdvanceUseClock();
  cache_->AdvanceUseClock();
  TQSIm* b = cache_->LoadImage("b.tga", false);
  // The running total is set to a wrong value; ReloadTextures recounts it from the reloaded
  // entries, 16 + 64 = 80.
  cache_->SetRunningTotal(12345);
  // Device textures are dropped and uploaded again, while the stamps (0 and 2) and the clock stay
  // as they were.
  images_->DeviceRelease();
  cache_->ReloadTextures();
  EXPECT_TRUE(a->texture && a->texture->HasTexture());
  EXPECT_TRUE(b->texture && b->texture->HasTexture());
  EXPECT_EQ(a->stamp, 0u);
  EXPECT_EQ(b->stamp, 2u);
  EXPECT_EQ(cache_->UseClock(), 2u);
  EXPECT_EQ(cache_->RunningTotal(), 16u + 64u);
}

}  // namespace
}  // namespace qs
