// Number natives: rounding, the usual mathematical functions, integer
// division and the engine's random numbers.
#include <cmath>

#include "script/natives_support.h"
#include "script/random.h"

namespace qs::natives {

namespace {

int32_t ToInt32Checked(double d) {
  if (!(d >= -2147483648.0 && d <= 2147483647.0)) throw ConversionError("Overflow while converting to an integer");
  return static_cast<int32_t>(d);
}

// A result that is not a finite number fails the call instead of travelling
// on through the script.
double Finite(double r) {
  // Fail throws, so r comes back only when finite. Sqrt(-1) yields NaN and the first message;
  // Exp(1000), Sqr(1e200) and Ln(0), which is minus infinity, take the second.
  if (std::isnan(r)) Fail("Invalid floating point operation");
  if (std::isinf(r)) Fail("Floating point overflow");
  return r;
}

// The lambdas passed in have no captures, so they convert to this plain function pointer; wrapping
// std::sin and the others also settles which of their overloads is meant.
bool FloatFunction(TVarList& args, TVarItem& result, double (*fn)(double)) {
  if (!HasCount(args, 1)) return false;
  result.Value = Variant::Float(Finite(fn(FloatArg(args, 0))));
  return true;
}

// Ceil and Floor come here, so their result is an Integer and a value outside 32 bits fails
// instead of wrapping.
bool IntegerFunction(TVarList& args, TVarItem& result, double (*fn)(double)) {
  if (!HasCount(args, 1)) return false;
  result.Value = Variant::Integer(ToInt32Checked(fn(FloatArg(args, 0))));
  return true;
}

// 32-bit integer division, truncating.
bool Divide(TVarList& args, TVarItem& result, bool remainder) {
  if (!HasCount(args, 2)) return false;
  // The zero divisor and INT32_MIN by -1 are refused before dividing, because both are undefined
  // in C++ for "/" and "%" alike. Division truncates toward zero and the remainder takes the
  // dividend's sign: Div(-7, 2) is -3, Mod(-7, 2) is -1.
  const int32_t a = IntArg(args, 0), b = IntArg(args, 1);
  if (b == 0) Fail("Division by zero");
  if (a == INT32_MIN && b == -1) Fail("Integer overflow");
  result.Value = Variant::Integer(remainder ? a % b : a / b);
  return true;
}

}  // namespace

QS_NATIVE(Abs) {
  if (!HasCount(args, 1)) return false;
  result.Value = Variant::Float(std::fabs(FloatArg(args, 0)));
  return true;
}

QS_NATIVE(Int) {
  if (!HasCount(args, 1)) return false;
  // Unlike Trunc, the result is an Int64: Int(3.9e9) gives 3900000000, where Trunc fails for
  // leaving the 32-bit range.
  result.Value = Variant::Int64(TruncToInt64(Arg(args, 0)));
  return true;
}

QS_NATIVE(Frac) {
  if (!HasCount(args, 1)) return false;
  const double v = FloatArg(args, 0);
  // The fraction keeps the sign of the value: Frac(-2.75) is -0.75.
  result.Value = Variant::Float(v - std::trunc(v));
  return true;
}

QS_NATIVE(Round) {
  if (!HasCount(args, 1)) return false;
  result.Value = Variant::Integer(IntArg(args, 0));  // the conversion rounds halves to even
  return true;
}

QS_NATIVE(Ceil) { return IntegerFunction(args, result, [](double v) { return std::ceil(v); }); }
QS_NATIVE(Floor) { return IntegerFunction(args, result, [](double v) { return std::floor(v); }); }

QS_NATIVE(Trunc) {
  if (!HasCount(args, 1)) return false;
  result.Value = Variant::Integer(TruncArg(args, 0));
  return true;
}

QS_NATIVE(Sign) {
  if (!HasCount(args, 1)) return false;
  const int32_t v = IntArg(args, 0);
  result.Value = Variant::ShortInt(static_cast<int8_t>(v > 0 ? 1 : v < 0 ? -1 : 0));
  return true;
}

QS_NATIVE(Sin) { return FloatFunction(args, result, [](double v) { return std::sin(v); }); }
QS_NATIVE(Cos) { return FloatFunction(args, result, [](double v) { return std::cos(v); }); }
QS_NATIVE(Tan) { return FloatFunction(args, result, [](double v) { return std::tan(v); }); }
QS_NATIVE(ArcSin) { return FloatFunction(args, result, [](double v) { return std::asin(v); }); }
QS_NATIVE(ArcCos) { return FloatFunction(args, result, [](double v) { return std::acos(v); }); }
QS_NATIVE(ArcTan) { return FloatFunction(args, result, [](double v) { return std::atan(v); }); }
QS_NATIVE(Exp) { return FloatFunction(args, result, [](double v) { return std::exp(v); }); }
QS_NATIVE(Ln) { return FloatFunction(args, result, [](double v) { return std::log(v); }); }
QS_NATIVE(Sqr) { return FloatFunction(args, result, [](double v) { return v * v; }); }
QS_NATIVE(Sqrt) { return FloatFunction(args, result, [](double v) { return std::sqrt(v); }); }

QS_NATIVE(IntPower) {
  if (!HasCount(args, 2)) return false;
  const double base = FloatArg(args, 0);
  // The exponent is truncated first, so IntPower(2, 3.9) is 8. IntPower(10, 400) and IntPower(0,
  // -1) are infinite and fail through Finite.
  const int32_t exponent = TruncArg(args, 1);
  result.Value = Variant::Float(Finite(std::pow(base, exponent)));
  return true;
}

QS_NATIVE(Mod) { return Divide(args, result, true); }
QS_NATIVE(Div) { return Divide(args, result, false); }

QS_NATIVE(Random) {
  if (!HasCount(args, 1)) return false;
  // Fully qualified because the native defined here is itself named Random, and that name would
  // otherwise be found first inside this namespace.
  result.Value = Variant::Integer(::qs::Random(IntArg(args, 0)));
  return true;
}

}  // namespace qs::natives
