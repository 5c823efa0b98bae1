/*
 * Reads and writes ini settings through SimpleIni, holding the parsed file in memory behind a
 * pimpl. Each write updates that memory and then saves the whole file atomically. Reads strip
 * matching quotes, and integers are parsed in decimal or in hexadecimal with a $ or 0x prefix.
 */
#include "platform/ini_file.h"

// Ini data are bytes of the game's code page, so no wide-character
// conversion; the template bodies are compiled here, the only user.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <charconv>
#include <cstdint>

#include "platform/game_fs.h"
#include "platform/log.h"
#include "platform/text.h"

namespace qs {

struct IniFile::Impl {
  CSimpleIniA ini{false, true, false};  // bytes as they are, duplicate keys kept
};

IniFile::IniFile(std::filesystem::path path) : path_(std::move(path)), impl_(std::make_unique<Impl>()) {
  // A missing or unreadable file leaves an empty ini, with no warning.
  if (auto data = fs::ReadWholeFile(path_)) {
    if (impl_->ini.LoadData(*data) < 0) log::Warn("cannot read ini file ", path_.string());
  }
}

IniFile::IniFile(std::filesystem::path path, std::string_view content)
    : path_(std::move(path)), impl_(std::make_unique<Impl>()) {
  if (impl_->ini.LoadData(content.data(), content.size()) < 0) log::Warn("cannot read ini data of ", path_.string());
}

IniFile::~IniFile() = default;

bool IniFile::HasKey(std::string_view section, std::string_view key) const {
  // The nullptr default tells an absent key apart from an empty value.
  return impl_->ini.GetValue(std::string(section).c_str(), std::string(key).c_str(), nullptr) != nullptr;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
  const char* v = impl_->ini.GetValue(std::string(section).c_str(), std::string(key).c_str(), nullptr);
  if (!v) return std::string(def);
  std::string_view s(v);
  // Matching quotes around a value are not part of it.
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
    s = s.substr(1, s.size() - 2);
  // For example, "abc" in quotes becomes abc, while a lone quote character stays as it is.
  return std::string(s);
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t def) const {
  std::string text = ReadString(section, key);
  std::string_view s = Trim(text, kSpacesAndTabs);
  bool neg = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    neg = s.front() == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (!s.empty() && s.front() == '$') {
    base = 16;
    s.remove_prefix(1);
  } else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
  // Empty digits, an overflow or trailing text such as "12a" all give def.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return def;
  // The sign is applied after parsing, so "-$10" gives -16.
  if (neg) v = -v;
  // Hexadecimal spellings of negative numbers ("$FFFFFFFF") wrap as 32 bits.
  if (v < INT32_MIN || v > (base == 16 ? int64_t{UINT32_MAX} : int64_t{INT32_MAX})) return def;
  // For example, $FFFFFFFF parses to 4294967295, which becomes -1 through the uint32_t cast.
  return static_cast<int32_t>(static_cast<uint32_t>(v));
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  // Any non-zero integer counts as true; text that cannot be parsed gives def.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  impl_->ini.SetValue(std::string(section).c_str(), std::string(key).c_str(), std::string(value).c_str(),
                      nullptr, true);
  std::string out;
  // Every write serialises the whole ini and rewrites the file; a failure leaves the in-memory
  // value set anyway.
  if (impl_->ini.Save(out) < 0) return false;
  return fs::WriteFileAtomic(path_, out);
}

bool IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  return WriteString(section, key, std::to_string(value));
}

bool IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  return WriteString(section, key, value ? "1" : "0");
}

}  // namespace qs
