/*
 * Tests LoadSourceImage on game folders built in temporary directories, either as loose files or
 * as entries packed into a store. A mask and a colour image with companion names merge into one
 * 32-bit bitmap, but only when both lie in the same place and have the same size. Silhouette and
 * grey markers change BMP sources only. The reported opaque box must match a scan of the finished
 * bitmap. ParseFrameGrid reads a column count and a row count, falling back to 1 for each.
 */
#include "media/image_source.h"

#include <gtest/gtest.h>
#include <png.h>

#include "image_fixtures.h"
#include "media/store_writer.h"
#include "support/temp_dir.h"

namespace qs {
namespace {

constexpr uint32_t kColour = 0xFF2060C0;  // the JPEG's colour
// Row-major values for the 2 x 2 mask. After a merge they are also the expected alpha values.
const std::vector<uint8_t> kMask = {0, 255, 128, 7};  // 2 x 2 mask values

// Files of a game folder, loose or packed into its store.
struct GameFiles {
  void Loose(const std::string& name, const std::string& bytes) { dir_.Write(name, bytes); }
  void Packed(const std::string& name, const std::string& bytes) { packed_.push_back({name, bytes}); }
  // The store is rebuilt from every Packed item on each load, so items added after an earlier load
  // still appear. If the read fails, the failure is reported and decoding goes ahead with empty
  // bytes.
  TSourceImage LoadImage(const std::string& source, TImageMarkers markers = {}) {
    store_.OpenStore(dir_.Write("game.qst", BuildStore(packed_)));
    const TResourcePlace place = res_.Locate(source);
    std::string bytes;
    EXPECT_TRUE(res_.Read(source, place, bytes)) << source;
    return LoadSourceImage(res_, source, place, bytes, markers);
  }
  TBitmap Load(const std::string& source, TImageMarkers markers = {}) {
    return LoadImage(source, markers).bitmap;
  }
  static std::string Jpeg(int w = 2, int h = 2) { return test::EncodeJpeg(test::Solid(w, h, kColour), w, h); }
  // The grey palette makes each mask index equal to its grey level.
  static std::string Mask() { return test::EncodeBmp8(kMask, 2, 2, test::GreyPalette()); }
  // The JPEG's colours (within compression error) with the mask as alpha.
  static void ExpectMerged(const TBitmap& b) {
    ASSERT_EQ(b.bits, 32);
    // ASSERT returns before the loop, so pixels are never indexed when the count differs. Green is
    // not compared below, and the tolerance of 3 absorbs JPEG error.
    ASSERT_EQ(b.Count(), kMask.size());
    for (size_t i = 0; i < kMask.size(); ++i) {
      EXPECT_EQ(Alpha(b.pixels[i]), kMask[i]) << i;
      EXPECT_NEAR(Red(b.pixels[i]), Red(kColour), 3) << i;
      EXPECT_NEAR(Blue(b.pixels[i]), Blue(kColour), 3) << i;
    }
  }

  test::TempDir dir_;
  TQSStore store_;
  // Members are initialised in declaration order, so dir_ and store_ exist before res_ takes their
  // path and address.
  TResources res_{dir_.path(), &store_};
  std::vector<TStoreItem> packed_;
};

// The fixture inherits GameFiles, so tests call Loose, Packed and Load directly. Loops create a
// fresh GameFiles per case instead.
class ImageSourceTest : public ::testing::Test, protected GameFiles {};

TEST_F(ImageSourceTest, MaskCompanionsLooseAndPacked) {
  struct Case { const char* what; std::vector<std::pair<std::string, std::string>> files; const char* source; bool packed; };
  // Requests differ from the stored names in case, and the packed names use upper case with
  // backslashes, so lookup must ignore case in both places.
  const Case cases[] = {
      {"mask A_1.bmp takes colour A.jpg", {{"pics/a.jpg", Jpeg()}, {"pics/A_1.bmp", Mask()}}, "pics\\a_1.bmp", false},
      {"colour A_x.jpg takes mask A.bmp", {{"pics/A_x.jpg", Jpeg()}, {"pics/A.bmp", Mask()}}, "pics\\A_x.jpg", false},
      {"mask A.bmp takes colour A_.jpg", {{"A.bmp", Mask()}, {"A_.jpg", Jpeg()}}, "A.bmp", false},
      {"packed mask", {{"PICS\\A.JPG", Jpeg()}, {"PICS\\A_1.BMP", Mask()}}, "pics\\a_1.bmp", true},
      {"packed colour", {{"A_X.JPG", Jpeg()}, {"A.BMP", Mask()}}, "A_X.JPG", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own folder, so files from earlier cases cannot become companions.
    GameFiles game;
    for (const auto& [name, bytes] : c.files) c.packed ? game.Packed(name, bytes) : game.Loose(name, bytes);
    ExpectMerged(game.Load(c.source));
  }
}

TEST_F(ImageSourceTest, CompanionsStayInTheSourcesPlace) {
  // The source is packed, the companion loose: no merge; and the other way round.
  Packed("A_1.BMP", Mask());
  Loose("A.jpg", Jpeg());
  // Each image loads alone: the 8-bit mask stays 8-bit and the JPEG stays 24-bit.
  EXPECT_EQ(Load("A_1.BMP").bits, 8);
  EXPECT_EQ(Load("A.jpg").bits, 24);
}

TEST_F(ImageSourceTest, CompanionOfAnotherSizeIsIgnored) {
  // The colour image is 4 x 2 and the mask 2 x 2, so the mask keeps its own 8 bits and width.
  Loose("A.jpg", Jpeg(4, 2));
  Loose("A_1.bmp", Mask());
  const TBitmap b = Load("A_1.bmp");
  EXPECT_EQ(b.bits, 8);
  EXPECT_EQ(b.width, 2);
}

TEST_F(ImageSourceTest, MarkersActOnBmpSourcesOnly) {
  const std::vector<uint32_t> colours = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF030201};
  Loose("mask.bmp", Mask());
  Loose("colour.bmp", test::EncodeBmp(colours, 2, 2, 24));
  Loose("colour.png", test::EncodePng(colours, 2, 2, PNG_COLOR_TYPE_RGB));
  struct Case { const char* source; TImageMarkers markers; std::vector<uint32_t> expect; };
  // A silhouette of the mask copies each mask value into all four channels (128 gives 0x80808080),
  // and the grey flag changes nothing there. A silhouette of the colour BMP is opaque white. Grey
  // alone averages the three colour channels: 255 / 3 = 85 = 0x55, and (3 + 2 + 1) / 3 = 2. The
  // PNG is left as it is.
  const Case cases[] = {
      {"mask.bmp", {true, false}, {0x00000000, 0xFFFFFFFF, 0x80808080, 0x07070707}},
      {"mask.bmp", {true, true}, {0x00000000, 0xFFFFFFFF, 0x80808080, 0x07070707}},
      {"colour.bmp", {true, false}, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
      {"colour.bmp", {false, true}, {0xFF555555, 0xFF555555, 0xFF555555, 0xFF020202}},
      {"colour.png", {true, true}, colours},
  };
  for (const Case& c : cases) {
    const TBitmap b = Load(c.source, c.markers);
    EXPECT_EQ(b.pixels, c.expect) << c.source << " silhouette " << c.markers.silhouette;
  }
}

// The passes that set alpha from a mask take the opaque box on the way; it
// must be the box a scan of the finished bitmap gives.
TEST(ImageSourceBox, MaskPassesGiveTheBoxOfTheResult) {
  constexpr int kW = 4, kH = 3;
  struct Mask { const char* what; std::vector<uint8_t> values; TOpaqueBox box; };
  // Each box holds inclusive corner coordinates. Index 6 in a width of 4 is x 2, y 1, giving {2,
  // 1, 2, 1}. Any nonzero value counts as opaque, and a fully clear mask gives the whole image,
  // not an empty box.
  const Mask masks[] = {
      {"clear", std::vector<uint8_t>(kW * kH, 0), {0, 0, kW - 1, kH - 1}},
      {"one pixel", {0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0}, {2, 1, 2, 1}},
      {"corners apart", {0, 0, 0, 1, 0, 0, 0, 0, 255, 0, 0, 0}, {0, 0, 3, 2}},
      {"bottom row", {0, 0, 0, 0, 0, 0, 0, 0, 0, 200, 200, 0}, {1, 2, 2, 2}},
      {"full", std::vector<uint8_t>(kW * kH, 77), {0, 0, kW - 1, kH - 1}},
  };
  struct Config { const char* what; std::vector<std::string> files; const char* source; TImageMarkers markers; };
  // Each config reaches alpha by a different route: a mask merged with colour, a silhouette, a
  // mask serving a colour companion, a 24-bit grey mask, or a TGA carrying its own alpha.
  const Config configs[] = {
      {"mask takes colour", {"m.jpg", "m_1.bmp"}, "m_1.bmp", {}},
      {"silhouette", {"m.bmp"}, "m.bmp", {true, false}},
      {"silhouette, grey", {"m.bmp"}, "m.bmp", {true, true}},
      {"8-bit mask serves the colour companion", {"m.bmp", "m_.jpg"}, "m.bmp", {}},
      {"merged image serves the colour companion", {"m.jpg", "m_1.bmp", "m_1_.jpg"}, "m_1.bmp", {}},
      {"silhouette serves the colour companion", {"m.bmp", "m_.jpg"}, "m.bmp", {true, false}},
      {"colour takes mask", {"c_x.jpg", "c.bmp"}, "c_x.jpg", {}},
      {"grey levels of a 24-bit mask", {"g.bmp", "g_.jpg"}, "g.bmp", {}},
      {"alpha of its own", {"t.tga"}, "t.tga", {}},
  };
  for (const Mask& m : masks) {
    std::vector<uint32_t> alpha(m.values.size());
    std::vector<uint32_t> grey(m.values.size());
    for (size_t i = 0; i < m.values.size(); ++i) {
      // The TGA carries the mask as its own alpha over a fixed colour, and g.bmp carries it as
      // grey levels.
      alpha[i] = PackRgba(10, 20, 30, m.values[i]);
      grey[i] = PackRgba(m.values[i], m.values[i], m.values[i], 255);
    }
    for (const Config& c : configs) {
      SCOPED_TRACE(std::string(m.what) + ", " + c.what);
      GameFiles game;
      for (const std::string& f : c.files) {
        // The last four characters choose the encoder. g.bmp is matched before the general .bmp
        // case.
        const std::string ext = f.substr(f.size() - 4);
        if (ext == ".jpg") game.Loose(f, GameFiles::Jpeg(kW, kH));
        else if (f == "g.bmp") game.Loose(f, test::EncodeBmp(grey, kW, kH, 24));
        else if (ext == ".bmp") game.Loose(f, test::EncodeBmp8(m.values, kW, kH, test::GreyPalette()));
        else game.Loose(f, test::EncodeTga(alpha, kW, kH));
      }
      const TSourceImage image = game.LoadImage(c.source, c.markers);
      ASSERT_EQ(image.bitmap.bits, 32);
      // The box must agree both with a full scan and with the hand-computed value.
      EXPECT_EQ(image.opaqueBox, ComputeOpaqueBox(image.bitmap));
      EXPECT_EQ(image.opaqueBox, m.box);
    }
  }
}

TEST(FrameGrid, Parsing) {
  struct Case { const char* text; int columns, rows; };
  const Case cases[] = {
      {"4\n3\n", 4, 3}, {"4\r\n3\r\n", 4, 3}, {" 2 \n 5", 2, 5}, {"4", 4, 1}, {"", 1, 1},
      {"0\n0", 1, 1},   {"x\n3", 1, 3},       {"-2\n3", 1, 3},   {"3\n\n", 3, 1},
      {"99999999999\n2", 1, 2},
  };
  for (const Case& c : cases) {
    // Each line gives one number, with spaces and CR trimmed. A missing, non-numeric, non-positive
    // or overflowing value becomes 1, as does a missing line.
    const TFrameGrid g = ParseFrameGrid(c.text);
    EXPECT_EQ(g.columns, c.columns) << c.text;
    EXPECT_EQ(g.rows, c.rows) << c.text;
  }
}

}  // namespace
}  // namespace qs
