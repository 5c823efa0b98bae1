// Any bytes as a font archive: the record table is read within the file,
// every font record either loads or stops the loading, and loaded fonts
// measure text; nothing crashes, hangs or claims unbounded memory.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/log.h"
#include "render/font_archive.h"
#include "render/gfx_font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qs::log::SetLevel(qs::log::Level::Error);
  qs::TFontArchive archive;
  archive.Open(std::string(reinterpret_cast<const char*>(data), size));
  qs::TGfxFonts fonts;
  fonts.LoadFonts(archive);
  for (int i = 0; i < fonts.Count(); ++i) {
    qs::TGfxFont& f = *fonts.At(i);
    const qs::FontGlyphImage& img = f.Record().image;
    if (f.Loaded() && img.pixels.size() != static_cast<size_t>(img.patternWidth) * img.patternHeight * img.frames)
      std::abort();
    double w, h;
    f.Measure("#$FF0000FFab\x01\xFF 0x123456789", w, h);
  }
  // The record parser alone, over the raw bytes.
  qs::FontRecord record;
  std::string error;
  qs::ParseFontRecord(std::string_view(reinterpret_cast<const char*>(data), size), record, error);
  return 0;
}
