// Game texts, scripts and file names are 8-bit code page 1251 bytes; the rest
// of the system (file names on disk, YAML/JSON, typed text) speaks UTF-8.
// Conversion happens only at those edges.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qs {

// Every byte converts; the one byte the code page leaves undefined (0x98)
// becomes U+0098, so that Utf8ToCp1251 gives the original bytes back.
std::string Cp1251ToUtf8(std::string_view bytes);

// Text of unicode mode, where the byte 1 followed by the low and high byte
// of a 16-bit character stands for that character (pairs of such escapes
// may form a surrogate pair); every other byte is a code page byte. A lone
// surrogate or a cut escape becomes U+FFFD.
std::string EncodedTextToUtf8(std::string_view bytes);

// False when the text is not valid UTF-8 or holds a character the code page
// lacks; such characters become '?' in out, which is filled either way.
bool Utf8ToCp1251(std::string_view utf8, std::string& out);

// The code point of a code page byte, and the byte of a code point (-1 if none).
char32_t Cp1251CodePoint(uint8_t byte);
int Cp1251Byte(char32_t code_point);

}  // namespace qs
