/*
 * Maps each token code to its fixed text, indexed by the code's numeric value.
 */
#include "script/tokens.h"

namespace qs {

namespace {
// There is one entry per Tok enumerator, in order, so an entry's position is its code; End, Ident
// and Literal have empty texts.
constexpr std::string_view kTexts[kTokCount] = {
    "",      "",         "",     "TRUE",     "FALSE", "=",     "OR",     "AND",  "NOT",       "XOR",
    ",",     ":",        "<>",   ">",        "<",     ">=",    "<=",     "+",    "-",         "*",
    "/",     "^",        "(",    ")",        "[",     "]",     ";",      "//",   "{",         "}",
    ":=",    "BEGIN",    "END",  "IF",       "THEN",  "ELSE",  "FOR",    "TO",   "DOWNTO",    "DO",
    "WHILE", "REPEAT",   "UNTIL", "BREAK",   "CONTINUE", "EXIT", "GOTO", "SHL",  "SHR",       "PROCEDURE",
    "FUNCTION", "USES",  "INCLUDE", "CASE",  "OF",    "..",
};
}  // namespace

std::string_view TokenText(Tok code) {
  auto i = static_cast<size_t>(code);
  return i < static_cast<size_t>(kTokCount) ? kTexts[i] : std::string_view();
}

}  // namespace qs
