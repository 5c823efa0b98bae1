// Any bytes as a game's sound table: mapping script sound names to files and
// volumes never crashes; the volume always comes back as a number.
#include <cstdint>
#include <string>
#include <string_view>

#include "media/sound_table.h"
#include "platform/ini_file.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qs::log::SetLevel(qs::log::Level::Error);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  qs::IniFile table({}, text);
  // Names built from the text's own first words, so that some are found.
  const size_t eq = text.find('=');
  const std::string key(text.substr(0, eq == std::string_view::npos ? 12 : eq));
  for (const std::string& name : {std::string("Click"), std::string("Default.Click"), key, "Default." + key,
                                  " . " + key}) {
    (void)qs::MapSoundName(&table, name);
  }
  return 0;
}
