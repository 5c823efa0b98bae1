// One element record of a game description, read within the size that its
// parent declared for it: nothing is read past the record's end, so a
// damaged record can never take values from the bytes of its next sibling.
// The player's loader and the tools' codec both read records through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/byte_stream.h"
#include "model/class_schema.h"

namespace qs::codec {

// One published value, in the representation its kind is stored with.
struct Value {
  int32_t i = 0;    // integer, byte, word, cardinal, Boolean, enumeration
  double r = 0;     // real
  std::string s;    // text (code page bytes)
};

// Variable entry of the description: tag letter and the value fields it has.
struct VarEntry {
  std::string name;
  uint8_t tag = 'I';
  int32_t i = 0;         // "I", "O"; for "W" the second int32 (value = low 16 bits)
  int32_t discarded = 0;  // "W": the first int32, which the player ignores
  double r = 0;          // "E"
  std::string s;         // "S"
};

class RecordReader {
 public:
  // The record occupies bytes[begin, end); an end beyond the data is
  // clipped to it.
  RecordReader(std::string_view bytes, size_t begin, size_t end);

  std::string_view Bytes() const { return in_.data(); }
  size_t pos() const { return in_.pos(); }
  size_t end() const { return in_.size(); }

  // Each of these throws ReadPastEnd when it would cross the record's end.
  // The class name as stored (a leading 0 byte marks a variable block).
  std::string ClassName() { return in_.Text(); }
  // The count before the values, or before the variables.
  int32_t Count() { return in_.Int32(); }
  Value ReadValue(PropKind kind);
  VarEntry ReadVar();

  // Where the next child record lies. End at the record's end; Damaged when
  // its size is negative or runs past the record's end (nothing after it
  // can be trusted). Throws ReadPastEnd when the size itself is cut off.
  enum class Next { End, Child, Damaged };
  Next NextChild(size_t& childBegin, size_t& childEnd, int32_t& size);
  // Continues after the child that NextChild gave.
  void SkipTo(size_t pos) { in_.Seek(pos); }

 private:
  ByteReader in_;
};

}  // namespace qs::codec
