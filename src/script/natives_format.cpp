// "Format": a pattern with printf-style directives, each formatted with
// the next argument. The directive is checked here before it reaches
// snprintf, so no script text can make the formatter read a wrong type.
#include <cctype>
#include <cstdio>

#include "script/natives_support.h"

namespace qs::natives {

namespace {

// Widths and precisions beyond this are refused: a script must not be able
// to ask for a gigabyte of blanks.
constexpr int kMaxWidth = 4096;

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

enum class Conv { None, Integer, Float, Text };

Conv ConvOf(char letter) {
  switch (letter) {
    case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': return Conv::Integer;
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': return Conv::Float;
    case 's': return Conv::Text;
    default: return Conv::None;
  }
}

// One directive, "%" up to and including its letter. A leading "%%"
// stands for one "%" and leaves the rest as plain text, as in printf.
struct Directive {
  std::string literal;    // set for "%%..." forms
  bool converts = false;  // false for them
  std::string flags;
  int width = -1;
  int precision = -1;
  char letter = 0;
};

bool ReadNumber(const std::string& s, size_t& i, int& out) {
  out = 0;
  const size_t start = i;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
    out = out * 10 + (s[i] - '0');
    if (out > kMaxWidth) return false;
    ++i;
  }
  return i > start;
}

bool ParseDirective(const std::string& s, Directive& d) {
  if (s.size() >= 2 && s[1] == '%') {
    d.literal = "%" + s.substr(2);
    return s.find('%', 2) == std::string::npos;
  }
  size_t i = 1;
  while (i < s.size() && std::string_view("-+ #0").find(s[i]) != std::string_view::npos) d.flags += s[i++];
  int n;
  if (ReadNumber(s, i, n)) d.width = n;
  else if (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  if (i < s.size() && s[i] == '.') {
    ++i;
    d.precision = 0;
    if (ReadNumber(s, i, n)) d.precision = n;
    else if (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  if (i != s.size() - 1) return false;
  d.letter = s.back();
  d.converts = true;
  return ConvOf(d.letter) != Conv::None;
}

std::string Printf(const std::string& format, auto value) {
  const int n = std::snprintf(nullptr, 0, format.c_str(), value);
  if (n < 0) return {};
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), format.c_str(), value);
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string CFormat(const Directive& d, const char* lengthModifier) {
  std::string f = "%" + d.flags;
  if (d.width >= 0) f += std::to_string(d.width);
  if (d.precision >= 0) f += "." + std::to_string(d.precision);
  return f + lengthModifier + d.letter;
}

// Strings are laid out here rather than by "%s" so that bytes 0 survive.
std::string PadText(const Directive& d, std::string text) {
  if (d.precision >= 0 && text.size() > static_cast<size_t>(d.precision)) text.resize(d.precision);
  if (d.width > 0 && text.size() < static_cast<size_t>(d.width)) {
    const std::string pad(static_cast<size_t>(d.width) - text.size(), ' ');
    text = d.flags.find('-') != std::string::npos ? text + pad : pad + text;
  }
  return text;
}

std::string FormatInteger(const Directive& d, int64_t v, bool wide) {
  const bool isSigned = d.letter == 'd' || d.letter == 'i';
  if (!wide) {
    // A 32-bit value prints as 32 bits in hexadecimal and unsigned forms.
    const int32_t v32 = static_cast<int32_t>(v);
    return isSigned ? Printf(CFormat(d, ""), v32) : Printf(CFormat(d, ""), static_cast<uint32_t>(v32));
  }
  return isSigned ? Printf(CFormat(d, "ll"), static_cast<long long>(v))
                  : Printf(CFormat(d, "ll"), static_cast<unsigned long long>(v));
}

// The value as the formatter takes it; false when the directive does
// not accept a value of this kind.
bool FormatValue(const Directive& d, const Variant& v, std::string& out) {
  switch (ConvOf(d.letter)) {
    case Conv::Text: out = PadText(d, v.ToString()); return true;
    case Conv::Float:
      if (v.IsString()) return false;
      out = Printf(CFormat(d, ""), v.ToDouble());
      return true;
    case Conv::Integer:
      switch (v.cls()) {
        case VClass::Empty:
        case VClass::Int:
        case VClass::Boolean: out = FormatInteger(d, v.ToInt32(), false); return true;
        case VClass::Long: out = FormatInteger(d, v.ToInt64(), true); return true;
        default: return false;
      }
    case Conv::None: break;
  }
  return false;
}

std::string FormatOne(const std::string& text, const Variant& arg) {
  Directive d;
  const bool valid = ParseDirective(text, d);
  if (valid && !d.converts) return d.literal;
  std::string out;
  if (valid) {
    if (arg.IsString()) {
      if (ConvOf(d.letter) == Conv::Text) return PadText(d, arg.raw_string());
    } else if (FormatValue(d, arg, out)) {
      return out;
    } else if (FormatValue(d, Variant::Int64(TruncToInt64(arg)), out)) {
      return out;  // a Float under an integer directive: its integer part
    }
  }
  Fail("Format '" + text + "' invalid or incompatible with argument");
}

}  // namespace

QS_NATIVE(Format) {
  if (args.Count() < 2) return false;
  const std::string pattern = TextArg(args, 0);
  std::string out;
  int next = 1;
  size_t i = 0;
  while (i < pattern.size()) {
    if (pattern[i] != '%') {
      out += pattern[i++];
      continue;
    }
    size_t end = i + 1;
    while (end < pattern.size() && !IsAsciiLetter(pattern[end])) ++end;
    if (end == pattern.size()) {
      out.append(pattern, i);  // unfinished at the end: kept as written
      break;
    }
    const std::string directive = pattern.substr(i, end - i + 1);
    if (next < args.Count()) out += FormatOne(directive, Arg(args, next++));
    i = end + 1;
  }
  result.Value = Variant::String(std::move(out));
  return true;
}

}  // namespace qs::natives
