#include "platform/cp1251.h"

#include <iconv.h>

#include <array>
#include <unordered_map>

namespace qs {
namespace {

struct Tables {
  std::array<char32_t, 256> to_unicode{};
  std::unordered_map<char32_t, uint8_t> to_byte;
  std::array<uint8_t, 256> lower{};

  Tables() {
    // The table is taken from the system's converter once; bytes it does not
    // know keep their own value as code point.
    iconv_t cd = iconv_open("UTF-32LE", "CP1251");
    for (int b = 0; b < 256; ++b) {
      char32_t cp = static_cast<char32_t>(b);
      if (cd != reinterpret_cast<iconv_t>(-1)) {
        char in = static_cast<char>(b);
        unsigned char out[4] = {};
        char* inp = &in;
        char* outp = reinterpret_cast<char*>(out);
        size_t inleft = 1, outleft = 4;
        if (iconv(cd, &inp, &inleft, &outp, &outleft) != static_cast<size_t>(-1) && outleft == 0)
          cp = static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
      }
      to_unicode[static_cast<size_t>(b)] = cp;
      to_byte.emplace(cp, static_cast<uint8_t>(b));
    }
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    for (int b = 0; b < 256; ++b) lower[static_cast<size_t>(b)] = static_cast<uint8_t>(b);
    for (int b = 'A'; b <= 'Z'; ++b) lower[static_cast<size_t>(b)] = static_cast<uint8_t>(b + 32);
    // Cyrillic and the other letters of the code page: Unicode pairs an
    // upper-case letter with a lower-case one that the code page also holds.
    for (int b = 0x80; b < 256; ++b) {
      char32_t cp = to_unicode[static_cast<size_t>(b)];
      char32_t low = 0;
      if (cp >= 0x0410 && cp <= 0x042F) low = cp + 0x20;       // А-Я
      else if (cp >= 0x0400 && cp <= 0x040F) low = cp + 0x50;  // Ѐ-Џ
      else if (cp == 0x0490) low = 0x0491;                     // Ґ
      if (low == 0) continue;
      auto it = to_byte.find(low);
      if (it != to_byte.end()) lower[static_cast<size_t>(b)] = it->second;
    }
  }
};

const Tables& T() {
  static const Tables tables;
  return tables;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Decodes one UTF-8 sequence at s[i]; false for malformed or overlong input.
bool NextUtf8(std::string_view s, size_t& i, char32_t& cp) {
  auto b0 = static_cast<uint8_t>(s[i]);
  int len = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + static_cast<size_t>(len) > s.size()) return false;
  static constexpr uint8_t kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  cp = b0 & kLeadMask[len];
  for (int k = 1; k < len; ++k) {
    auto b = static_cast<uint8_t>(s[i + static_cast<size_t>(k)]);
    if ((b & 0xC0) != 0x80) return false;
    cp = cp << 6 | (b & 0x3F);
  }
  static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  i += static_cast<size_t>(len);
  return true;
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view bytes) {
  const Tables& t = T();
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) AppendUtf8(out, t.to_unicode[static_cast<uint8_t>(c)]);
  return out;
}

std::string EncodedTextToUtf8(std::string_view bytes) {
  const Tables& t = T();
  std::string out;
  out.reserve(bytes.size() * 2);
  auto unit_at = [&bytes](size_t i) {
    return static_cast<char32_t>(static_cast<uint8_t>(bytes[i + 1]) | static_cast<uint8_t>(bytes[i + 2]) << 8);
  };
  for (size_t i = 0; i < bytes.size(); ++i) {
    auto b = static_cast<uint8_t>(bytes[i]);
    if (b != 1) {
      AppendUtf8(out, t.to_unicode[b]);
      continue;
    }
    if (i + 2 >= bytes.size()) {
      AppendUtf8(out, 0xFFFD);
      break;
    }
    char32_t u = unit_at(i);
    i += 2;
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size() && bytes[i + 1] == 1) {
      char32_t low = unit_at(i + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        i += 3;
        continue;
      }
    }
    AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? char32_t{0xFFFD} : u);
  }
  return out;
}

bool Utf8ToCp1251(std::string_view utf8, std::string& out) {
  const Tables& t = T();
  out.clear();
  out.reserve(utf8.size());
  bool ok = true;
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp;
    if (!NextUtf8(utf8, i, cp)) {
      ok = false;
      out.push_back('?');
      ++i;
      continue;
    }
    auto it = t.to_byte.find(cp);
    if (it == t.to_byte.end()) {
      ok = false;
      out.push_back('?');
    } else {
      out.push_back(static_cast<char>(it->second));
    }
  }
  return ok;
}

char32_t Cp1251CodePoint(uint8_t byte) { return T().to_unicode[byte]; }

int Cp1251Byte(char32_t code_point) {
  const Tables& t = T();
  auto it = t.to_byte.find(code_point);
  return it == t.to_byte.end() ? -1 : it->second;
}

uint8_t Cp1251Lower(uint8_t byte) { return T().lower[byte]; }

bool Cp1251EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const Tables& t = T();
  for (size_t i = 0; i < a.size(); ++i)
    if (t.lower[static_cast<uint8_t>(a[i])] != t.lower[static_cast<uint8_t>(b[i])]) return false;
  return true;
}

}  // namespace qs
