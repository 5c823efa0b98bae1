// Text elements drawn on real GL: line placement, tabs, alignment,
// visibility by opacity, no layout in steady frames, and texts drawn with a
// system face in unicode mode.
#include <gtest/gtest.h>

#include <memory>

#include "elements/text.h"
#include "game/element_classes.h"
#include "game/qsdb.h"
#include "model/class_registry.h"
#include "model/engine_state.h"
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
    RenderTest::TearDown();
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
