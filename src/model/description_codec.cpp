/*
 * Converts a description between bytes and a Record tree so that writing restores exactly the
 * bytes that were read. ReadInto parses the class name, the values, the variables of marked
 * records and then the size-prefixed children, recursing for each child. Whatever it cannot parse
 * stays in tail. WriteInto writes back whatever was parsed in the same order, gives each child a
 * size computed after the child is written, and ends with the tail.
 */
#include "model/description_codec.h"

#include <algorithm>

#include "model/byte_stream.h"

namespace qs::codec {
namespace {

// Real descriptions nest a few levels; a deeper chain is hostile input and
// stays raw rather than exhausting the stack.
constexpr int kMaxDepth = 256;

// Reads the record in bytes[begin, end) into r. Each step commits only once
// it has fully parsed, so on failure `good` marks where the raw tail starts.
void ReadInto(std::string_view bytes, size_t begin, size_t end, int depth, Record& r) {
  RecordReader in(bytes, begin, end);
  size_t good = begin;
  try {
    std::string name = in.ClassName();
    // A leading 0 byte marks a record that carries a variable block after its values.
    r.marker = !name.empty() && name[0] == '\0';
    r.class_name = r.marker ? name.substr(1) : std::move(name);
    r.schema = FindClassSchema(r.class_name);
    good = in.pos();
    // The body of an unknown class cannot be parsed, so everything after its name is kept as raw
    // tail.
    if (!r.schema) {
      r.tail = std::string(bytes.substr(good, end - good));
      return;
    }
    r.value_count = in.Count();
    good = in.pos();
    // Only min(N, property count) values are decoded, each read with the kind of the property at
    // its index.
    size_t slots = ValueSlots(r);
    for (size_t k = 0; k < slots; ++k) {
      r.values.push_back(in.ReadValue(r.schema->props[k].kind));
      good = in.pos();
    }
    if (r.marker) {
      r.var_count = in.Count();
      good = in.pos();
      for (int32_t k = 0; k < *r.var_count; ++k) {
        r.vars.push_back(in.ReadVar());
        good = in.pos();
      }
    }
    size_t childBegin = 0, childEnd = 0;
    int32_t size = 0;
    // A child that does not lie within its parent is damage that the tail
    // keeps.
    while (depth < kMaxDepth && in.NextChild(childBegin, childEnd, size) == RecordReader::Next::Child) {
      Record child;
      ReadInto(bytes, childBegin, childEnd, depth + 1, child);
      r.children.push_back(std::move(child));
      // The parent resumes at the end of the child however far the child got; the child's own
      // unread bytes are already kept in its tail.
      in.SkipTo(childEnd);
      good = in.pos();
    }
  } catch (const ReadPastEnd&) {
    // When even the class name failed, has_name goes false and the whole range becomes tail, which
    // WriteInto then writes on its own.
    if (good == begin) r.has_name = false;
  }
  r.tail = std::string(bytes.substr(good, end - good));
}

void WriteValue(ByteWriter& out, PropKind kind, const Value& v) {
  switch (kind) {
    case PropKind::Real: out.Real8(v.r); break;
    case PropKind::Text: out.Text(v.s); break;
    default: out.Int32(v.i); break;
  }
}

void WriteVar(ByteWriter& out, const VarEntry& e) {
  out.Text(e.name);
  out.Byte(e.tag);
  switch (e.tag) {
    case 'E': out.Real8(e.r); break;
    case 'I':
    // 'I' and 'O' share an int32 layout, while 'W' stores the discarded int32 before its value,
    // mirroring the read order.
    case 'O': out.Int32(e.i); break;
    case 'S': out.Text(e.s); break;
    case 'W':
      out.Int32(e.discarded);
      out.Int32(e.i);
      break;
    // Tags without a value write only the name and the tag byte, matching those for which
    // TagHasValue is false.
    default: break;
  }
}

void WriteInto(ByteWriter& out, const Record& r) {
  if (r.has_name) {
    out.Text(r.marker ? std::string(1, '\0') + r.class_name : r.class_name);
    // Without a value count, nothing after the name was parsed, so only the tail follows.
    if (r.schema && r.value_count) {
      out.Int32(*r.value_count);
      for (size_t k = 0; k < r.values.size(); ++k) WriteValue(out, r.schema->props[k].kind, r.values[k]);
      if (r.marker && r.var_count) {
        out.Int32(*r.var_count);
        for (const auto& e : r.vars) WriteVar(out, e);
      }
      for (const auto& child : r.children) {
        size_t at = out.size();
        // Placeholder for the child's size. If the child writes 30 bytes, the patch stores 30,
        // which is out.size() - at - 4.
        out.Int32(0);
        WriteInto(out, child);
        out.PatchInt32(at, static_cast<int32_t>(out.size() - at - 4));
      }
    }
  }
  // The tail is written last because on read it holds exactly the bytes after the last committed
  // step.
  out.Bytes(r.tail);
}

}  // namespace

bool TagHasValue(uint8_t tag) { return tag == 'E' || tag == 'I' || tag == 'O' || tag == 'S' || tag == 'W'; }

size_t ValueSlots(const Record& record) {
  // A missing or non-positive count gives no slots. N = 40 for a class with 38 properties gives
  // 38.
  if (!record.schema || !record.value_count || *record.value_count <= 0) return 0;
  return std::min(static_cast<size_t>(*record.value_count), record.schema->props.size());
}

Record Read(std::string_view bytes) {
  Record r;
  ReadInto(bytes, 0, bytes.size(), 0, r);
  return r;
}

std::string Write(const Record& record) {
  ByteWriter out;
  WriteInto(out, record);
  return out.Take();
}

}  // namespace qs::codec
