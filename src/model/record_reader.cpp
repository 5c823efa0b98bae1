/*
 * Reads one record's values, variable entries and child extents through a ByteReader whose data
 * ends at the record's end, so a read that would cross it fails inside the reader.
 */
#include "model/record_reader.h"

#include <algorithm>

namespace qs::codec {

RecordReader::RecordReader(std::string_view bytes, size_t begin, size_t end)
    : in_(bytes.substr(0, std::min(end, bytes.size()))) {
  in_.Seek(begin);
}

Value RecordReader::ReadValue(PropKind kind) {
  Value v;
  switch (kind) {
    case PropKind::Real: v.r = in_.Real8(); break;
    case PropKind::Text: v.s = in_.Text(); break;
    // Every other kind is stored as one int32.
    default: v.i = in_.Int32(); break;
  }
  return v;
}

VarEntry RecordReader::ReadVar() {
  VarEntry e;
  e.name = in_.Text();
  e.tag = in_.Byte();
  switch (e.tag) {
    case 'E': e.r = in_.Real8(); break;
    case 'I':
    case 'O': e.i = in_.Int32(); break;
    case 'S': e.s = in_.Text(); break;
    case 'W':
      // The first int32 is kept apart, so e.i holds the value for "W" as for "I" and "O".
      e.discarded = in_.Int32();
      e.i = in_.Int32();
      break;
    // An unknown tag reads no value; only the name and tag are filled.
    default: break;
  }
  return e;
}

RecordReader::Next RecordReader::NextChild(size_t& childBegin, size_t& childEnd, int32_t& size) {
  if (in_.pos() >= in_.size()) return Next::End;
  size = in_.Int32();
  childBegin = in_.pos();
  // Comparing with the bytes left rather than adding the size avoids overflow: a size of 10 with 6
  // bytes left is Damaged.
  if (size < 0 || static_cast<size_t>(size) > in_.size() - childBegin) return Next::Damaged;
  childEnd = childBegin + static_cast<size_t>(size);
  return Next::Child;
}

}  // namespace qs::codec
