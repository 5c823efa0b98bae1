// A game description as a plain record tree, read and written byte for byte:
// write(read(f)) == f for every input, damaged or not. Values are decoded by
// the class schema but assigned to nothing; bytes that do not parse (an
// unknown class's body, a truncated record, a bad child size) stay raw in the
// record where they occur. Used by the tools (dump/build) and by fixtures;
// the player's loader builds elements directly, reading each record through
// the same bounded RecordReader. Children
// nested deeper than 256 levels stay raw in their parent's tail.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/class_schema.h"
#include "model/record_reader.h"

namespace qs::codec {

// Whether a tag is one the player reads a value for.
bool TagHasValue(uint8_t tag);

struct Record {
  // False only when even the class name could not be read: then the whole
  // record is in tail.
  bool has_name = true;
  std::string class_name;  // without the variable marker
  bool marker = false;     // the class name carried the leading 0 byte
  const ClassDef* schema = nullptr;  // null for an unknown class: body in tail

  // Fields below are present up to the first that failed to parse; all that
  // follows the failure is in tail.
  std::optional<int32_t> value_count;  // N as stored
  std::vector<Value> values;           // the first min(N, P) values, as far as read
  std::optional<int32_t> var_count;    // only with the marker
  std::vector<VarEntry> vars;
  std::vector<Record> children;
  std::string tail;
};

// The record that occupies all of bytes (a description file is its root's record).
Record Read(std::string_view bytes);
std::string Write(const Record& record);

// Number of values a complete record with this N carries for its class.
size_t ValueSlots(const Record& record);

}  // namespace qs::codec
