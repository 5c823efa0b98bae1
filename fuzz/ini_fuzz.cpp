// Any bytes as an ini file (settings, language and sound tables all read
// through it): parsing and reading values never crash or hang.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ini_file.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qs::log::SetLevel(qs::log::Level::Error);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  qs::IniFile ini({}, text);
  const std::string key(text.substr(0, 16));
  for (std::string_view section : {std::string_view("Def"), std::string_view("Default"), std::string_view(key)}) {
    for (std::string_view k : {std::string_view("Snd"), std::string_view("FS"), std::string_view(key)}) {
      (void)ini.HasKey(section, k);
      (void)ini.ReadString(section, k);
      (void)ini.ReadInteger(section, k, -1);
      (void)ini.ReadBool(section, k, false);
    }
  }
  return 0;
}
