/*
 * Binary and unary operators of the script language over Variant. A table gives, for each pair of
 * operand classes, the class in which an operation is carried out. Arith and Compare3 dispatch on
 * that class, and the Int and Long paths redo "+", "-" and "*" in Float when they overflow.
 * ApplyOperator first handles two Integer kinds directly, then sends comparisons to OpCompare, "^"
 * to single precision, and everything else to Arith. ApplyPlainNumeric computes on a PlainValue
 * and returns false for any case it declines, leaving its operand untouched. Failures throw
 * ConversionError or StringTooLong.
 */
#include "script/operators.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace qs {

namespace {

using C = VClass;
// The row is the left class and the column the right. CombinedClass indexes it by the integer
// value of each VClass, so the enumerators must number 0 to 6 in the order of the headings. Date
// absorbs every other class, and Empty yields the other side. Int with String is Float, so 2 + "3"
// adds to 5.0, while String with String or Empty stays String and "+" concatenates.
constexpr C kClassTable[7][7] = {
    //            Empty     Int       Long      Float     Date     String    Boolean
    /* Empty  */ {C::Empty, C::Int, C::Long, C::Float, C::Date, C::String, C::Boolean},
    /* Int    */ {C::Int, C::Int, C::Long, C::Float, C::Date, C::Float, C::Int},
    /* Long   */ {C::Long, C::Long, C::Long, C::Float, C::Date, C::Float, C::Long},
    /* Float  */ {C::Float, C::Float, C::Float, C::Float, C::Date, C::Float, C::Float},
    /* Date   */ {C::Date, C::Date, C::Date, C::Date, C::Date, C::Date, C::Date},
    /* String */ {C::String, C::Float, C::Float, C::Float, C::Date, C::String, C::Boolean},
    /* Bool   */ {C::Boolean, C::Int, C::Long, C::Float, C::Date, C::Boolean, C::Boolean},
};

// This local Fail throws ConversionError and is separate from the natives' Fail.
[[noreturn]] void Fail(const char* message) { throw ConversionError(message); }

Variant Finite(double v) {
  if (!std::isfinite(v)) Fail(std::isnan(v) ? "Invalid floating point operation" : "Floating point overflow");
  return Variant::Float(v);
}

Variant FloatDivide(double a, double b) {
  // The zero divisor is caught before dividing, so no infinity is ever produced: 0/0 reports an
  // invalid operation, and 5/0 reports division by zero.
  if (b == 0) Fail(a == 0 ? "Invalid floating point operation" : "Floating point division by zero");
  return Finite(a / b);
}

Variant FloatArith(Tok op, double a, double b) {
  switch (op) {
    case Tok::Plus: return Finite(a + b);
    case Tok::Minus: return Finite(a - b);
    case Tok::Star: return Finite(a * b);
    // Any operator other than Plus, Minus and Star is taken as division here.
    default: return FloatDivide(a, b);
  }
}

Variant IntBitwise(Tok op, int32_t a, int32_t b) {
  auto ua = static_cast<uint32_t>(a);
  auto ub = static_cast<uint32_t>(b);
  switch (op) {
    case Tok::And: return Variant::Integer(static_cast<int32_t>(ua & ub));
    case Tok::Or: return Variant::Integer(static_cast<int32_t>(ua | ub));
    case Tok::Xor: return Variant::Integer(static_cast<int32_t>(ua ^ ub));
    // Casting to unsigned keeps shifts of negative values defined and makes Shr logical: -1 Shr 28
    // is 15. The count is masked to 0..31, so 1 Shl 33 is 2.
    case Tok::Shl: return Variant::Integer(static_cast<int32_t>(ua << (ub & 31)));
    default: return Variant::Integer(static_cast<int32_t>(ua >> (ub & 31)));
  }
}

bool IsBitwise(Tok op) {
  return op == Tok::And || op == Tok::Or || op == Tok::Xor || op == Tok::Shl || op == Tok::Shr;
}

// Int class: 32-bit integers; "+", "-", "*" fall back to Float on overflow.
Variant IntOp(Tok op, const Variant& l, const Variant& r) {
  int32_t a = l.ToInt32(), b = r.ToInt32();
  if (IsBitwise(op)) return IntBitwise(op, a, b);
  // "/" on two Ints always gives a Float: 7/2 is 3.5.
  if (op == Tok::Slash) return FloatDivide(a, b);
  int32_t out;
  bool overflow = op == Tok::Plus    ? __builtin_add_overflow(a, b, &out)
                  : op == Tok::Minus ? __builtin_sub_overflow(a, b, &out)
                                     : __builtin_mul_overflow(a, b, &out);
  // On overflow the operation is redone in doubles: 2147483647 + 1 becomes the Float 2147483648.0.
  if (overflow) return FloatArith(op, l.ToDouble(), r.ToDouble());
  return Variant::Integer(out);
}

// Long class: the same with 64-bit integers, giving Int64.
Variant LongOp(Tok op, const Variant& l, const Variant& r) {
  int64_t a = l.ToInt64(), b = r.ToInt64();
  auto ua = static_cast<uint64_t>(a), ub = static_cast<uint64_t>(b);
  switch (op) {
    case Tok::And: return Variant::Int64(static_cast<int64_t>(ua & ub));
    case Tok::Or: return Variant::Int64(static_cast<int64_t>(ua | ub));
    case Tok::Xor: return Variant::Int64(static_cast<int64_t>(ua ^ ub));
    case Tok::Shl: return Variant::Int64(static_cast<int64_t>(ua << (ub & 63)));
    case Tok::Shr: return Variant::Int64(static_cast<int64_t>(ua >> (ub & 63)));
    // Both operands become doubles, so values beyond 2^53 lose precision before dividing.
    case Tok::Slash: return FloatDivide(static_cast<double>(a), static_cast<double>(b));
    default: break;
  }
  int64_t out;
  bool overflow = op == Tok::Plus    ? __builtin_add_overflow(a, b, &out)
                  : op == Tok::Minus ? __builtin_sub_overflow(a, b, &out)
                                     : __builtin_mul_overflow(a, b, &out);
  if (overflow) return FloatArith(op, l.ToDouble(), r.ToDouble());
  return Variant::Int64(out);
}

// The joined text, refused before anything is copied when it would be too
// long.
Variant Concat(const Variant& l, const Variant& r) {
  std::string ownL, ownR;
  // Each reference binds either to the Variant's own string, so nothing is copied, or to a local
  // converted copy that lives until the return.
  const std::string& a = l.IsString() ? l.raw_string() : (ownL = l.ToString());
  const std::string& b = r.IsString() ? r.raw_string() : (ownR = r.ToString());
  // The subtraction cannot underflow because of the min, so this tests a.size() + b.size() >
  // kMaxStringBytes without overflowing the sum. When a is already at the limit, the room left is
  // 0 and any non-empty b is refused.
  if (b.size() > kMaxStringBytes - std::min(a.size(), kMaxStringBytes)) throw StringTooLong();
  std::string joined;
  joined.reserve(a.size() + b.size());
  joined += a;
  joined += b;
  return Variant::String(std::move(joined));
}

Variant Arith(Tok op, const Variant& l, const Variant& r) {
  VClass c = CombinedClass(l.cls(), r.cls());
  switch (c) {
    // The Empty class arises only from two Empty operands; the result is Empty, except that "/"
    // fails.
    case VClass::Empty:
      if (op == Tok::Slash) Fail("Division by zero");
      return Variant();
    case VClass::Int: return IntOp(op, l, r);
    case VClass::Long: return LongOp(op, l, r);
    case VClass::Float:
      // In the Float class, a bitwise operator converts both sides to Int32 and gives an Integer.
      if (IsBitwise(op)) return IntBitwise(op, l.ToInt32(), r.ToInt32());
      return FloatArith(op, l.ToDouble(), r.ToDouble());
    case VClass::String:
      // "+" concatenates; every other operator in the String class works on numeric conversions of
      // both sides.
      if (op == Tok::Plus) return Concat(l, r);
      if (IsBitwise(op)) return IntBitwise(op, l.ToInt32(), r.ToInt32());
      return FloatArith(op, l.ToDouble(), r.ToDouble());
    case VClass::Boolean:
      if (op == Tok::And) return Variant::Boolean(l.ToBool() && r.ToBool());
      if (op == Tok::Or) return Variant::Boolean(l.ToBool() || r.ToBool());
      if (op == Tok::Xor) return Variant::Boolean(l.ToBool() != r.ToBool());
      if (IsBitwise(op)) return IntBitwise(op, l.ToInt32(), r.ToInt32());
      return FloatArith(op, l.ToDouble(), r.ToDouble());
    case VClass::Date:
      // Adding to or subtracting from a Date keeps a Date, except Date minus Date, which gives the
      // span as a Float.
      if (op == Tok::Plus || op == Tok::Minus) {
        double v = op == Tok::Plus ? l.ToDouble() + r.ToDouble() : l.ToDouble() - r.ToDouble();
        if (!std::isfinite(v)) Fail("Floating point overflow");
        bool bothDates = l.kind() == VKind::Date && r.kind() == VKind::Date;
        return op == Tok::Minus && bothDates ? Variant::Float(v) : Variant::Date(v);
      }
      if (IsBitwise(op)) return IntBitwise(op, l.ToInt32(), r.ToInt32());
      return FloatArith(op, l.ToDouble(), r.ToDouble());
  }
  // Reached only for a class value that none of the cases above lists.
  return Variant();
}

// Three-way comparison in the combined class: <0, 0, >0.
int Compare3(const Variant& l, const Variant& r) {
  // The order is built from "<" alone, so NaN compares equal to every value.
  auto order = [](auto a, auto b) { return a < b ? -1 : (b < a ? 1 : 0); };
  switch (CombinedClass(l.cls(), r.cls())) {
    case VClass::Empty: return 0;
    case VClass::Int: return order(l.ToInt32(), r.ToInt32());
    case VClass::Long: return order(l.ToInt64(), r.ToInt64());
    case VClass::Float:
    case VClass::Date: return order(l.ToDouble(), r.ToDouble());
    case VClass::String: {
      // std::string::compare orders byte by byte; only the sign of the result is kept.
      int c = l.ToString().compare(r.ToString());
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case VClass::Boolean: return order(l.ToBool() ? 1 : 0, r.ToBool() ? 1 : 0);
  }
  return 0;
}

}  // namespace

VClass CombinedClass(VClass left, VClass right) {
  return kClassTable[static_cast<int>(left)][static_cast<int>(right)];
}

bool OpCompare(Tok op, const Variant& l, const Variant& r) {
  int c;
  // Two Integer kinds, or two Strings, are compared directly without the class table; every other
  // pair goes through Compare3.
  if (l.kind() == VKind::Integer && r.kind() == VKind::Integer) {
    c = l.raw_int() < r.raw_int() ? -1 : (l.raw_int() > r.raw_int() ? 1 : 0);
  } else if (l.IsString() && r.IsString()) {
    c = l.raw_string().compare(r.raw_string());
  } else {
    c = Compare3(l, r);
  }
  switch (op) {
    case Tok::Eq: return c == 0;
    case Tok::Ne: return c != 0;
    case Tok::Gt: return c > 0;
    case Tok::Lt: return c < 0;
    case Tok::Ge: return c >= 0;
    // Any operator not listed above is taken as "<=".
    default: return c <= 0;
  }
}

Variant ApplyOperator(Tok op, const Variant& l, const Variant& r) {
  // On overflow, or for "/" and bitwise operators, the switch breaks out and the general path
  // below computes the result, with overflow ending in Float through IntOp.
  if (l.kind() == VKind::Integer && r.kind() == VKind::Integer) {
    // The common case, without the class table.
    auto a = static_cast<int32_t>(l.raw_int()), b = static_cast<int32_t>(r.raw_int());
    int32_t out;
    switch (op) {
      case Tok::Plus:
        if (!__builtin_add_overflow(a, b, &out)) return Variant::Integer(out);
        break;
      case Tok::Minus:
        if (!__builtin_sub_overflow(a, b, &out)) return Variant::Integer(out);
        break;
      case Tok::Star:
        if (!__builtin_mul_overflow(a, b, &out)) return Variant::Integer(out);
        break;
      case Tok::Eq: return Variant::Boolean(a == b);
      case Tok::Ne: return Variant::Boolean(a != b);
      case Tok::Gt: return Variant::Boolean(a > b);
      case Tok::Lt: return Variant::Boolean(a < b);
      case Tok::Ge: return Variant::Boolean(a >= b);
      case Tok::Le: return Variant::Boolean(a <= b);
      default: break;
    }
  }
  switch (op) {
    case Tok::Eq:
    case Tok::Ne:
    case Tok::Gt:
    case Tok::Lt:
    case Tok::Ge:
    case Tok::Le: return Variant::Boolean(OpCompare(op, l, r));
    case Tok::Caret: {
      // "^" is computed in single precision, so the result carries only float accuracy. Any
      // non-finite result, such as 10^39, which exceeds the float range, reports an invalid
      // operation.
      float base = static_cast<float>(l.ToDouble()), exp = static_cast<float>(r.ToDouble());
      float v = std::pow(base, exp);
      if (!std::isfinite(v)) Fail("Invalid floating point operation");
      return Variant::Float(v);
    }
    default: return Arith(op, l, r);
  }
}

bool ApplyNumericInPlace(Tok op, Variant& l, const Variant& r) {
  // The work is done on a copy and written back only on success, so l is unchanged whenever false
  // is returned.
  if (l.IsString() || r.IsString()) return false;
  PlainValue a = l.Plain();
  if (!ApplyPlainNumeric(op, a, r.Plain())) return false;
  l.SetPlain(a);
  return true;
}

bool ApplyPlainNumeric(Tok op, PlainValue& l, const PlainValue& r) {
  // The integer form is tried first; the float form then takes the cases it declined.
  return ApplyPlainInteger(op, l, r) || ApplyPlainFloat(op, l, r);
}

bool ApplyPlainFloat(Tok op, PlainValue& l, const PlainValue& r) {
  VKind lk = l.kind, rk = r.kind;
  if (lk == VKind::Integer && rk == VKind::Integer) {
    // What the integer form declines: "+", "-" and "*" that overflow and
    // every "/" are redone in Float below; anything else is no arithmetic.
    if (op != Tok::Plus && op != Tok::Minus && op != Tok::Star && op != Tok::Slash) return false;
  } else if ((lk != VKind::Integer && lk != VKind::Float) || (rk != VKind::Integer && rk != VKind::Float)) {
    return false;
  }
  // Float class: Integer and Float operands as doubles.
  double a = lk == VKind::Float ? l.d : static_cast<double>(l.i);
  double b = rk == VKind::Float ? r.d : static_cast<double>(r.i);
  double v;
  switch (op) {
    case Tok::Plus: v = a + b; break;
    case Tok::Minus: v = a - b; break;
    case Tok::Star: v = a * b; break;
    case Tok::Slash:
      // A zero divisor is declined rather than producing an infinity.
      if (b == 0) return false;
      v = a / b;
      break;
    default: {
      // NaN compares equal here, as it does in Compare3, so both paths agree.
      int c = a < b ? -1 : (b < a ? 1 : 0);  // as Compare3 orders doubles
      bool x;
      switch (op) {
        case Tok::Eq: x = c == 0; break;
        case Tok::Ne: x = c != 0; break;
        case Tok::Gt: x = c > 0; break;
        case Tok::Lt: x = c < 0; break;
        case Tok::Ge: x = c >= 0; break;
        case Tok::Le: x = c <= 0; break;
        default: return false;
      }
      l.kind = VKind::Boolean;
      l.i = x;
      return true;
    }
  }
  // A non-finite result is declined, and l keeps its old value.
  if (!std::isfinite(v)) return false;
  l.kind = VKind::Float;
  l.d = v;
  return true;
}

// OpAdd and OpSub go straight to Arith; for two Integers IntOp gives the same results as the
// direct path in ApplyOperator.
Variant OpAdd(const Variant& l, const Variant& r) { return Arith(Tok::Plus, l, r); }
Variant OpSub(const Variant& l, const Variant& r) { return Arith(Tok::Minus, l, r); }
bool OpEqual(const Variant& l, const Variant& r) { return OpCompare(Tok::Eq, l, r); }

Variant OpNegate(const Variant& v) {
  switch (v.kind()) {
    case VKind::Empty: return Variant();
    case VKind::Boolean: return v;  // -(-1) is still non-zero: the truth value stays
    case VKind::Integer: {
      int32_t x = static_cast<int32_t>(v.raw_int());
      // Negating INT32_MIN does not fit in 32 bits, so it becomes the Float 2147483648.0; the same
      // widening applies below to -128 as a ShortInt and to the Int64 minimum.
      if (x == std::numeric_limits<int32_t>::min()) return Variant::Float(-static_cast<double>(x));
      return Variant::Integer(-x);
    }
    case VKind::ShortInt:
      if (v.raw_int() == -128) return Variant::Integer(128);
      return Variant::ShortInt(static_cast<int8_t>(-v.raw_int()));
    // Unsigned kinds cannot hold the negated value: it widens.
    case VKind::Byte:
    // Byte 200 becomes the Integer -200.
    case VKind::Word: return Variant::Integer(-static_cast<int32_t>(v.raw_int()));
    case VKind::Reference: return Variant::Int64(-v.ToInt64());
    case VKind::Int64: {
      int64_t x = v.raw_int();
      if (x == std::numeric_limits<int64_t>::min()) return Variant::Float(-static_cast<double>(x));
      return Variant::Int64(-x);
    }
    case VKind::Float: return Variant::Float(-v.raw_float());
    case VKind::Date: return Variant::Date(-v.raw_float());
    case VKind::String: return Variant::Float(-v.ToDouble());
  }
  return Variant();
}

// The result is the Byte 1 when the value equals 0 under the class rules of OpEqual, and 0
// otherwise: Not 0 is 1 and Not 5 is 0. This is a logical not, not a bitwise one.
Variant OpNot(const Variant& v) { return Variant::Byte(OpEqual(v, Variant::Byte(0)) ? 1 : 0); }

}  // namespace qs
