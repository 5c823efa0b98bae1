/*
 * Resolves a script sound name through the sound table: the name chooses a section and key, and
 * the value stored there gives the file plus an optional volume prefix.
 */
#include "media/sound_table.h"

#include <charconv>

#include "platform/ini_file.h"
#include "platform/log.h"
#include "platform/text.h"

namespace qs {
TSoundRef MapSoundName(const IniFile* table, std::string_view name) {
  if (!table) return {};
  const size_t dot = name.find('.');
  const std::string_view section = dot == std::string_view::npos ? "Default" : Trim(name.substr(0, dot), kSpacesAndTabs);
  const std::string_view key = Trim(dot == std::string_view::npos ? name : name.substr(dot + 1), kSpacesAndTabs);
  if (section.empty() || key.empty()) return {};
  const std::string value = table->ReadString(section, key);
  // Example: "80:door.wav" gives file "door.wav" at 80, and "loud:door.wav" is warned about and
  // plays "door.wav" at 100. Only the number is trimmed; the text after the colon is kept as it
  // stands.
  const size_t colon = value.find(':');
  if (colon == std::string::npos) return {value, 100};
  const std::string_view number = Trim(std::string_view(value).substr(0, colon), kSpacesAndTabs);
  int percent = 0;
  const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), percent);
  if (ec != std::errc() || ptr != number.data() + number.size()) {
    log::Warn("Sound table: \"", name, "\" has no volume before \":\"; playing it at 100");
    percent = 100;
  }
  return {value.substr(colon + 1), percent};
}

}  // namespace qs
