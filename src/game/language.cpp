#include "game/language.h"

#include <cstdint>
#include <vector>

#include "platform/cp1251.h"
#include "platform/game_fs.h"
#include "platform/text.h"

namespace qs {
namespace {

constexpr const char* kFallbacks[] = {"eng.lng", "rus.lng", "deu.lng"};
// The wide profile reading returns at most this many characters.
constexpr size_t kMaxWideChars = 2000;

std::unique_ptr<IniFile> OpenIni(const std::filesystem::path& dir, std::string_view name) {
  if (auto found = fs::ResolveGamePath(dir, name)) return std::make_unique<IniFile>(*found);
  return nullptr;
}

// A file saved as UTF-16 (little-endian, with its byte-order mark) becomes
// UTF-8 so that the ini reader can parse it; a lone surrogate becomes U+FFFD.
std::string Utf16LeToUtf8(std::string_view bytes) {
  std::string out;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    char32_t u = static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8);
    if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
      char32_t lo = static_cast<uint8_t>(bytes[i + 2]) | (static_cast<uint8_t>(bytes[i + 3]) << 8);
      if (lo >= 0xDC00 && lo < 0xE000) {
        u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
        i += 2;
      }
    }
    AppendUtf8(out, (u >= 0xD800 && u < 0xE000) ? char32_t{0xFFFD} : u);
  }
  return out;
}

// The 16-bit character units of UTF-8 text; broken sequences give U+FFFD.
std::vector<uint16_t> Utf8ToUnits(std::string_view s) {
  std::vector<uint16_t> units;
  for (size_t i = 0; i < s.size();) {
    char32_t c;
    if (NextUtf8(s, i, c)) {
      AppendUtf16(units, c);
    } else {
      units.push_back(0xFFFD);
      ++i;
    }
  }
  return units;
}

std::string EncodeWide(const std::vector<uint16_t>& units) {
  std::string out;
  for (size_t i = 0; i < units.size() && i < kMaxWideChars; ++i) {
    uint16_t u = units[i];
    if (u < 128) {
      out += static_cast<char>(u);
    } else {
      out += '\x01';
      out += static_cast<char>(u & 0xFF);
      out += static_cast<char>(u >> 8);
    }
  }
  return out;
}

}  // namespace

LanguageTables::LanguageTables(std::filesystem::path gameDir) : gameDir_(std::move(gameDir)) {}
LanguageTables::~LanguageTables() = default;

std::string LanguageTables::OpenLanguage(std::string_view name) {
  std::string inUse(name);
  auto found = fs::ResolveGamePath(gameDir_, name);
  for (size_t i = 0; !found && i < std::size(kFallbacks); ++i) {
    if ((found = fs::ResolveGamePath(gameDir_, kFallbacks[i]))) inUse = kFallbacks[i];
  }
  std::filesystem::path langPath = found ? *found : gameDir_ / Cp1251ToUtf8(name);
  lang_ = std::make_unique<IniFile>(langPath);
  // A language file saved as UTF-16 is what unicode games ship; its wide
  // reading is parsed once here.
  wideLang_.reset();
  auto bytes = found ? fs::ReadWholeFile(langPath) : std::nullopt;
  if (bytes && bytes->size() >= 2 && static_cast<uint8_t>((*bytes)[0]) == 0xFF &&
      static_cast<uint8_t>((*bytes)[1]) == 0xFE)
    wideLang_ = std::make_unique<IniFile>(langPath, Utf16LeToUtf8(*bytes));
  return inUse;
}

void LanguageTables::OpenDefaultLanguage(std::string_view name) { defaultLang_ = OpenIni(gameDir_, name); }

void LanguageTables::OpenUnicodeTable() { unicode_ = OpenIni(gameDir_, "unicode\\unicode.lng"); }

std::string LanguageTables::WideValue(std::string_view section, std::string_view key) const {
  std::vector<uint16_t> units;
  if (wideLang_) {
    units = Utf8ToUnits(wideLang_->ReadString(section, key));
  } else {
    // A file in the game's code page reads as that code page's characters.
    for (char b : lang_->ReadString(section, key))
      units.push_back(static_cast<uint16_t>(Cp1251CodePoint(static_cast<uint8_t>(b))));
  }
  return EncodeWide(units);
}

std::string LanguageTables::Translate(std::string_view name, bool unicode) const {
  std::string_view section = "Default", key = name;
  if (size_t dot = name.find('.'); dot != std::string_view::npos) {
    section = name.substr(0, dot);
    key = name.substr(dot + 1);
  }
  section = Trim(section, " ");
  key = Trim(key, " ");
  if (section.empty() || key.empty() || !lang_) return {};
  if (!unicode) return lang_->ReadString(section, key);
  if (unicode_ && unicode_->HasKey(section, key)) return unicode_->ReadString(section, key);
  return WideValue(section, key);
}

}  // namespace qs
