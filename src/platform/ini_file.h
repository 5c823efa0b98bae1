// An ini file as the game and the player use it: sections and keys match
// ignoring case, the first of duplicate keys counts, values may be quoted.
// Every write goes to disk at once and replaces the file atomically.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace qs {

class IniFile {
 public:
  // Reads the file (at most the text-file cap); a missing or unreadable
  // file is an empty ini that is created on the first write.
  explicit IniFile(std::filesystem::path path);
  // An ini whose content was read elsewhere (for example converted from a
  // wide-character file); writes still go to path.
  IniFile(std::filesystem::path path, std::string_view content);
  ~IniFile();
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  const std::filesystem::path& path() const { return path_; }

  bool HasKey(std::string_view section, std::string_view key) const;
  std::string ReadString(std::string_view section, std::string_view key, std::string_view def = {}) const;
  // Decimal, or hexadecimal with "$" or "0x"; anything else gives def.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
  // Stored as "1"/"0"; any integer other than 0 reads as true.
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;

  // False when the file could not be written (logged); the value is kept in
  // memory either way.
  bool WriteString(std::string_view section, std::string_view key, std::string_view value);
  bool WriteInteger(std::string_view section, std::string_view key, int32_t value);
  bool WriteBool(std::string_view section, std::string_view key, bool value);

 private:
  struct Impl;
  std::filesystem::path path_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qs
