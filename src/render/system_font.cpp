/*
 * Finds font files through fontconfig and rasterises text with FreeType into 8-bit coverage.
 * FindFontFace resolves a face name to the best matching file and warns when that match belongs to
 * another family. SystemFont keeps one library and one face behind Impl. Open must succeed before
 * the metric and glyph methods return anything but empty results. RenderLine lays a line of 16-bit
 * codes out glyph by glyph on one baseline.
 */
#include "render/system_font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "platform/log.h"

namespace qs {

std::optional<std::filesystem::path> FindFontFace(std::string_view faceName) {
  // Each call builds its own configuration and destroys it before returning.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return std::nullopt;
  const std::string name(faceName);
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
  std::optional<std::filesystem::path> found;
  if (pattern) {
    // Substitution adds the defaults fontconfig needs for matching, so a bare family name still
    // matches.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
      FcChar8* file = nullptr;
      FcChar8* family = nullptr;
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) found = reinterpret_cast<char*>(file);
      // fontconfig returns a best match even for an unknown family; the comparison, which ignores
      // case, only decides whether to warn.
      if (found && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
          strcasecmp(reinterpret_cast<char*>(family), name.c_str()) != 0)
        log::Warn("font face \"", name, "\" is not installed; drawing with \"", reinterpret_cast<char*>(family),
                  "\" instead");
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
  }
  FcConfigDestroy(config);
  return found;
}

struct SystemFont::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

SystemFont::SystemFont() : impl_(std::make_unique<Impl>()) {
  // A failed init leaves library null, and every later Open then fails.
  if (FT_Init_FreeType(&impl_->library) != 0) impl_->library = nullptr;
}

SystemFont::~SystemFont() {
  if (impl_->face) FT_Done_Face(impl_->face);
  if (impl_->library) FT_Done_FreeType(impl_->library);
}

bool SystemFont::Open(const std::filesystem::path& file, int pixelSize) {
  // Any earlier face is dropped first, so a failed Open leaves the font with none.
  if (impl_->face) FT_Done_Face(impl_->face);
  impl_->face = nullptr;
  if (!impl_->library) return false;
  if (FT_New_Face(impl_->library, file.c_str(), 0, &impl_->face) != 0) {
    impl_->face = nullptr;
    log::Warn(file.string(), " is no font that can be read");
    return false;
  }
  // The height is clamped to 1..1000 pixels; a width of 0 makes FreeType use the height for it.
  if (FT_Set_Pixel_Sizes(impl_->face, 0, static_cast<FT_UInt>(std::clamp(pixelSize, 1, 1000))) != 0) {
    log::Warn(file.string(), " has no size ", pixelSize);
    FT_Done_Face(impl_->face);
    impl_->face = nullptr;
    return false;
  }
  return true;
}

bool SystemFont::IsOpen() const { return impl_->face != nullptr; }

std::string SystemFont::FamilyName() const {
  return impl_->face && impl_->face->family_name ? impl_->face->family_name : "";
}

int SystemFont::Ascender() const {
  // Metrics are 26.6 fixed point, and + 63 >> 6 rounds up: 640 (10.0) stays 10, while 641 becomes
  // 11.
  return impl_->face ? static_cast<int>((impl_->face->size->metrics.ascender + 63) >> 6) : 0;
}

int SystemFont::Descender() const {
  // FreeType gives the descender as a negative value, so it is negated into a positive depth
  // before rounding up.
  return impl_->face ? static_cast<int>((-impl_->face->size->metrics.descender + 63) >> 6) : 0;
}

RasterGlyph SystemFont::Glyph(char32_t cp) const {
  RasterGlyph g;
  FT_Face face = impl_->face;
  if (!face) return g;
  const FT_UInt index = FT_Get_Char_Index(face, cp);
  // Index 0 means the face has no glyph for cp; such characters come back not present.
  if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) return g;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  g.present = true;
  // + 32 >> 6 rounds the 26.6 advance to the nearest pixel.
  g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  // Only 8-bit grey bitmaps are copied; other modes keep the advance and offsets but have no
  // image.
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) return g;
  g.image.width = static_cast<int>(bm.width);
  g.image.height = static_cast<int>(bm.rows);
  g.image.coverage.resize(static_cast<size_t>(bm.width) * bm.rows);
  // Copied row by row because the bitmap's pitch may be larger than its width.
  for (unsigned y = 0; y < bm.rows; ++y)
    std::memcpy(g.image.coverage.data() + static_cast<size_t>(y) * bm.width, bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch,
                bm.width);
  return g;
}

GreyImage SystemFont::RenderLine(const std::vector<uint16_t>& text) const {
  GreyImage out;
  if (!impl_->face || text.empty()) return out;
  std::vector<RasterGlyph> glyphs;
  glyphs.reserve(text.size());
  int width = 0;
  for (uint16_t c : text) {
    glyphs.push_back(Glyph(c));
    width += glyphs.back().advance;
  }
  // At least 1 x 1, so a line whose advances are all zero still yields an image.
  out.width = std::max(width, 1);
  out.height = std::max(LineHeight(), 1);
  out.coverage.assign(static_cast<size_t>(out.width) * out.height, 0);
  const int baseline = Ascender();
  int pen = 0;
  for (const RasterGlyph& g : glyphs) {
    for (int y = 0; y < g.image.height; ++y) {
      // bitmap_top is the glyph's height above the baseline, so with ascender 12 and top 9 the
      // glyph's first row lands at 3.
      const int ty = baseline - g.top + y;
      if (ty < 0 || ty >= out.height) continue;
      for (int x = 0; x < g.image.width; ++x) {
        const int tx = pen + g.left + x;
        if (tx < 0 || tx >= out.width) continue;
        uint8_t& to = out.coverage[static_cast<size_t>(ty) * out.width + tx];
        // Overlapping glyphs keep the larger coverage instead of adding up, so no value exceeds
        // 255.
        to = std::max(to, g.image.coverage[static_cast<size_t>(y) * g.image.width + x]);
      }
    }
    pen += g.advance;
  }
  return out;
}

}  // namespace qs
