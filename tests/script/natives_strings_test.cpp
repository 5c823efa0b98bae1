/*
 * Checks the string natives: conversions, substring and search, trimming and case, Format, and the
 * natives that write results back into script variables (Insert, Delete, Val). ExpectResult and
 * ExpectFailure give each case a fresh interpreter, with unicode mode off unless a case asks for
 * it. The last test shows how unicode mode treats a three-byte wide escape as a single character
 * in length, deletion, trimming and case changes.
 */
#include "script/natives.h"

#include <gtest/gtest.h>

#include "script/interpreter.h"
#include "script/natives_test.h"

namespace qs {
namespace {

using test::ExpectFailure;
using test::ExpectResult;
using test::NativesRun;

struct ResultCase {
  const char* expression;
  Variant expected;
};

// Shorthand for a String Variant in the case tables.
Variant S(const char* s) { return Variant::String(s); }

TEST(NativesStrings, ResultsOfPlainCalls) {
  // Char keeps only the low 8 bits (321 = 256 + 65 gives 'A'). StrToInt gives 0 for anything that
  // is not a whole 32-bit number, though it allows a leading space. FloatToStr prints at most 15
  // significant digits (1/3 gives fifteen 3s), never uses exponent form, and prints 1e-16 as 0.
  // Copy is 1-based: a start below 1 acts as 1, and a count past the end is clipped. Poss gives
  // the 1-based position, or 0 for a miss or an empty needle. Length(12.5) measures "12.5", which
  // is 4 bytes.
  const ResultCase cases[] = {
      // Conversions round halves to even before printing.
      {"IntToStr(2.5)", S("2")},
      {"IntToStr(3.5)", S("4")},
      {"IntToStr(-7)", S("-7")},
      {"IntToStr('12')", S("12")},
      {"Char(65)", S("A")},
      {"Char(321)", S("A")},  // low 8 bits
      {"StrToInt('42')", Variant::Integer(42)},
      {"StrToInt(' -5')", Variant::Integer(-5)},
      {"StrToInt('4x')", Variant::Integer(0)},
      {"StrToInt('')", Variant::Integer(0)},
      {"StrToInt('2.5')", Variant::Integer(0)},
      {"StrToInt('99999999999')", Variant::Integer(0)},
      {"FloatToStr(0.1)", S("0.1")},
      {"FloatToStr(2.5)", S("2.5")},
      {"FloatToStr(3)", S("3")},
      {"FloatToStr(100)", S("100")},
      {"FloatToStr(-0.25)", S("-0.25")},
      {"FloatToStr(1 / 3)", S("0.333333333333333")},
      {"FloatToStr(100000000000000000000)", S("100000000000000000000")},  // never exponent form
      {"FloatToStr(0.0000000000000001)", S("0")},
      {"FloatToStr(-0.0000000000000001)", S("0")},
      {"StrToFloat(' 2.5 ')", Variant::Float(2.5)},
      {"StrToFloat('-3')", Variant::Float(-3)},
      {"Copy('Hello', 2, 3)", S("ell")},
      {"Copy('Hello', 0, 2)", S("He")},
      {"Copy('Hello', 4, 10)", S("lo")},
      {"Copy('Hello', 6, 1)", S("")},
      {"Copy('Hello', 2, -1)", S("")},
      {"Copy('Hello', 2.9, 2.9)", S("el")},  // truncated, not rounded
      {"Poss('l', 'Hello')", Variant::Integer(3)},
      {"Poss('lo', 'Hello')", Variant::Integer(4)},
      {"Poss('z', 'Hello')", Variant::Integer(0)},
      {"Poss('', 'Hello')", Variant::Integer(0)},
      {"Length('Hello')", Variant::Integer(5)},
      {"Length('')", Variant::Integer(0)},
      {"Length(12.5)", Variant::Integer(4)},
      {"DelLastChar('abc')", S("ab")},
      {"DelLastChar('')", S("")},
      {"Trim(Char(9) + ' a b ' + Char(10))", S("a b")},
      {"TrimLeft('  a  ')", S("a  ")},
      {"TrimRight('  a  ')", S("  a")},
      {"Trim(Char(0) + 'x' + Char(32))", S("x")},
      {"UpperCase('abc1z')", S("ABC1Z")},
      {"LowerCase('ABC1Z')", S("abc1z")},
      // Cyrillic, including the letters outside the main alphabet block.
      {"UpperCase('\xE0\xFF\xB8\xB3\xBF\xBA\xB4\xA2\x9A')", S("\xC0\xDF\xA8\xB2\xAF\xAA\xA5\xA1\x8A")},
      {"LowerCase('\xC0\xDF\xA8\xB2\xAF\xAA\xA5\xA1\x8A')", S("\xE0\xFF\xB8\xB3\xBF\xBA\xB4\xA2\x9A")},
      {"UpperCase('\xB5\xD7')", S("\xB5\xD7")},  // no case pair: unchanged
  };
  // All these run with unicode mode off.
  for (const ResultCase& c : cases) ExpectResult(c.expression, c.expected);
}

TEST(NativesStrings, FormatFollowsDirectivesInOrder) {
  // Each directive takes the next argument in turn. %d on a Float truncates (-2.7 gives -2), %X
  // prints -1 as 32-bit hex, and TRUE is -1. A directive with no argument left is dropped, spare
  // arguments are ignored, and an unfinished directive at the end is kept as text.
  const ResultCase cases[] = {
      {"Format('%d items', 3)", S("3 items")},
      {"Format('%5.2f|', 3.14159)", S(" 3.14|")},
      {"Format('%e', 1500)", S("1.500000e+03")},
      {"Format('%s-%s', 'a', 'b')", S("a-b")},
      {"Format('%-4s|%4s|', 'ab', 'cd')", S("ab  |  cd|")},
      {"Format('%.1s', 'abc')", S("a")},
      {"Format('%s', 2.5)", S("2.5")},
      {"Format('%d', 2.7)", S("2")},  // a Float under %d: its integer part
      {"Format('%d', -2.7)", S("-2")},
      {"Format('%x', 255)", S("ff")},
      {"Format('%X', -1)", S("FFFFFFFF")},  // 32-bit value, 32-bit digits
      {"Format('%05d', 42)", S("00042")},
      {"Format('%d', TRUE)", S("-1")},
      {"Format('%d', Int(5))", S("5")},
      {"Format('%d %d!', 1)", S("1 !")},   // no argument left: dropped
      {"Format('%d', 1, 2)", S("1")},      // spare arguments ignored
      {"Format('50%', 1)", S("50%")},      // unfinished at the end: kept
      {"Format('%5.', 1)", S("%5.")},
      {"Format('%%d', 5)", S("%d")},       // "%%" is part of the directive
      {"Format('none', 5)", S("none")},
  };
  for (const ResultCase& c : cases) ExpectResult(c.expression, c.expected);
  // Bytes 0 inside a text survive "%s".
  ExpectResult("Format('[%s]', 'a' + Char(0) + 'b')", Variant::String(std::string("[a\0b]", 5)));
}

struct FailureCase {
  const char* source;
  const char* message;
};

TEST(NativesStrings, FailuresNameTheFunction) {
  // Insert and Delete fail when the string argument is a literal rather than a variable. Format
  // needs at least one argument after the pattern. In the error, the quoted directive stops at the
  // offending character ('%l' from '%ld'). A '%' after a width, '*' widths and very large widths
  // are all rejected.
  const FailureCase cases[] = {
      {"R := IntToStr(1, 2)", "Invalid parameters, function INTTOSTR"},
      {"R := StrToInt('1', '2')", "Invalid parameters, function STRTOINT"},
      {"R := StrToFloat('abc')", "Invalid parameters, function STRTOFLOAT : 'abc' is not a valid floating point value"},
      {"R := IntToStr('abc')",
       "Invalid parameters, function INTTOSTR : Could not convert variant of type (String) into type (Integer)"},
      {"R := Copy('abc', 1)", "Invalid parameters, function COPY"},
      {"R := Insert('X', 'AB', 2)", "Invalid parameters, function INSERT"},
      {"R := Delete('AB', 1, 1)", "Invalid parameters, function DELETE"},
      {"R := Format('x')", "Invalid parameters, function FORMAT"},
      {"R := Format('%d', 'abc')",
       "Invalid parameters, function FORMAT : Format '%d' invalid or incompatible with argument"},
      {"R := Format('%f', '1.5')",
       "Invalid parameters, function FORMAT : Format '%f' invalid or incompatible with argument"},
      {"R := Format('%y', 1)", "Invalid parameters, function FORMAT : Format '%y' invalid or incompatible with argument"},
      {"R := Format('%ld', 1)", "Invalid parameters, function FORMAT : Format '%l' invalid or incompatible with argument"},
      {"R := Format('%5%d', 1)",
       "Invalid parameters, function FORMAT : Format '%5%d' invalid or incompatible with argument"},
      {"R := Format('%*d', 1)", "Invalid parameters, function FORMAT : Format '%*d' invalid or incompatible with argument"},
      {"R := Format('%99999d', 1)",
       "Invalid parameters, function FORMAT : Format '%99999d' invalid or incompatible with argument"},
      {"R := UpperCase()", "Invalid parameters, function UPPERCASE"},
  };
  for (const FailureCase& c : cases) ExpectFailure(c.source, c.message);
}

TEST(NativesStrings, VarArgumentsReceiveTheirResults) {
  struct Case {
    const char* source;
    const char* var;
    Variant expected;
  };
  // Insert and Delete both update S and return the new text. Insert at 0 prepends and past the end
  // appends. Delete with a start outside 1..length removes nothing. Val stores a Float in N and,
  // in C, 0 on success or else the 1-based position of the first bad byte ('12x' gives 3, '' gives
  // 1, '-' gives 2, a trailing space gives 3), with N set to 0 on failure.
  const Case cases[] = {
      {"S := 'AB'; R := Insert('X', S, 2)", "S", S("AXB")},
      {"S := 'AB'; R := Insert('X', S, 2)", "R", S("AXB")},
      {"S := 'AB'; Insert('X', S, 0)", "S", S("XAB")},
      {"S := 'AB'; Insert('X', S, 99)", "S", S("ABX")},
      {"S := 'Hello'; R := Delete(S, 2, 3)", "S", S("Ho")},
      {"S := 'Hello'; R := Delete(S, 2, 3)", "R", S("Ho")},
      {"S := 'Hello'; Delete(S, 4, 99)", "S", S("Hel")},
      {"S := 'Hello'; Delete(S, 0, 2)", "S", S("Hello")},  // start outside: nothing deleted
      {"S := 'Hello'; Delete(S, 6, 1)", "S", S("Hello")},
      {"N := 0; C := 0; Val('12.5', N, C)", "N", Variant::Float(12.5)},
      {"N := 0; C := 0; Val('12.5', N, C)", "C", Variant::Integer(0)},
      {"N := 0; C := 0; Val(' -3e2', N, C)", "N", Variant::Float(-300)},
      {"N := 0; C := 0; Val('12x', N, C)", "C", Variant::Integer(3)},
      {"N := 0; C := 0; Val('12x', N, C)", "N", Variant::Float(0)},
      {"N := 0; C := 0; Val('', N, C)", "C", Variant::Integer(1)},
      {"N := 0; C := 0; Val('-', N, C)", "C", Variant::Integer(2)},
      {"N := 0; C := 0; Val('1e', N, C)", "C", Variant::Integer(3)},
      {"N := 0; C := 0; Val('12 ', N, C)", "C", Variant::Integer(3)},
  };
  for (const Case& c : cases) {
    NativesRun run;
    ASSERT_TRUE(run.Run(c.source)) << c.source << " -> " << run.ErrorMessage();
    EXPECT_TRUE(run.Var(c.var).SameAs(c.expected))
        << c.source << ": " << c.var << " is " << test::Describe(run.Var(c.var));
  }
  // The code argument has to be a variable.
  ExpectFailure("N := 0; Val('1', N, 5)", "Invalid parameters, function VAL");
}

// In unicode mode a wide escape (byte 1, low byte, high byte) is one character.
TEST(NativesStrings, WideEscapesCountAsOneCharacterInUnicodeMode) {
  // Byte 1 followed by a low byte and a high byte forms one wide character in unicode mode.
  const std::string esc = "Char(1) + Char(48) + Char(4)";  // one wide character
  struct Case {
    std::string expression;
    bool unicode;
    Variant expected;
  };
  // In unicode mode 'a', the escape and 'b' give a length of 3, against 5 bytes otherwise. A byte
  // 1 without two bytes after it counts as a plain byte. DelLastChar drops the whole escape.
  // UpperCase leaves the bytes inside an escape unchanged, although the same 'a' is uppercased in
  // plain mode.
  const Case cases[] = {
      {"Length('a' + " + esc + " + 'b')", true, Variant::Integer(3)},
      {"Length('a' + " + esc + " + 'b')", false, Variant::Integer(5)},
      {"Length('a' + Char(1))", true, Variant::Integer(2)},  // cut short: plain bytes
      {"DelLastChar('a' + " + esc + ")", true, S("a")},
      {"DelLastChar('a' + " + esc + ")", false, Variant::String(std::string("a\x01" "0", 3))},
      // Byte 1 as the low byte of an escape is no escape start.
      {"DelLastChar(Char(1) + Char(1) + Char(0) + 'X')", true, Variant::String(std::string("\x01\x01\x00", 3))},
      {"UpperCase('a' + Char(1) + 'a' + Char(4))", true, S("A\x01" "a\x04")},
      // The escape of a Cyrillic letter has only bytes below 33: still not trimmed.
      {"Trim(' ' + Char(1) + Char(16) + Char(4) + 'a' + Char(1) + Char(16) + Char(4) + Char(9))", true,
       S("\x01\x10\x04" "a\x01\x10\x04")},
      {"TrimRight('a' + Char(1) + Char(16) + Char(4) + ' ')", true, S("a\x01\x10\x04")},
      {"TrimRight('a' + Char(1) + Char(16) + Char(4))", false, S("a")},
      {"TrimLeft(Char(1) + Char(16) + Char(4))", false, S("")},
      {"UpperCase('a' + Char(1) + 'a' + Char(4))", false, S("A\x01" "A\x04")},
  };
  // The flag chooses unicode mode for that case's fresh interpreter.
  for (const Case& c : cases) ExpectResult(c.expression, c.expected, c.unicode);
}

}  // namespace
}  // namespace qs
