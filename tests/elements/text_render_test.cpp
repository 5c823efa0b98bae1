// Text elements drawn on real GL: line placement, tabs, alignment,
// visibility by opacity, no layout in steady frames, and texts drawn with a
// system face in unicode mode.
#include <gtest/gtest.h>

#include <memory>

#include "elements/text.h"
#include "game/element_classes.h"
#include "game/qsdb.h"
#include "media/image_cache.h"
#include "media/resources.h"
#include "model/class_registry.h"
#include "model/engine_state.h"
#include "render/glyph_page.h"
#include "render/png_writer.h"
#include "render/render_fixture.h"
#include "render/system_font.h"
#include "render/system_text.h"
#include "support/font_fixtures.h"
#include "support/temp_dir.h"

namespace qs {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;

class TextRender : public test::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (IsSkipped()) return;
    // Block glyphs: 5 x 8 white, 6 apart, lines 10 high.
    dir_.Write("f.fnt", test::BlockFontArchive({"Main"}));
    root_ = std::make_unique<TQSDB>(StandardClasses(), dir_.path());
    root_->SetProperty("FileFonts", Variant::String("f.fnt"));
    EngineState& st = root_->Engine();
    st.device = device_.get();
    st.canvas = canvas_.get();
    screen_ = StandardClasses().CreateChild(*root_, "TQSScreen");
  }
  void TearDown() override {
    root_.reset();
    cache_.reset();
    RenderTest::TearDown();
  }
  // Unicode mode with a glyph page of three 8 x 10 frames: 0 white in its
  // left half, 1 and 2 all white. "A" is frame 0 and "Ж" frame 1, both 9
  // wide; "B" is frame 2 with no advance, so it is never drawn.
  void UseGlyphPage() {
    std::vector<uint32_t> px(24 * 10, 0);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 24; ++x)
        if (x >= 8 || x < 4) px[static_cast<size_t>(y) * 24 + x] = kWhite;
    std::string error;
    std::filesystem::create_directories(dir_.path() / "unicode");
    ASSERT_TRUE(WritePng(dir_.path() / "unicode" / "unicode.png", px.data(), 24, 10, &error)) << error;
    dir_.Write("unicode/unicode.an", "3\n1\n");
    resources_ = std::make_unique<TResources>(dir_.path(), nullptr);
    cache_ = std::make_unique<TQSImageCache>(*images_, *resources_);
    EngineState& st = root_->Engine();
    st.imageCache = cache_.get();
    st.glyphImage = cache_->LoadImage("unicode\\unicode.png", true);
    st.script.unicodeMode = true;
    std::vector<UnicodeGlyph> glyphs(0x417);
    glyphs['A'] = {0, 9};
    glyphs[0x416] = {1, 9};
    glyphs['B'] = {2, 0};
    root_->GlyphPage().SetGlyphs(std::move(glyphs));
  }
  TQSText* Add(const char* text, int x, int y) {
    auto* t = static_cast<TQSText*>(StandardClasses().CreateChild(*screen_, "TQSText"));
    t->SetProperty("Font", Variant::String("Main"));
    t->SetProperty("hxTrans2", Variant::Integer(255));
    t->SetProperty("hxColor2", Variant::Integer(0xFFFFFF));
    t->SetX(x);
    t->SetY(y);
    t->SetProperty("Text", Variant::String(text));
    return t;
  }
  std::vector<uint32_t> Draw() {
    return Frame([&] { screen_->Render(0, 0xFFFFFFFF, 0, 0); });
  }

  test::TempDir dir_;
  std::unique_ptr<TResources> resources_;
  std::unique_ptr<TQSImageCache> cache_;
  std::unique_ptr<TQSDB> root_;
  TQSElement* screen_ = nullptr;
};

TEST_F(TextRender, LinesTabsAndAnchors) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<std::pair<const char*, int>> props;
    int x, y;  // a pixel that must be lit (inside the first glyph of the probed line)
    int dx, dy;  // and one that must stay dark
  } const cases[] = {
      {"one line at the top left", "AB", {}, 100, 100, 111, 100},
      {"escapes drawn as they are without EnEnter", "A\\nB", {}, 112, 100, 100, 110},
      {"second line under the first", "A\\nB", {{"EnEnter", 1}}, 100, 110, 106, 100},
      {"bottom anchor: the last line ends at SizeY", "A\\nB", {{"EnEnter", 1}, {"PosVert", 2}}, 100, 190, 100, 179},
      {"interval between lines", "A\\nB", {{"EnEnter", 1}, {"Interval", 5}}, 100, 115, 100, 112},
      {"tab marker indents the segment", "\\tA", {{"EnEnter", 1}, {"Tab", 30}}, 130, 100, 100, 100},
      {"centred line", "AB", {{"PosHor", 1}}, 144, 100, 143, 100},  // (100 - 12) / 2 = 44
      {"right anchor", "AB", {{"PosHor", 2}}, 188, 100, 187, 100},
  };
  for (const Case& c : cases) {
    TQSText* t = Add(c.text, 100, 100);
    for (const auto& [name, value] : c.props) t->SetProperty(name, Variant::Integer(value));
    const auto f = Draw();
    EXPECT_EQ(At(f, c.x, c.y), kWhite) << c.name;
    EXPECT_EQ(At(f, c.dx, c.dy), kBlack) << c.name;
    delete t;
  }
}

TEST_F(TextRender, OpacityBelowSixOnBothColoursHides) {
  TQSText* t = Add("A", 100, 100);
  t->SetProperty("hxTrans2", Variant::Integer(0));
  t->SetProperty("hxTrans1", Variant::Integer(5));
  EXPECT_EQ(At(Draw(), 101, 101), kBlack);
  t->SetProperty("hxTrans1", Variant::Integer(6));
  EXPECT_NE(At(Draw(), 101, 101), kBlack);
}

TEST_F(TextRender, SteadyFramesLayNothingOut) {
  TQSText* t = Add("words that wrap in a narrow box", 100, 100);
  t->SetProperty("EnEnter", Variant::Integer(1));
  t->SetProperty("AutoEnter", Variant::Integer(1));
  t->SetSizeX(60);
  Draw();
  const uint64_t runs = t->LayoutRuns();
  for (int i = 0; i < 3; ++i) Draw();
  t->SetProperty("Interval", Variant::Float(4));
  Draw();
  EXPECT_EQ(t->LayoutRuns(), runs);
}

TEST_F(TextRender, UniTextsDrawThroughTheSystemFace) {
  if (!FindFontFace("sans-serif")) GTEST_SKIP() << "fontconfig knows no font";
  root_->Engine().script.unicodeMode = true;
  root_->SystemFace().SetFace("sans-serif", std::nullopt);
  TQSText* t = Add("\x01\x16\x04Wx", 300, 300);  // "ЖWx"
  t->SetSizeX(200);
  t->SetSizeY(40);
  t->SetProperty("PosHor", Variant::Integer(1));
  t->SetProperty("PosVert", Variant::Integer(1));
  auto lit = [&](const std::vector<uint32_t>& f) {
    int n = 0;
    for (int y = 290; y < 350; ++y)
      for (int x = 340; x < 460; ++x) n += (At(f, x, y) & 0xFF) > 0x80;
    return n;
  };
  // Not marked Uni and not focused: the bitmap font draws the bytes.
  const auto plain = Draw();
  t->SetProperty("Uni", Variant::Integer(1));
  const auto uni = Draw();
  EXPECT_GT(lit(uni), 15);
  EXPECT_NE(plain, uni);
  // Drawn again from the kept image until the text changes.
  const uint64_t renders = root_->SystemFace().Renders();
  Draw();
  Draw();
  EXPECT_EQ(root_->SystemFace().Renders(), renders);
  t->SetProperty("Text", Variant::String("Wy"));
  Draw();
  EXPECT_EQ(root_->SystemFace().Renders(), renders + 1);
  // The focused text takes the system face without Uni.
  TQSText* field = Add("Name", 300, 500);
  root_->Engine().textFocus = field->Handle();
  Draw();
  EXPECT_EQ(root_->SystemFace().Renders(), renders + 2);
}

TEST_F(TextRender, UnicodeModeDrawsThroughTheGlyphPage) {
  UseGlyphPage();
  // The pen advances 9 per glyph; "B" has no advance and draws nothing.
  // The page's frames are as tall as the font's "W", so 1:1 at Scale 1.
  struct Case {
    const char* name;
    const char* text;
    double scale;
    std::vector<int> lit, dark;  // columns of row 104
  } const cases[] = {
      {"code page letter and escape", "A\xC6" "B\x01\x16\x04", 1, {100, 103, 109, 116, 118, 125}, {104, 108, 117, 126}},
      {"scaled by the font", "AA", 2, {100, 106, 118, 124}, {110, 117, 128}},
  };
  for (const Case& c : cases) {
    TQSText* t = Add(c.text, 100, 100);
    t->SetProperty("Scale", Variant::Float(c.scale));
    const auto f = Draw();
    for (int x : c.lit) EXPECT_EQ(At(f, x, 104), kWhite) << c.name << " x " << x;
    for (int x : c.dark) EXPECT_EQ(At(f, x, 104), kBlack) << c.name << " x " << x;
    EXPECT_EQ(At(f, 100, 100 + static_cast<int>(10 * c.scale)), kBlack) << c.name;
    delete t;
  }
  // Colour 1 on all four corners: no gradient towards colour 2.
  TQSText* t = Add("A", 100, 100);
  t->SetProperty("hxColor1", Variant::Integer(0x0000FF));
  t->SetProperty("hxColor2", Variant::Integer(0x00FF00));
  const auto f = Draw();
  EXPECT_NE(At(f, 101, 100), kBlack);
  EXPECT_NE(At(f, 101, 100), kWhite);
  EXPECT_EQ(At(f, 101, 109), At(f, 101, 100));
}

TEST_F(TextRender, UnicodeModeMeasuresAndWrapsWithGlyphWidths) {
  UseGlyphPage();
  TQSText* t = Add("AA AA", 100, 100);
  t->SetProperty("EnEnter", Variant::Integer(1));
  t->SetProperty("AutoEnter", Variant::Integer(1));
  t->SetSizeX(20);
  Variant v;
  ASSERT_TRUE(t->GetAttr("TEXTSZ", v));
  EXPECT_DOUBLE_EQ(v.raw_float(), 36);  // the space has no glyph
  ASSERT_TRUE(t->GetAttr("LINECOUNT", v));
  EXPECT_EQ(v.raw_int(), 2);
  // A word wider than the box breaks between glyphs.
  t->SetProperty("Text", Variant::String("AAAAA"));
  ASSERT_TRUE(t->GetAttr("LINECOUNT", v));
  EXPECT_EQ(v.raw_int(), 3);
  const auto f = Draw();
  EXPECT_EQ(At(f, 100, 104), kWhite);
  EXPECT_EQ(At(f, 109, 104), kWhite);
  EXPECT_EQ(At(f, 118, 104), kBlack);  // the third glyph went to line 2
  EXPECT_EQ(At(f, 100, 114), kWhite);
  EXPECT_EQ(At(f, 100, 124), kWhite);
}

TEST_F(TextRender, UnicodeModeWithoutAGlyphPageDrawsNothing) {
  UseGlyphPage();
  root_->Engine().glyphImage = cache_->LoadImage("unicode\\missing.png", true);
  TQSText* t = Add("AAA", 100, 100);
  Variant v;
  ASSERT_TRUE(t->GetAttr("TEXTSZ", v));
  EXPECT_EQ(v.raw_float(), 0);
  const auto f = Draw();
  for (int x = 100; x < 130; ++x) EXPECT_EQ(At(f, x, 104), kBlack) << x;
}

TEST(SystemTextFade, OnlyNearBlackFadesOut) {
  GreyImage g{4, 1, {0, 2, 4, 255}};
  const auto out = FadeDarkGround(g);
  EXPECT_EQ(out[0], 0x00000000u);
  EXPECT_GT(out[1] >> 24, 0u);
  EXPECT_LT(out[1] >> 24, 255u);
  EXPECT_EQ(out[2] >> 24, 255u);  // sqrt(3) * 4 / 255 = 0.027: beyond the fade
  EXPECT_EQ(out[3], 0xFFFFFFFFu);
}

}  // namespace
}  // namespace qs
