// qstool new NAME: a small game to start from, playable at once: a screen
// with a background, a button whose script turns it, its readable
// description and a resource store with both pictures.
#include <cmath>
#include <iostream>

#include "media/store_writer.h"
#include "model/description_codec.h"
#include "platform/cp1251.h"
#include "platform/game_fs.h"
#include "qstool/commands.h"
#include "qstool/description_form.h"
#include "render/png_writer.h"

namespace qs::tool {
namespace {

namespace sfs = std::filesystem;

// The starting description. Every @NAME@ becomes the folder name. InitScreen 2 matches the Key of
// the MAIN screen. rX 512 and rY 384 are the centre of the 1024 x 768 screen. The picture names
// are the ones Picture stores, upper-cased, in the .qst.
constexpr const char* kDescription = R"(# A new game. Edit this file, then rebuild the description:
#   qstool build @NAME@.yaml -o @NAME@.qsf
# and play it with: qsplay .
class: TQSDB
properties:
  Key: 1
  Id: @NAME@
  CurKey: 3
  InitScreen: 2
  IniFile: settings.ini
children:
  - class: TQSScreen
    properties:
      Key: 2
      Id: MAIN
      ImBack: background.png
      SizeX: 1024
      SizeY: 768
    children:
      - class: TQSImage
        properties:
          Key: 3
          Id: BUTTON
          imImage: button.png
          PosHor: phCenter
          PosVert: pvCenter
          rX: 512
          rY: 384
          exMouseDown: |
            ANGLE := ANGLE + 15;
)";

// Colour words are 0xAABBGGRR.
uint32_t Rgb(double r, double g, double b, double a = 1) {
  // Each channel is clamped to 0..1, scaled to 255 and rounded. For example, Rgb(1, 0.6, 0.2)
  // gives a = 0xFF, b = 51 = 0x33, g = 153 = 0x99 and r = 0xFF, so the word is 0xFF3399FF.
  auto byte = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  return byte(a) << 24 | byte(b) << 16 | byte(g) << 8 | byte(r);
}

// Opaque vertical gradient. Green goes from 0.06 on row 0 to about 0.316 on row 767, and blue goes
// from 0.2 to about 0.711.
std::vector<uint32_t> Background() {
  std::vector<uint32_t> px(1024 * 768);
  for (int y = 0; y < 768; ++y)
    for (int x = 0; x < 1024; ++x) px[y * 1024 + x] = Rgb(0.08, 0.06 + y / 3000.0, 0.2 + y / 1500.0);
  return px;
}

std::vector<uint32_t> Button() {
  std::vector<uint32_t> px(200 * 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) {
      // Distance from the pixel centre to the image centre (100, 100). The alpha clamp(90.5 - d)
      // gives a disc with a one-pixel soft edge: fully opaque for d <= 89.5 and transparent beyond
      // 90.5.
      const double d = std::hypot(x + 0.5 - 100, y + 0.5 - 100);
      // A white bar on rows 89..111 and columns 41..159. It uses the same disc alpha, so it is cut
      // off where the disc ends.
      const bool stripe = std::abs(y - 100) < 12 && x > 40 && x < 160;
      px[y * 200 + x] = stripe ? Rgb(1, 1, 1, std::clamp(90.5 - d, 0.0, 1.0))
                               : Rgb(1, 0.6 + y / 600.0, 0.2, std::clamp(90.5 - d, 0.0, 1.0));
    }
  return px;
}

// Encodes the pixels as PNG into a temporary ".new-" file in the game folder, reads the bytes back
// and deletes the file whether or not reading worked. On success it adds an item named with the
// ASCII upper case of name. It returns false if encoding or reading fails, and only WritePng fills
// error.
bool Picture(const sfs::path& folder, const std::string& name, const std::vector<uint32_t>& px, int w, int h,
             std::vector<TStoreItem>& items, std::string& error) {
  const sfs::path tmp = folder / (".new-" + name);
  bool ok = WritePng(tmp, px.data(), w, h, &error);
  std::optional<std::string> bytes = ok ? fs::ReadWholeFile(tmp) : std::nullopt;
  std::error_code ec;
  sfs::remove(tmp, ec);
  if (!bytes) return false;
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  items.push_back({upper, std::move(*bytes)});
  return true;
}

int RunNew(const std::string& target) {
  const sfs::path folder(target);
  const std::string name = folder.filename().string();
  std::string cp;
  // A trailing slash leaves an empty file name ("games/x/" gives ""), so it is refused. The name
  // must also fit code page 1251 and contain no character that Windows forbids in file names,
  // because it becomes the names of the game's files.
  if (name.empty() || name == "." || name == ".." || !Utf8ToCp1251(name, cp) ||
      name.find_first_of("\\:*?\"<>|") != std::string::npos) {
    std::cerr << "qstool new: \"" << target << "\" is not a usable game name\n";
    return 2;
  }
  std::error_code ec;
  // Any existing path is refused, so nothing already there is overwritten or mixed with the new
  // files.
  if (sfs::exists(folder, ec)) {
    std::cerr << "qstool new: " << target << " exists already; nothing was written\n";
    return 1;
  }
  if (!sfs::create_directories(folder, ec)) {
    std::cerr << "qstool new: cannot create " << target << ": " << ec.message() << "\n";
    return 1;
  }
  std::string yaml = kDescription;
  for (size_t at; (at = yaml.find("@NAME@")) != std::string::npos;) yaml.replace(at, 6, name);
  std::string error;
  std::vector<TStoreItem> items;
  // && stops early: if the background fails, the button is never made.
  bool ok = Picture(folder, "background.png", Background(), 1024, 768, items, error) &&
            Picture(folder, "button.png", Button(), 200, 200, items, error);
  std::string qsf;
  try {
    // The description goes through the same YAML-to-record path as a build. Any exception from it
    // becomes the reported error.
    qsf = codec::Write(RecordFromYaml(YAML::Load(yaml)));
  } catch (const std::exception& e) {
    ok = false;
    error = e.what();
  }
  // The three files are written only after every step above has succeeded. They are written one
  // after another, and the chain stops at the first write that fails.
  ok = ok && fs::WriteFileAtomic(folder / (name + ".yaml"), yaml) && fs::WriteFileAtomic(folder / (name + ".qsf"), qsf) &&
       fs::WriteFileAtomic(folder / (name + ".qst"), BuildStore(items));
  if (!ok) {
    std::cerr << "qstool new: cannot write the game into " << target << (error.empty() ? "" : ": " + error) << "\n";
    return 1;
  }
  std::cout << "A new game is in " << target << "; play it with: qsplay " << target << "\n";
  return 0;
}

}  // namespace

void AddNewCommand(CLI::App& app, int& status) {
  // The string lives in a shared_ptr because the callback runs during app.parse, after this
  // function has returned.
  auto name = std::make_shared<std::string>();
  CLI::App* n = app.add_subcommand("new", "Write a small playable game into a new folder NAME");
  n->add_option("NAME", *name, "folder to create; its name names the game's files")->required();
  n->callback([name, &status] { status = RunNew(*name); });
}

}  // namespace qs::tool
