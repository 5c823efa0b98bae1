// From source text to compiled text: comments and case are normalised, then
// the text is cut into tokens, each stored as the marker byte, the code letter
// (code + 64) and the token text.
#pragma once

#include <string>
#include <string_view>

namespace qs {

// Drops "//" and "{" comments (up to the line end or a "}") and every "}"
// outside quotes, and upper-cases ASCII letters outside quotes.
std::string NormaliseSource(std::string_view source);

// Normalises and tokenises a source.
std::string CompileSource(std::string_view source);

// Text containing the marker byte anywhere counts as compiled already.
bool IsCompiled(std::string_view text);

// Token texts of compiled text, each followed by a blank when readable.
std::string DecodeCompiled(std::string_view compiled, bool readable);

}  // namespace qs
