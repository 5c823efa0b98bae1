/*
 * Tests the operator layer directly, without scripts. ApplyOperator is checked across Variant
 * kinds, and ApplyNumericInPlace is compared against it. The unary negate and not, and the OpAdd,
 * OpSub and OpEqual helpers used by the natives, are checked too. Show formats results as
 * "Kind:value", so each check covers both the kind and the printed value. Rejected operations are
 * expected to throw ConversionError.
 */
#include "script/operators.h"

#include <gtest/gtest.h>

#include <limits>

namespace qs {
namespace {

// Both kind and printed value go into one string, so a result of the right value but the wrong
// kind still fails.
std::string Show(const Variant& v) { return std::string(KindName(v.kind())) + ":" + v.ToString(); }

TEST(Operators, ClassTableAndArithmetic) {
  // One sample value per kind, named by letter so the case table stays compact.
  const Variant E, I = Variant::Integer(7), B = Variant::Byte(2), W = Variant::Word(3), L = Variant::Int64(5),
                   R = Variant::Reference(4), F = Variant::Float(1.5), D = Variant::Date(100.25),
                   S = Variant::String("12"), T = Variant::Boolean(true), X = Variant::String("x");
  // Mixing Integer with Word, Reference or String widens the result. Overflowing Int64 becomes
  // Float. TRUE counts as -1 in arithmetic. Date plus a number stays a Date, but Date minus Date
  // is a Float. Or rounds 1.5 to 2 before combining. Shr is logical, so -8 (0xFFFFFFF8) shifted by
  // 1 gives 0x7FFFFFFC = 2147483644. String comparisons are ordinal, so 'B' < 'a'.
  struct Case {
    Variant left;
    Tok op;
    Variant right;
    const char* expected;  // nullptr: the operator fails
  } cases[] = {
      {E, Tok::Plus, E, "Empty:"},
      {E, Tok::Slash, E, nullptr},  // division by zero
      {E, Tok::Plus, I, "Integer:7"},
      {I, Tok::Plus, B, "Integer:9"},
      {I, Tok::Plus, W, "Int64:10"},  // Word is of the Long class
      {R, Tok::Plus, B, "Int64:6"},
      {L, Tok::Star, L, "Int64:25"},
      {Variant::Int64(std::numeric_limits<int64_t>::max()), Tok::Star, Variant::Int64(2), "Float:1.84467440737096E+19"},
      {I, Tok::Slash, B, "Float:3.5"},
      {I, Tok::Plus, F, "Float:8.5"},
      {I, Tok::Plus, S, "Float:19"},  // Int with String works in Float
      {S, Tok::Plus, S, "String:1212"},
      {S, Tok::Plus, E, "String:12"},
      {S, Tok::Minus, S, "Float:0"},
      {X, Tok::Minus, X, nullptr},
      {X, Tok::Plus, I, nullptr},
      {T, Tok::Plus, I, "Integer:6"},  // true is -1
      {T, Tok::And, T, "Boolean:True"},
      {T, Tok::Plus, T, "Float:-2"},
      {T, Tok::Xor, S, "Boolean:False"},  // '12' is true
      {D, Tok::Plus, I, "Date:107.25"},
      {D, Tok::Minus, Variant::Date(0.25), "Float:100"},
      {D, Tok::Star, B, "Float:200.5"},
      {I, Tok::And, Variant::Integer(3), "Integer:3"},
      {F, Tok::Or, B, "Integer:2"},  // 1.5 rounds to 2 (halves to even)
      {Variant::Integer(1), Tok::Shl, Variant::Integer(32), "Integer:1"},
      {Variant::Integer(-8), Tok::Shr, Variant::Integer(1), "Integer:2147483644"},
      {Variant::Integer(2), Tok::Caret, Variant::Integer(10), "Float:1024"},
      {Variant::Integer(-8), Tok::Caret, Variant::Float(0.5), nullptr},  // no real root
      {Variant::Integer(10), Tok::Caret, Variant::Integer(40), nullptr},  // beyond 32-bit float
      {F, Tok::Slash, Variant::Float(0), nullptr},
      {Variant::Integer(std::numeric_limits<int32_t>::min()), Tok::Minus, Variant::Integer(1), "Float:-2147483649"},
      // Comparisons in the combined class.
      {I, Tok::Gt, B, "Boolean:True"},
      {S, Tok::Eq, Variant::Integer(12), "Boolean:True"},
      {X, Tok::Eq, Variant::Integer(12), nullptr},
      {Variant::String("b"), Tok::Gt, Variant::String("a"), "Boolean:True"},
      {Variant::String("B"), Tok::Gt, Variant::String("a"), "Boolean:False"},
      {Variant::Boolean(false), Tok::Lt, T, "Boolean:True"},
      {E, Tok::Eq, E, "Boolean:True"},
      {E, Tok::Eq, Variant::String(""), "Boolean:True"},
      {D, Tok::Ge, F, "Boolean:True"},
      {R, Tok::Eq, Variant::Reference(4), "Boolean:True"},
  };
  for (const auto& c : cases) {
    std::string where = Show(c.left) + " " + std::string(TokenText(c.op)) + " " + Show(c.right);
    // A nullptr expectation means the operator must throw, and nothing else is checked for that
    // case.
    if (!c.expected) {
      EXPECT_THROW(ApplyOperator(c.op, c.left, c.right), ConversionError) << where;
      continue;
    }
    Variant v;
    ASSERT_NO_THROW(v = ApplyOperator(c.op, c.left, c.right)) << where;
    EXPECT_EQ(Show(v), c.expected) << where;
  }
}

// The in-place numeric path gives exactly what ApplyOperator gives, and
// declines whatever ApplyOperator fails on or it does not cover.
TEST(Operators, NumericInPlaceAgreesWithApplyOperator) {
  // NaN and the extreme 32-bit and double values probe the limits where the two paths could
  // disagree.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Variant values[] = {Variant::Integer(7), Variant::Integer(-3), Variant::Integer(0),
                            Variant::Integer(2147483647), Variant::Integer(-2147483647 - 1), Variant::Float(1.5),
                            Variant::Float(0), Variant::Float(1e308), Variant::Float(nan), Variant::String("2"),
                            Variant::Byte(2), Variant::Boolean(true)};
  const Tok ops[] = {Tok::Plus, Tok::Minus, Tok::Star, Tok::Slash, Tok::Eq, Tok::Ne, Tok::Gt, Tok::Lt,
                     Tok::Ge, Tok::Le, Tok::Caret, Tok::And, Tok::Shl};
  for (const Variant& l : values) {
    for (Tok op : ops) {
      for (const Variant& r : values) {
        std::string expected;
        // expected stays empty when ApplyOperator throws, and Show never returns an empty string,
        // so an in-place result for a rejected case can never match.
        try {
          expected = Show(ApplyOperator(op, l, r));
        } catch (const ConversionError&) {
        }
        Variant inPlace = l;
        std::string what = Show(l) + " " + std::string(TokenText(op)) + " " + Show(r);
        // Every combination of left operand, operator and right operand is tried, 12 × 13 × 12 in
        // all. When the fast path declines, the left operand must be left as it was.
        if (ApplyNumericInPlace(op, inPlace, r)) {
          EXPECT_EQ(Show(inPlace), expected) << what;
        } else {
          EXPECT_EQ(Show(inPlace), Show(l)) << what;  // untouched when declined
        }
      }
    }
  }
}

TEST(Operators, UnaryOperators) {
  struct Case {
    Variant operand;
    const char* negated;
    const char* notted;
  } cases[] = {
      {Variant::Integer(5), "Integer:-5", "Byte:0"},
      {Variant::Integer(std::numeric_limits<int32_t>::min()), "Float:2147483648", "Byte:0"},
      {Variant::Byte(0), "Integer:0", "Byte:1"},
      {Variant::ShortInt(-3), "ShortInt:3", "Byte:0"},
      {Variant::Float(2.5), "Float:-2.5", "Byte:0"},
      {Variant::Boolean(false), "Boolean:False", "Byte:1"},
      {Variant::Boolean(true), "Boolean:True", "Byte:0"},
      {Variant(), "Empty:", "Byte:1"},
      {Variant::String("3"), "Float:-3", "Byte:0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Show(OpNegate(c.operand)), c.negated) << Show(c.operand);
    EXPECT_EQ(Show(OpNot(c.operand)), c.notted) << Show(c.operand);
  }
  // A string that is not a number cannot take part in either unary operator.
  EXPECT_THROW(OpNot(Variant::String("x")), ConversionError);
  EXPECT_THROW(OpNegate(Variant::String("x")), ConversionError);
}

TEST(Operators, HelpersForNatives) {
  // OpAdd overflows to Float like "+", OpSub keeps a Date as a Date, and OpEqual compares numbers
  // across kinds and strings by case. It throws for a non-numeric string against a number.
  EXPECT_EQ(Show(OpAdd(Variant::Integer(2147483647), Variant::Integer(1))), "Float:2147483648");
  EXPECT_EQ(Show(OpSub(Variant::Date(10), Variant::Integer(1))), "Date:9");
  EXPECT_TRUE(OpEqual(Variant::Integer(2), Variant::Float(2.0)));
  EXPECT_FALSE(OpEqual(Variant::String("A"), Variant::String("a")));
  EXPECT_THROW(OpEqual(Variant::String("A"), Variant::Integer(1)), ConversionError);
}

}  // namespace
}  // namespace qs
