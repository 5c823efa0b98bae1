/*
 * Upper-cases resource names byte by byte in code page 1251 and splits them into folder, file name
 * and extension at the last `\` or `/`.
 */
#include "media/names.h"

#include <cstdint>

namespace qs::media {
namespace {

uint8_t UpperByte(uint8_t c) {
  // ASCII letters and the bytes from 0xE0 up move down by 32, and each listed byte maps to its one
  // pair; every other byte, including letters already upper-case, comes back unchanged.
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 32);
  if (c >= 0xE0) return static_cast<uint8_t>(c - 32);  // Cyrillic а..я
  switch (c) {
    case 0xB8: return 0xA8;  // ё
    case 0xBA: return 0xAA;  // є
    case 0xBF: return 0xAF;  // ї
    case 0xB3: return 0xB2;  // і
    case 0xA2: return 0xA1;  // ў
    case 0xBC: return 0xA3;  // ј
    case 0xBE: return 0xBD;  // ѕ
    case 0xB4: return 0xA5;  // ґ
    case 0x9A: return 0x8A;  // љ
    case 0x9C: return 0x8C;  // њ
    case 0x9D: return 0x8D;  // ќ
    case 0x9E: return 0x8E;  // ћ
    case 0x9F: return 0x8F;  // џ
    case 0x90: return 0x80;  // ђ
    case 0x83: return 0x81;  // ѓ
    default: return c;
  }
}

size_t LastSeparator(std::string_view name) { return name.find_last_of("\\/"); }

}  // namespace

std::string UpperName(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = static_cast<char>(UpperByte(static_cast<uint8_t>(c)));
  return out;
}

std::string UpperExtension(std::string_view name) {
  const std::string_view file = FileNameOf(name);
  const size_t dot = file.rfind('.');
  // The extension keeps its dot; a dot in a folder name is ignored because only the file name is
  // searched.
  return dot == std::string_view::npos ? std::string() : UpperName(file.substr(dot));
}

std::string_view FolderOf(std::string_view name) {
  const size_t sep = LastSeparator(name);
  // The separator stays with the folder, so folder plus file name rebuilds the input.
  return sep == std::string_view::npos ? std::string_view() : name.substr(0, sep + 1);
}

std::string_view FileNameOf(std::string_view name) {
  const size_t sep = LastSeparator(name);
  return sep == std::string_view::npos ? name : name.substr(sep + 1);
}

}  // namespace qs::media
