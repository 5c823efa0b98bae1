/*
 * Shared helpers for the natives. They report failures by throwing, truncate a Variant toward zero
 * with range checks, and count characters, where in unicode mode a wide escape of three bytes
 * counts as one.
 */
#include "script/natives_support.h"

#include <cmath>

namespace qs::natives {

[[noreturn]] void Fail(const std::string& message) { throw NativeFailure(message); }

int64_t TruncToInt64(const Variant& v) {
  switch (v.cls()) {
    case VClass::Float:
    case VClass::Date:
    case VClass::String: {
      // Only Float, Date and String values are truncated as doubles; the other classes go straight
      // to ToInt64. The upper bound is exclusive because 2^63 does not fit in int64_t, and the
      // negated test also sends NaN to the exception.
      const double d = std::trunc(v.ToDouble());
      if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
        throw ConversionError("Overflow while converting to an integer");
      return static_cast<int64_t>(d);
    }
    default: return v.ToInt64();
  }
}

int32_t TruncArg(const TVarList& args, int i) {
  const int64_t v = TruncToInt64(Arg(args, i));
  if (v < INT32_MIN || v > INT32_MAX) throw ConversionError("Overflow while converting to an integer");
  return static_cast<int32_t>(v);
}

// Precondition: pos < text.size(), since text[pos] is read before the length test.
bool IsWideEscapeAt(const std::string& text, size_t pos) { return text[pos] == '\x01' && pos + 2 < text.size(); }

size_t CharCount(const std::string& text, bool unicode) {
  if (!unicode) return text.size();
  size_t n = 0;
  for (size_t i = 0; i < text.size(); i += IsWideEscapeAt(text, i) ? 3 : 1) ++n;
  return n;
}

}  // namespace qs::natives
