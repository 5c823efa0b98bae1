/*
 * Links element classes to constructors. Register ties a factory to a class from the schema table
 * and replaces any earlier factory for it. CreateChild finds the factory by exact name, checks the
 * parent's nesting list, then builds the child and attaches it.
 */
#include "model/class_registry.h"

#include "model/element.h"
#include "platform/log.h"

namespace qs {

void ClassRegistry::Register(std::string_view className, Factory make) {
  const ClassDef* def = FindClassSchema(className);
  // Names missing from the schema are logged and dropped, so Find only ever sees schema classes.
  if (!def) {
    log::Error("no element class named ", className);
    return;
  }
  for (Entry& e : entries_)
    if (e.def == def) {
      e.make = make;
      return;
    }
  entries_.push_back({def, make});
}

const ClassRegistry::Entry* ClassRegistry::Find(std::string_view exactName) const {
  for (const Entry& e : entries_)
    if (e.def->name == exactName) return &e;
  return nullptr;
}

TQSElement* ClassRegistry::CreateChild(TQSElement& parent, std::string_view className) const {
  // The marker byte is stripped before both the lookup and the nesting check, so "\0TQSImage" is
  // treated like "TQSImage".
  if (!className.empty() && className[0] == '\0') className.remove_prefix(1);
  const Entry* e = Find(className);
  if (!e || !e->make || !ChildAllowed(parent.Class(), className)) return nullptr;
  TQSElement* child = e->make();
  parent.Adopt(child);
  return child;
}

}  // namespace qs
