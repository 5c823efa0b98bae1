/*
 * Converts script Variant values between kinds and parses and formats the numbers involved. Each
 * To* method switches on the stored kind, reading integer kinds from i_, Float and Date from d_,
 * and String from s_. Text goes through ParseInteger or ParseDecimal, and fractions go through
 * RoundHalfEven before a range check. Failures throw ConversionError, with messages built from
 * TypeName's names; ToString formats Float and Date with FloatText.
 */
#include "script/variant.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/text.h"

namespace qs {

namespace {

// The type names conversion failures report, as script authors see them.
const char* TypeName(VKind k) {
  switch (k) {
    case VKind::Empty: return "Empty";
    case VKind::Integer: return "Integer";
    case VKind::Byte: return "Byte";
    case VKind::ShortInt: return "ShortInt";
    case VKind::Word: return "Word";
    case VKind::Reference: return "LongWord";
    case VKind::Int64: return "Int64";
    case VKind::Float: return "Double";
    case VKind::Date: return "Date";
    case VKind::String: return "String";
    case VKind::Boolean: return "Boolean";
  }
  return "Unknown";
}

// Builds messages such as 'Could not convert variant of type (String) into type (Integer)'.
[[noreturn]] void CannotConvert(VKind from, const char* to) {
  throw ConversionError(std::string("Could not convert variant of type (") + TypeName(from) +
                        ") into type (" + to + ")");
}

[[noreturn]] void Overflow(VKind from, const char* to) {
  throw ConversionError(std::string("Overflow while converting variant of type (") + TypeName(from) +
                        ") into type (" + to + ")");
}

}  // namespace

const char* KindName(VKind k) {
  switch (k) {
    case VKind::Empty: return "Empty";
    case VKind::Integer: return "Integer";
    case VKind::Byte: return "Byte";
    case VKind::ShortInt: return "ShortInt";
    case VKind::Word: return "Word";
    case VKind::Reference: return "Reference";
    case VKind::Int64: return "Int64";
    case VKind::Float: return "Float";
    case VKind::Date: return "Date";
    case VKind::String: return "String";
    case VKind::Boolean: return "Boolean";
  }
  return "Empty";
}

// Groups kinds into classes: Integer, Byte and ShortInt are Int; Word, Reference and Int64 are
// Long.
VClass ClassOf(VKind k) {
  switch (k) {
    case VKind::Empty: return VClass::Empty;
    case VKind::Integer:
    case VKind::Byte:
    case VKind::ShortInt: return VClass::Int;
    case VKind::Word:
    case VKind::Reference:
    case VKind::Int64: return VClass::Long;
    case VKind::Float: return VClass::Float;
    case VKind::Date: return VClass::Date;
    case VKind::String: return VClass::String;
    case VKind::Boolean: return VClass::Boolean;
  }
  return VClass::Empty;
}

// Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 gives -2.
double RoundHalfEven(double v) { return std::nearbyint(v); }  // default FE_TONEAREST

// After Trim, accepts an optional sign, digits with at most one '.', and an optional exponent with
// at least one digit; any other leftover text fails. So '.5' and '5.' pass, while '.', '0x10',
// 'inf' and '1e' fail, as does '1e400', which strtod turns into infinity. The copy gives strtod
// the terminating zero that the view lacks.
bool ParseDecimal(std::string_view text, double& out) {
  std::string_view s = Trim(text);
  if (s.empty()) return false;
  size_t i = 0;
  if (s[i] == '+' || s[i] == '-') ++i;
  size_t digits = 0, dots = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.') {
      if (++dots > 1) return false;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  if (i < s.size()) {
    if (s[i] != 'e' && s[i] != 'E') return false;
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t expDigits = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) ++expDigits;
    if (expDigits == 0 || i != s.size()) return false;
  }
  std::string copy(s);
  char* end = nullptr;
  out = std::strtod(copy.c_str(), &end);
  return end && *end == '\0' && std::isfinite(out);
}

// Accepts digits after an optional sign, checked against the int64 range as they accumulate, with
// one more allowed for a negative value: '-9223372036854775808' parses, but '9223372036854775808'
// fails. Negation is done in unsigned arithmetic, so that minimum needs no positive int64.
bool ParseInteger(std::string_view text, int64_t& out) {
  std::string_view s = Trim(text);
  if (s.empty()) return false;
  size_t i = 0;
  bool neg = false;
  if (s[0] == '+' || s[0] == '-') {
    neg = s[0] == '-';
    i = 1;
  }
  if (i == s.size()) return false;
  uint64_t v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + static_cast<uint64_t>(s[i] - '0');
    if (v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + (neg ? 1u : 0u)) return false;
  }
  out = neg ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
  return true;
}

std::string FloatText(double v) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
  if (v == 0) return "0";
  char buf[64];
  double mag = std::fabs(v);
  // Magnitudes of at least 1e15 or below 1e-4 use exponent form: %.14E prints 1.5e20 as
  // 1.50000000000000E+20, the trailing zeros are dropped to give 1.5E+20, and the exponent keeps
  // two digits, so 1e-5 gives 1E-05.
  if (mag >= 1e15 || mag < 1e-4) {
    // Exponent form: mantissa with up to 15 significant digits, "E", signed exponent.
    std::snprintf(buf, sizeof buf, "%.14E", v);
    std::string s(buf);
    size_t e = s.find('E');
    std::string mant = s.substr(0, e), exp = s.substr(e + 1);
    if (mant.find('.') != std::string::npos) {
      while (mant.back() == '0') mant.pop_back();
      if (mant.back() == '.') mant.pop_back();
    }
    int ex = std::atoi(exp.c_str());
    return mant + "E" + (ex < 0 ? "-" : "+") + (std::abs(ex) < 10 ? "0" : "") + std::to_string(std::abs(ex));
  }
  std::snprintf(buf, sizeof buf, "%.15G", v);
  std::string s(buf);
  // Rounding to 15 significant digits can still produce an exponent, as when 999999999999999.9
  // becomes 1E+15; fixed notation is used instead.
  if (s.find('E') != std::string::npos) {
    std::snprintf(buf, sizeof buf, "%.15f", v);
    s = buf;
  }
  // Trailing fractional zeros and a bare point are removed, so 2.000 becomes 2.
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s;
}

// Boolean true gives -1. Reference takes the low 32 bits, so 4294967295 gives -1. Int64, Float,
// Date and String values outside the 32-bit range throw, including NaN, which fails the range
// test. Fractions round half to even, so '2.5' gives 2.
int32_t Variant::ToInt32() const {
  switch (kind_) {
    case VKind::Empty: return 0;
    case VKind::Integer:
    case VKind::Byte:
    case VKind::ShortInt:
    case VKind::Word: return static_cast<int32_t>(i_);
    case VKind::Reference: return static_cast<int32_t>(static_cast<uint32_t>(i_));
    case VKind::Boolean: return i_ ? -1 : 0;
    case VKind::Int64:
      if (i_ < std::numeric_limits<int32_t>::min() || i_ > std::numeric_limits<int32_t>::max())
        Overflow(kind_, "Integer");
      return static_cast<int32_t>(i_);
    case VKind::Float:
    case VKind::Date: {
      double r = RoundHalfEven(d_);
      if (!(r >= -2147483648.0 && r <= 2147483647.0)) Overflow(kind_, "Integer");
      return static_cast<int32_t>(r);
    }
    case VKind::String: {
      double d;
      if (!ParseDecimal(s_, d)) CannotConvert(kind_, "Integer");
      double r = RoundHalfEven(d);
      if (!(r >= -2147483648.0 && r <= 2147483647.0)) Overflow(kind_, "Integer");
      return static_cast<int32_t>(r);
    }
  }
  return 0;
}

// Strings are tried as exact integers first, which keeps digits a double would lose, as in
// '9007199254740993'; then as decimals, so '1e3' gives 1000. The upper limit is exclusive because
// 2^63 is a double but not an int64. Reference is zero-extended, and the remaining kinds go
// through ToInt32.
int64_t Variant::ToInt64() const {
  switch (kind_) {
    case VKind::Int64: return i_;
    case VKind::Float:
    case VKind::Date: {
      double r = RoundHalfEven(d_);
      if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) Overflow(kind_, "Int64");
      return static_cast<int64_t>(r);
    }
    case VKind::String: {
      int64_t v;
      if (ParseInteger(s_, v)) return v;
      double d;
      if (!ParseDecimal(s_, d)) CannotConvert(kind_, "Int64");
      double r = RoundHalfEven(d);
      if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) Overflow(kind_, "Int64");
      return static_cast<int64_t>(r);
    }
    case VKind::Reference: return static_cast<uint32_t>(i_);
    default: return ToInt32();
  }
}

double Variant::ToDouble() const {
  switch (kind_) {
    case VKind::Empty: return 0;
    case VKind::Float:
    case VKind::Date: return d_;
    // True converts to -1.0, matching ToInt32.
    case VKind::Boolean: return i_ ? -1.0 : 0.0;
    case VKind::Reference: return static_cast<double>(static_cast<uint32_t>(i_));
    case VKind::String: {
      double d;
      if (!ParseDecimal(s_, d)) CannotConvert(kind_, "Double");
      return d;
    }
    default: return static_cast<double>(i_);
  }
}

bool Variant::ToBool() const {
  switch (kind_) {
    case VKind::Empty: return false;
    case VKind::Float:
    case VKind::Date: return d_ != 0;
    case VKind::String: {
      std::string_view t = Trim(s_);
      if (Cp1251EqualNoCase(t, "TRUE")) return true;
      if (Cp1251EqualNoCase(t, "FALSE")) return false;
      double d;
      if (!ParseDecimal(t, d)) CannotConvert(kind_, "Boolean");
      return d != 0;
    }
    default: return i_ != 0;
  }
}

std::string Variant::ToString() const {
  switch (kind_) {
    case VKind::Empty: return {};
    case VKind::String: return s_;
    case VKind::Boolean: return i_ ? "True" : "False";
    case VKind::Float:
    case VKind::Date: return FloatText(d_);
    // Reference prints as unsigned, so stored bits of -1 print as 4294967295.
    case VKind::Reference: return std::to_string(static_cast<uint32_t>(i_));
    default: return std::to_string(i_);
  }
}

// Kinds must match, so Integer 1 and Int64 1 differ; NaN counts as equal to NaN, unlike ==.
bool Variant::SameAs(const Variant& o) const {
  if (kind_ != o.kind_) return false;
  switch (kind_) {
    case VKind::Empty: return true;
    case VKind::String: return s_ == o.s_;
    case VKind::Float:
    case VKind::Date: return d_ == o.d_ || (std::isnan(d_) && std::isnan(o.d_));
    default: return i_ == o.i_;
  }
}

}  // namespace qs
