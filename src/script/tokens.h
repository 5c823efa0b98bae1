// Token codes of the script language and their table texts.
#pragma once

#include <cstdint>
#include <string_view>

namespace qs {

enum class Tok : uint8_t {
  End = 0,
  Ident = 1,
  Literal = 2,
  True = 3,
  False,
  Eq,
  Or,
  And,
  Not,
  Xor,
  Comma,
  Colon,
  Ne,
  Gt,
  Lt,
  Ge,
  Le,
  Plus,
  Minus,
  Star,
  Slash,
  Caret,
  LParen,
  RParen,
  LBracket,
  RBracket,
  Semicolon,
  Comment,     // "//", never produced once comments are stripped
  LBrace,      // "{"
  RBrace,      // "}"
  Assign,
  Begin,
  EndKw,
  If,
  Then,
  Else,
  For,
  To,
  Downto,
  Do,
  While,
  Repeat,
  Until,
  Break,
  Continue,
  Exit,
  Goto,
  Shl,
  Shr,
  Procedure,
  Function,
  Uses,
  Include,
  Case,
  Of,
  Range,  // ".."
};

constexpr int kTokCount = 56;

// The table text of a code ("END", ":=", ...); empty for End, Ident, Literal.
std::string_view TokenText(Tok code);

// The byte that starts every token of compiled text.
constexpr char kTokenMarker = '\x7F';

}  // namespace qs
