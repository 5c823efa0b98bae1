// The game's language tables and the lookup of language strings by
// "Section.Key" names: window titles, quoted texts in scripts, text elements.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ini_file.h"

namespace qs {

class LanguageTables {
 public:
  // Language files are named relative to the game folder.
  explicit LanguageTables(std::filesystem::path gameDir);
  ~LanguageTables();

  // Opens the language file, or the first of "eng.lng", "rus.lng", "deu.lng"
  // that exists when it does not; returns the name now in use. With none of
  // them present the table is opened on the missing name and stays empty.
  std::string OpenLanguage(std::string_view name);
  // The default-language table is kept but never consulted by the lookup.
  void OpenDefaultLanguage(std::string_view name);
  // "unicode\unicode.lng", consulted first in unicode mode.
  void OpenUnicodeTable();

  // Empty text when nothing is found. In unicode mode characters above 127
  // come back as the byte 1 followed by the low and high byte of their
  // 16-bit code.
  std::string Translate(std::string_view name, bool unicode) const;

 private:
  std::string WideValue(std::string_view section, std::string_view key) const;

  std::filesystem::path gameDir_;
  std::unique_ptr<IniFile> lang_;
  std::unique_ptr<IniFile> wideLang_;  // the same file when it is UTF-16
  std::unique_ptr<IniFile> defaultLang_;
  std::unique_ptr<IniFile> unicode_;
};

}  // namespace qs
