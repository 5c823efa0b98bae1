/*
 * Converts between code page 1251 bytes, unicode-mode escaped text and UTF-8 through two lookup
 * tables that are built from iconv on first use. Every function goes through T(), so the first
 * call builds the tables and later calls only look values up.
 */
#include "platform/cp1251.h"

#include <iconv.h>

#include <array>
#include <unordered_map>

#include "platform/text.h"

namespace qs {
namespace {

struct Tables {
  std::array<char32_t, 256> to_unicode{};
  std::unordered_map<char32_t, uint8_t> to_byte;

  Tables() {
    // The table is taken from the system's converter once; bytes it does not
    // know keep their own value as code point.
    iconv_t cd = iconv_open("UTF-32LE", "CP1251");
    for (int b = 0; b < 256; ++b) {
      char32_t cp = static_cast<char32_t>(b);
      // When iconv_open fails, every byte simply maps to itself.
      if (cd != reinterpret_cast<iconv_t>(-1)) {
        char in = static_cast<char>(b);
        unsigned char out[4] = {};
        char* inp = &in;
        char* outp = reinterpret_cast<char*>(out);
        size_t inleft = 1, outleft = 4;
        // An outleft of 0 means exactly one four-byte UTF-32 unit came out.
        if (iconv(cd, &inp, &inleft, &outp, &outleft) != static_cast<size_t>(-1) && outleft == 0)
          cp = static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
        // Resets the converter's shift state so that each byte converts on its own.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
      }
      to_unicode[static_cast<size_t>(b)] = cp;
      // emplace keeps the first byte when two bytes give the same code point.
      to_byte.emplace(cp, static_cast<uint8_t>(b));
    }
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
};

const Tables& T() {
  static const Tables tables;
  return tables;
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view bytes) {
  const Tables& t = T();
  std::string out;
  // Cyrillic letters take two UTF-8 bytes each, hence twice the size.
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
    // An escape needs two more bytes; with 01 41 at the end, i + 2 equals the size and the escape
    // is cut.
    if (i + 2 >= bytes.size()) {
      AppendUtf8(out, 0xFFFD);
      break;
    }
    // The low byte comes first, so 01 41 04 gives U+0441.
    char32_t u = unit_at(i);
    i += 2;
    // After i += 2, i sits on the escape's last byte, so a second escape needs bytes i+1..i+3 and
    // the marker 1 at i+1.
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size() && bytes[i + 1] == 1) {
      char32_t low = unit_at(i + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        // Skips the second escape's three bytes; the loop's ++i moves past it.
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
      // Drops one undecodable byte per '?', so the scan resumes at the next byte.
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

// A uint8_t index always falls within the 256 entries.
char32_t Cp1251CodePoint(uint8_t byte) { return T().to_unicode[byte]; }

int Cp1251Byte(char32_t code_point) {
  const Tables& t = T();
  auto it = t.to_byte.find(code_point);
  return it == t.to_byte.end() ? -1 : it->second;
}

}  // namespace qs
