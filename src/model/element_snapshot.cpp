// The loaded-value snapshot: variables and published property values as
// loaded, so that a restart or a saved state can bring them back.
#include "model/element.h"

#include <cctype>

namespace qs {

namespace {

std::string Upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

// names holds upper-case names enclosed by ";" (";X;Y;").
bool Listed(std::string_view names, std::string_view upperName) {
  // A hit counts only with ';' on both sides: in ";X;XY;" the name "Y" is found at 4 but follows
  // 'X', so it is not listed.
  for (size_t at = names.find(upperName); at != std::string_view::npos; at = names.find(upperName, at + 1)) {
    if (at > 0 && names[at - 1] == ';' && at + upperName.size() < names.size() &&
        names[at + upperName.size()] == ';')
      return true;
  }
  return false;
}

}  // namespace

// Empty names snapshot everything and replace loadedVars_. A list records only the listed
// variables and properties and keeps the other entries.
void TQSElement::TakeSnapshot(std::string_view names) {
  if (names.empty()) {
    loadedVars_.Clear();
    vars_.CopyTo(loadedVars_);
    for (int i = 0; i < PropertyCount(); ++i) RecordLoaded(i);
    return;
  }
  // Variable names are upper-cased to match the list.
  for (const TVarItem& v : vars_)
    if (Listed(names, Upper(v.Name))) loadedVars_.Put(v);
  for (int i = 0; i < PropertyCount(); ++i)
    if (Listed(names, PropertyUpperName(i))) RecordLoaded(i);
}

// Empty names replace vars_ wholesale, while a list restores only the listed variables. A property
// without a loaded value, or already equal to it, is not set.
void TQSElement::RestoreSnapshot(std::string_view names) {
  if (names.empty()) {
    vars_.Clear();
    loadedVars_.CopyTo(vars_);
  } else {
    for (const TVarItem& v : loadedVars_)
      if (Listed(names, Upper(v.Name))) vars_.Put(v);
  }
  for (int i = 0; i < PropertyCount(); ++i) {
    if (!names.empty() && !Listed(names, PropertyUpperName(i))) continue;
    std::optional<Variant> loaded = LoadedValueAt(i);
    if (loaded && !loaded->SameAs(GetProperty(i))) SetProperty(i, *loaded);
  }
}

// The parent comes first, then each child's subtree, all with the same list.
void TQSElement::TakeSnapshotTree(std::string_view names) {
  TakeSnapshot(names);
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->TakeSnapshotTree(names);
}

void TQSElement::RestoreSnapshotTree(std::string_view names) {
  RestoreSnapshot(names);
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->RestoreSnapshotTree(names);
}

}  // namespace qs
