// Text natives: conversions between numbers and text, substrings, trimming
// and case.
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/text.h"
#include "script/natives_support.h"

namespace qs::natives {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a decimal number ("-12.5e3"); leading blanks are allowed, nothing may
// follow. Returns 0 on success, else the 1-based position of the first
// character that cannot continue the number (one past the end when the text
// stops too early).
size_t ParseNumberAt(const std::string& s, double& value) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  const size_t start = i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const size_t mantissa = i;
  size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return mantissa + 1;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (i >= s.size() || !IsDigit(s[i])) return i + 1;
    while (i < s.size() && IsDigit(s[i])) ++i;
  }
  if (i < s.size()) return i + 1;
  value = std::strtod(s.c_str() + start, nullptr);
  if (!std::isfinite(value)) return start + 1;  // out of the range of a Float
  return 0;
}

// Wide escapes are left alone in unicode mode: their two payload bytes are
// a character code, not letters.
bool ChangeCase(TQSInterpreter& in, TVarList& args, TVarItem& result, bool toUpper) {
  if (!HasCount(args, 1)) return false;
  std::string s = TextArg(args, 0);
  uint8_t (*const change)(uint8_t) = toUpper ? Cp1251Upper : Cp1251Lower;
  const bool unicode = in.UnicodeMode();
  for (size_t i = 0; i < s.size(); ++i) {
    if (unicode && IsWideEscapeAt(s, i)) {
      i += 2;
      continue;
    }
    s[i] = static_cast<char>(change(static_cast<uint8_t>(s[i])));
  }
  result.Value = Variant::String(std::move(s));
  return true;
}

bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 32; }

// In unicode mode a wide escape is a character above 127, never trimmed,
// although its bytes may all lie below 33 (the letter A of the Cyrillic
// alphabet travels as 1, 0x10, 0x04).
bool TrimSides(TQSInterpreter& in, TVarList& args, TVarItem& result, bool left, bool right) {
  if (!HasCount(args, 1)) return false;
  const std::string s = TextArg(args, 0);
  const bool unicode = in.UnicodeMode();
  size_t b = 0, e = s.size();
  if (left)
    while (b < e && IsTrimmed(s[b]) && !(unicode && IsWideEscapeAt(s, b))) ++b;
  if (right) {
    // Where the last character starts is only known from a walk from the start.
    size_t keep = b;  // end of the last character that stays
    for (size_t i = b; i < e;) {
      const size_t len = unicode && IsWideEscapeAt(s, i) ? 3 : 1;
      if (len == 3 || !IsTrimmed(s[i])) keep = i + len;
      i += len;
    }
    e = keep;
  }
  result.Value = Variant::String(s.substr(b, e - b));
  return true;
}

}  // namespace

QS_NATIVE(Val) {
  if (!HasCount(args, 3) || !IsVar(args, 1) || !IsVar(args, 2)) return false;
  double value = 0;
  const size_t code = ParseNumberAt(TextArg(args, 0), value);
  args.Item(1).Value = Variant::Float(code == 0 ? value : 0.0);
  args.Item(2).Value = Variant::Integer(static_cast<int32_t>(code));
  return true;
}

QS_NATIVE(Char) {
  if (!HasCount(args, 1)) return false;
  result.Value = Variant::String(std::string(1, static_cast<char>(IntArg(args, 0) & 0xFF)));
  return true;
}

QS_NATIVE(IntToStr) {
  if (!HasCount(args, 1)) return false;
  result.Value = Variant::String(std::to_string(IntArg(args, 0)));
  return true;
}

QS_NATIVE(StrToInt) {
  if (!HasCount(args, 1)) return false;
  int64_t v = 0;
  if (!ParseInteger(TextArg(args, 0), v) || v < INT32_MIN || v > INT32_MAX) v = 0;
  result.Value = Variant::Integer(static_cast<int32_t>(v));
  return true;
}

QS_NATIVE(FloatToStr) {
  if (!HasCount(args, 1)) return false;
  const double v = FloatArg(args, 0);
  if (!std::isfinite(v)) {
    result.Value = Variant::String(FloatText(v));
    return true;
  }
  // to_chars ignores the locale: the decimal separator is always ".".
  char buf[400];
  const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 15).ptr;
  std::string s(buf, end);
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  result.Value = Variant::String(std::move(s));
  return true;
}

QS_NATIVE(StrToFloat) {
  if (!HasCount(args, 1)) return false;
  const std::string text = TextArg(args, 0);
  double v = 0;
  if (!ParseDecimal(text, v)) Fail("'" + text + "' is not a valid floating point value");
  result.Value = Variant::Float(v);
  return true;
}

QS_NATIVE(Copy) {
  if (!HasCount(args, 3)) return false;
  const std::string s = TextArg(args, 0);
  int64_t start = TruncArg(args, 1);
  const int64_t count = TruncArg(args, 2);
  if (start < 1) start = 1;
  std::string out;
  if (count > 0 && start <= static_cast<int64_t>(s.size()))
    out = s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(count));
  result.Value = Variant::String(std::move(out));
  return true;
}

QS_NATIVE(Poss) {
  if (!HasCount(args, 2)) return false;
  const std::string needle = TextArg(args, 0);
  const std::string text = TextArg(args, 1);
  const size_t at = needle.empty() ? std::string::npos : text.find(needle);
  result.Value = Variant::Integer(at == std::string::npos ? 0 : static_cast<int32_t>(at + 1));
  return true;
}

QS_NATIVE(Length) {
  if (!HasCount(args, 1)) return false;
  result.Value = Variant::Integer(static_cast<int32_t>(CharCount(TextArg(args, 0), in.UnicodeMode())));
  return true;
}

QS_NATIVE(DelLastChar) {
  if (!HasCount(args, 1)) return false;
  std::string s = TextArg(args, 0);
  if (!s.empty()) {
    // Walk from the start: only there is it known where escapes begin.
    size_t last = s.size() - 1;
    if (in.UnicodeMode()) {
      size_t i = 0;
      while (i < s.size()) {
        last = i;
        i += IsWideEscapeAt(s, i) ? 3 : 1;
      }
    }
    s.erase(last);
  }
  result.Value = Variant::String(std::move(s));
  return true;
}

QS_NATIVE(Insert) {
  if (!HasCount(args, 3) || !IsVar(args, 1)) return false;
  const std::string piece = TextArg(args, 0);
  std::string s = TextArg(args, 1);
  int64_t pos = TruncArg(args, 2);
  if (pos < 1) pos = 1;
  if (pos > static_cast<int64_t>(s.size()) + 1) pos = static_cast<int64_t>(s.size()) + 1;
  s.insert(static_cast<size_t>(pos - 1), piece);
  args.Item(1).Value = Variant::String(s);
  result.Value = Variant::String(std::move(s));
  return true;
}

QS_NATIVE(Delete) {
  if (!HasCount(args, 3) || !IsVar(args, 0)) return false;
  std::string s = TextArg(args, 0);
  const int64_t start = TruncArg(args, 1);
  const int64_t count = TruncArg(args, 2);
  // A start outside the text deletes nothing.
  if (start >= 1 && start <= static_cast<int64_t>(s.size()) && count > 0)
    s.erase(static_cast<size_t>(start - 1), static_cast<size_t>(count));
  args.Item(0).Value = Variant::String(s);
  result.Value = Variant::String(std::move(s));
  return true;
}

QS_NATIVE(Trim) {
  return TrimSides(in, args, result, true, true);
}

QS_NATIVE(TrimLeft) {
  return TrimSides(in, args, result, true, false);
}

QS_NATIVE(TrimRight) {
  return TrimSides(in, args, result, false, true);
}

QS_NATIVE(UpperCase) { return ChangeCase(in, args, result, true); }
QS_NATIVE(LowerCase) { return ChangeCase(in, args, result, false); }

}  // namespace qs::natives
