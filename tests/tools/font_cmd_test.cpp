/*
 * Tests the qstool font command through RunCommand, checking the status and output text of each
 * run. A face fontconfig offers is rasterised into a font archive. The archive is then listed,
 * loaded back through TFontArchive and TGfxFonts, and compared glyph by glyph with SystemFont
 * drawing the same face at the same size. Other tests cover shadows, a character file, the sheet
 * image and the statuses for input the command refuses.
 */
#include <gtest/gtest.h>

#include "media/decoders.h"
#include "qstool/commands.h"
#include "run_command.h"
#include "render/font_archive.h"
#include "render/gfx_font.h"
#include "render/system_font.h"
#include "support/font_fixtures.h"
#include "support/temp_dir.h"

namespace qs::tool {
namespace {

Outcome RunFont(std::vector<std::string> args) { return RunCommand(AddFontCommand, "font", std::move(args)); }

// A face every test machine has: the one fontconfig offers for "sans-serif".
std::string AnyFace() {
  // Empty when fontconfig offers nothing; the tests that need a face then skip.
  auto p = FindFontFace("sans-serif");
  return p ? p->string() : std::string();
}

TEST(FontCommand, BuiltFontsListAndReadBackAsTheFaceDrawsThem) {
  const std::string face = AnyFace();
  if (face.empty()) GTEST_SKIP() << "fontconfig knows no font";
  test::TempDir dir;
  const std::string archive = (dir.path() / "f.fnt").string();
  ASSERT_EQ(RunFont({"build", face, "--size", "20", "--chars", "ascii", "--name", "Body", "-o", archive}).status, 0);

  Outcome list = RunFont({"list", archive});
  EXPECT_EQ(list.status, 0);
  // ascii gives the 95 codes from 32 to 126, so the list line reads first 32 and glyphs 95.
  EXPECT_NE(list.out.find("Body\tfirst 32\tglyphs 95\t"), std::string::npos) << list.out;

  TFontArchive a;
  ASSERT_TRUE(a.OpenFile(archive));
  TGfxFonts fonts;
  ASSERT_TRUE(fonts.LoadFonts(a));
  const TGfxFont* font = fonts.FindFont("body");
  ASSERT_NE(font, nullptr);
  const FontRecord& r = font->Record();

  SystemFont direct;
  ASSERT_TRUE(direct.Open(face, 20));
  for (char c : {'A', 'g', 'W', '.'}) {
    const RasterGlyph g = direct.Glyph(static_cast<unsigned char>(c));
    // Glyph k is character code k + 32 because the first character is 32; 'A' (65) is glyph 33.
    const int k = c - 32;
    EXPECT_EQ(r.glyphs[k].width, g.advance) << c;
    EXPECT_EQ(r.glyphs[k].height, direct.LineHeight()) << c;
    // The frame's alpha holds the face's coverage, summed over the glyph.
    uint64_t frameSum = 0, glyphSum = 0;
    // The frames of all glyphs lie one after another in image.pixels, patternWidth × patternHeight
    // pixels each, and the top byte of each pixel is its alpha.
    const size_t frame = static_cast<size_t>(r.image.patternWidth) * r.image.patternHeight;
    for (size_t i = 0; i < frame; ++i) frameSum += r.image.pixels[k * frame + i] >> 24;
    for (uint8_t v : g.image.coverage) glyphSum += v;
    EXPECT_EQ(frameSum, glyphSum) << c;
    EXPECT_GT(glyphSum, 0u) << c;
  }
  // The space has an advance and nothing to draw.
  EXPECT_GT(r.glyphs[0].width, 0);

  const std::string sheet = (dir.path() / "sheet.png").string();
  ASSERT_EQ(RunFont({"sheet", archive, "BODY", "-o", sheet}).status, 0);
  TBitmap png = DecodePng(test::ReadFile(sheet), "sheet");
  // The sheet lays frames out 16 per row with one pixel between and around them, so 95 glyphs need
  // 6 rows; 12-pixel-wide frames would give 16 × 13 + 1 = 209 pixels across.
  EXPECT_EQ(png.width, 16 * (r.image.patternWidth + 1) + 1);
  EXPECT_EQ(png.height, 6 * (r.image.patternHeight + 1) + 1);
}

TEST(FontCommand, ShadowAndCharacterFiles) {
  const std::string face = AnyFace();
  if (face.empty()) GTEST_SKIP() << "fontconfig knows no font";
  test::TempDir dir;
  const std::string archive = (dir.path() / "f.fnt").string();
  // "AБ" in UTF-8: the space joins them, the range runs from 32 to 0xC1.
  const auto chars = dir.Write("chars.txt", "A\xD0\x91\n");
  ASSERT_EQ(RunFont({"build", face, "--size", "16", "--chars", chars.string(), "--shadow", "-o", archive}).status, 0);
  TFontArchive a;
  ASSERT_TRUE(a.OpenFile(archive));
  TGfxFonts fonts;
  ASSERT_TRUE(fonts.LoadFonts(a));
  ASSERT_EQ(fonts.Count(), 1);
  const FontRecord& r = fonts.At(0)->Record();
  EXPECT_EQ(r.firstChar, 32);
  // The range is 0xC1 - 32 + 1 = 162 glyphs; codes inside it that the file did not name keep width
  // 0.
  EXPECT_EQ(r.glyphs.size(), 0xC1u - 32 + 1);
  EXPECT_EQ(r.glyphs['B' - 32].width, 0);  // not asked for
  // Shadowed glyphs hold black pixels beside the white ones.
  const size_t frame = static_cast<size_t>(r.image.patternWidth) * r.image.patternHeight;
  bool white = false, black = false;
  for (size_t i = 0; i < frame; ++i) {
    // Only the frame of 'A' (glyph 33) is searched, for fully opaque white and black pixels.
    const uint32_t p = r.image.pixels[('A' - 32) * frame + i];
    white |= p == 0xFFFFFFFFu;
    black |= p == 0xFF000000u;
  }
  EXPECT_TRUE(white);
  EXPECT_TRUE(black);
}

TEST(FontCommand, RefusesWhatItCannotUse) {
  test::TempDir dir;
  const std::string out = (dir.path() / "f.fnt").string();
  const auto notFont = dir.Write("not.ttf", "plain text");
  const auto badChars = dir.Write("chars.txt", "\xE4\xB8\xAD");  // a character code page 1251 lacks
  // Without a system face, face falls back to the not-a-font file.
  const std::string face = AnyFace().empty() ? notFont.string() : AnyFace();
  const auto archive = dir.Write("a.fnt", test::BlockFontArchive({"Main"}));
  const auto damaged = dir.Write("d.fnt", "ASDb\x01\x00\x00\x00");
  // Status 1 when the command runs and fails (not a font, a character outside code page 1251, a
  // missing character file, a damaged archive, a name the archive lacks); status 2 when the
  // command line is refused (size 0, no size).
  struct Case {
    std::vector<std::string> args;
    int status;
  } const cases[] = {
      {{"build", notFont.string(), "--size", "20", "-o", out}, 1},
      {{"build", face, "--size", "20", "--chars", badChars.string(), "-o", out}, 1},
      {{"build", face, "--size", "20", "--chars", (dir.path() / "none.txt").string(), "-o", out}, 1},
      {{"build", face, "--size", "0", "-o", out}, 2},
      {{"build", face, "-o", out}, 2},
      {{"list", damaged.string()}, 1},
      {{"sheet", archive.string(), "Other", "-o", out}, 1},
      {{"sheet", damaged.string(), "Main", "-o", out}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(RunFont(c.args).status, c.status) << c.args[0] << " " << c.args[1];
}

}  // namespace
}  // namespace qs::tool
