/*
 * Reads one element's record from a byte range and, through the size-prefixed child records inside
 * it, the whole subtree beneath it. ReadElementRecord takes the class name, then the property
 * values, then the variables when the name starts with a zero byte, then the children. Each child
 * is created through the tree's registry and reads itself through its virtual ReadElement, which
 * calls back into ReadElementRecord on the child's own byte range. Damage ends only the record
 * being read, and the parent resumes at the damaged child's end. ReadDescription keeps a
 * HoldRebuilds guard on the tree for the whole load.
 */
#include "model/description_reader.h"

#include "model/byte_stream.h"
#include "model/class_registry.h"
#include "model/element.h"
#include "model/element_tree.h"
#include "model/record_reader.h"
#include "platform/log.h"

namespace qs {

namespace {

// Counts the links up to the root, so the root has depth 0. It walks the whole chain on every
// call.
int Depth(const TQSElement& e) {
  int d = 0;
  for (const TQSElement* p = e.Parent(); p; p = p->Parent()) ++d;
  return d;
}

using codec::RecordReader;

void ReadValues(TQSElement& e, RecordReader& in, bool fromDescription) {
  int32_t n = in.Count();
  // Only the leading published properties are read, and a negative count reads none. For example,
  // a count of 5 on a class with 3 properties reads 3. A shorter record leaves the remaining
  // properties at their current values.
  int count = std::min<int64_t>(n, e.PropertyCount());
  for (int i = 0; i < count; ++i) {
    const PropDef& p = e.Class().props[static_cast<size_t>(i)];
    // The value is read before the Key check, so the stream moves past a skipped Key as well.
    codec::Value stored = in.ReadValue(p.kind);
    // A copy keeps the key it is about to be given; taking the stored one
    // would steal the table slot of the element it was copied from.
    if (p.id == PropId::Key && !fromDescription) continue;
    switch (p.kind) {
      case PropKind::Real: e.SetProperty(i, Variant::Float(stored.r)); break;
      case PropKind::Text: e.SetProperty(i, Variant::String(std::move(stored.s))); break;
      default: e.SetProperty(i, Variant::Int64(stored.i)); break;
    }
  }
}

// Clearing first makes a second read replace the list rather than append to it. An unknown tag
// leaves the default Variant in place.
void ReadVariables(TQSElement& e, RecordReader& in) {
  int32_t count = in.Count();
  e.Vars().Clear();
  for (int32_t i = 0; i < count; ++i) {
    codec::VarEntry entry = in.ReadVar();
    TVarItem item;
    item.Name = std::move(entry.name);
    switch (entry.tag) {
      case 'E': item.Value = Variant::Float(entry.r); break;
      case 'I': item.Value = Variant::Integer(entry.i); break;
      // The stored key can name an element that has not been read yet. The placeholder is replaced
      // by ResolveReferences after the whole tree is built.
      case 'O': item.Value = Variant::Reference(0); break;
      case 'S': item.Value = Variant::String(std::move(entry.s)); break;
      case 'W': item.Value = Variant::Word(static_cast<uint16_t>(entry.i)); break;
      default: break;
    }
    if (!e.Vars().AddVar(item)) {
      log::Debug("variable '", item.Name, "' of ", e.Class().name, " not added (invalid or repeated name)");
      continue;
    }
    // The reference is queued only for an accepted variable, so a rejected name leaves no pending
    // entry.
    if (entry.tag == 'O') e.AddPendingReference(item.Name, static_cast<uint32_t>(entry.i));
  }
}

void ReadChildren(TQSElement& e, RecordReader& in, bool fromDescription) {
  const ClassRegistry* registry = e.Tree() ? e.Tree()->registry : nullptr;
  size_t childBegin = 0, childEnd = 0;
  int32_t size = 0;
  for (;;) {
    switch (in.NextChild(childBegin, childEnd, size)) {
      case RecordReader::Next::End: return;
      case RecordReader::Next::Damaged:
        log::Warn("child record size ", size, " in ", e.Class().name, " '", e.Id(), "' at byte ", childBegin,
                  " does not fit the record; rest of the record skipped");
        return;
      case RecordReader::Next::Child: break;
    }
    TQSElement* child = nullptr;
    std::string className;
    // Depth(e) + 1 is the child's depth. A parent at depth 255 gets no child at 256, but the
    // child's bytes are still skipped by SkipTo below.
    if (Depth(e) + 1 >= kMaxElementDepth) {
      log::Warn("element records nested deeper than ", kMaxElementDepth, " skipped");
    } else if (registry) {
      // A separate reader over the child's range peeks at the class name without moving `in`. A
      // name that runs past the child's end becomes empty.
      RecordReader head(in.Bytes(), childBegin, childEnd);
      try {
        className = head.ClassName();
      } catch (const ReadPastEnd&) {
        className.clear();
      }
      child = registry->CreateChild(e, className);
    }
    if (child) {
      ByteReader at(in.Bytes());
      at.Seek(childBegin);
      child->ReadElement(at, fromDescription, childEnd - childBegin);
    } else {
      log::Debug("child record '", className, "' not accepted under ", e.Class().name, "; skipped");
    }
    // Resumes at the child's end, whether the child used all of its bytes or stopped early.
    in.SkipTo(childEnd);
  }
}

}  // namespace

void ReadElementRecord(TQSElement& e, std::string_view bytes, size_t begin, size_t end, bool fromDescription) {
  RecordReader in(bytes, begin, end);
  try {
    std::string className = in.ClassName();
    // Nothing here clears HasVariables, so a flag that is already set stays set.
    if (!className.empty() && className[0] == '\0') e.SetHasVariables(true);
    ReadValues(e, in, fromDescription);
    if (e.HasVariables()) ReadVariables(e, in);
    ReadChildren(e, in, fromDescription);
  } catch (const ReadPastEnd&) {
    log::Warn("damaged record of ", e.Class().name, " '", e.Id(), "' at byte ", begin, ": a value at byte ",
              in.pos(), " runs past the record's end at byte ", in.end(), "; rest of the record skipped");
  } catch (const std::exception& ex) {
    log::Warn("damaged record of ", e.Class().name, " '", e.Id(), "' at byte ", begin, ": ", ex.what(),
              "; rest of the record skipped");
  }
  // This runs outside the try, so even a damaged copy gets a fresh key.
  if (!fromDescription) e.GiveFreshKey();
}

void TQSElement::ReadElement(ByteReader& in, bool fromDescription, size_t size) {
  const size_t begin = in.pos();
  // The end is clamped to the data. With 100 bytes, begin 90 and size 20, 20 > 10, so end becomes
  // 100. min(begin, size) keeps the subtraction from wrapping when begin lies past the data.
  const size_t end = size > in.size() - std::min(begin, in.size()) ? in.size() : begin + size;
  ReadElementRecord(*this, in.data(), begin, end, fromDescription);
  in.Seek(end);
}

void ReadDescription(TQSElement& root, std::string_view bytes) {
  HoldRebuilds hold(root.Tree());
  ByteReader in(bytes);
  // Passing true keeps the stored keys. The root's record is the whole buffer.
  root.ReadElement(in, true, bytes.size());
  root.ResolveReferences();
  if (root.HasVariables()) root.TakeSnapshotTree();
}

}  // namespace qs
