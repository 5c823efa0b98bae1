// The player's settings file: volumes, full screen and the system cursor,
// section "Def". Every write reaches the disk at once.
#pragma once

#include <cstdint>

#include "platform/ini_file.h"

namespace qs {

struct PlayerSettings {
  int32_t soundVolume = 100;  // "Snd"
  int32_t musicVolume = 50;   // "Muz"
  bool fullScreen = true;     // "FS"
  bool systemCursor = false;  // "SysCursor"
};

// Reads the four keys in order, each with its default when absent. A value
// that is not a number stops the reading: it and the keys after it keep the
// values `current` had.
PlayerSettings ReadPlayerSettings(const IniFile& ini, PlayerSettings current = {});

// "FS" is written as "1" or "0" whenever the display mode changes.
bool WriteFullScreen(IniFile& ini, bool fullScreen);

}  // namespace qs
