/*
 * Builds bitmap font records whose glyphs are all the same white block, and packs them into font
 * archives for tests. BlockFont takes the glyph metrics and the image from a BlockFontSpec, and
 * BlockFontArchive adds that same font under each key.
 */
#include "support/font_fixtures.h"

#include "render/font_archive_writer.h"

namespace qs::test {

FontRecord BlockFont(const BlockFontSpec& s) {
  FontRecord f;
  f.firstChar = static_cast<uint8_t>(s.first);
  f.spacing = s.spacing;
  // Every glyph gets the same advance and height.
  f.glyphs.assign(static_cast<size_t>(s.count), FontGlyph{s.advance, s.height});
  FontGlyphImage& img = f.image;
  img.patternWidth = s.pattern;
  img.patternHeight = s.height;
  img.visibleWidth = s.pattern;
  img.visibleHeight = s.height;
  img.frames = s.count;
  // Transparent white around the blocks, so that filtering adds no dark rim.
  img.pixels.assign(static_cast<size_t>(s.pattern) * s.height * s.count, 0x00FFFFFFu);
  for (int i = 0; i < s.count; ++i)
    for (int y = 0; y < s.blockHeight; ++y)
      for (int x = 0; x < s.blockWidth; ++x)
        img.pixels[(static_cast<size_t>(i) * s.height + y) * s.pattern + x] = 0xFFFFFFFFu;
  return f;
}

std::string BlockFontArchive(std::initializer_list<std::string> keys, const BlockFontSpec& spec) {
  FontArchiveWriter w;
  for (const std::string& k : keys) w.AddFont(k, BlockFont(spec));
  return w.Bytes();
}

}  // namespace qs::test
