#include "script/lexer.h"

#include <gtest/gtest.h>

#include "script/program.h"

namespace qs {
namespace {

// Token texts of a compiled source, separated by "|", each prefixed by its
// code letter.
std::string Tokens(std::string_view source) {
  Program p(CompileSource(source));
  std::string out;
  for (int i = 0; i < p.Size(); ++i) {
    if (i) out += '|';
    out += static_cast<char>(static_cast<int>(p.Code(i)) + 64);
    out += p.Text(i);
  }
  return out;
}

TEST(Lexer, NormalisesCommentsQuotesAndCase) {
  struct Case {
    const char* source;
    const char* normalised;
  } cases[] = {
      {"x := 'abc' // note", "X := 'abc' "},
      {"a {comment} b", "A  B"},
      {"a { open\nb", "A \nB"},  // an unclosed brace ends at the line end
      {"a } b", "A  B"},         // a stray closing brace is dropped
      {"s := '{not} //kept'", "S := '{not} //kept'"},
      {"s := \"Key\" + 'it''s'", "S := \"Key\" + 'it''s'"},
      {"\xe0\xc0 := z", "\xe0\xc0 := Z"},  // Cyrillic letters keep their case
      {"x // a 'quote\ny", "X \nY"},        // quotes inside comments do not count
  };
  for (const auto& c : cases) EXPECT_EQ(NormaliseSource(c.source), c.normalised) << c.source;
}

TEST(Lexer, ScansTokens) {
  struct Case {
    const char* source;
    const char* tokens;
  } cases[] = {
      {"X:=1", "AX|^:=|B1"},
      {"A<>B", "AA|L<>|AB"},  // "<>" beats "<"
      {"A>=B<=C", "AA|O>=|AB|P<=|AC"},
      {"ORDER OR1 OR X", "AORDER|AOR1|FOR|AX"},
      {"1 .. 5", "B1|w..|B5"},
      {"1..5", "B1|A..5"},  // ".." before a digit is no range token
      {"1.. 5", "B1|w..|B5"},
      {"$FF #13", "A$FF|A#13"},
      {"'abc' \"k\"", "B'abc'|B\"k\""},
      {"'open", "B'open"},
      {"'a\"b", "B'a\"|AB"},  // either quote character closes a string
      {"QSDB.MENU.VIS", "AQSDB.MENU.VIS"},
      {"BEGIN END", "_BEGIN|`END"},
      {"3.14", "B3.14"},
      {"1E5", "B1E5"},
  };
  for (const auto& c : cases) EXPECT_EQ(Tokens(c.source), c.tokens) << c.source;
}

TEST(Lexer, CompiledTextFormat) {
  EXPECT_EQ(CompileSource("x := 1"), "\x7F" "AX\x7F^:=\x7F" "B1");
  EXPECT_TRUE(IsCompiled("abc\x7Fx"));
  EXPECT_FALSE(IsCompiled("x := 1"));
  EXPECT_EQ(DecodeCompiled(CompileSource("a := b + 1"), true), "A := B + 1 ");
  EXPECT_EQ(DecodeCompiled(CompileSource("a := b + 1"), false), "A:=B+1");
  // A byte other than the marker ends the text.
  EXPECT_EQ(Program("x\x7F" "AY").Size(), 0);
  EXPECT_EQ(Program("\x7F" "AY\x7F@Z\x7F" "AW").Size(), 1);
}

}  // namespace
}  // namespace qs
