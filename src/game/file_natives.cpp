/*
 * Implements the script natives that reach files or the desktop, plus the encoding of unicode-mode
 * settings values. File names from scripts go through Confined, which resolves them within a base
 * folder and refuses any whose canonical path leaves it. Settings go to the root's own settings
 * file or, in unicode mode, to a separate file in the game folder whose values are hex-encoded
 * UTF-8. The natives return false when arguments are missing, and GoToURL also on an empty
 * address.
 */
#include "game/file_natives.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "game/native_args.h"
#include "game/user_data.h"
#include "media/store.h"
#include "platform/cp1251.h"
#include "platform/game_fs.h"
#include "platform/ini_file.h"
#include "platform/log.h"
#include "platform/text.h"

namespace qs {
namespace stdfs = std::filesystem;

namespace {

constexpr std::string_view kUnicodeMark = "#$#$";

// Writes a 16-bit unit as a wide escape: the byte 1, then the low byte, then the high byte; e.g.
// U+0416 gives 01 16 04.
void AppendWideEscape(std::string& out, char16_t u) {
  out += '\x01';
  out += static_cast<char>(u & 0xFF);
  out += static_cast<char>(u >> 8);
}

// Value of one hexadecimal digit of either case, or -1 for any other character, which ends
// decoding.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The file the name denotes inside base, also after following symbolic
// links; nothing (logged) when it would lie elsewhere.
std::optional<stdfs::path> Confined(const stdfs::path& base, std::string_view name, bool forWriting) {
  std::optional<stdfs::path> p = forWriting ? fs::GamePathForWriting(base, name) : fs::ResolveGamePath(base, name);
  if (!p) return p;
  std::error_code ec;
  // Both paths are canonicalised so that links and ".." parts are resolved before comparing;
  // weakly_canonical also accepts a target that does not exist yet, which writing needs.
  const stdfs::path realBase = stdfs::weakly_canonical(base, ec);
  const stdfs::path real = stdfs::weakly_canonical(*p, ec);
  if (ec) return std::nullopt;
  // The path is inside when every component of the canonical base leads it; e.g. base /g passes
  // /g/save/a.ini but not /gx/a, since /gx differs from /g as a whole component.
  auto [b, r] = std::mismatch(realBase.begin(), realBase.end(), real.begin(), real.end());
  if (b != realBase.end()) {
    log::Warn("refused file name \"", Cp1251ToUtf8(name), "\": it leads out of ", base.string());
    return std::nullopt;
  }
  return p;
}

bool IsWebOrMailAddress(std::string_view url) {
  auto scheme = [&](std::string_view s) { return url.size() > s.size() && Cp1251EqualNoCase(url.substr(0, s.size()), s); };
  return scheme("http://") || scheme("https://") || scheme("mailto:");
}

}  // namespace

std::string EncodeUnicodeSetting(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Wide escapes are turned into their characters first, so the hex form carries plain UTF-8; e.g.
  // "Ab" becomes "#$#$4162".
  const std::string utf8 = EncodedTextToUtf8(text);
  std::string out(kUnicodeMark);
  for (char ch : utf8) {
    const auto b = static_cast<unsigned char>(ch);
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
  }
  return out;
}

std::string DecodeUnicodeSetting(std::string_view value) {
  if (!value.starts_with(kUnicodeMark)) return std::string(value);
  std::string utf8;
  // Digits are read in pairs; an odd trailing digit is dropped and a non-hex pair stops the loop.
  for (size_t i = kUnicodeMark.size(); i + 1 < value.size(); i += 2) {
    const int hi = HexDigit(value[i]), lo = HexDigit(value[i + 1]);
    if (hi < 0 || lo < 0) break;
    utf8 += static_cast<char>(hi << 4 | lo);
  }
  std::string out;
  std::vector<uint16_t> units;
  for (size_t pos = 0; pos < utf8.size();) {
    char32_t c = 0xFFFD;
    if (!NextUtf8(utf8, pos, c)) ++pos;  // a broken sequence is one U+FFFD per byte
    // ASCII stays a plain byte; any other character becomes one wide escape per UTF-16 unit, so
    // one above U+FFFF gives two escapes.
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    units.clear();
    AppendUtf16(units, c);
    for (uint16_t u : units) AppendWideEscape(out, u);
  }
  return out;
}

namespace natives {
namespace {

bool UnicodeMode(TQSInterpreter& in) { return in.Context().unicodeMode; }

// Unicode mode keeps its settings in the game folder, under the settings
// file's name; null when the root names none.
std::unique_ptr<IniFile> UnicodeSettings(const TQSDB& root) {
  // Also null when the name cannot be placed in the game folder for writing. A new IniFile object
  // is made for every call.
  const std::string& name = root.IniFileName();
  if (name.empty()) return nullptr;
  std::optional<stdfs::path> p = fs::GamePathForWriting(root.GameFolder(), name);
  return p ? std::make_unique<IniFile>(*p) : nullptr;
}

}  // namespace

QS_NATIVE(GoToURL) {
  if (!HasCount(args, 1)) return false;
  const std::string url = TextArg(args, 0);
  if (url.empty()) return false;
  // Set before the checks below, so a refused or failed open still gives the script 0.
  result.Value = Variant::Byte(0);
  const std::string shown = Cp1251ToUtf8(url);
  // Only addresses for a browser or a mail program: a path or any other
  // scheme could start a program.
  if (!IsWebOrMailAddress(url)) {
    log::Warn("GoToURL: \"", shown, "\" is no http, https or mailto address; not opened");
    return true;
  }
  EngineState* st = EngineOf(in);
  // With no engine state or no openUrl handler the call only logs.
  if (!st || !st->openUrl) {
    log::Info("GoToURL: no desktop to open \"", shown, "\" on; skipped");
    return true;
  }
  if (!st->openUrl(shown)) log::Warn("GoToURL: \"", shown, "\" could not be opened");
  return true;
}

QS_NATIVE(GetIni) {
  if (!HasCount(args, 3)) return false;
  const std::string section = TextArg(args, 0), key = TextArg(args, 1), def = TextArg(args, 2);
  TQSDB* root = RootOf(in);
  if (root && UnicodeMode(in)) {
    // The default is not used in this mode: a missing key reads as empty.
    std::unique_ptr<IniFile> ini = UnicodeSettings(*root);
    result.Value = Variant::String(ini ? DecodeUnicodeSetting(ini->ReadString(section, key)) : std::string());
    return true;
  }
  // Outside unicode mode the root's own settings file is used, and the script's default comes back
  // when there is no root or no settings file.
  IniFile* ini = root ? root->Settings() : nullptr;
  result.Value = Variant::String(ini ? ini->ReadString(section, key, def) : def);
  return true;
}

QS_NATIVE(SetIni) {
  if (!HasCount(args, 3)) return false;
  const std::string section = TextArg(args, 0), key = TextArg(args, 1), value = TextArg(args, 2);
  result.Value = Variant::Byte(0);
  TQSDB* root = RootOf(in);
  if (!root) return true;
  if (UnicodeMode(in)) {
    // The value is stored hex-encoded; when the unicode settings file cannot be placed, the write
    // is dropped without a log line.
    if (std::unique_ptr<IniFile> ini = UnicodeSettings(*root)) ini->WriteString(section, key, EncodeUnicodeSetting(value));
  } else if (IniFile* ini = root->Settings()) {
    ini->WriteString(section, key, value);
  }
  return true;
}

QS_NATIVE(DelFile) {
  if (!HasCount(args, 1)) return false;
  const std::string name = TextArg(args, 0);
  result.Value = Variant::Byte(0);
  TQSDB* root = RootOf(in);
  if (!root) return true;
  // Names resolve within the user folder, not the game folder.
  std::optional<stdfs::path> p = Confined(root->UserFolder(), name, false);
  // symlink_status does not follow links, so a link to a folder counts as a link and is not
  // skipped as a folder. remove returns false without an error for a file that is already gone, so
  // a missing file is not logged.
  std::error_code ec;
  // Only files: a folder of the same name is left alone.
  if (p && !stdfs::is_directory(stdfs::symlink_status(*p, ec)) && !stdfs::remove(*p, ec) && ec)
    log::Warn("DelFile: ", p->string(), " could not be deleted: ", ec.message());
  return true;
}

QS_NATIVE(FileExists) {
  if (!HasCount(args, 1)) return false;
  const std::string name = TextArg(args, 0);
  TQSDB* root = RootOf(in);
  std::optional<stdfs::path> p = root ? Confined(root->UserFolder(), name, false) : std::nullopt;
  std::error_code ec;
  // 1 only for a regular file, links followed, inside the user folder; folders, missing files and
  // refused names give 0.
  result.Value = Variant::Byte(p && stdfs::is_regular_file(*p, ec) ? 1 : 0);
  return true;
}

QS_NATIVE(ExtractFile) {
  if (!HasCount(args, 2)) return false;
  const std::string name = TextArg(args, 0), target = TextArg(args, 1);
  result.Value = Variant::Byte(0);
  TQSDB* root = RootOf(in);
  EngineState* st = EngineOf(in);
  if (!root || !st) return true;
  const stdfs::path desktop = DesktopFolder();
  // The target is confined to the desktop for writing; with no desktop folder there is no target
  // at all.
  std::optional<stdfs::path> to = desktop.empty() ? std::nullopt : Confined(desktop, target, true);
  const TQSStore* store = st->store;
  // A store entry is preferred to a loose file of the same name, and here each failure goes
  // through Fail instead of a log line.
  if (store && store->FindEntry(name) >= 0) {
    std::string bytes;
    if (!to) Fail("no place on the desktop for \"" + Cp1251ToUtf8(target) + "\"");
    if (!store->ReadEntry(name, bytes)) Fail("store entry \"" + Cp1251ToUtf8(name) + "\" cannot be read");
    if (!fs::WriteFileAtomic(*to, bytes)) Fail("\"" + to->string() + "\" cannot be written");
    return true;
  }
  // A loose game file; a copy that fails is no failure of the call.
  std::optional<stdfs::path> from = Confined(root->GameFolder(), name, false);
  // A loose file is read whole, and only from within the game folder.
  std::optional<std::string> bytes = from ? fs::ReadWholeFile(*from) : std::nullopt;
  if (!bytes || !to || !fs::WriteFileAtomic(*to, *bytes))
    log::Info("ExtractFile: \"", Cp1251ToUtf8(name), "\" was not copied to the desktop");
  return true;
}

}  // namespace natives
}  // namespace qs
