/*
 * Reads and writes the player's settings in section Def of an IniFile. Reading goes key by key and
 * returns at the first value that does not parse, so the keys already read keep their new values
 * and the rest keep the fallback. For example, Snd=80 and Muz=loud give soundVolume 80 while
 * music, full screen and cursor stay as passed in.
 */
#include "game/settings.h"

#include <string>

#include "platform/log.h"
#include "script/variant.h"

namespace qs {
namespace {

constexpr const char* kSection = "Def";

// A value that does not parse is logged with its key and text, and false is returned; an absent
// key yields the default text def, which parses.
bool ReadNumber(const IniFile& ini, const char* key, const char* def, int64_t& out) {
  std::string text = ini.ReadString(kSection, key, def);
  if (ParseInteger(text, out)) return true;
  log::Warn("settings ", ini.path().string(), ": ", key, "=", text, " is not a number");
  return false;
}

}  // namespace

// The caller's values travel in s and come back unchanged for every key from the first unreadable
// one on.
PlayerSettings ReadPlayerSettings(const IniFile& ini, PlayerSettings s) {
  int64_t v;
  if (!ReadNumber(ini, "Snd", "100", v)) return s;
  s.soundVolume = static_cast<int32_t>(v);
  if (!ReadNumber(ini, "Muz", "50", v)) return s;
  s.musicVolume = static_cast<int32_t>(v);
  if (!ReadNumber(ini, "FS", "1", v)) return s;
  s.fullScreen = v != 0;
  if (!ReadNumber(ini, "SysCursor", "0", v)) return s;
  s.systemCursor = v != 0;
  return s;
}

bool WriteFullScreen(IniFile& ini, bool fullScreen) { return ini.WriteBool(kSection, "FS", fullScreen); }

}  // namespace qs
