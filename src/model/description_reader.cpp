#include "model/description_reader.h"

#include "model/byte_stream.h"
#include "model/class_registry.h"
#include "model/element.h"
#include "model/element_tree.h"
#include "platform/log.h"

namespace qs {

namespace {

int Depth(const TQSElement& e) {
  int d = 0;
  for (const TQSElement* p = e.Parent(); p; p = p->Parent()) ++d;
  return d;
}

void ReadValues(TQSElement& e, ByteReader& in, bool fromDescription) {
  int32_t n = in.Int32();
  int count = std::min<int64_t>(n, e.PropertyCount());
  for (int i = 0; i < count; ++i) {
    const PropDef& p = e.Class().props[static_cast<size_t>(i)];
    Variant v;
    switch (p.kind) {
      case PropKind::Real: v = Variant::Float(in.Real8()); break;
      case PropKind::Text: v = Variant::String(in.Text()); break;
      default: v = Variant::Int64(in.Int32()); break;
    }
    // A copy keeps the key it is about to be given; taking the stored one
    // would steal the table slot of the element it was copied from.
    if (p.id == PropId::Key && !fromDescription) continue;
    e.SetProperty(i, v);
  }
}

void ReadVariables(TQSElement& e, ByteReader& in) {
  int32_t count = in.Int32();
  e.Vars().Clear();
  for (int32_t i = 0; i < count; ++i) {
    TVarItem item;
    item.Name = in.Text();
    uint8_t tag = in.Byte();
    bool reference = false;
    uint32_t key = 0;
    switch (tag) {
      case 'E': item.Value = Variant::Float(in.Real8()); break;
      case 'I': item.Value = Variant::Integer(in.Int32()); break;
      case 'O':
        key = static_cast<uint32_t>(in.Int32());
        item.Value = Variant::Reference(0);
        reference = true;
        break;
      case 'S': item.Value = Variant::String(in.Text()); break;
      case 'W':
        in.Int32();
        item.Value = Variant::Word(static_cast<uint16_t>(in.Int32()));
        break;
      default: break;
    }
    if (!e.Vars().AddVar(item)) {
      log::Debug("variable '", item.Name, "' of ", e.Class().name, " not added (invalid or repeated name)");
      continue;
    }
    if (reference) e.AddPendingReference(item.Name, key);
  }
}

void ReadChildren(TQSElement& e, ByteReader& in, bool fromDescription, size_t end) {
  const ClassRegistry* registry = e.Tree() ? e.Tree()->registry : nullptr;
  while (in.pos() < end) {
    int32_t size = in.Int32();
    if (size < 0) {
      log::Warn("negative child record size in ", e.Class().name, " '", e.Id(), "'; rest of the record skipped");
      return;
    }
    size_t childStart = in.pos();
    std::string className = in.Text();
    in.Seek(childStart);
    TQSElement* child = nullptr;
    if (Depth(e) + 1 >= kMaxElementDepth)
      log::Warn("element records nested deeper than ", kMaxElementDepth, " skipped");
    else if (registry)
      child = registry->CreateChild(e, className);
    if (child)
      child->ReadElement(in, fromDescription, static_cast<size_t>(size));
    else
      log::Debug("child record '", className, "' not accepted under ", e.Class().name, "; skipped");
    in.Seek(childStart + static_cast<size_t>(size));
  }
}

}  // namespace

void ReadElementRecord(TQSElement& e, ByteReader& in, bool fromDescription, size_t size) {
  size_t start = in.pos();
  try {
    std::string className = in.Text();
    if (!className.empty() && className[0] == '\0') e.SetHasVariables(true);
    ReadValues(e, in, fromDescription);
    if (e.HasVariables()) ReadVariables(e, in);
    ReadChildren(e, in, fromDescription, start + size);
  } catch (const std::exception& ex) {
    log::Warn("damaged record of ", e.Class().name, " '", e.Id(), "' at byte ", start, ": ", ex.what(),
              "; rest of the record skipped");
  }
  if (!fromDescription) e.GiveFreshKey();
}

void TQSElement::ReadElement(ByteReader& in, bool fromDescription, size_t size) {
  ReadElementRecord(*this, in, fromDescription, size);
}

void ReadDescription(TQSElement& root, std::string_view bytes) {
  HoldRebuilds hold(root.Tree());
  ByteReader in(bytes);
  root.ReadElement(in, true, bytes.size());
  root.ResolveReferences();
  if (root.HasVariables()) root.TakeSnapshotTree();
}

}  // namespace qs
