/*
 * Builds font archives with FontArchiveWriter and reads them back through TFontArchive,
 * ParseFontRecord and TGfxFonts. Damage tests forge archives by overwriting 32-bit words at
 * offsets found by walking the header and record table. They then compare the names of the loaded
 * fonts, where a trailing "?" marks a font that was listed but did not load. Record tests assemble
 * raw font bytes by hand: a 16-byte header with the glyph count at offset 12, 8 bytes per glyph, a
 * pixel format byte, eight 32-bit sizes, then pixels. The remaining tests check name lookup,
 * measuring, and drawing through the render fixture.
 */
#include "render/font_archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "render/font_archive_writer.h"
#include "render/gfx_font.h"
#include "render/render_fixture.h"
#include "support/font_fixtures.h"

namespace qs {
namespace {

using test::BlockFont;
using test::BlockFontSpec;

// memcpy reads the word without any alignment demand; the bytes are taken in host order.
uint32_t Le32(const std::string& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
void SetLe32(std::string& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

// Where the table entry of record i keeps its record offset.
size_t OffsetFieldOf(const std::string& bytes, int i) {
  // Offset 8 of the header holds the table's position. Each entry is a 4-byte key length, the key,
  // then a 4-byte record offset, so the walk stops at the offset field of entry i.
  size_t at = Le32(bytes, 8);
  for (int k = 0;; ++k) {
    const uint32_t keyLength = Le32(bytes, at);
    at += 4 + keyLength;
    if (k == i) return at;
    at += 4;
  }
}

std::vector<std::string> Names(const TGfxFonts& fonts) {
  std::vector<std::string> n;
  for (int i = 0; i < fonts.Count(); ++i) n.push_back(fonts.At(i)->Name() + (fonts.At(i)->Loaded() ? "" : "?"));
  return n;
}

std::vector<std::string> Load(std::string bytes) {
  TFontArchive archive;
  // Open's result is ignored, so an archive that cannot be opened simply yields no fonts.
  archive.Open(std::move(bytes));
  TGfxFonts fonts;
  fonts.LoadFonts(archive);
  return Names(fonts);
}

TEST(FontArchive, FontsComeBackAsWrittenInBothPixelFormats) {
  BlockFontSpec spec;
  spec.first = 48;
  spec.count = 40;
  spec.spacing = -2;
  // Format 5 keeps all four channels and format 10 only alpha over white, so a half-transparent
  // white pixel must survive both.
  for (int format : {5, 10}) {
    FontRecord written = BlockFont(spec);
    written.glyphs[3] = FontGlyph{11, 7};
    written.image.pixels[5] = 0x80FFFFFFu;  // half-transparent white survives both formats
    FontArchiveWriter w;
    w.AddFont("Big", written, format);
    // A record of another type sits between the fonts; it is counted among the records but not
    // loaded as a font.
    w.Add("notes", 7, "not a font");
    w.AddFont("small", BlockFont(), format);
    TFontArchive archive;
    ASSERT_TRUE(archive.Open(w.Bytes()));
    ASSERT_EQ(archive.Records().size(), 3u);

    std::string data, error;
    ASSERT_TRUE(archive.ReadRecord(0, data, error)) << error;
    FontRecord read;
    ASSERT_TRUE(ParseFontRecord(data, read, error)) << error;
    EXPECT_EQ(read.firstChar, 48);
    EXPECT_EQ(read.spacing, -2);
    ASSERT_EQ(read.glyphs.size(), 40u);
    EXPECT_EQ(read.glyphs[3].width, 11);
    EXPECT_EQ(read.glyphs[3].height, 7);
    EXPECT_EQ(read.image.frames, 40);
    EXPECT_EQ(read.image.pixels, written.image.pixels) << "format " << format;

    TGfxFonts fonts;
    EXPECT_TRUE(fonts.LoadFonts(archive));
    EXPECT_EQ(Names(fonts), (std::vector<std::string>{"Big", "small"}));
  }
}

TEST(FontArchive, DamageKeepsTheFontsReadBeforeIt) {
  const std::string good = test::BlockFontArchive({"One", "Two", "Three"});
  // Record data of a font whose stream reads but whose content is bad.
  auto withSecond = [](std::string data, bool secure = false) {
    FontArchiveWriter w;
    w.AddFont("One", BlockFont());
    w.Add("Two", TFontArchive::kFontRecord, data, secure);
    w.AddFont("Three", BlockFont());
    return w.Bytes();
  };
  const std::string font = EncodeFontRecord(BlockFont());
  std::string unknownFormat = font;
  // The format byte follows the 16-byte header and 8 bytes for each of the 224 glyphs, so it lies
  // at 1808.
  unknownFormat[16 + 224 * 8] = 42;  // the image's pixel format code
  std::string manyGlyphs = font;
  // Offset 12 holds the glyph count.
  SetLe32(manyGlyphs, 12, 0x7FFFFFFF);

  // Header damage leaves no fonts at all. Once a record can be located, damage in its data yields
  // an unnamed, unloaded placeholder, Font02?, and loading stops there, so Three never appears. A
  // record offset outside the file stops loading without a placeholder.
  struct Case {
    const char* name;
    std::function<std::string()> bytes;
    std::vector<std::string> fonts;
  } const cases[] = {
      {"intact", [&] { return good; }, {"One", "Two", "Three"}},
      {"bad signature", [&] { std::string b = good; b[3] = 'c'; return b; }, {}},
      {"empty file", [] { return std::string(); }, {}},
      {"record count beyond the file", [&] { std::string b = good; SetLe32(b, 4, 1u << 30); return b; }, {}},
      {"negative record count", [&] { std::string b = good; SetLe32(b, 4, 0xFFFFFFFF); return b; }, {}},
      {"table beyond the file", [&] { std::string b = good; SetLe32(b, 8, 1u << 30); return b; }, {}},
      {"cut inside the table", [&] { return good.substr(0, good.size() - 3); }, {}},
      {"key longer than the file", [&] { std::string b = good; SetLe32(b, Le32(b, 8), 1u << 30); return b; }, {}},
      {"record outside the file",
       [&] { std::string b = good; SetLe32(b, OffsetFieldOf(b, 1), static_cast<uint32_t>(b.size())); return b; },
       {"One"}},
      {"negative record offset",
       [&] { std::string b = good; SetLe32(b, OffsetFieldOf(b, 1), 0xFFFFFFF0u); return b; }, {"One"}},
      {"stored size beyond the file",
       [&] { std::string b = good; SetLe32(b, Le32(b, OffsetFieldOf(b, 1)) + 6, 1u << 30); return b; },
       {"One", "Font02?"}},
      {"damaged stream",
       [&] { std::string b = good; b[Le32(b, OffsetFieldOf(b, 1)) + 44] ^= 0x5A; return b; }, {"One", "Font02?"}},
      {"enciphered record", [&] { return withSecond(font, true); }, {"One", "Font02?"}},
      {"font data cut short", [&] { return withSecond(font.substr(0, font.size() / 2)); }, {"One", "Font02?"}},
      {"unknown pixel format", [&] { return withSecond(unknownFormat); }, {"One", "Font02?"}},
      {"glyph count out of range", [&] { return withSecond(manyGlyphs); }, {"One", "Font02?"}},
      {"no font data at all", [&] { return withSecond(""); }, {"One", "Font02?"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Load(c.bytes()), c.fonts) << c.name;
}

TEST(FontArchive, ImageSizesOutOfRangeAreRefused) {
  // Pattern width, pattern height, texture width, texture height, texture count.
  struct Case {
    // Each case puts one size out of range: a zero or negative pattern size, a texture narrower
    // than its pattern, a texture too large, or zero or 2^30 textures.
    int pw, ph, tw, th, count;
  } const cases[] = {{0, 8, 8, 8, 1}, {8, -1, 8, 8, 1}, {8, 8, 4, 8, 1}, {100000, 8, 100000, 8, 1},
                     {8, 8, 8, 8, 0}, {8, 8, 8, 8, 1 << 30}};
  for (const Case& c : cases) {
    std::string d(16, '\0');
    d += '\x05';
    // After the format byte 5 come pattern width and height twice, then 1, then texture width,
    // height and count. 256 bytes of 0xFF follow as pixel data.
    for (int v : {c.pw, c.ph, c.pw, c.ph, 1, c.tw, c.th, c.count}) d.append(reinterpret_cast<const char*>(&v), 4);
    d.append(256, '\xFF');
    FontRecord r;
    std::string error;
    EXPECT_FALSE(ParseFontRecord(d, r, error)) << c.pw << "x" << c.ph << " in " << c.tw << "x" << c.th;
  }
}

TEST(FontArchive, PixelFormatsConvertToTheColourLayout) {
  struct Case {
    int format;
    std::string pixel;
    uint32_t colour;  // alpha, blue, green, red
  } const cases[] = {
      {0, "\xE0", 0xFF0000FF},           // R3G3B2: red
      {1, std::string("\x1F\x00", 2), 0xFFFF0000},  // R5G6B5: blue
      {2, std::string("\x10\x20\x30\x00", 4), 0xFF102030},  // X8R8G8B8: B, G, R; alpha full
      {3, std::string("\xE0\x03", 2), 0xFF00FF00},  // X1R5G5B5: green
      {4, std::string("\x0F\x0F", 2), 0xFFFF00FF},  // X4R4G4B4: red and blue
      {5, "\x10\x20\x30\x40", 0x40102030},  // A8R8G8B8
      {6, std::string("\x00\x7C", 2), 0x000000FF},  // A1R5G5B5: red, transparent
      {7, std::string("\x00\xF0", 2), 0xFF000000},  // A4R4G4B4: black, opaque
      {8, std::string("\x03\x80", 2), 0x80FF0000},  // A8R3G3B2: blue, half
      {9, "\x80", 0xFF808080},           // grey levels
      {10, "\x80", 0x80FFFFFF},          // A8: white with alpha
  };
  for (const Case& c : cases) {
    std::string d(16, '\0');
    // One glyph with an all-zero entry, the format byte, and all eight sizes set to 1 describe a
    // single-pixel image whose bytes follow.
    d[12] = 1;  // one glyph
    d.append(8, '\0');
    d += static_cast<char>(c.format);
    for (int v : {1, 1, 1, 1, 1, 1, 1, 1}) d.append(reinterpret_cast<const char*>(&v), 4);
    d += c.pixel;
    FontRecord r;
    std::string error;
    ASSERT_TRUE(ParseFontRecord(d, r, error)) << c.format << ": " << error;
    EXPECT_EQ(r.image.pixels.at(0), c.colour) << "format " << c.format;
  }
}

TEST(GfxFonts, NamesAndLookups) {
  FontArchiveWriter w;
  w.AddFont("Title", BlockFont());
  w.AddFont("TITLE", BlockFont({.advance = 9}));
  TFontArchive archive;
  ASSERT_TRUE(archive.Open(w.Bytes()));
  TGfxFonts fonts;
  fonts.LoadFonts(archive);
  ASSERT_EQ(fonts.Count(), 2);
  // FindFont ignores case and returns the first match, so both spellings find Title, never TITLE.
  EXPECT_EQ(fonts.FindFont("title"), fonts.At(0));
  EXPECT_EQ(fonts.FindFont("TiTlE"), fonts.At(0));
  EXPECT_EQ(fonts.FindFont("Titles"), nullptr);
  // Unnamed fonts count on from the fonts made before.
  EXPECT_EQ(fonts.Add()->Name(), "Font03");
  // Clear changes the generation and empties the list, so earlier names no longer resolve.
  const uint64_t before = fonts.Generation();
  fonts.Clear();
  EXPECT_NE(fonts.Generation(), before);
  EXPECT_EQ(fonts.FindFont("Title"), nullptr);
}

TEST(GfxFont, MeasuresWithSpacingScaleAndColourCodes) {
  TGfxFont font("f");
  font.Load(BlockFont({.advance = 6, .height = 10, .spacing = 1, .pattern = 8}));
  // With advance 6 and spacing 1, each glyph measures 7, so "AB" is 14; scale 2 doubles width and
  // height. A colour code takes ten characters and measures nothing, so "0x12345678" leaves "9z"
  // at 14. A code that ends the text is measured as ten ordinary glyphs, 70. A character below the
  // first glyph gets 0.3 of the 8-pixel image width, 2.4, and no height.
  struct Case {
    const char* text;
    double scale;
    double width;
    double height;
  } const cases[] = {
      {"AB", 1, 14, 10},
      {"AB", 2, 28, 20},
      {"", 1, 0, 0},
      {"\x10", 1, 2.4, 0},               // below the first glyph: 0.3 of the image width
      {"#$FF0000FFabc", 1, 21, 10},      // the code itself is not measured
      {"&$FF0000FFabc", 1, 21, 10},
      {"0x123456789z", 1, 14, 10},       // "0x" takes its ten characters too
      {"#$GGGGGGGGab", 1, 14, 10},       // a code that does not parse is still skipped
      {"#$FF0000FF", 1, 70, 10},         // ten characters from the end: no code
      {"ab#$FF0000FF", 1, 84, 10},
  };
  for (const Case& c : cases) {
    font.scale = c.scale;
    double w, h;
    font.Measure(c.text, w, h);
    EXPECT_DOUBLE_EQ(w, c.width) << c.text << " x" << c.scale;
    EXPECT_DOUBLE_EQ(h, c.height) << c.text << " x" << c.scale;
  }
}

class FontDrawTest : public test::RenderTest {
 protected:
  // Each call sets the effects and draws with alpha blending at 10,10 into a fresh frame cleared
  // to clear.
  std::vector<uint32_t> Draw(std::string_view text, uint32_t top, uint32_t bottom, uint32_t effects,
                             uint32_t clear = 0xFF000000) {
    font_.effects = effects;
    font_.shadowColour = 0xFFFFFF;
    return Frame([&] { font_.TextOut(*device_, *canvas_, text, 10, 10, top, bottom, 1284); }, clear);
  }
  void TearDown() override {
    // The font is a member of this test, not of the base fixture, so its image is released before
    // the base teardown runs.
    font_.ReleaseImage();
    RenderTest::TearDown();
  }
  TGfxFont font_{"f"};
};

TEST_F(FontDrawTest, GlyphsColourCodesAndGradient) {
  // Blocks of 5 x 8 in an advance of 6 leave column 15 empty between the first glyph, x 10..14,
  // and the second, from 16. Rows from 18 down stay empty.
  font_.Load(BlockFont({.advance = 6, .height = 10, .pattern = 8, .blockWidth = 5, .blockHeight = 8}));
  auto f = Draw("AB", 0xFFFFFFFF, 0xFFFFFFFF, 0);
  EXPECT_EQ(At(f, 10, 10), 0xFFFFFFFFu);
  EXPECT_EQ(At(f, 14, 17), 0xFFFFFFFFu);
  EXPECT_EQ(At(f, 15, 10), 0xFF000000u);  // between the blocks
  EXPECT_EQ(At(f, 16, 10), 0xFFFFFFFFu);  // the second glyph, one advance on
  EXPECT_EQ(At(f, 10, 18), 0xFF000000u);

  // Only "ab" is drawn, in red, where the code would have been: "0x" sets
  // both colours, "#$" the top one only.
  f = Draw("0xFF0000FFab", 0xFFFFFFFF, 0xFFFFFFFF, 0);
  EXPECT_EQ(At(f, 12, 12), 0xFF0000FFu);
  EXPECT_EQ(At(f, 18, 16), 0xFF0000FFu);
  // Only two glyphs follow the code, covering x 10..20, so x 24 stays black.
  EXPECT_EQ(At(f, 24, 12), 0xFF000000u);
  f = Draw("#$FF0000FFab", 0xFFFFFFFF, 0xFFFFFFFF, 0);
  EXPECT_TRUE(test::Near(At(f, 12, 10), 0xFF0000FFu, 16)) << std::hex << At(f, 12, 10);
  // The bottom colour stays white, so the gradient raises the blue byte, bits 16..23, towards the
  // bottom of the glyph.
  EXPECT_GT(At(f, 12, 17) >> 16 & 0xFF, 0x80u);  // white towards the bottom

  // Top colour at the top, bottom colour at the bottom.
  f = Draw("A", 0xFFFFFFFF, 0xFF000000, 0);
  const uint32_t high = At(f, 12, 10) & 0xFF, low = At(f, 12, 17) & 0xFF;
  EXPECT_GT(high, 200u);
  EXPECT_LT(low, 80u);
}

TEST_F(FontDrawTest, ShadowAndEmboss) {
  font_.Load(BlockFont({.advance = 6, .height = 10, .pattern = 8, .blockWidth = 5, .blockHeight = 8}));
  // The shadow lies two pixels right and down, at half opacity.
  auto f = Draw("A", 0xFFFFFFFF, 0xFFFFFFFF, TGfxFont::Shadow);
  // 16,19 lies outside the glyph, 10..14 by 10..17, but inside its shadow, 12..16 by 12..19.
  EXPECT_TRUE(test::Near(At(f, 16, 19), 0xFF808080u, 3)) << std::hex << At(f, 16, 19);
  EXPECT_EQ(At(f, 10, 10), 0xFFFFFFFFu);
  // Emboss: the glyph one pixel up and left, the dark copy where it was.
  f = Draw("A", 0xFFFFFFFF, 0xFFFFFFFF, TGfxFont::Emboss, 0xFF808080);
  EXPECT_EQ(At(f, 9, 9), 0xFFFFFFFFu);
  // 14,17 is outside the raised glyph, 9..13 by 9..16, so only the dark copy at the original place
  // covers it.
  EXPECT_TRUE(test::Near(At(f, 14, 17), 0xFF1A1A1Au, 3)) << std::hex << At(f, 14, 17);
}

}  // namespace
}  // namespace qs
