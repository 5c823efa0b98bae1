/*
 * Checks the numeric natives. ExpectResult runs "R := expression" and compares both the kind and
 * the value of R, and ExpectFailure expects code 7 with the exact message. A failure message is
 * "Invalid parameters, function NAME", optionally followed by " : " and the underlying arithmetic
 * or conversion error. Further tests cover Inc and Dec writing back into variables, and Random's
 * range and seeding.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "script/natives_test.h"
#include "script/random.h"

namespace qs {
namespace {

using test::ExpectFailure;
using test::ExpectResult;
using test::NativesRun;

// SameAs also compares kinds, so Float(3) does not match Integer(3).
struct ResultCase {
  const char* expression;
  Variant expected;
};

TEST(NativesNumbers, ResultsAndTheirKinds) {
  // Trunc, Round, Ceil and Floor give Integer, Int gives Int64, Sign gives ShortInt, and the rest
  // give Float. Round takes halves to even (2.5→2, 3.5→4, -2.5→-2). Mod and Div truncate toward
  // zero (-7 div 2 = -3, -7 mod 2 = -1). Decode takes a selector and key/value pairs, with a
  // trailing default when the pair count leaves one argument over.
  const ResultCase cases[] = {
      {"Trunc(-2.7)", Variant::Integer(-2)},
      {"Trunc(2.7)", Variant::Integer(2)},
      {"Int(2.7)", Variant::Int64(2)},
      {"Int(-2.7)", Variant::Int64(-2)},
      {"Int(7)", Variant::Int64(7)},
      {"Round(2.5)", Variant::Integer(2)},
      {"Round(3.5)", Variant::Integer(4)},
      {"Round(-2.5)", Variant::Integer(-2)},
      {"Round('2.5')", Variant::Integer(2)},
      {"Ceil(1.2)", Variant::Integer(2)},
      {"Ceil(-1.2)", Variant::Integer(-1)},
      {"Floor(-1.2)", Variant::Integer(-2)},
      {"Floor(1.8)", Variant::Integer(1)},
      {"Abs(-3)", Variant::Float(3)},  // always a Float
      {"Abs(2.5)", Variant::Float(2.5)},
      {"Frac(2.75)", Variant::Float(0.75)},
      {"Frac(-2.75)", Variant::Float(-0.75)},
      {"Sign(0.4)", Variant::ShortInt(0)},  // rounded to 0 first
      {"Sign(0.6)", Variant::ShortInt(1)},
      {"Sign(-7)", Variant::ShortInt(-1)},
      {"Sqr(3)", Variant::Float(9)},
      {"Sqr(1.5)", Variant::Float(2.25)},
      {"Sqrt(16)", Variant::Float(4)},
      {"IntPower(2, 10)", Variant::Float(1024)},
      {"IntPower(2, -1)", Variant::Float(0.5)},
      {"IntPower(2, 3.9)", Variant::Float(8)},  // exponent truncated
      {"Exp(0)", Variant::Float(1)},
      {"Ln(1)", Variant::Float(0)},
      {"Sin(0)", Variant::Float(0)},
      {"Cos(0)", Variant::Float(1)},
      {"Tan(0)", Variant::Float(0)},
      {"ArcSin(1)", Variant::Float(std::asin(1.0))},
      {"ArcCos(1)", Variant::Float(0)},
      {"ArcTan(1)", Variant::Float(std::atan(1.0))},
      {"Mod(7, 3)", Variant::Integer(1)},
      {"Mod(-7, 2)", Variant::Integer(-1)},
      {"Div(-7, 2)", Variant::Integer(-3)},
      {"Div(7, -2)", Variant::Integer(-3)},
      {"Div(7.5, 2)", Variant::Integer(4)},  // 7.5 rounds to 8 first
      {"Max(1, 2, 3)", Variant::Integer(3)},
      {"Max(3, 1, 2)", Variant::Integer(3)},
      {"Min(3, 1, 2)", Variant::Integer(1)},
      {"Min(5)", Variant::Integer(5)},
      {"Max(1.5, 0.5)", Variant::Float(1.5)},
      {"Max('abc', 'abd')", Variant::String("abd")},
      {"Min('b', 'B')", Variant::String("B")},  // ordinal, case-sensitive
      {"Max(FALSE, TRUE)", Variant::Boolean(true)},
      {"Decode(2, 1, 'A', 2, 'B')", Variant::String("B")},
      {"Decode(5, 1, 'A', 'Z')", Variant::String("Z")},
      {"Decode(1, 1, 'A', 1, 'B')", Variant::String("A")},  // first equal key
      {"Decode('2', 1, 'A', 2, 'B')", Variant::String("B")},  // compared by "="
      {"Decode('x', 'x', 10, 0)", Variant::Integer(10)},
  };
  // Each expression runs in its own fresh interpreter.
  for (const ResultCase& c : cases) ExpectResult(c.expression, c.expected);
}

TEST(NativesNumbers, Failures) {
  struct Case {
    const char* source;
    const char* message;
  };
  // -2147483647 - 1 forms the smallest 32-bit integer, and dividing it by -1 gives 2^31, which
  // does not fit. Values past 2^31 make Round, Trunc and Ceil fail. Max and Min reject mixed kinds
  // even when both are numeric. Decode fails with no matching key and no default, and with too few
  // arguments.
  const Case cases[] = {
      {"R := Mod(7, 0)", "Invalid parameters, function MOD : Division by zero"},
      {"R := Div(7, 0)", "Invalid parameters, function DIV : Division by zero"},
      {"R := Div(-2147483647 - 1, -1)", "Invalid parameters, function DIV : Integer overflow"},
      {"R := Mod(-2147483647 - 1, -1)", "Invalid parameters, function MOD : Integer overflow"},
      {"R := Sqrt(-1)", "Invalid parameters, function SQRT : Invalid floating point operation"},
      {"R := ArcSin(2)", "Invalid parameters, function ARCSIN : Invalid floating point operation"},
      {"R := Ln(0)", "Invalid parameters, function LN : Floating point overflow"},
      {"R := Exp(1000)", "Invalid parameters, function EXP : Floating point overflow"},
      {"R := IntPower(0, -1)", "Invalid parameters, function INTPOWER : Floating point overflow"},
      {"R := Round(3000000000.5)",
       "Invalid parameters, function ROUND : Overflow while converting variant of type (Double) into type (Integer)"},
      {"R := Trunc(3000000000.5)", "Invalid parameters, function TRUNC : Overflow while converting to an integer"},
      {"R := Ceil(3000000000.5)", "Invalid parameters, function CEIL : Overflow while converting to an integer"},
      {"R := Max(1, 2.5)", "Invalid parameters, function MAX"},  // Integer against Float
      {"R := Min(1, Int(2))", "Invalid parameters, function MIN"},
      {"R := Max(1, 'a')", "Invalid parameters, function MAX"},
      {"R := Decode(5, 1, 'A')", "Invalid parameters, function DECODE"},
      {"R := Decode(5, 1)", "Invalid parameters, function DECODE"},
      {"R := Abs(1, 2)", "Invalid parameters, function ABS"},
      {"R := Sin('x')",
       "Invalid parameters, function SIN : Could not convert variant of type (String) into type (Double)"},
  };
  for (const Case& c : cases) ExpectFailure(c.source, c.message);

  // A key that cannot be compared with the selector fails the call.
  NativesRun run;
  // Only the prefix of the message is checked here.
  EXPECT_FALSE(run.Run("R := Decode(5, 'abc', 1, 0)"));
  EXPECT_EQ(run.ErrorCode(), 7);
  EXPECT_EQ(run.ErrorMessage().rfind("Invalid parameters, function DECODE : ", 0), 0u) << run.ErrorMessage();
}

TEST(NativesNumbers, IncAndDecFollowThePlusAndMinusRules) {
  struct Case {
    const char* source;
    Variant x;
  };
  // Inc and Dec follow "+" and "-": 5 - 2.5 gives Float 2.5, strings concatenate, 2147483647 + 1
  // leaves Integer range and becomes Float, and Int64 stays Int64. An argument that is no variable
  // is accepted, but the result is discarded.
  const Case cases[] = {
      {"X := 1; Inc(X)", Variant::Integer(2)},
      {"X := 1; Inc(X, 5)", Variant::Integer(6)},
      {"X := 5; Dec(X)", Variant::Integer(4)},
      {"X := 5; Dec(X, 2.5)", Variant::Float(2.5)},
      {"X := 'A'; Inc(X, 'B')", Variant::String("AB")},
      {"X := 2147483647; Inc(X)", Variant::Float(2147483648.0)},  // overflows into Float
      {"X := Int(1); Inc(X)", Variant::Int64(2)},
      {"X := 1; Inc(5); Inc(X + 1)", Variant::Integer(1)},  // not a variable: change lost
  };
  for (const Case& c : cases) {
    NativesRun run;
    ASSERT_TRUE(run.Run(c.source)) << c.source << " -> " << run.ErrorMessage();
    EXPECT_TRUE(run.Var("X").SameAs(c.x)) << c.source << ": X is " << test::Describe(run.Var("X"));
  }
  // A third argument is rejected.
  ExpectFailure("X := 1; Inc(X, 1, 2)", "Invalid parameters, function INC");
  ExpectFailure("X := 1; Dec(X, 1, 2)", "Invalid parameters, function DEC");
}

TEST(NativesNumbers, RandomStaysInRangeAndFollowsTheSeed) {
  NativesRun run;
  // All 200 draws of Random(10) must fall in 0..9; otherwise S becomes 'out'.
  SeedRandom(1234);
  ASSERT_TRUE(run.Run("S := ''; I := 0; FOR I := 1 TO 200 DO BEGIN R := Random(10); "
                      "IF (R < 0) OR (R >= 10) THEN S := 'out'; END; A := Random(1000000)"))
      << run.ErrorMessage();
  EXPECT_EQ(run.Var("S").ToString(), "");
  EXPECT_EQ(run.Var("R").kind(), VKind::Integer);
  // Reseeding with the same value and drawing the same number of times must reproduce the same
  // last draw, so B equals A.
  SeedRandom(1234);
  ASSERT_TRUE(run.Run("I := 0; FOR I := 1 TO 200 DO R := Random(10); B := Random(1000000)"));
  EXPECT_EQ(run.Var("B").ToInt32(), run.Var("A").ToInt32());

  // Only the engine block registers it.
  ScriptContext context;
  TQSInterpreter bare(&context);
  // Without RegisterRandomNative, Random is unknown and the run fails with code 8, not the
  // call-failure code 7.
  RegisterGeneralNatives(bare);
  EXPECT_FALSE(bare.ExecuteText("R := Random(10)"));
  EXPECT_EQ(bare.ErrorCode(), 8);
}

}  // namespace
}  // namespace qs
