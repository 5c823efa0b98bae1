// Outline fonts through FreeType: faces found by name through fontconfig,
// single glyphs for the font builder and whole lines of text for texts drawn
// with a system face. Coverage only (0 = nothing, 255 = full); colour is the
// caller's business.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qs {

// The font file fontconfig gives for a face name. A name it does not know
// gets its best match for it, with one log line; nothing when fontconfig
// knows no font at all.
std::optional<std::filesystem::path> FindFontFace(std::string_view faceName);

struct GreyImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> coverage;  // rows top to bottom
};

struct RasterGlyph {
  bool present = false;  // the face has a glyph for the character
  int advance = 0;       // pixels
  int left = 0;          // from the pen to the bitmap's left edge
  int top = 0;           // from the baseline up to the bitmap's top edge
  GreyImage image;
};

class SystemFont {
 public:
  SystemFont();
  ~SystemFont();
  SystemFont(const SystemFont&) = delete;
  SystemFont& operator=(const SystemFont&) = delete;

  // Opens the face at a pixel size (the em height); false, logged, when the
  // file is no font FreeType reads.
  bool Open(const std::filesystem::path& file, int pixelSize);
  bool IsOpen() const;
  std::string FamilyName() const;
  int Ascender() const;   // pixels above the baseline
  int Descender() const;  // pixels below it (positive)
  int LineHeight() const { return Ascender() + Descender(); }

  RasterGlyph Glyph(char32_t cp) const;
  // One line of 16-bit characters, white on black, exactly as wide as the
  // pens advance and a line high; empty for an empty text.
  GreyImage RenderLine(const std::vector<uint16_t>& text) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qs
