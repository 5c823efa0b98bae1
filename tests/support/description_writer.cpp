/*
 * Serializes a test record as bytes: the class name, a value count, the property values, an
 * optional variable block, and then the child records. Set stores values under the property's
 * index in the class schema, the Var methods append encoded variables, and the Child methods
 * append size-prefixed records. Property values are encoded only in Bytes, which fills unset
 * properties from the schema defaults.
 */
#include "support/description_writer.h"

#include <stdexcept>

#include "model/byte_stream.h"

namespace qs::test {

Rec::Rec(std::string className, bool marker)
    : className_(std::move(className)), marker_(marker), cls_(FindClassSchema(className_)) {}

namespace {

int Index(const ClassDef* cls, std::string_view prop) {
  int i = cls ? FindProp(*cls, prop) : -1;
  // Unknown names, and any name at all when there is no schema, throw instead of being dropped.
  if (i < 0) throw std::invalid_argument("no property " + std::string(prop));
  return i;
}

}  // namespace

Rec& Rec::Set(std::string_view prop, int64_t v) {
  Value& val = values_[Index(cls_, prop)];
  val.i = v;
  // Both fields are filled, so the value comes out right whether the property is Real or an
  // integer.
  val.r = static_cast<double>(v);
  return *this;
}
Rec& Rec::Set(std::string_view prop, double v) {
  Value& val = values_[Index(cls_, prop)];
  val.r = v;
  // The integer field is truncated toward zero, so 2.7 is written as 2 for integer properties.
  val.i = static_cast<int64_t>(v);
  return *this;
}
Rec& Rec::Set(std::string_view prop, std::string_view v) {
  values_[Index(cls_, prop)].s = std::string(v);
  return *this;
}
Rec& Rec::Count(int32_t n) {
  count_ = n;
  return *this;
}

Rec& Rec::VarE(std::string_view name, double v) {
  ByteWriter w;
  w.Text(name);
  // Each variable is its name, one tag byte, then the value bytes for that tag.
  w.Byte('E');
  w.Real8(v);
  vars_ += w.bytes();
  ++varCount_;
  return *this;
}
Rec& Rec::VarI(std::string_view name, int32_t v) {
  ByteWriter w;
  w.Text(name);
  w.Byte('I');
  w.Int32(v);
  vars_ += w.bytes();
  ++varCount_;
  return *this;
}
Rec& Rec::VarO(std::string_view name, int32_t key) {
  ByteWriter w;
  w.Text(name);
  w.Byte('O');
  w.Int32(key);
  vars_ += w.bytes();
  ++varCount_;
  return *this;
}
Rec& Rec::VarS(std::string_view name, std::string_view v) {
  ByteWriter w;
  w.Text(name);
  w.Byte('S');
  w.Text(v);
  vars_ += w.bytes();
  ++varCount_;
  return *this;
}
Rec& Rec::VarW(std::string_view name, int32_t ignored, int32_t v) {
  ByteWriter w;
  w.Text(name);
  w.Byte('W');
  // Two int32 values follow the W tag, and the first is written as given.
  w.Int32(ignored);
  w.Int32(v);
  vars_ += w.bytes();
  ++varCount_;
  return *this;
}
Rec& Rec::VarTag(std::string_view name, char tag) {
  ByteWriter w;
  w.Text(name);
  w.Byte(static_cast<uint8_t>(tag));
  vars_ += w.bytes();
  ++varCount_;
  return *this;
}

Rec& Rec::Child(const Rec& child) { return ChildBytes(child.Bytes()); }

Rec& Rec::ChildBytes(std::string_view record, int32_t size) {
  ByteWriter w;
  // kOwnSize means the record's real length; any other value is written as it is, even when it
  // differs from the record.
  w.Int32(size == kOwnSize ? static_cast<int32_t>(record.size()) : size);
  w.Bytes(record);
  children_ += w.bytes();
  return *this;
}

std::string Rec::Bytes() const {
  ByteWriter w;
  w.Text(marker_ ? std::string(1, '\0') + className_ : className_);
  // Without Count, N is the highest set index plus one: setting only index 3 writes four values,
  // with 0 to 2 taken from the defaults.
  int32_t n = count_ >= 0 ? count_ : (values_.empty() ? 0 : values_.rbegin()->first + 1);
  w.Int32(n);
  for (int i = 0; i < n; ++i) {
    auto found = values_.find(i);
    Value v = found != values_.end() ? found->second : Value{};
    // Values past the schema's list, or all values when there is no schema, are int32s of the
    // stored integer, zero if unset.
    if (!cls_ || i >= static_cast<int>(cls_->props.size())) {
      w.Int32(static_cast<int32_t>(v.i));
      continue;
    }
    const PropDef& p = cls_->props[static_cast<size_t>(i)];
    bool set = found != values_.end();
    switch (p.kind) {
      case PropKind::Real: w.Real8(set ? v.r : p.def.r); break;
      case PropKind::Text: w.Text(set ? std::string_view(v.s) : p.def.s); break;
      default: w.Int32(static_cast<int32_t>(set ? v.i : p.def.i)); break;
    }
  }
  // Only marker records have the variable block, written after the values and before the children.
  if (marker_) {
    w.Int32(varCount_);
    w.Bytes(vars_);
  }
  w.Bytes(children_);
  return w.Take();
}

}  // namespace qs::test
