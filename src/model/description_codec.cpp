#include "model/description_codec.h"

#include <algorithm>

#include "model/byte_stream.h"

namespace qs::codec {
namespace {

// Real descriptions nest a few levels; a deeper chain is hostile input and
// stays raw rather than exhausting the stack.
constexpr int kMaxDepth = 256;

void ReadValue(ByteReader& in, PropKind kind, Value& v) {
  switch (kind) {
    case PropKind::Real: v.r = in.Real8(); break;
    case PropKind::Text: v.s = in.Text(); break;
    default: v.i = in.Int32(); break;
  }
}

void ReadVar(ByteReader& in, VarEntry& e) {
  e.name = in.Text();
  e.tag = in.Byte();
  switch (e.tag) {
    case 'E': e.r = in.Real8(); break;
    case 'I':
    case 'O': e.i = in.Int32(); break;
    case 'S': e.s = in.Text(); break;
    case 'W':
      e.discarded = in.Int32();
      e.i = in.Int32();
      break;
    default: break;
  }
}

// Reads the record in bytes[begin, end) into r. Each step commits only once
// it has fully parsed, so on failure `good` marks where the raw tail starts.
void ReadInto(std::string_view bytes, size_t begin, size_t end, int depth, Record& r) {
  ByteReader in(bytes.substr(0, end));
  in.Seek(begin);
  size_t good = begin;
  try {
    std::string name = in.Text();
    r.marker = !name.empty() && name[0] == '\0';
    r.class_name = r.marker ? name.substr(1) : std::move(name);
    r.schema = FindClassSchema(r.class_name);
    good = in.pos();
    if (!r.schema) {
      r.tail = std::string(bytes.substr(good, end - good));
      return;
    }
    r.value_count = in.Int32();
    good = in.pos();
    size_t slots = ValueSlots(r);
    for (size_t k = 0; k < slots; ++k) {
      Value v;
      ReadValue(in, r.schema->props[k].kind, v);
      r.values.push_back(std::move(v));
      good = in.pos();
    }
    if (r.marker) {
      r.var_count = in.Int32();
      good = in.pos();
      for (int32_t k = 0; k < *r.var_count; ++k) {
        VarEntry e;
        ReadVar(in, e);
        r.vars.push_back(std::move(e));
        good = in.pos();
      }
    }
    while (in.pos() < end && depth < kMaxDepth) {
      int32_t size = in.Int32();
      size_t child_start = in.pos();
      // A child must lie within its parent; anything else is damage that the
      // tail keeps.
      if (size < 0 || static_cast<size_t>(size) > end - child_start) break;
      Record child;
      ReadInto(bytes, child_start, child_start + static_cast<size_t>(size), depth + 1, child);
      r.children.push_back(std::move(child));
      in.Seek(child_start + static_cast<size_t>(size));
      good = in.pos();
    }
  } catch (const ReadPastEnd&) {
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
    case 'O': out.Int32(e.i); break;
    case 'S': out.Text(e.s); break;
    case 'W':
      out.Int32(e.discarded);
      out.Int32(e.i);
      break;
    default: break;
  }
}

void WriteInto(ByteWriter& out, const Record& r) {
  if (r.has_name) {
    out.Text(r.marker ? std::string(1, '\0') + r.class_name : r.class_name);
    if (r.schema && r.value_count) {
      out.Int32(*r.value_count);
      for (size_t k = 0; k < r.values.size(); ++k) WriteValue(out, r.schema->props[k].kind, r.values[k]);
      if (r.marker && r.var_count) {
        out.Int32(*r.var_count);
        for (const auto& e : r.vars) WriteVar(out, e);
      }
      for (const auto& child : r.children) {
        size_t at = out.size();
        out.Int32(0);
        WriteInto(out, child);
        out.PatchInt32(at, static_cast<int32_t>(out.size() - at - 4));
      }
    }
  }
  out.Bytes(r.tail);
}

}  // namespace

bool TagHasValue(uint8_t tag) { return tag == 'E' || tag == 'I' || tag == 'O' || tag == 'S' || tag == 'W'; }

size_t ValueSlots(const Record& record) {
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
