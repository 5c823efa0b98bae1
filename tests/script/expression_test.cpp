/*
 * Runs script sources through the interpreter from tables of cases. Each case runs on a fresh
 * TQSInterpreter through Execute, then checks either the variable X, shown as its kind and text,
 * or the failure's exact code and message. The tables cover operator precedence, when integer
 * arithmetic is redone as Float, string and Boolean coercion, indexing and error reporting. A last
 * case calls Evaluate directly on compiled text to show how leftover tokens are reported.
 */
#include <gtest/gtest.h>

#include "script/interpreter.h"
#include "script_run.h"

namespace qs {
namespace {

using test::Describe;
using test::Execute;

// "X := expression" after a prelude; X's kind and text.
TEST(Expressions, Values) {
  // Worked numbers: 1 + 2 * 3 ^ 2 is 1 + 2 * 9 = 19, and it is a Float because ^ yields Float in
  // every case shown. 2 ^ 3 ^ 2 gives 64, so ^ groups to the left, since grouping to the right
  // would give 512. 1 SHL 33 shifts by 33 AND 31 = 1, giving 2. -1 SHR 28 gives 15, so SHR shifts
  // in zeros.
  struct Case {
    const char* source;
    const char* expected;
  } cases[] = {
      {"X := 1 + 2 * 3 ^ 2", "Float:19"},
      {"X := 2 ^ 3 ^ 2", "Float:64"},
      {"X := 7 / 2", "Float:3.5"},
      {"X := 6 / 3", "Float:2"},
      {"X := 7 * 3 - 1", "Integer:20"},
      {"X := '1' + 2", "Float:3"},
      {"X := 'A' + 'B'", "String:AB"},
      {"X := 2147483646", "Integer:2147483646"},
      {"X := 2147483647", "Float:2147483647"},
      {"X := 1.0", "Float:1"},
      {"X := 2147483646 + 2", "Float:2147483648"},  // overflow is redone in Float
      {"X := 65536 * 65536", "Float:4294967296"},
      {"X := -5 - 2147483646", "Float:-2147483651"},
      {"X := NOT TRUE", "Byte:0"},
      {"X := NOT FALSE", "Byte:1"},
      {"X := NOT 0", "Byte:1"},
      {"X := NOT 5", "Byte:0"},
      {"A := 1; B := 2; X := A = 1 AND B = 2", "Boolean:True"},
      {"A := 3; X := A AND 1", "Integer:1"},
      {"X := 1 OR 6 XOR 2", "Integer:5"},
      {"X := TRUE XOR FALSE", "Boolean:True"},
      {"X := 1 SHL 33", "Integer:2"},  // shift counts use their low 5 bits
      {"X := -1 SHR 28", "Integer:15"},
      {"X := -2 ^ 2", "Float:4"},  // unary minus binds to the primary
      {"A := 1; X := NOT A = 0", "Boolean:True"},  // (NOT A) = 0
      {"X := 'abc' < 'abd'", "Boolean:True"},
      {"X := 'a' < 'B'", "Boolean:False"},  // ordinal, case-sensitive
      {"X := '10' = 10", "Boolean:True"},
      {"X := FALSE < TRUE", "Boolean:True"},
      {"X := 2.5 + 1", "Float:3.5"},
      {"X := TRUE + 1", "Integer:0"},
      {"X := TRUE AND 'FALSE'", "Boolean:False"},
      {"X := \"KEY\"", "String:\"KEY\""},  // a text key alone keeps its quotes
      {"X := \"KEY\" + ''", "String:\"KEY\""},  // no language table: no translation
      {"X := (1 + 2) * 3", "Integer:9"},
      {"X := -(-3)", "Integer:3"},
      {"X := +4", "Integer:4"},
      {"S := 'hello'; X := S[2]", "String:e"},
      {"S := 'hello'; I := 2; X := S[I + 3]", "String:o"},
      {"A[1,2] := 5; X := A[1, 1 + 1]", "Integer:5"},
      {"A[2.5] := 5; X := A[2]", "Integer:5"},  // indices round halves to even
      {"A[3.5] := 5; X := A[4]", "Integer:5"},
      {"A[TRUE] := 5; X := A[-1]", "Integer:5"},
      // A procedure as an operand is empty, wherever it stands.
      {"PROCEDURE P(); Y := 1; X := 2 * 3 + P", "Integer:6"},
      {"PROCEDURE P(); Y := 1; X := 2 * 3 + P()", "Integer:6"},
      {"X := 1 - 2 - 3 * 4 + 10 / 5", "Float:-11"},
      {"X := 1 + (2 + (3 + (4 + (5 + 6))))", "Integer:21"},
      {"S := 0; I := 0; FOR I := 1 TO 3 DO S := S * 10 + I; X := S", "Integer:123"},
  };
  // More traces: TRUE + 1 gives 0 and A[TRUE] reaches A[-1], so TRUE counts as -1 when used as a
  // number. 1 - 2 - 3 * 4 + 10 / 5 is 1 - 2 - 12 + 2 = -11, a Float because of the division. The
  // FOR loop builds S as 1, then 12, then 123.
  for (const auto& c : cases) {
    // A fresh interpreter for each case, so variables set by one source cannot leak into the next.
    TQSInterpreter in;
    auto r = Execute(in, c.source);
    // On failure the source and the interpreter's message are printed, which identifies the case.
    EXPECT_TRUE(r.ok) << c.source << ": " << r.message;
    EXPECT_EQ(Describe(in, "X"), c.expected) << c.source;
  }
}

TEST(Expressions, Errors) {
  // Code 1 covers bad numbers, bad operators and general expression errors. Code 5 covers operand,
  // variable and index types, and division by zero is reported the same way. The others shown are
  // 2 for a missing ')', 3 for an unknown variable, 6 for an open string, 8 for an unknown
  // function, 19 for string indexing, 21 for a missing ']' and 24 for a name clash.
  struct Case {
    const char* source;
    int code;
    const char* message;
  } cases[] = {
      {"X := 'A' + 1", 5, "Invalid operand types for \"+\""},
      {"X := 1 / 0", 5, "Invalid operand types for \"/\""},
      {"X := 'A' * 'B'", 5, "Invalid operand types for \"*\""},
      {"X := -'A'", 5, "Invalid operand types for \"-\""},
      {"X := NOT 'A'", 5, "Invalid operand types for \"NOT\""},
      {"X := 'abc", 6, "Unterminated string: 'abc"},
      {"X := 1.2.3", 1, "Invalid number: 1.2.3"},
      {"X := 1E5", 1, "Invalid number: 1E5"},
      {"X := (1 + 2", 2, "')' expected"},
      {"X := 1 + ", 1, "Unknown or invalid operator in expression: "},
      {"X := 1 + *", 1, "Unknown or invalid operator in expression: *"},
      {"X := --1", 1, "Unknown or invalid operator in expression: -"},
      {"X := 'It''s'", 1, "Error in expression"},  // no escaped quotes
      {"X := 1; X := X OR1", 1, "Error in expression"},
      {"X := Q", 3, "Variable not found: Q"},  // no current element: nothing resolves
      {"X := NOPE(1)", 8, "Unknown function: NOPE"},
      {"S := 'ab'; X := S[0]", 19, "String index out of range: 0"},
      {"S := 'ab'; X := S[3]", 19, "String index out of range: 3"},
      {"S := 'ab'; X := S[1,2]", 19, "Invalid string index"},
      {"S := 'ab'; X := S[]", 19, "Empty string index"},
      {"S := 5; X := S[1]", 5, "Invalid variable type: S"},
      {"A[1] := 1; X := A", 24, "Array with same name exist : A"},
      {"S := 'ab'; X := S[1][1]", 24, "Variable with same name exist : S"},
      {"A[1] := 1; X := A['Z']", 5, "Invalid index: 'Z' "},
      {"A[1] := 1; X := A[1", 21, "] expected"},
      {"X := 1 + (2 * 'Q')", 5, "Invalid operand types for \"*\""},
  };
  for (const auto& c : cases) {
    TQSInterpreter in;
    auto r = Execute(in, c.source);
    // Every case must fail, and the code and message are each compared exactly.
    EXPECT_FALSE(r.ok) << c.source;
    EXPECT_EQ(r.code, c.code) << c.source;
    EXPECT_EQ(r.message, c.message) << c.source;
  }
}

// Evaluate takes already compiled token text and reports success through its return value rather
// than through the error state.
TEST(Expressions, EvaluateReportsTrailingTokensWithoutAnError) {
  TQSInterpreter in;
  TVarItem result;
  // Starts at 9 so that the first Evaluate must visibly overwrite it with 3.
  result.Value = Variant::Integer(9);
  EXPECT_TRUE(in.Evaluate("\x7F" "B1\x7FQ+\x7F" "B2", result));
  EXPECT_EQ(result.Value.ToInt32(), 3);
  // This text leaves a token after the expression: Evaluate returns false, yet ErrorCode stays 0.
  EXPECT_FALSE(in.Evaluate("\x7F" "B1\x7F" "B2", result));
  EXPECT_EQ(in.ErrorCode(), 0);
  // Empty text fails too, but this time a message is recorded.
  EXPECT_FALSE(in.Evaluate("", result));
  EXPECT_EQ(in.ErrorMessage(), "Empty string - not expression");
}

}  // namespace
}  // namespace qs
