// The script value: one of eleven kinds, with the conversions every operator,
// native and property setter relies on.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qs {

enum class VKind : uint8_t {
  Empty,
  Integer,    // int32
  Byte,       // uint8
  ShortInt,   // int8
  Word,       // uint16
  Reference,  // uint32 element handle, 0 is NIL
  Int64,
  Float,
  Date,       // days since 1899-12-30, fraction = time of day
  String,     // 8-bit code page 1251 bytes
  Boolean,
};

// Operator classes: kinds that combine alike.
enum class VClass : uint8_t { Empty, Int, Long, Float, Date, String, Boolean };

const char* KindName(VKind k);
VClass ClassOf(VKind k);

// Raised when a value cannot become the requested kind; natives and operators
// turn it into a script error carrying this message.
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// No script text grows beyond this many bytes: a text doubled in a loop
// would otherwise take all the memory there is.
inline constexpr size_t kMaxStringBytes = size_t{256} << 20;

// Raised where a text would grow beyond kMaxStringBytes; scripts see the
// error "String too long".
class StringTooLong : public std::length_error {
 public:
  StringTooLong() : std::length_error("String too long") {}
};

// A value of any kind but String as plain data: the kind and the payload
// a Variant holds for it.
struct PlainValue {
  VKind kind = VKind::Empty;
  union {
    int64_t i = 0;
    double d;
  };
};

class Variant {
 public:
  Variant() = default;
  // The text is carried only by String values (the others keep it empty), so
  // numbers copy and move without touching it.
  Variant(const Variant& o) : kind_(o.kind_), i_(o.i_) {
    if (o.kind_ == VKind::String) s_ = o.s_;
  }
  Variant(Variant&& o) noexcept : kind_(o.kind_), i_(o.i_) {
    if (o.kind_ == VKind::String) s_ = std::move(o.s_);
  }
  Variant& operator=(const Variant& o) {
    if (this == &o) return *this;
    if (o.kind_ == VKind::String)
      s_ = o.s_;
    else if (!s_.empty())
      s_.clear();
    kind_ = o.kind_;
    i_ = o.i_;
    return *this;
  }
  Variant& operator=(Variant&& o) noexcept {
    if (this == &o) return *this;
    if (o.kind_ == VKind::String)
      s_ = std::move(o.s_);
    else if (!s_.empty())
      s_.clear();
    kind_ = o.kind_;
    i_ = o.i_;
    return *this;
  }
  ~Variant() = default;
  static Variant Integer(int32_t v) { return Variant(VKind::Integer, v); }
  static Variant Byte(uint8_t v) { return Variant(VKind::Byte, v); }
  static Variant ShortInt(int8_t v) { return Variant(VKind::ShortInt, v); }
  static Variant Word(uint16_t v) { return Variant(VKind::Word, v); }
  static Variant Reference(uint32_t handle) { return Variant(VKind::Reference, handle); }
  static Variant Int64(int64_t v) { return Variant(VKind::Int64, v); }
  static Variant Float(double v) { return Variant(VKind::Float, v); }
  static Variant Date(double v) { return Variant(VKind::Date, v); }
  static Variant String(std::string v) {
    Variant r;
    r.kind_ = VKind::String;
    r.s_ = std::move(v);
    return r;
  }
  static Variant Boolean(bool v) { return Variant(VKind::Boolean, int64_t{v}); }
  static Variant Nil() { return Byte(0); }  // what an unresolved name reads as

  VKind kind() const { return kind_; }
  VClass cls() const { return ClassOf(kind_); }
  bool IsEmpty() const { return kind_ == VKind::Empty; }
  bool IsString() const { return kind_ == VKind::String; }
  void Clear() {
    kind_ = VKind::Empty;
    i_ = 0;
    s_.clear();
  }

  // Replace the value in place (no temporary value).
  void SetInteger(int32_t v) { SetNumber(VKind::Integer, v); }
  void SetBoolean(bool v) { SetNumber(VKind::Boolean, int64_t{v}); }
  void SetFloat(double v) {
    if (!s_.empty()) s_.clear();
    kind_ = VKind::Float;
    d_ = v;
  }

  // The value as plain data (not for Strings), and back.
  PlainValue Plain() const {
    PlainValue p;
    p.kind = kind_;
    p.i = i_;
    return p;
  }
  void SetPlain(const PlainValue& p) {
    if (!s_.empty()) s_.clear();
    kind_ = p.kind;
    i_ = p.i;
  }

  // Raw payloads, valid for the matching kinds.
  int64_t raw_int() const { return i_; }
  double raw_float() const { return d_; }
  const std::string& raw_string() const { return s_; }
  std::string& raw_string() { return s_; }
  uint32_t handle() const { return static_cast<uint32_t>(i_); }

  // Conversions. Booleans are -1/0 as numbers; Floats and Dates become
  // integers by rounding halves to even; text must hold a decimal number.
  int32_t ToInt32() const;
  int64_t ToInt64() const;
  double ToDouble() const;
  bool ToBool() const;
  std::string ToString() const;

  // Exact equality of kind and payload (for snapshots and tests, not the
  // script "=" operator).
  bool SameAs(const Variant& o) const;

 private:
  Variant(VKind k, int64_t v) : kind_(k), i_(v) {}
  Variant(VKind k, double v) : kind_(k), d_(v) {}
  Variant(VKind k, int32_t v) : kind_(k), i_(v) {}
  Variant(VKind k, uint32_t v) : kind_(k), i_(v) {}
  Variant(VKind k, uint16_t v) : kind_(k), i_(v) {}
  Variant(VKind k, uint8_t v) : kind_(k), i_(v) {}
  Variant(VKind k, int8_t v) : kind_(k), i_(v) {}

  void SetNumber(VKind k, int64_t v) {
    if (!s_.empty()) s_.clear();
    kind_ = k;
    i_ = v;
  }

  VKind kind_ = VKind::Empty;
  union {
    int64_t i_ = 0;
    double d_;
  };
  std::string s_;
};

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2).
double RoundHalfEven(double v);

// Parses a decimal number the way script text converts to a number: optional
// blanks and sign, digits with at most one ".", an optional exponent.
bool ParseDecimal(std::string_view text, double& out);
bool ParseInteger(std::string_view text, int64_t& out);

// Text of a double the way the runtime prints numbers: up to 15 significant
// digits, no trailing zeros, exponent form only for very large or small values.
std::string FloatText(double v);

}  // namespace qs
