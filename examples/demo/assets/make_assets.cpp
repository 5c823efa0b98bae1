// Draws and synthesises the example game's media into a folder, laid out
// as the resource store holds it: `qstool store pack` turns the folder into
// the game's store. Usage: make_assets OUTPUT-FOLDER [ICON.png]; the icon is
// the installed example's desktop icon, kept out of the store.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "art.h"
#include "audio.h"
#include "encoders.h"

namespace {

namespace stdfs = std::filesystem;

bool WriteText(const stdfs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
  if (!out) std::cerr << "make_assets: cannot write " << file << "\n";
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::cerr << "usage: make_assets OUTPUT-FOLDER [ICON.png]\n";
    return 2;
  }
  const stdfs::path out = argv[1];
  std::error_code ec;
  stdfs::create_directories(out / "sounds", ec);
  stdfs::create_directories(out / "fsdata", ec);
  stdfs::create_directories(out / "logos", ec);
  if (ec) {
    std::cerr << "make_assets: cannot create " << out << ": " << ec.message() << "\n";
    return 1;
  }
  using namespace demo;
  const Canvas moon = Moon();
  bool ok = WriteJpeg(out / "menu.jpg", MenuBackground(), 90) && WriteJpeg(out / "game.jpg", GameBackground(), 90) &&
            WriteJpeg(out / "loading.jpg", LoadingBackground(), 90) &&
            WriteJpeg(out / "fsdata" / "splash0.jpg", Splash(), 90) &&
            // The last logo the intro tries: it fills the pause between the
            // splash and the menu without making the intro longer.
            WriteJpeg(out / "logos" / "logo10.jpg", EngineLogo(), 90) &&
            WritePng(out / "play.png", PlayButton()) && WritePng(out / "back.png", BackButton()) &&
            WritePng(out / "hud.png", HudStrip()) && WritePng(out / "sparkle.png", Sparkle()) &&
            WritePng(out / "bar_frame.png", BarFrame()) && WritePng(out / "bar_fill.png", BarFill()) &&
            // The colour image "moon_c.jpg" takes its alpha from "moon.bmp",
            // the mask named by the part of its name before the "_".
            WriteJpeg(out / "moon_c.jpg", moon, 92) && WriteMaskBmp(out / "moon.bmp", moon) &&
            WritePng(out / "coin.png", CoinSheet()) && WritePng(out / "pointer.png", Pointer()) &&
            WriteText(out / "coin.an", std::to_string(kCoinColumns) + "\n" + std::to_string(kCoinRows) + "\n") &&
            WriteWav(out / "sounds" / "click.wav", ClickChime(), 1, kRate) &&
            WriteWav(out / "sounds" / "coin.wav", CoinDing(), 1, kRate) &&
            WriteOgg(out / "sounds" / "music.ogg", Tune(), 2, kRate);
  if (ok && argc == 3) ok = WritePng(argv[2], AppIcon());
  return ok ? 0 : 1;
}
