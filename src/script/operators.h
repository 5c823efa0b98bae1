// The operators of the expression language on script values: the operand
// class table, integer arithmetic that overflows into Float, "^" in 32-bit
// float, comparisons, unary minus and NOT. Every operator throws
// ConversionError (variant.h) when it cannot be applied: an impossible
// conversion, a division by zero, a result that is not a finite number.
#pragma once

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

// Its most common case written inline: two Integers, "+", "-", "*" without
// overflow, or a comparison; false (left untouched) for everything else.
inline bool ApplyIntegerInPlace(Tok op, Variant& l, const Variant& r) {
  if (l.kind() != VKind::Integer || r.kind() != VKind::Integer) return false;
  auto a = static_cast<int32_t>(l.raw_int()), b = static_cast<int32_t>(r.raw_int());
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
    case Tok::Eq: l.SetBoolean(a == b); return true;
    case Tok::Ne: l.SetBoolean(a != b); return true;
    case Tok::Gt: l.SetBoolean(a > b); return true;
    case Tok::Lt: l.SetBoolean(a < b); return true;
    case Tok::Ge: l.SetBoolean(a >= b); return true;
    case Tok::Le: l.SetBoolean(a <= b); return true;
    default: return false;
  }
  l.SetInteger(out);
  return true;
}

// Unary minus in the operand's own kind, and NOT (Byte 1 when the operand
// equals the Byte 0, else Byte 0).
Variant OpNegate(const Variant& v);
Variant OpNot(const Variant& v);

}  // namespace qs
