// The operators of the expression language on script values: the operand
// class table, integer arithmetic that overflows into Float, "^" in 32-bit
// float, comparisons, unary minus and NOT. Every operator throws
// ConversionError (variant.h) when it cannot be applied: an impossible
// conversion, a division by zero, a result that is not a finite number.
#pragma once

#include <cstdint>

#include "script/tokens.h"
#include "script/variant.h"

namespace qs {

// The class in which two operands combine.
VClass CombinedClass(VClass left, VClass right);

// Applies the infix operator with the given token code (OR, XOR, AND, the six
// comparisons, "+", "-", "*", "/", "^", SHL, SHR).
Variant ApplyOperator(Tok op, const Variant& left, const Variant& right);

Variant OpAdd(const Variant& left, const Variant& right);
Variant OpSub(const Variant& left, const Variant& right);
// "=": true when equal; throws when the two cannot be compared.
bool OpEqual(const Variant& left, const Variant& right);
// The comparison operators ("=", "<>", ">", "<", ">=", "<=").
bool OpCompare(Tok op, const Variant& left, const Variant& right);

// The infix operator on two Integer or Float operands, written into left in
// place, when that needs no more than plain arithmetic or a comparison;
// false (left untouched) for anything else, including every case that
// ApplyOperator reports as an error.
bool ApplyNumericInPlace(Tok op, Variant& left, const Variant& right);
// The same on plain values; the Float part of it.
bool ApplyPlainNumeric(Tok op, PlainValue& left, const PlainValue& right);
bool ApplyPlainFloat(Tok op, PlainValue& left, const PlainValue& right);

// Its most common case written inline: two Integers, "+", "-", "*" without
// overflow, or a comparison; false (left untouched) for everything else.
inline bool ApplyPlainInteger(Tok op, PlainValue& l, const PlainValue& r) {
  if (l.kind != VKind::Integer || r.kind != VKind::Integer) return false;
  auto a = static_cast<int32_t>(l.i), b = static_cast<int32_t>(r.i);
  int32_t out;
  switch (op) {
    case Tok::Plus:
      if (__builtin_add_overflow(a, b, &out)) return false;
      break;
    case Tok::Minus:
      if (__builtin_sub_overflow(a, b, &out)) return false;
      break;
    case Tok::Star:
      if (__builtin_mul_overflow(a, b, &out)) return false;
      break;
    case Tok::Eq: l.kind = VKind::Boolean; l.i = a == b; return true;
    case Tok::Ne: l.kind = VKind::Boolean; l.i = a != b; return true;
    case Tok::Gt: l.kind = VKind::Boolean; l.i = a > b; return true;
    case Tok::Lt: l.kind = VKind::Boolean; l.i = a < b; return true;
    case Tok::Ge: l.kind = VKind::Boolean; l.i = a >= b; return true;
    case Tok::Le: l.kind = VKind::Boolean; l.i = a <= b; return true;
    default: return false;
  }
  l.i = out;
  return true;
}
inline bool ApplyIntegerInPlace(Tok op, Variant& l, const Variant& r) {
  if (l.kind() != VKind::Integer || r.kind() != VKind::Integer) return false;
  PlainValue a = l.Plain();
  if (!ApplyPlainInteger(op, a, r.Plain())) return false;
  l.SetPlain(a);
  return true;
}

// Unary minus on an Integer (but the smallest) or a Float, in place; false
// (untouched) for anything else.
inline bool NegatePlain(PlainValue& v) {
  if (v.kind == VKind::Integer && static_cast<int32_t>(v.i) != INT32_MIN) {
    v.i = -static_cast<int32_t>(v.i);
    return true;
  }
  if (v.kind == VKind::Float) {
    v.d = -v.d;
    return true;
  }
  return false;
}

// Unary minus in the operand's own kind, and NOT (Byte 1 when the operand
// equals the Byte 0, else Byte 0).
Variant OpNegate(const Variant& v);
Variant OpNot(const Variant& v);

}  // namespace qs
