// qstool font build / list / sheet: bitmap font archives for the player,
// made from outline faces, listed, and shown as a glyph sheet.
#include <iostream>
#include <memory>

#include "platform/cp1251.h"
#include "platform/game_fs.h"
#include "qstool/commands.h"
#include "qstool/font_builder.h"
#include "render/font_archive_writer.h"
#include "render/gfx_font.h"
#include "render/png_writer.h"

namespace qs::tool {
namespace {

// One struct holds the options of all three subcommands; each Run function reads only its own
// fields.
struct FontOptions {
  std::string face;
  int size = 24;
  std::string chars = "cp1251";
  bool shadow = false;
  bool append = false;
  std::string name;
  std::string archive;
  std::string font;
  std::string output;
};

// Each step ends the build with status 1 on failure: character set, face, name, appended records,
// then the new font. The archive is written only at the end, through WriteFileAtomic.
int RunBuild(const FontOptions& o) {
  std::vector<uint8_t> codes;
  std::string error;
  if (!ParseCharSet(o.chars, codes, error)) {
    std::cerr << "qstool font build: " << error << "\n";
    return 1;
  }
  SystemFont face;
  if (!face.Open(o.face, o.size)) {
    std::cerr << "qstool font build: " << o.face << " is no font FreeType can read\n";
    return 1;
  }
  std::string key;
  // The default name is the face file's stem, e.g. fonts/Arial.ttf gives Arial; it is stored in
  // code page 1251.
  const std::string name = o.name.empty() ? std::filesystem::path(o.face).stem().string() : o.name;
  if (!Utf8ToCp1251(name, key)) {
    std::cerr << "qstool font build: the name " << name << " has characters the code page lacks\n";
    return 1;
  }
  FontArchiveWriter w;
  // With --append the archive's records come first, as they were.
  if (o.append && std::filesystem::exists(o.output)) {
    TFontArchive old;
    if (!old.OpenFile(o.output)) {
      std::cerr << "qstool font build: " << o.output << " is no readable font archive to append to\n";
      return 1;
    }
    for (int i = 0; i < static_cast<int>(old.Records().size()); ++i) {
      std::string data;
      uint16_t type = 0;
      // Each old record is copied with its key, type and raw data; a single unreadable record
      // aborts the whole build.
      if (!old.RecordType(i, type) || !old.ReadRecord(i, data, error)) {
        std::cerr << "qstool font build: record " << i << " of " << o.output << " cannot be read\n";
        return 1;
      }
      w.Add(old.Records()[static_cast<size_t>(i)].key, type, data);
    }
  }
  // The new font always goes last, after any appended records.
  w.AddFont(key, BuildFontRecord(face, codes, o.shadow), o.shadow ? 5 : 10);
  if (!fs::WriteFileAtomic(o.output, w.Bytes())) {
    std::cerr << "qstool font build: cannot write " << o.output << "\n";
    return 1;
  }
  return 0;
}

// Fonts of the archive in table order; false when it cannot be read.
bool LoadArchive(const std::string& file, TFontArchive& archive, TGfxFonts& fonts, const char* verb) {
  // False either when the file cannot be opened or when LoadFonts reports false.
  if (!archive.OpenFile(file)) {
    std::cerr << "qstool font " << verb << ": " << file << " is no readable font archive\n";
    return false;
  }
  return fonts.LoadFonts(archive);
}

int RunList(const FontOptions& o) {
  TFontArchive archive;
  TGfxFonts fonts;
  const bool complete = LoadArchive(o.archive, archive, fonts, "list");
  // Listing stops early only when no record was read; a partly loaded archive is still listed, and
  // the status is then 1.
  if (archive.Records().empty() && !complete) return 1;
  for (int i = 0; i < fonts.Count(); ++i) {
    const TGfxFont& f = *fonts.At(i);
    const FontRecord& r = f.Record();
    int height = 0;
    // The reported height is the tallest glyph height in the record.
    for (const FontGlyph& g : r.glyphs) height = std::max(height, g.height);
    std::cout << Cp1251ToUtf8(f.Name()) << "\tfirst " << int(r.firstChar) << "\tglyphs " << r.glyphs.size()
              << "\tspacing " << r.spacing << "\tframe " << r.image.patternWidth << "x" << r.image.patternHeight
              << "\tvisible " << r.image.visibleWidth << "x" << r.image.visibleHeight << "\theight " << height
              << (f.Loaded() ? "" : "\tunreadable") << "\n";
  }
  std::cout.flush();
  // Status is 1 if loading was incomplete or writing to stdout failed.
  return complete && std::cout ? 0 : 1;
}

int RunSheet(const FontOptions& o) {
  TFontArchive archive;
  TGfxFonts fonts;
  // The load result is not checked; the lookup below decides whether there is anything to draw.
  LoadArchive(o.archive, archive, fonts, "sheet");
  std::string key;
  Utf8ToCp1251(o.font, key);
  const TGfxFont* font = fonts.FindFont(key);
  if (!font || !font->Loaded()) {
    std::cerr << "qstool font sheet: no readable font " << o.font << " in " << o.archive << "\n";
    return 1;
  }
  // Sixteen frames a row, a pixel apart, white glyphs over dark grey.
  const FontGlyphImage& img = font->Record().image;
  // Rows round up; e.g. 224 frames make 14 rows and 225 make 15.
  const int columns = 16, rows = (img.frames + columns - 1) / columns;
  // Each cell is a frame plus a one-pixel gutter; the extra pixel in the sheet size closes the
  // gutter on the right and bottom.
  const int cw = img.patternWidth + 1, ch = img.patternHeight + 1;
  const int width = columns * cw + 1, height = rows * ch + 1;
  std::vector<uint32_t> sheet(static_cast<size_t>(width) * height, 0xFF202020u);
  for (int i = 0; i < img.frames; ++i)
    for (int y = 0; y < img.patternHeight; ++y)
      for (int x = 0; x < img.patternWidth; ++x) {
        // Frames are stored one after another, each patternWidth by patternHeight pixels.
        const uint32_t c = img.pixels[(static_cast<size_t>(i) * img.patternHeight + y) * img.patternWidth + x];
        const uint32_t a = c >> 24;
        uint32_t out = 0xFF000000u;
        for (int k = 0; k < 24; k += 8) {
          // Each colour channel is blended over the 0x20 background by the pixel's alpha and
          // rounded on the 255 scale. E.g. white at alpha 128 gives (255*128 + 32*127 + 127)/255 =
          // 144. The sheet's alpha stays opaque.
          const uint32_t over = (c >> k & 0xFF) * a + 0x20 * (255 - a);
          out |= (over + 127) / 255 << k;
        }
        // The +1 skips the leading gutter, so frame i lands in column i % 16 and row i / 16.
        sheet[static_cast<size_t>(1 + (i / columns) * ch + y) * width + 1 + (i % columns) * cw + x] = out;
      }
  std::string error;
  if (!WritePng(o.output, sheet.data(), width, height, &error)) {
    std::cerr << "qstool font sheet: " << error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

void AddFontCommand(CLI::App& app, int& status) {
  CLI::App* f = app.add_subcommand("font", "Build, list or show bitmap font archives");
  f->require_subcommand(1);
  // The options live in a shared_ptr, so the callbacks, which run after parsing, still hold them;
  // status is captured by reference and must outlive the parse.
  auto o = std::make_shared<FontOptions>();

  CLI::App* build = f->add_subcommand("build", "Render an outline font into a font archive");
  build->add_option("FONT", o->face, "TrueType or OpenType font file")->required()->check(CLI::ExistingFile);
  // Pixel sizes from 4 to 256 are accepted.
  build->add_option("--size", o->size, "pixel size (em height)")->required()->check(CLI::Range(4, 256));
  build->add_option("--chars", o->chars, "cp1251, ascii or a UTF-8 file of the characters wanted");
  build->add_flag("--shadow", o->shadow, "give every glyph a black shadow one pixel right and down");
  build->add_flag("--append", o->append, "add the font to the fonts already in the archive");
  build->add_option("--name", o->name, "font name in the archive (default: the font file's name)");
  build->add_option("-o,--output", o->output, "font archive to write")->required();
  build->callback([o, &status] { status = RunBuild(*o); });

  CLI::App* list = f->add_subcommand("list", "Print every font of an archive with its metrics");
  list->add_option("ARCHIVE", o->archive, "font archive")->required()->check(CLI::ExistingFile);
  list->callback([o, &status] { status = RunList(*o); });

  CLI::App* sheet = f->add_subcommand("sheet", "Write the glyphs of one font as a PNG sheet");
  sheet->add_option("ARCHIVE", o->archive, "font archive")->required()->check(CLI::ExistingFile);
  sheet->add_option("FONT", o->font, "font name (any letter case)")->required();
  sheet->add_option("-o,--output", o->output, "PNG file to write")->required();
  sheet->callback([o, &status] { status = RunSheet(*o); });
}

}  // namespace qs::tool
