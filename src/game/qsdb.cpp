#include "game/qsdb.h"

#include <cctype>

#include "model/element_tree.h"

namespace qs {

namespace {

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

void ClearInitDone(TQSElement& e) {
  e.SetInitDone(false);
  for (TQSElement* c : e.Children()) ClearInitDone(*c);
}

}  // namespace

TQSDB::TQSDB(const ClassRegistry& registry) : TQSElement(*FindClassSchema("TQSDB"), &registry) {}

int32_t TQSDB::CurKey() const { return Tree()->curKey; }

TQSElement* TQSDB::FindScreen(std::string_view name) const {
  for (TQSElement* c : Children())
    if (SameNoCase(c->Id(), name)) return c;
  return nullptr;
}

Variant TQSDB::ReadProp(int index) const {
  if (IdAt(index) == PropId::CurKey) return Variant::Int64(Tree()->curKey);
  return TQSElement::ReadProp(index);
}

void TQSDB::WriteProp(int index, const Variant& v) {
  if (IdAt(index) == PropId::CurKey) {
    Tree()->curKey = static_cast<int32_t>(v.raw_int());
    TakeSnapshot(";CURKEY;");
    return;
  }
  TQSElement::WriteProp(index, v);
}

void TQSDB::Process() { RunEvent(EventSlot::Process, "Process", nullptr); }

void TQSDB::Init() {
  if (HasVariables()) {
    RestoreSnapshotTree();
    RunScript(ScriptOf(PropId::exProgStart), "", nullptr);
    return;
  }
  TQSElement::Init();
  TakeSnapshotTree();
}

void TQSDB::InitPr() {
  ClearInitDone(*this);
  TQSElement::InitPr();
}

}  // namespace qs
